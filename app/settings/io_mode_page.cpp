/*
 * Shows the settings field vk5a::kIoMode as one switch between the labels GND and LIFT, and wraps
 * that page for the settings dialog and for a routed screen. A change made by hand goes from the
 * switch through setIoMode to the controller. A change in the stored settings comes back through
 * settingsChanged to rebuild, which moves the switch only if it shows something else. The shown
 * position is the inverse of the stored number, so each write negates it.
 */
#include "app/settings/io_mode_page.h"

#include "app/control/stomp/stomp_commands.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/frame/service_registry.h"
#include "app/settings/footswitch_data.h"
#include "app/settings/settings_frames.h"
#include "app/settings/system_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zyvo::settings {

namespace {


QLabel *sideLabel(const QString &text, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(std::max(12, controls::sp(40)));
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #BBBBBB; background: transparent;"));
    return l;
}

// Without a model the switch counts as on. Otherwise a stored 0 gives true and any other number,
// such as 1, gives false.
bool switchOn(const control::StompStateModel *c) { return !c || intValue(c->systemSettings(), vk5a::kIoMode) == 0; }

} // namespace

IoModePage::IoModePage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent) : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("IoModePage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(controls::wi(30));
    row->addStretch(1);
    row->addWidget(sideLabel(QStringLiteral("GND"), this));
    controls::ToggleSwitchConfig c;
    c.family = controls::FamilyKind::vk5;
    c.value = switchOn(control::modelOf(controller));
    c.height = 50;
    c.onChanged = [this](bool on) {
        // On stores 0, off stores 1.
        if (m_controller) setIoMode(*m_controller, !on);
    };
    m_switch = new controls::ToggleSwitch(c, this);
    m_switch->setObjectName(QStringLiteral("ioModeSwitch"));
    row->addWidget(m_switch);
    row->addWidget(sideLabel(QStringLiteral("LIFT"), this));
    row->addStretch(1);
    if (controller) connect(model, &control::FamilyController::settingsChanged, this, [this] { rebuild(); });
}

// Follows the model after a settings change; a switch that already shows the stored position is
// left untouched.
void IoModePage::rebuild() {
    const bool on = switchOn(m_model.data());
    if (m_switch->shownValue() == on) return;
    // The configuration starts from defaults, so family, height and callback have to be given
    // again along with the value.
    controls::ToggleSwitchConfig c;
    c.family = controls::FamilyKind::vk5;
    c.value = on;
    c.height = 50;
    c.onChanged = [this](bool v) {
        if (m_controller) setIoMode(*m_controller, !v);
    };
    m_switch->setConfig(c);
}

QWidget *newIoModeSettingsTab(control::StompCommands *controller, QWidget *parent) {
    auto *w = new SettingsSection(QStringLiteral("I/O Mode:"), new IoModePage(controller, control::modelOf(controller)), parent);
    w->setObjectName(QStringLiteral("IoModeSettingsTab"));
    return w;
}

QWidget *newIoModeRoutePage(control::StompCommands *controller, QWidget *parent) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    // Stretches of 1 and 2 leave a third of the spare height above the switch and two thirds below
    // it.
    v->addStretch(1);
    v->addWidget(new IoModePage(controller, control::modelOf(controller), body));
    v->addStretch(2);
    controls::TitledPageConfig c;
    c.title = QStringLiteral("I/O Mode");
    c.body = body;
    c.showBack = true;
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    c.backgroundImage = frame::stompAssetPath(QStringLiteral("assets/image/icon/back_picture.png"));
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("ioModePage_vk5a"));
    return page;
}

} // namespace zyvo::settings
