#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class ToggleSwitch;
}

namespace zyvo::families::qt40 {

// One row of the family's settings menu as the menu lists them.
struct Qt40SettingsMenuEntry {
    int group = 0;         // 1..5; groups stand 120 units apart
    QString labelKey;      // the family text table's entry
    QString route;         // empty for the switch row
    bool dividerBelow = false;
    bool switchRow = false;
};
// The rows in order for a device firmware (the global EQ divider and the switch row from "1.1.1").
std::vector<Qt40SettingsMenuEntry> qt40SettingsMenuEntries(bool firmware111);

// The switch row's state: item 2 of the device's other-settings bytes is 1 (off while none are loaded).
bool qt40SettingsSwitchOn(const control::Qt40StateModel *controller);
// Sends the switch row's change: the request-only call for item 2, then 1 (turn on) or 0 (turn off).
void setQt40SettingsSwitch(control::Qt40Commands &controller, bool on);

// A menu row: white label, back arrow turned to the right unless told not to, optional trailing view and a
// dark divider line under it; pressed it is washed white at 20 %.
class Qt40SettingsMenuRow : public QPushButton {
    Q_OBJECT
public:
    Qt40SettingsMenuRow(const QString &label, std::function<void()> onTap, bool divider, bool arrow = true,
                        QWidget *trailing = nullptr, double height = 260, QWidget *parent = nullptr);
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    bool m_divider;
    bool m_arrow;
};

// The settings tab's root: the title "QT-40" over the rows grouped in rounded cards; a route row opens its
// settings page by name unless it is open already. Rebuilt when the controller notifies.
class Qt40SettingsMenu : public QWidget {
    Q_OBJECT
public:
    Qt40SettingsMenu(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    const std::vector<Qt40SettingsMenuRow *> &rows() const { return m_rows; }
    Qt40SettingsMenuRow *row(const QString &labelKey) const;
    controls::ToggleSwitch *switchControl() const { return m_switch; }
    void rebuild();

private:
    control::Qt40Commands *m_controller;
    const control::Qt40StateModel *m_model;
    QWidget *m_body = nullptr;
    std::vector<Qt40SettingsMenuRow *> m_rows;
    controls::ToggleSwitch *m_switch = nullptr;
    int m_shownKey = -1;
};

} // namespace zyvo::families::qt40
