// The first family's whole initial read against a virtual QT-40 (297 presets x 3 scenes, 120 IR slots, captured
// model headers), on virtual time. Reported: the simulated time the read took and its ratio to the pauses the
// protocol itself prescribes (the 1000 ms preparation and 160 ms after every IR slot whose samples were taken;
// the factory and user lists are read side by side, so their pauses overlap and the ratio can fall below 1).
#include "app/control/qt40/qt40_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_qt40.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zyvo;

namespace {

// The first family's controller on a virtual QT-40, on virtual time.
struct Qt40Rig {
    Qt40Rig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.attachToLink(&link);
        const QString dir = cache.path();
        controller.commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
    }
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualQt40 device;
    QTemporaryDir cache;
    control::Qt40Controller controller;
};

} // namespace

static void BM_Qt40InitialReadOnVirtualTime(benchmark::State &state) {
    double simulatedMs = 0, pausesMs = 0, packets = 0;
    for (auto _ : state) {
        Qt40Rig rig;
        control::Qt40Controller &c = rig.controller;
        std::optional<bool> result;
        auto wrap = [](control::Qt40Controller *controller, std::optional<bool> *out) -> QCoro::Task<void> {
            auto read = controller->runInitialRead();
            *out = co_await read;
        };
        auto task = wrap(&c, &result);
        // Step in small increments so the finishing time is measured to the millisecond range.
        while (!(result && c.runningBackgroundTasks() == 0) && rig.vt.now() < 3600 * 1000) rig.vt.advanceBy(5);
        simulatedMs = double(rig.vt.now());
        int slotsWithSamples = 0;
        for (const auto &list : {c.cabModelEntriesQt40(), c.userIrEntriesQt40()})
            for (const auto &e : list) slotsWithSamples += (e && !e->samples.empty()) ? 1 : 0;
        pausesMs = 1000.0 + 160.0 * slotsWithSamples;
        packets = double(rig.transport.written.size());
        if (!result || !*result) state.SkipWithError("the initial read failed");
    }
    state.counters["simulated_s"] = simulatedMs / 1000.0;
    state.counters["protocol_pauses_s"] = pausesMs / 1000.0;
    state.counters["packets"] = packets;
    state.counters["ratio"] = pausesMs > 0 ? simulatedMs / pausesMs : 0.0;
}
BENCHMARK(BM_Qt40InitialReadOnVirtualTime)->Unit(benchmark::kMillisecond)->Iterations(3);

// One IR slot list of a given length read from the device (the factory list from slot 0): the time the
// editor spends on it, per slot, so that a read growing faster than its list shows as a rising figure.
static void BM_Qt40IrSlotListRead(benchmark::State &state) {
    const int count = int(state.range(0));
    double simulatedMs = 0;
    for (auto _ : state) {
        Qt40Rig rig;
        std::optional<int> read;
        auto wrap = [](control::Qt40Controller *c, int n, std::optional<int> *out) -> QCoro::Task<void> {
            auto reading = c->commands().readIrSlots(0, n, true);
            const auto list = co_await reading;
            int filled = 0;
            for (const auto &e : list) filled += e ? 1 : 0;
            *out = filled;
        };
        auto task = wrap(&rig.controller, count, &read);
        while (!read && rig.vt.now() < 3600 * 1000) rig.vt.advanceBy(5);
        simulatedMs = double(rig.vt.now());
        if (!read || *read != count) state.SkipWithError("the list was not read whole");
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["simulated_ms_per_slot"] = simulatedMs / count;
}
BENCHMARK(BM_Qt40IrSlotListRead)->Arg(8)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond);

// A burst of value-only global setting sends on the calling thread, at two lengths: each send looks only at
// the queue's last item, so the time per send stays flat as the burst grows (a copy of the queue per send
// made it grow with the burst).
static void BM_Qt40ValueOnlySettingBurst(benchmark::State &state) {
    const int sends = int(state.range(0));
    Qt40Rig rig;
    control::Qt40Controller &c = rig.controller;
    std::optional<bool> result;
    auto wrap = [](control::Qt40Controller *controller, std::optional<bool> *out) -> QCoro::Task<void> {
        auto read = controller->runInitialRead();
        *out = co_await read;
    };
    auto task = wrap(&c, &result);
    while (!(result && c.runningBackgroundTasks() == 0) && rig.vt.now() < 3600 * 1000) rig.vt.advanceBy(50);
    if (!result || !*result) {
        state.SkipWithError("the initial read failed");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < sends; ++i)
            c.commands().sendGlobalSettingsCc(13, control::Qt40Controller::GlobalSetting::levelByte, i % 128);
        state.PauseTiming();
        rig.vt.advanceBy(qint64(sends) * 20);
        state.ResumeTiming();
    }
    state.counters["s_per_send"] =
        benchmark::Counter(double(sends) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Qt40ValueOnlySettingBurst)->Arg(2000)->Arg(32000)->Unit(benchmark::kMillisecond)->Iterations(3);
