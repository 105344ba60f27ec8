#pragma once

// The third family's PARA and TAP page, its USB routing and USB level page and its "Other" page (app and
// firmware versions). The values live in the controller's settings record; every page rebuilds when the
// controller notifies and keeps no copy of a device value.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;

namespace zyvo::controls {
class IndexSelector;
class VerticalFader;
class ToggleSwitch;
} // namespace zyvo::controls
namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::settings {

// ---- PARA and TAP ----

struct ParaValues {
    bool para = false; // byte 16 is 1
    int tap = 0;       // byte 17, as stored
};
ParaValues paraValuesOf(const control::StompStateModel *controller);
// "Preset", "Scene", "Global".
QStringList tapTargetLabels();

class ParaSettingsPage : public QWidget {
    Q_OBJECT
public:
    ParaSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    controls::ToggleSwitch *paraSwitch() const { return m_switch; }
    QWidget *tapRow(int target) const { return m_tapRows.value(target); }
    // The row shown in the accent colour with the marker; none when byte 17 holds no known target.
    std::optional<int> markedTap() const;
    QCoro::Task<void> setPara(bool on);
    QCoro::Task<void> setTap(int target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    controls::ToggleSwitch *m_switch = nullptr;
    QList<QWidget *> m_tapRows;
    QList<QLabel *> m_tapTexts;
    QList<QLabel *> m_markers;
    int m_lastTap = 0;
};

// ---- USB routing and levels ----

struct UsbRoutingValues {
    int recLevel = 0;
    int playLevel = 0;
    int mode = 0;          // 2 REAMP, 1 Normal, 0 DRY OUT
    bool loopback = false; // high four bits of the routing byte
    bool loaded = false;   // the group holds its four bytes
};
UsbRoutingValues usbRoutingValuesOf(const control::StompStateModel *controller);
// "+" above zero, the dB value rounded to a whole number, "dB": 75 -> "+6dB", 50 -> "0dB", 0 -> "-12dB".
QString usbLevelText(int level);
// The level a slider position (0 = the +12 dB end) stores: round((1 - p) x 100) clamped to 0..100.
int usbLevelOfPosition(double positionFromTop);
// Selector position 0 REAMP, 1 Normal, 2 DRY OUT <-> the third family's mode value (2 - position).
int usbModeOfSelector(int position);
QString usbModeName(int mode);

class UsbRoutingPage : public QWidget {
    Q_OBJECT
public:
    UsbRoutingPage(control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    QLabel *levelText(int index) const { return index == 0 ? m_recText : m_playText; }
    controls::IndexSelector *modeSelector() const { return m_selector; }
    QLabel *modeName() const { return m_modeName; }
    QWidget *loopbackColumn() const { return m_loopbackColumn; }
    controls::ToggleSwitch *loopbackSwitch() const { return m_loopback; }
    void setLevel(int index, double positionFromTop);
    QCoro::Task<void> selectMode(int position);
    QCoro::Task<void> setLoopback(bool on);

private:
    void rebuild();
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    controls::VerticalFader *m_rec = nullptr;
    controls::VerticalFader *m_play = nullptr;
    QLabel *m_recText = nullptr;
    QLabel *m_playText = nullptr;
    controls::IndexSelector *m_selector = nullptr;
    QLabel *m_modeName = nullptr;
    QWidget *m_loopbackColumn = nullptr;
    controls::ToggleSwitch *m_loopback = nullptr;
};

// ---- Other ----

// "Firmware: (no device)" without a firmware text, else "Firmware: v" and the text without any "V".
QString stompFirmwareLine(const std::optional<QString> &firmware);

class StompOtherPage : public QWidget {
    Q_OBJECT
public:
    explicit StompOtherPage(const control::StompStateModel *model, QWidget *parent = nullptr);
    QLabel *versionLabel() const { return m_version; }
    QLabel *firmwareLabel() const { return m_firmware; }

private:
    void rebuild();
    QPointer<const control::StompStateModel> m_model;
    QLabel *m_version = nullptr;
    QLabel *m_firmware = nullptr;
};

// The sections of the settings dialog ("PARA:", "USB Routing:") and the routed pages ("PARA", "USB Routing",
// "Other").
QWidget *newParaSettingsTab(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newParaRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newUsbRoutingSettingsTab(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newUsbRoutingRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newStompOtherRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
