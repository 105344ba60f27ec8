/*
 * Shows the MIDI channel and the IN and OUT flags held in one byte block of the system settings,
 * and writes changes back to it. A release on the channel box opens a popup grid, whose picked
 * index travels as a result map through channelFromPickerResult to setChannel. The two switches
 * call setSwitch directly. Display runs the other way: settingsChanged triggers rebuild, which
 * reads the block through midiValuesOf. The dialog tab and the routed page share the same widget
 * and differ in how the popup is sized and placed.
 */
#include "app/settings/midi_settings_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/frame/l10n.h"

#include "app/control/stomp/stomp_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/service_registry.h"
#include "app/settings/settings_frames.h"
#include "app/settings/system_settings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::settings {

namespace {

const QColor kAccent = QColor::fromRgbF(0.435f, 0.961f, 0.941f);
const QString kPickerTag = QStringLiteral("midiChannelPicker");
// The 17 labels fill one row of nine and one of eight. sizeHint allows for exactly two rows, so
// more than 18 labels would fall outside the popup.
constexpr int kCellsPerRow = 9;


QLabel *whiteLabel(const QString &text, double size, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = l->font();
    f.setPixelSize(std::max(10, controls::sp(size)));
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A control with its caption below it.
QWidget *captioned(QWidget *control, const QString &caption, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(40));
    control->setParent(box);
    v->addWidget(control, 0, Qt::AlignHCenter);
    auto *c = whiteLabel(caption, 36, box);
    c->setObjectName(QStringLiteral("caption"));
    v->addWidget(c, 0, Qt::AlignHCenter);
    return box;
}

} // namespace

// Positions 0 to 15 carry the texts 1 to 16, and position 16 carries OMNI. That last position is
// also what channelFromPickerResult returns for a negative index, so the order must stay as it is.
QStringList midiChannelLabels() {
    QStringList l;
    for (int i = 0; i < 16; ++i) l.append(QString::number(i + 1));
    l.append(QStringLiteral("OMNI"));
    return l;
}

// Turns the popup's result map into a channel index: a result of 4 stays 4, the label "5", while
// -1 becomes 16, the label OMNI.
std::optional<int> channelFromPickerResult(const QVariant &result) {
    const QVariant r = result.toMap().value(QStringLiteral("result"));
    // A popup closed without a pick leaves no number under the key. The type is tested first
    // because toInt would turn a missing value into 0, which is a real channel.
    if (r.typeId() != QMetaType::Int && r.typeId() != QMetaType::LongLong) return std::nullopt;
    const int index = r.toInt();
    return index < 0 ? 16 : index;
}

// ---------------------------------------------------------------- picker

ChannelPickerPopup::ChannelPickerPopup(QStringList labels, QString current, int width, QWidget *parent)
    : controls::TaggedDialogView(kPickerTag, parent), m_labels(std::move(labels)), m_current(m_labels.indexOf(current)),
      m_width(width) {
    setFixedSize(sizeHint());
}

// Sets aside 128 units for padding and gaps and splits the rest into nine cells. At a scale of one
// to one, a width of 1028 gives 900 / 9 = 100 per cell.
int ChannelPickerPopup::cellWidth() const { return std::max(1, (m_width - controls::wi(8 * 16)) / kCellsPerRow); }

QSize ChannelPickerPopup::sizeHint() const { return QSize(m_width, 2 * cellWidth() + controls::wi(2 * 16)); }

// Painting and hit testing both use this geometry, so they stay in step. With a width of 1028 at
// scale one, the gap is (1028 - 32 - 900) / 8 = 12; index 16 lands in row 1, column 7, at x = 16 +
// 7 * 112 = 800 and y = 116.
QRect ChannelPickerPopup::cellRect(int index) const {
    const int cw = cellWidth();
    const int pad = controls::wi(16);
    const int gap = (m_width - 2 * pad - kCellsPerRow * cw) / std::max(1, kCellsPerRow - 1);
    const int row = index / kCellsPerRow, col = index % kCellsPerRow;
    return QRect(pad + col * (cw + gap), pad + row * cw, cw, cw);
}

// An index outside the labels is ignored and leaves the popup open. A valid one moves the marker
// and closes the popup with the int under the key that channelFromPickerResult reads.
void ChannelPickerPopup::pick(int index) {
    if (index < 0 || index >= m_labels.size()) return;
    m_current = index;
    update();
    controls::closeDialogWithResult(this, std::nullopt, QVariantMap{{QStringLiteral("result"), index}});
}

void ChannelPickerPopup::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(80, 80, 80));
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(rect().adjusted(0, 0, -1, -1), controls::w(16), controls::w(16));
    QFont f = font();
    f.setPixelSize(std::max(10, controls::sp(32)));
    p.setFont(f);
    for (int i = 0; i < m_labels.size(); ++i) {
        const QRect r = cellRect(i);
        // When the current text is not among the labels, such as "--", m_current is -1 and no cell
        // gets the marker. In a cell 100 pixels high the bar runs from 72 to 88, under the text.
        if (i == m_current) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(r).adjusted(r.width() * 0.1, r.height() * 0.72, -r.width() * 0.1, -r.height() * 0.12), 2, 2);
        }
        // The marker switches the pen off, so it has to be set again before the text of the same
        // cell is drawn.
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, m_labels[i]);
    }
}

// A release in the padding or in a gap between cells matches nothing and keeps the popup open.
void ChannelPickerPopup::mouseReleaseEvent(QMouseEvent *e) {
    for (int i = 0; i < m_labels.size(); ++i)
        if (cellRect(i).contains(e->position().toPoint())) return pick(i);
}

// ---------------------------------------------------------------- values

MidiValues midiValuesOf(const control::StompStateModel &controller) {
    MidiValues v;
    const auto *group = blockField(controller.systemSettings(), vk5a::kMidi);
    // A missing block or one shorter than three bytes yields the default values, and none of its
    // bytes are read.
    if (!group || group->length() < 3) return v;
    v.channel = group->byteAt(control::StompSettingsField::midiChannel);
    // Only the byte value 1 counts as on; any other number reads as off.
    v.in = group->byteAt(control::StompSettingsField::midiIn) == 1;
    v.out = group->byteAt(control::StompSettingsField::midiOut) == 1;
    return v;
}

// ---------------------------------------------------------------- page

MidiSettingsPage::MidiSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, bool routed, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model), m_routed(routed) {
    setObjectName(QStringLiteral("MidiSettingsPage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controls::wi(120));

    m_channelBox = new QWidget(this);
    m_channelBox->setObjectName(QStringLiteral("channelBox"));
    m_channelBox->setFixedSize(controls::wi(200), controls::wi(120));
    m_channelBox->setStyleSheet(QStringLiteral("#channelBox { background: black; border-radius: %1px; }").arg(controls::wi(16)));
    m_channelBox->setAttribute(Qt::WA_StyledBackground);
    auto *boxLayout = new QVBoxLayout(m_channelBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_channelText = new QLabel(m_channelBox);
    m_channelText->setAlignment(Qt::AlignCenter);
    boxLayout->addWidget(m_channelText);
    m_channelBox->installEventFilter(this);
    row->addWidget(captioned(m_channelBox, QStringLiteral("CHANNAL"), this));

    const MidiValues initial = controller ? midiValuesOf(*model) : MidiValues{};
    // Builds one OFF/ON row and stores the new switch through the reference, so m_in and m_out are
    // both set before rebuild uses them.
    auto switchRow = [this, initial](controls::ToggleSwitch *&sw, int groupIndex) {
        auto *box = new QWidget(this);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(controls::wi(20));
        h->addWidget(whiteLabel(QStringLiteral("OFF"), 36, box));
        controls::ToggleSwitchConfig c;
        c.family = controls::FamilyKind::vk5;
        // The row reads OFF/ON: the switch's first (left) position is OFF.
        c.value = !(groupIndex == control::StompSettingsField::midiIn ? initial.in : initial.out);
        // The switch reports true for its first position, OFF, so the flag is negated again on the
        // way out. groupIndex is captured by value because the callback outlives this lambda.
        c.onChanged = [this, groupIndex](bool firstPosition) { setSwitch(groupIndex, !firstPosition); };
        sw = new controls::ToggleSwitch(c, box);
        sw->setObjectName(groupIndex == control::StompSettingsField::midiIn ? QStringLiteral("midiIn") : QStringLiteral("midiOut"));
        h->addWidget(sw);
        h->addWidget(whiteLabel(QStringLiteral("ON"), 36, box));
        return box;
    };
    row->addWidget(captioned(switchRow(m_in, control::StompSettingsField::midiIn), QStringLiteral("IN"), this));
    row->addWidget(captioned(switchRow(m_out, control::StompSettingsField::midiOut), QStringLiteral("OUT"), this));
    row->addStretch(1);

    // Has to come after the label and both switches exist, since it writes to all three.
    rebuild();
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

void MidiSettingsPage::rebuild() {
    const MidiValues v = m_controller ? midiValuesOf(*m_model) : MidiValues{};
    // The stored byte is used directly as a position in the labels: 0 shows "1", 16 shows OMNI,
    // and anything outside the list shows "--".
    const QString label = v.channel >= 0 && v.channel < m_labels.size() ? m_labels[v.channel] : QStringLiteral("--");
    m_channelText->setText(label);
    QFont f = m_channelText->font();
    f.setPixelSize(std::max(10, controls::sp(label == QLatin1String("OMNI") ? 50 : 60)));
    f.setWeight(QFont::Bold);
    m_channelText->setFont(f);
    m_channelText->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kAccent.name()));
    for (auto [sw, on] : {std::pair{m_in, v.in}, std::pair{m_out, v.out}}) {
        auto c = controls::ToggleSwitchConfig{};
        c.family = controls::FamilyKind::vk5;
        c.value = !on;
        const int groupIndex = sw == m_in ? control::StompSettingsField::midiIn : control::StompSettingsField::midiOut;
        c.onChanged = [this, groupIndex](bool firstPosition) { setSwitch(groupIndex, !firstPosition); };
        // Reconfigures a switch only when its position differs, so a change to some other setting
        // leaves it alone.
        if (sw->shownValue() != c.value) sw->setConfig(c);
    }
}

bool MidiSettingsPage::eventFilter(QObject *watched, QEvent *event) {
    // The box is a plain widget without a click signal, so the filter turns a mouse release into
    // opening the picker and consumes it. The returned task is dropped; a QCoro task starts at
    // once and runs on without an owner.
    if (watched == m_channelBox && event->type() == QEvent::MouseButtonRelease) {
        openChannelPicker();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<void> MidiSettingsPage::openChannelPicker() {
    // The page can be destroyed while the popup is open, so a guarded pointer is kept across the
    // wait.
    QPointer<MidiSettingsPage> self(this);
    const QString current = m_channelText->text();
    const QStringList labels = m_labels;
    // The dialog form sizes the popup from the channel box: at scale one, 6 * 200 + 72 = 1272.
    int width = 6 * m_channelBox->width() + controls::wi(2 * 16 + 40);
    controls::AttachedPopupOptions o;
    o.tag = kPickerTag;
    o.alignment = m_routed ? controls::Alignment{1, -1} : controls::Alignment{0, -1};
    if (m_routed) {
        // The routed form spans the window with equal margins on both sides. A box 80 from the
        // left in a window 1920 wide gives 1760, and the width never drops below 400 scaled units.
        const int left = m_channelBox->mapTo(window(), QPoint(0, 0)).x();
        width = std::max(controls::wi(400), window()->width() - 2 * left);
    }
    // The popup callbacks capture copies instead of the page, so they do not depend on it staying
    // alive. The second one anchors at the box's top right corner when routed and at its top
    // centre otherwise.
    const bool routed = m_routed;
    auto future = controls::showAttachedPopup(
        m_channelBox, [labels, current, width](const controls::PopupTargetInfo &) -> QWidget * {
            return new ChannelPickerPopup(labels, current, width);
        },
        [routed](const QRectF &r) { return routed ? r.topRight() : QPointF(r.center().x(), r.top()); }, o);
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    // Must stay ahead of the setChannel call, which uses members of the page.
    if (!self) co_return;
    const auto channel = channelFromPickerResult(result);
    if (!channel) co_return;
    auto setting = setChannel(*channel);
    co_await setting;
}

// Writes the index unchanged into the channel byte, so the label "5" is stored as 4. The block is
// looked up at the time of the write, and without a controller nothing happens. The label is not
// touched here; rebuild refreshes it on settingsChanged.
QCoro::Task<void> MidiSettingsPage::setChannel(int index) {
    if (!m_controller) co_return;
    SettingTarget t;
    t.index = control::StompSettingsField::midiChannel;
    t.byteBlock = blockField(m_model->systemSettings(), vk5a::kMidi);
    auto writing = applyAndWriteSystemSetting(*m_controller, index, t);
    co_await writing;
}

// Takes the real on state, not the switch position; the callbacks have already inverted it.
// groupIndex selects the IN or OUT byte within the same block as the channel.
QCoro::Task<void> MidiSettingsPage::setSwitch(int groupIndex, bool on) {
    if (!m_controller) co_return;
    SettingTarget t;
    t.index = groupIndex;
    t.byteBlock = blockField(m_model->systemSettings(), vk5a::kMidi);
    auto writing = setSystemFlagAndWrite(*m_controller, on, t);
    co_await writing;
}

QWidget *newMidiSettingsTab(control::StompCommands *controller, QWidget *parent) {
    auto *w = new SettingsSection(QStringLiteral("MIDI:"), new MidiSettingsPage(controller, control::modelOf(controller), false), parent);
    w->setObjectName(QStringLiteral("MidiSettingsTab"));
    return w;
}

// Returns a reference to one function shared by the whole process, so callers install the chart
// action by assigning to it. It starts out empty.
std::function<void()> &midiChartOpener() {
    static std::function<void()> opener;
    return opener;
}

QWidget *newMidiSettingsRoutePage(control::StompCommands *controller, QWidget *parent) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(controls::wi(80), controls::wi(80), controls::wi(80), controls::wi(80));
    v->addWidget(new MidiSettingsPage(controller, control::modelOf(controller), true, body));
    v->addStretch(1);
    controls::TitledPageConfig c;
    c.title = QStringLiteral("Midi");
    c.body = body;
    c.showBack = true;
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    c.backgroundImage = frame::stompAssetPath(QStringLiteral("assets/image/icon/back_picture.png"));
    // Tested while the page is being built: an opener installed later adds no button to an
    // existing page. The button keeps its own copy, so replacing the opener does not change what
    // it runs.
    if (const auto open = midiChartOpener()) {
        auto *chart = new QPushButton(frame::uniqueUiTexts().text(QStringLiteral("CC Chart")));
        chart->setObjectName(QStringLiteral("midiChartButton"));
        controls::ClickRegion::attach(chart);
        chart->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        chart->setFixedHeight(std::max(20, controls::wi(96)));
        chart->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; border-radius: %2px;"
                                            " padding: 2px 10px; font-size: %3px; }")
                                 .arg(kAccent.name())
                                 .arg(std::max(4, controls::wi(16)))
                                 .arg(std::max(10, controls::sp(36))));
        QObject::connect(chart, &QPushButton::clicked, chart, [open] { open(); });
        c.trailing = chart;
    }
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("midiPage_vk5a"));
    return page;
}

} // namespace zyvo::settings
