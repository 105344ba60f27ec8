#pragma once

// While the factory reset dialog is up the device resets and restarts on its own: the link manager must not
// reconnect by itself in the meantime, and the BLE scan looks for the device again, at once and 5 s later.

#include <QObject>
#include <QPointer>

#include "engine/timers.h"

namespace zyvo::links {
class ConnectionManager;
}

namespace zyvo::control {

class ResetDialogConnectionWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kRescanMs = 5000;
    // How long one scan step scans before it switches the scan off again.
    static constexpr int kScanMs = 10000;

    // Without a manager nothing is watched.
    explicit ResetDialogConnectionWatch(links::ConnectionManager *manager, QObject *parent = nullptr);
    // Stops the scan.
    ~ResetDialogConnectionWatch() override;
    int scanSteps() const { return m_steps; }

private:
    void scanStep();
    QPointer<links::ConnectionManager> m_manager;
    engine::TimerHandle m_rescan;
    int m_steps = 0;
};

// The watch for the dialog `context` (it lives as long as the context), over the root view's connection
// manager; none while no root view is mounted.
ResetDialogConnectionWatch *resetDialogConnectionWatch(QObject *context);

} // namespace zyvo::control
