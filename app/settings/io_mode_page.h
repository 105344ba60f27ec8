#pragma once

// The third family's I/O mode: the input/output ground switched between "GND" and "LIFT" (settings field 7).

#include <QPointer>
#include <QWidget>

namespace zyvo::controls {
class ToggleSwitch;
}
namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::settings {

class IoModePage : public QWidget {
    Q_OBJECT
public:
    IoModePage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    // On while the stored value is 0 (also without a record).
    controls::ToggleSwitch *modeSwitch() const { return m_switch; }

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    controls::ToggleSwitch *m_switch = nullptr;
};

// The "I/O Mode:" section of the settings dialog and the page "ioModePage_vk5a" titled "I/O Mode".
QWidget *newIoModeSettingsTab(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newIoModeRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
