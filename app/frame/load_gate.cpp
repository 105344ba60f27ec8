/*
 * Runs the readiness check, then sleeps for what is left of the minimum time: a 300 ms check with
 * a 1000 ms minimum waits 700 more.
 */
#include "app/frame/load_gate.h"

#include "engine/timers.h"

namespace zyvo::frame {

QCoro::Task<void> runLoadGate(std::shared_ptr<LoadGateState> gate) {
    const qint64 start = engine::timers().now();
    std::optional<ReadinessRecord> record;
    if (gate->check) record = co_await gate->check();
    // No check, or one without a record, counts as ready.
    const ReadinessRecord result = record.value_or(ReadinessRecord{true});
    const qint64 elapsed = engine::timers().now() - start;
    if (elapsed < gate->minimumMs) co_await engine::timers().sleep(gate->minimumMs - elapsed);
    if (result.ready) gate->ready = true;
    if (gate->mounted && gate->rebuild) gate->rebuild();
}

} // namespace zyvo::frame
