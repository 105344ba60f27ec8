#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::frame {

// The splash gate: shows the page only after the readiness check ran and the minimum time passed.
struct ReadinessRecord {
    bool ready = true;
    QString message; // shown on the splash when not ready
};
struct LoadGateState {
    qint64 minimumMs = 1000;
    std::function<QCoro::Task<std::optional<ReadinessRecord>>()> check;
    bool ready = false;
    bool mounted = true;
    std::function<void()> rebuild;
};
QCoro::Task<void> runLoadGate(std::shared_ptr<LoadGateState> gate);

} // namespace zyvo::frame
