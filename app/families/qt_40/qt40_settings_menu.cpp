/*
 * Builds the settings tab of the family: a fixed list of entries is turned into rows on rounded
 * cards, and each row either opens a settings page or switches one byte on the device. The entry
 * list depends on nothing but the firmware gate, while the switch state is read from the state
 * model and changes are sent through the command controller. A change therefore goes out through
 * the controller and comes back to the screen when the model emits settingsChanged and the menu
 * rebuilds itself. The rebuild is skipped while neither the gate nor the switch state differs from
 * what is shown.
 */
#include "app/families/qt_40/qt40_settings_menu.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/device_records.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "app/families/qt_40/qt40_settings_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

namespace {

using G = control::Qt40Commands::GlobalSetting;
// The menu's switch is the EXP pedal's own setting (the record's last block, byte 2, address 80): the
// same byte the EXP page switches, so the row carries that page's words.
constexpr int kSwitchItem = 2;
// Goes through familyText like the other labels, so this is a lookup key and must match the text
// table's entry exactly.
const char *kSwitchLabel = "Exp Independent W Patch";
const char *kArrowIcon = "plugins/qt_40/assets/image/icon/control_icon_back_2.png";

// Falls back to the key itself while no text service is registered, so rows then carry their
// English key instead of an empty label.
QString familyText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QLabel *greyLabel(const char *text, QWidget *parent) {
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setStyleSheet(QStringLiteral("color: #999999; background: transparent;"));
    QFont f = label->font();
    f.setPixelSize(controls::sp(40));
    label->setFont(f);
    return label;
}

} // namespace

// Entries of one group must stay next to each other, because rebuild starts a new card whenever
// the group number changes. The last row of a group has no divider, since the card's edge ends it
// there.
std::vector<Qt40SettingsMenuEntry> qt40SettingsMenuEntries(bool firmware111) {
    std::vector<Qt40SettingsMenuEntry> out;
    auto add = [&out](int group, const char *key, const char *route, bool divider) {
        out.push_back({group, QString::fromLatin1(key), QString::fromLatin1(route), divider, false});
    };
    add(1, "Input Trim", "inputTrimPage_qt_40", false);
    add(2, "Output Mode", "outputModePage_qt_40", true);
    // Global Eq closes group 2 on older firmware and needs no line; from the gate on the switch
    // row follows it, so the line appears.
    add(2, "Global Eq", "globalEqPage_qt_40", firmware111);
    if (firmware111) out.push_back({2, QString(), QString(), false, true});
    add(3, "Display", "displayPage_qt_40", true);
    add(3, "Brightness", "brightPage_qt_40", false);
    add(4, "Parameter", "paraPage_qt_40", true);
    add(4, "Console", "consolePage_qt_40", true);
    add(4, "MIDI Setting", "midiPage_qt_40", false);
    add(5, "Other", "otherPage_qt_40", false);
    return out;
}

// The offset lookup yields a pair: which field of the settings record, then which byte inside that
// block. Each stage may come up empty (no model, no record, no offset, another field type, a block
// too short), and each of them reads as off. A byte value other than 1 is off as well.
bool qt40SettingsSwitchOn(const control::Qt40StateModel *controller) {
    if (!controller || !controller->settings()) return false;
    const auto at = control::Qt40StateModel::globalSettingOffset(G::settingsByte80, kSwitchItem);
    if (!at) return false;
    const auto *block = controller->settings()->fieldAs<codec::ByteBlockField>(at->first);
    return block && block->data().size() > at->second && block->byteAt(at->second) == 1;
}

// The menu's shown state is not touched here; rebuild reads it from the model again when
// settingsChanged arrives.
void setQt40SettingsSwitch(control::Qt40Commands &controller, bool on) {
    controller.sendGlobalSettingsCc(kSwitchItem, G::settingsByte80, 0, true);
    controller.sendGlobalSettingsCc(kSwitchItem, G::settingsByte80, on ? 1 : 0);
}

// The label is kept in m_label and painted by hand, not set as the button's text. The height is in
// design units and is scaled to the screen, but never falls below 24 pixels. An empty onTap leaves
// the row without a click action.
Qt40SettingsMenuRow::Qt40SettingsMenuRow(const QString &label, std::function<void()> onTap, bool divider, bool arrow,
                                         QWidget *trailing, double height, QWidget *parent)
    : QPushButton(parent), m_label(label), m_divider(divider), m_arrow(arrow) {
    setObjectName(QStringLiteral("qt40SettingsMenuRow"));
    setFlat(true);
    controls::ClickRegion::attach(this);
    setFixedHeight(qMax(24, int(controls::h(height))));
    QFont f = font();
    f.setPixelSize(controls::sp(48));
    setFont(f);
    if (onTap) connect(this, &QPushButton::clicked, this, [onTap] { onTap(); });
    if (trailing) {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(controls::wi(60), 0, controls::wi(60), 0);
        // The stretch pushes the trailing view to the right edge, leaving the left side free for
        // the painted label. Adding the view to this layout also makes the row its parent, so it
        // may be passed in without one.
        row->addStretch(1);
        row->addWidget(trailing);
    }
}

// The base class is not called, so nothing of the native button look appears and whatever the row
// shows has to be drawn here. The pressed wash comes first so that label, arrow and divider stay
// on top of it.
void Qt40SettingsMenuRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.fillRect(rect(), QColor(255, 255, 255, 51));
    const int inset = controls::wi(60);
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(rect().adjusted(inset, 0, -inset, 0), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    if (m_arrow) {
        const QPixmap icon(frame::withAssetRoot(QString::fromLatin1(kArrowIcon)));
        const int side = height() / 4;
        const QRect box(width() - inset - side, (height() - side) / 2, side, side);
        if (!icon.isNull()) {
            // The origin is moved to the middle of the box before turning, so the icon spins in
            // place; that is why it is then drawn from -side / 2. The restore is needed because
            // the divider below uses the row's own coordinates.
            p.save();
            p.translate(box.center());
            p.rotate(180); // the back arrow turned to point right
            p.drawPixmap(QRect(-side / 2, -side / 2, side, side), icon);
            p.restore();
        } else {
            // Without the icon file two strokes form the arrow head, meeting at the right of the
            // same box.
            p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 2));
            p.drawLine(box.topLeft() + QPoint(side / 4, 0), QPoint(box.right() - side / 4, box.center().y()));
            p.drawLine(QPoint(box.right() - side / 4, box.center().y()), box.bottomLeft() + QPoint(side / 4, 0));
        }
    }
    if (m_divider) {
        const int line = qMax(1, int(controls::h(6)));
        p.fillRect(QRect(0, height() - line, width(), line), QColor(51, 51, 51));
    }
}

Qt40SettingsMenu::Qt40SettingsMenu(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("qt40SettingsMenu"));
    // A QWidget subclass does not paint its style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    // Styled by class: the family router names the page after its route.
    setStyleSheet(QStringLiteral("zyvo--families--qt40--Qt40SettingsMenu { background: black; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("QT-40"), this);
    title->setObjectName(QStringLiteral("qt40SettingsTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    QFont f = title->font();
    f.setPixelSize(controls::sp(56));
    title->setFont(f);
    // All settings at once, in the dialog: beside the title, so the menu's rows stay as they are.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(controls::wi(60), 0, controls::wi(60), 0);
    auto *allSettings = new QPushButton(QString::fromUtf8("⚙"), this);
    allSettings->setObjectName(QStringLiteral("qt40SettingsDialogButton"));
    allSettings->setToolTip(familyText(QStringLiteral("Settings")));
    allSettings->setFlat(true);
    controls::ClickRegion::attach(allSettings);
    allSettings->setStyleSheet(QStringLiteral("QPushButton { color: white; background: transparent; border: none; }"));
    QFont gf = allSettings->font();
    gf.setPixelSize(controls::sp(56));
    allSettings->setFont(gf);
    // The click handler holds a guarded pointer, which turns null once the controller is
    // destroyed, so a late click opens nothing.
    QPointer<control::Qt40Commands> dialogController = m_controller;
    connect(allSettings, &QPushButton::clicked, this, [dialogController] {
        if (dialogController) openQt40SettingsDialog(dialogController);
    });
    // An empty space as wide as the gear button balances it on the left, which keeps the title
    // centred in the row.
    titleRow->addSpacing(allSettings->sizeHint().width());
    titleRow->addWidget(title, 1);
    titleRow->addWidget(allSettings);
    column->addLayout(titleRow);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(scroll, 1);
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("qt40SettingsBody"));
    m_body->setAttribute(Qt::WA_StyledBackground);
    m_body->setStyleSheet(QStringLiteral("#qt40SettingsBody { background: black; }"));
    scroll->setWidget(m_body);
    // Installs itself as the body's layout; rebuild casts that layout back to QVBoxLayout, so the
    // type must stay the same in both places.
    new QVBoxLayout(m_body);
    // Without a model there is nothing to listen to, and the menu stays at its first build: the
    // older firmware's rows with no switch.
    if (m_model) connect(m_model, &control::FamilyController::settingsChanged, this, &Qt40SettingsMenu::rebuild);
    rebuild();
}

// Looks up by the untranslated key, so the result does not depend on the language. The switch row
// answers to "switch", and an unknown key gives null.
Qt40SettingsMenuRow *Qt40SettingsMenu::row(const QString &labelKey) const {
    for (auto *r : m_rows)
        if (r->property("labelKey").toString() == labelKey) return r;
    return nullptr;
}

// The two inputs are packed into one number from 0 to 3: firmware at the gate with the switch on
// gives 2 | 1 = 3. m_shownKey starts at -1, which matches none of them, so the first call always
// builds. Anything new that alters the rows must also enter this key, or its change would not be
// shown.
void Qt40SettingsMenu::rebuild() {
    const bool fw = m_model && m_model->firmwareAtLeast(QStringLiteral("1.1.1"));
    const bool on = qt40SettingsSwitchOn(m_model);
    // Only the firmware gate and the switch change what the menu shows.
    const int key = (fw ? 2 : 0) | (on ? 1 : 0);
    if (key == m_shownKey) return;
    m_shownKey = key;
    auto *layout = static_cast<QVBoxLayout *>(m_body->layout());
    controls::clearLayout(layout, false);
    // The old row pointers are dropped together with the layout's content. m_switch stays null
    // afterwards if the firmware has no switch row.
    m_rows.clear();
    m_switch = nullptr;
    layout->setContentsMargins(controls::wi(60), controls::wi(60), controls::wi(60), controls::wi(60));
    layout->setSpacing(0);
    int group = 0;
    QVBoxLayout *card = nullptr;
    for (const auto &entry : qt40SettingsMenuEntries(fw)) {
        // group starts at 0 and the entries at 1, so the first entry opens a card without a gap
        // above it. An entry with group 0 would find card still null.
        if (entry.group != group) {
            if (group != 0) layout->addSpacing(int(controls::h(120)));
            group = entry.group;
            auto *box = new QWidget(m_body);
            box->setObjectName(QStringLiteral("qt40SettingsCard"));
            box->setAttribute(Qt::WA_StyledBackground);
            box->setStyleSheet(QStringLiteral("#qt40SettingsCard { background: #1c1c1c; border-radius: 12px; }"));
            card = new QVBoxLayout(box);
            card->setContentsMargins(0, 0, 0, 0);
            card->setSpacing(0);
            layout->addWidget(box);
        }
        Qt40SettingsMenuRow *r = nullptr;
        if (entry.switchRow) {
            auto *trailing = new QWidget;
            auto *row = new QHBoxLayout(trailing);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(greyLabel("ON", trailing));
            controls::ToggleSwitchConfig config;
            config.value = on;
            QPointer<control::Qt40Commands> c = m_controller;
            config.onChanged = [c](bool value) {
                if (c) setQt40SettingsSwitch(*c, value);
            };
            m_switch = new controls::ToggleSwitch(config, trailing);
            m_switch->setObjectName(QStringLiteral("qt40SettingsSwitch"));
            row->addWidget(m_switch);
            row->addWidget(greyLabel("OFF", trailing));
            // A tap beside the switch sends the opposite of the state this row was built with. The
            // captured value stays current because a new state changes the key and builds the row
            // again.
            r = new Qt40SettingsMenuRow(familyText(QString::fromLatin1(kSwitchLabel)), [c, on] {
                if (c) setQt40SettingsSwitch(*c, !on);
            }, entry.dividerBelow, false, trailing);
            r->setProperty("labelKey", QStringLiteral("switch"));
        } else {
            // The route is copied for the handler, since entry refers into a list that is gone
            // once the loop ends.
            const QString route = entry.route;
            r = new Qt40SettingsMenuRow(familyText(entry.labelKey), [route] {
                auto task = frame::pushRouteUnlessOpen(route, {}, frame::activeFamilyRouter());
                Q_UNUSED(task);
            }, entry.dividerBelow, true, nullptr, 260);
            r->setProperty("labelKey", entry.labelKey);
            r->setProperty("route", entry.route);
        }
        card->addWidget(r);
        m_rows.push_back(r);
    }
    // Takes up the spare height, so the cards stay together at the top when the view is taller
    // than its rows.
    layout->addStretch(1);
}

} // namespace zyvo::families::qt40
