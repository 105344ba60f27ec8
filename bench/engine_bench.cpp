#include "engine/engine.h"

#include <benchmark/benchmark.h>

// Cost of one synchronous round trip over a method channel: the floor under every plugin call.
static void BM_MethodChannelRoundTrip(benchmark::State &state) {
    zyvo::engine::Engine engine;
    auto *channel = engine.methodChannel("bench");
    channel->setMethodCallHandler(
        [](const zyvo::engine::MethodCall &call, zyvo::engine::MethodResultPtr r) { r->success(call.arguments); });
    for (auto _ : state) {
        channel->invokeMethod("echo", 1, [](zyvo::engine::MethodReply reply) { benchmark::DoNotOptimize(reply); });
    }
}
BENCHMARK(BM_MethodChannelRoundTrip);
