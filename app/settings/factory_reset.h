#pragma once

// The factory reset the device runs on its own: the progress dialog tagged "FactoryResetDialog" that the
// first and second families show while the device reports the reset, its closing, and the back guard of
// the family page trees while it is open.

#include "app/control/family_fwd.h"

#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>

#include "app/controls/providers.h"
#include "engine/timers.h"

namespace zyvo::settings {

inline const QString kFactoryResetDialogTag = QStringLiteral("FactoryResetDialog");

enum FactoryResetState { factoryResetNone = 0, factoryResetRunning = 1, factoryResetDone = 2 };

// Whether a dialog tagged "FactoryResetDialog" is open among the custom and attached dialogs.
bool isFactoryResetDialogOpen();

// The reset has started: unless the dialog is open already, the state becomes 1, the family refresh runs
// and (first and second family) the dialog is shown; completes when the dialog closes.
QCoro::Task<void> showFactoryResetDialog(control::Qt40Commands &controller);
QCoro::Task<void> showFactoryResetDialog(control::Rb7kCommands &controller);
QCoro::Task<void> showFactoryResetDialog(control::StompCommands &controller);

// The controllers' status handler: byte 2 of the report's data (byte 0 for the second family); 0 starts
// the dialog, 2 marks the reset finished, other values and short data change nothing.
void onFactoryResetStatus(control::Qt40Commands &controller, const QByteArray &data);
void onFactoryResetStatus(control::Rb7kCommands &controller, const QByteArray &data);
void onFactoryResetStatus(control::StompCommands &controller, const QByteArray &data);

// The family view follows the reset its controller reports (for as long as the controller lives).
void followFactoryResetReports(control::Qt40Commands &controller);
void followFactoryResetReports(control::Rb7kCommands &controller);
void followFactoryResetReports(control::StompCommands &controller);

// Dismisses an open "FactoryResetDialog" with the result true; nothing otherwise.
QCoro::Task<void> closeFactoryResetDialog();
// Every open dialog, every toast and the loading overlay, one after the other.
QCoro::Task<void> dismissAllOverlays();
// The family device page's closing steps that belong here: the reset dialog, then everything else.
QCoro::Task<void> closeResetAndOverlays();

// What the back guard of a family page tree needs.
struct FamilyBackHooks {
    std::function<bool()> canGoBack;           // the nested page router
    std::function<void()> goBack;
    std::function<void()> flushPendingNotify;  // the device-model selection's pending change
    std::function<bool()> hasActiveLink;       // the connection controller
    std::function<void()> clearSelectedDeviceModel;
    // The first family leaves its selected model whether or not a link is active; the others only without one.
    bool leavesWhileLinked = false;
};
// One back action: back one route when the nested router can; ignored while the reset dialog is open;
// else the pending notification is flushed and, without an active link (or for a family that leaves while
// linked), the device model is left.
void handleFamilyBack(const FamilyBackHooks &hooks);

struct FactoryResetTexts {
    QString resetting; // shown typed out, followed by " ..."
    QString success;   // followed by " !"
    QString reboot;
};
// "Reseting", "Success", "PLEASE REBOOT THE DEVICE" (second family); the first family's localised labels.
FactoryResetTexts rb7kFactoryResetTexts();
FactoryResetTexts qt40FactoryResetTexts();

// How a family's dialog looks and types.
struct FactoryResetLook {
    QColor accent;                          // the success text
    QColor grey = QColor(200, 200, 200);    // the icons and the resetting text
    int letterMs = 500;                     // one more letter of the resetting text each step
    int titleSp = 48, subtitleSp = 36;      // the resetting or success text, the reboot text
    // The dialog's state drives the device connection while it is up (the second family's device restarts
    // into a fresh scan).
    bool watchesConnection = false;
};
// The whole resetting text stays the busy text's 500 ms before it is typed again.
// Second family: 300 ms a letter, grey BBBBBB, accent 98E8E8, 40 and 30 units, the
// connection watch. First family: 500 ms a letter, no pause.
FactoryResetLook rb7kFactoryResetLook();
FactoryResetLook qt40FactoryResetLook();

// The dialog's content: a loading view while the controller's state is not 2 (an outlined build icon and
// the resetting text typed out letter by letter, over and over), then the success view; the two change with
// a 160 ms scale. Taps do nothing.
class FactoryResetView : public QWidget {
    Q_OBJECT
public:
    FactoryResetView(const control::FamilyController *controller, FactoryResetTexts texts, FactoryResetLook look,
                     QWidget *parent = nullptr);
    ~FactoryResetView() override;
    bool showsSuccess() const { return m_success; }
    QString shownLoadingText() const;
    QString successText() const { return m_texts.success + QStringLiteral(" !"); }
    QString rebootText() const { return m_texts.reboot; }
    // 0..1 of the switch animation (1 when settled).
    double switchProgress() const { return m_progress; }
    const FactoryResetLook &look() const { return m_look; }
    // The device connection's watch while the dialog lives (second family, under a mounted root view).
    QObject *connectionWatch() const { return m_watch; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    void follow();
    void switchTick(qint64 start);
    void animateSwitch();
    QPointer<const control::FamilyController> m_controller;
    FactoryResetTexts m_texts;
    FactoryResetLook m_look;
    bool m_success = false;
    controls::BusyText *m_busy = nullptr;
    double m_progress = 1;
    engine::TimerHandle m_switchTimer;
    QObject *m_watch = nullptr;
};

} // namespace zyvo::settings
