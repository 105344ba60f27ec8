/*
 * Shows and changes the MIDI channel, two switches and the program-change range, as a tab or as a
 * full page around the same view. Values are read from the model's setting bytes at positions 1 to
 * 4, and a missing byte counts as 0. User input takes the opposite path: every control ends in
 * send, which passes the change to the controller and leaves the widgets alone. The display
 * follows when the model reports changed settings and rebuild reads the bytes again.
 */
#include "app/home/midi_settings_pages.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/catalog/family_providers.h"
#include "app/controls/family_controls.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {

using G = control::Qt40Commands::GlobalSetting;
constexpr const char *kPickerTag = "MidiChannelPicker";
const QColor kAccent = controls::kFamilyAccent;

// Falls back to the English table of the QT40L10n module while there are no application texts.
// Most captions are looked up once, when the view is built; only the range caption is looked up
// again by rebuild.
QString qt40Text(const QString &key) {
    if (const auto texts = frame::appTextsOrNull()) return texts->text(key);
    return frame::L10nModule::named(QStringLiteral("QT40L10n"))->english().text(key);
}

// True only for a bare "zh". A locale that also names a script or a country, such as zh with Hant
// or TW, answers false, and so does a locale that is not set.
bool plainChineseLocale() {
    const auto &locale = frame::appLocaleHolder().locale();
    return locale && locale->languageCode == QLatin1String("zh") && locale->scriptCode.isEmpty() &&
           locale->countryCode.isEmpty();
}

// The numbers 0 to 3 are this view's own setting numbers, used by send and its callers. Each is
// one lower than the position of the same setting in the model's bytes. Any number other than 0 to
// 2 ends at the program-change range.
G optionOf(int which) {
    switch (which) {
    case 0: return G::midiChannel;
    case 1: return G::midiOptionA;
    case 2: return G::midiOptionB;
    default: return G::programChangeRange;
    }
}

// A tappable dark rounded box.
class ChannelBox : public QWidget {
public:
    // May stay empty; the release handler tests it before the call.
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    // Acts on release and only when the pointer is still inside, so dragging off the box cancels
    // the tap.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }
};

// Returns a label without a parent; the layout it is added to hands it to the view.
QLabel *caption(const QString &text) {
    auto *l = new QLabel(text);
    l->setObjectName(QStringLiteral("midiCaption"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setPixelSize(qMax(9, controls::sp(26)));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #C8C8C8; background: transparent;"));
    return l;
}

} // namespace

// Seventeen entries whose index is the channel byte itself: 0 is "1", 15 is "16" and 16 is "OMNI".
// Reordering them would change which value a pick sends.
const QStringList &midiChannelLabels() {
    static const QStringList labels = [] {
        QStringList l;
        for (int i = 1; i <= 16; ++i) l << QString::number(i);
        l << QStringLiteral("OMNI");
        return l;
    }();
    return labels;
}

// Pads to two characters: byte 0 gives "01", byte 9 gives "10", and "OMNI" is longer already and
// stays as it is. A byte outside 0 to 16 shows the first channel, "01".
QString midiChannelBoxText(int channelByte) {
    const auto &labels = midiChannelLabels();
    const QString label = channelByte >= 0 && channelByte < labels.size() ? labels[channelByte] : labels.front();
    return label.rightJustified(2, QLatin1Char('0'));
}

// A negative pick stands for OMNI, whose index is 16; other picks are already channel bytes.
int channelValueOfPick(int picked) { return picked < 0 ? 16 : picked; }

// The index of a label is the value that is sent for it and compared with the range byte.
const QStringList &programChangeRangeLabels() {
    static const QStringList labels{QStringLiteral("1A-42C"), QStringLiteral("43C-84C"), QStringLiteral("85A-99C")};
    return labels;
}

// Builds the widgets once with placeholder looks and leaves channel text, switch positions and the
// chosen range to the rebuild call at the end.
MidiSettingsView::MidiSettingsView(control::Qt40Commands *controller, const control::Qt40StateModel *model, Layout layout, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_layout(layout) {
    setObjectName(layout == Layout::Tab ? QStringLiteral("midiSettingsTab") : QStringLiteral("midiSettingsPage"));
    const bool tab = layout == Layout::Tab;
    // The two layouts are different types, so one branch is cast to the common base to make the
    // conditional expression compile.
    QBoxLayout *outer = tab ? static_cast<QBoxLayout *>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    outer->setSpacing(tab ? qMax(8, controls::wi(60)) : qMax(8, controls::wi(117)));

    // Channel.
    auto *channel = new QVBoxLayout;
    auto *box = new ChannelBox;
    box->setObjectName(QStringLiteral("midiChannelBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#midiChannelBox { background: #222222; border-radius: %1px; }")
                           .arg(qMax(2, controls::wi(8))));
    box->setFixedSize(qMax(40, controls::wi(238)), qMax(24, controls::wi(138)));
    controls::ClickRegion::attach(box);
    box->onTap = [this] { openChannelPicker(); };
    auto *boxLayout = new QVBoxLayout(box);
    // Stays empty here; rebuild sets its font, text and colour.
    m_channelLabel = new QLabel;
    m_channelLabel->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(m_channelLabel);
    m_channelBox = box;
    channel->addWidget(box, 0, Qt::AlignCenter);
    channel->addWidget(caption(qt40Text(QStringLiteral("Channel"))));
    outer->addLayout(channel);

    // The two switches.
    for (int which = 1; which <= 2; ++which) {
        const QString name = qt40Text(which == 1 ? QStringLiteral("MIDI IN") : QStringLiteral("MIDI OUT"));
        controls::ToggleSwitchConfig config;
        config.onChanged = [this, which](bool on) { setSwitch(which, on); };
        auto *sw = new controls::ToggleSwitch(config);
        // rebuild finds the switch again by this name, so both places must spell it alike.
        sw->setObjectName(QStringLiteral("midiSwitch%1").arg(which));
        if (tab) {
            auto *col = new QVBoxLayout;
            col->addWidget(caption(qt40Text(QStringLiteral("ON"))));
            col->addWidget(sw, 0, Qt::AlignCenter);
            col->addWidget(caption(qt40Text(QStringLiteral("OFF"))));
            col->addWidget(caption(name));
            outer->addLayout(col);
        } else {
            auto *row = new QHBoxLayout;
            auto *c = caption(name);
            c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // This stretch and the one at the row's end share the free width, which keeps the
            // switch with its OFF and ON captions near the middle.
            row->addWidget(c, 1);
            row->addSpacing(qMax(6, controls::wi(60)));
            row->addWidget(caption(qt40Text(QStringLiteral("OFF"))));
            row->addWidget(sw);
            row->addWidget(caption(qt40Text(QStringLiteral("ON"))));
            row->addStretch(1);
            outer->addLayout(row);
        }
    }

    // The program-change range.
    auto *ranges = new QVBoxLayout;
    ranges->setSpacing(qMax(4, controls::wi(16)));
    for (int r = 0; r < 3; ++r) {
        auto *b = new QPushButton(programChangeRangeLabels()[r]);
        b->setObjectName(QStringLiteral("midiRange%1").arg(r));
        b->setMinimumSize(qMax(60, controls::wi(238)), qMax(20, controls::wi(70)));
        // A click only sends. The button takes on its chosen look when rebuild next reads the
        // range byte.
        connect(b, &QPushButton::clicked, this, [this, r] { chooseRange(r); });
        m_rangeButtons << b;
        ranges->addWidget(b, 0, Qt::AlignCenter);
    }
    if (tab) {
        // Exists in the tab layout only; on the full page the pointer stays null, which rebuild
        // checks.
        m_rangeCaption = caption(rangeCaption());
        ranges->addWidget(m_rangeCaption);
    }
    outer->addLayout(ranges);
    outer->addStretch(1);

    // Without a controller the view does not follow the model: it shows what the rebuild below
    // reads, and send drops any input.
    if (m_controller) connect(m_model, &control::FamilyController::settingsChanged, this, &MidiSettingsView::rebuild);
    rebuild();
}

namespace {
// A missing model or a list that is too short reads as 0, which the view shows as channel "01",
// both switches off and the first range. The index must not be negative.
int byteOf(const control::Qt40StateModel *c, int index) {
    if (!c) return 0;
    const QList<int> bytes = c->midiSettingBytes();
    return index < bytes.size() ? bytes[index] : 0;
}
} // namespace

QString MidiSettingsView::channelText() const { return midiChannelBoxText(byteOf(m_model.data(), 1)); }
// Only the value 1 counts as on; any other byte shows the switch as off.
bool MidiSettingsView::firstSwitchOn() const { return byteOf(m_model.data(), 2) == 1; }
bool MidiSettingsView::secondSwitchOn() const { return byteOf(m_model.data(), 3) == 1; }
// Returned as it is read. A value above 2 matches no button, so none is marked.
int MidiSettingsView::selectedRange() const { return byteOf(m_model.data(), 4); }

// Only the plain Chinese locale uses the looked-up text; other locales get the fixed English words
// on two lines.
QString MidiSettingsView::rangeCaption() const {
    if (plainChineseLocale()) return qt40Text(QStringLiteral("Program Change"));
    return QStringLiteral("PROGRAM\nCHANGE");
}

// Gives null for a range without a button instead of reading past the list.
QPushButton *MidiSettingsView::rangeButton(int range) const {
    return range >= 0 && range < m_rangeButtons.size() ? m_rangeButtons[range] : nullptr;
}

// Brings the widgets in line with the model's bytes. It sends nothing itself and may run any
// number of times.
void MidiSettingsView::rebuild() {
    const QString text = channelText();
    QFont f = m_channelLabel->font();
    f.setBold(true);
    // The four letters of OMNI get a smaller size than the two digits of a channel number, as the
    // box has a fixed width.
    f.setPixelSize(qMax(10, controls::sp(text == QLatin1String("OMNI") ? 44 : 56)));
    m_channelLabel->setFont(f);
    m_channelLabel->setText(text);
    m_channelLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kAccent.name()));
    for (int which = 1; which <= 2; ++which) {
        if (auto *sw = findChild<controls::ToggleSwitch *>(QStringLiteral("midiSwitch%1").arg(which))) {
            const bool on = which == 1 ? firstSwitchOn() : secondSwitchOn();
            // A switch that already shows the right value is left untouched, so a notification
            // about another setting does not reconfigure it.
            if (sw->shownValue() != on) {
                controls::ToggleSwitchConfig config;
                config.value = on;
                // The new configuration starts without a callback, so the handler has to be given
                // again along with the value.
                config.onChanged = [this, which](bool v) { setSwitch(which, v); };
                sw->setConfig(config);
            }
        }
    }
    const int selected = selectedRange();
    for (int r = 0; r < m_rangeButtons.size(); ++r) {
        const bool chosen = r == selected;
        m_rangeButtons[r]->setProperty("chosen", chosen);
        m_rangeButtons[r]->setStyleSheet(
            chosen ? QStringLiteral("QPushButton { background: %1; color: black; border-radius: 8px; font-weight: bold; }")
                         .arg(kAccent.name())
                   : QStringLiteral("QPushButton { background: #2A2A2A; color: #C8C8C8; border-radius: 8px; font-weight: bold; }"));
    }
    if (m_rangeCaption) m_rangeCaption->setText(rangeCaption());
}

// Common end of the channel, switch and range changes. It does nothing without a controller and
// never updates the view itself.
void MidiSettingsView::send(int which, int value) {
    if (!m_controller) return;
    // The setting code first (control change 86), then the value (87); nothing waits for either.
    m_controller->sendGlobalSettingsCc(0, optionOf(which), value, true);
    // Same option and value as the call before; the last argument alone tells the two messages
    // apart, so their order must be kept.
    m_controller->sendGlobalSettingsCc(0, optionOf(which), value, false);
}

void MidiSettingsView::setSwitch(int which, bool on) { send(which, on ? 1 : 0); }

// Setting number 3 reaches the default branch of optionOf; the range is sent as its index, 0 to 2.
void MidiSettingsView::chooseRange(int range) { send(3, range); }

void MidiSettingsView::applyPickerResult(const QVariant &result) {
    // The picker answers the cell's index; the {"result": index} form of older openers is read the same.
    const QVariant picked = result.typeId() == QMetaType::QVariantMap ? result.toMap().value(QStringLiteral("result")) : result;
    // Anything but an integer is dropped, including an invalid result and a map without a "result"
    // entry, so such an answer changes no setting.
    if (picked.typeId() != QMetaType::Int && picked.typeId() != QMetaType::LongLong) return;
    // Index 4, labelled "5", is sent as 4, and a negative index as 16.
    send(0, channelValueOfPick(picked.toInt()));
}

// Works in design units. Both grids have room for the 17 labels: 9 x 2 = 18 cells in the tab, 7 x
// 3 = 21 on the page. In the tab a box of 238 gives a width of 6 x 238 + 32 + 40 = 1500; less
// eight gaps of 16, a cell is 1372 / 9, about 152 wide. The last value takes the cells to be as
// high as they are wide.
MidiSettingsView::PickerGeometry MidiSettingsView::pickerGeometry(double boxWidth, double availableWidth) const {
    if (m_layout == Layout::Tab) {
        const double width = 6 * boxWidth + 2 * 16 + 40;
        return {9, 2, width, (width - 8 * 16) / 9 * 2 + 16 + 16};
    }
    const double width = availableWidth - 2 * 48;
    return {7, 3, width, (width - 6 * 16) / 7 * 3 + 16 + 16 + 20};
}

void MidiSettingsView::openChannelPicker() {
    auto &scaler = controls::ScreenScaler::instance();
    // Pixels per design unit, with 1 as a fallback so that the divisions below never divide by
    // zero.
    const double unit = scaler.w(1) > 0 ? scaler.w(1) : 1.0;
    // The widget widths are in pixels and are converted back to units for the calculation.
    const PickerGeometry g = pickerGeometry(m_channelBox->width() / unit, width() / unit);
    controls::OptionPickerParams params;
    params.options = midiChannelLabels();
    // An out-of-range byte gives an empty text here, whereas the channel box shows "01" for it.
    params.currentText = midiChannelLabels().value(byteOf(m_model.data(), 1));
    params.width = g.width;
    params.tag = QString::fromLatin1(kPickerTag);
    // The grids follow the family theme: a theme change while the picker is open shows it again.
    if (frame::ServiceRegistry *family = frame::savedFamilyContext(frame::FamilySlot::First))
        params.themeNotifier = family->findCreated<catalog::FamilyTheme>();
    controls::OptionPicker *picker = nullptr;
    // The picker class must match the column count that pickerGeometry uses for the same layout.
    if (m_layout == Layout::Tab) picker = new controls::OptionGridPicker9(params);
    else picker = new controls::OptionGridPicker7(params);
    // The full page's picker stands 40 units higher than it would hang from the box.
    auto future = controls::showOptionPicker(m_channelBox, picker, controls::PickerPlacement::below,
                                             m_layout == Layout::Page ? -40 : 0);
    QPointer<MidiSettingsView> self(this);
    // The result arrives later, possibly after the view is gone: the context object ends the
    // connection with the view, and the guarded pointer is tested as well.
    connect(future.get(), &controls::DialogFuture::finished, this, [self](const QVariant &result) {
        if (self) self->applyPickerResult(result);
    });
}

// The tab's title is the same text as the page's, with a colon added.
SettingsTabPage midiSettingsTab(control::Qt40Commands *controller) {
    return {qt40Text(QStringLiteral("MIDI Setting")) + QStringLiteral(":"),
            new MidiSettingsView(controller, control::modelOf(controller), MidiSettingsView::Layout::Tab)};
}

QWidget *midiSettingsPage(control::Qt40Commands *controller) {
    const QString title = qt40Text(QStringLiteral("MIDI Setting"));
    const QString picture = controls::resolveFamilyAsset(controls::FamilyKind::qt40,
                                                         QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png"));
    // The family's page frame: the title bar with its back control over the settings, on the back picture.
    controls::TitledPageConfig c;
    c.title = title;
    c.showBack = true;
    c.body = new MidiSettingsView(controller, control::modelOf(controller), MidiSettingsView::Layout::Page);
    c.backgroundColor = QColor(0x10, 0x10, 0x10);
    c.backgroundImage = picture;
    auto *page = new controls::TitledPage(c);
    page->setObjectName(QStringLiteral("midiPage_qt_40"));
    page->setWindowTitle(title);
    page->setProperty("backgroundPicture", picture);
    // The title label may be absent, so it is named only when there is one.
    if (QLabel *label = page->titleLabel()) label->setObjectName(QStringLiteral("midiPageTitle"));
    return page;
}

} // namespace zyvo::home
