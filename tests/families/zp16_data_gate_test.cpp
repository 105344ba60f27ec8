/*
 * Drives a gate widget through both results of its loader coroutine: true puts the built content
 * in place of the loading view, false leaves a failed state from which retry() runs the loader
 * again. One loader sleeps on the engine's timers, so virtual time decides when it ends; the other
 * finishes without suspending, so its result is there right after show().
 */
#include "app/families/zp16/zp16_data_gate.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using zyvo::families::zp16::Zp16DataGate;

TEST(Zp16DataGate, showsTheLoadingViewUntilTheProductDataIsThereThenTheContent) {
    testkit::ScopedVirtualTime vt;
    auto loader = []() -> QCoro::Task<bool> {
        co_await engine::timers().sleep(300);
        co_return true;
    };
    Zp16DataGate gate(loader, [](QWidget *parent) { return new QLabel(QStringLiteral("ZP-16"), parent); });
    gate.resize(400, 300);
    gate.show();
    EXPECT_FALSE(gate.isLoaded());
    EXPECT_TRUE(gate.loadingView()->isVisible());
    testkit::saveScreenshot(&gate, QStringLiteral("zp16_data_gate_loading"));
    // The step equals the loader's sleep, so the gate has to switch at 300 ms with no extra delay.
    vt.advanceBy(300);
    ASSERT_TRUE(gate.isLoaded());
    EXPECT_TRUE(gate.content()->isVisible());
    EXPECT_EQ(static_cast<QLabel *>(gate.content())->text(), QStringLiteral("ZP-16"));
}

TEST(Zp16DataGate, aFailedLoadOffersARetry) {
    testkit::ScopedVirtualTime vt;
    int attempts = 0;
    // The first call counts to 1, and 1 > 1 is false; the retry counts to 2 and succeeds.
    auto loader = [&]() -> QCoro::Task<bool> { co_return ++attempts > 1; };
    Zp16DataGate gate(loader, [](QWidget *parent) { return new QWidget(parent); });
    gate.resize(400, 300);
    gate.show();
    EXPECT_TRUE(gate.hasFailed());
    testkit::saveScreenshot(&gate, QStringLiteral("zp16_data_gate_failed"));
    const auto labels = gate.loadingView()->findChildren<QWidget *>();
    EXPECT_FALSE(labels.isEmpty());
    gate.retry();
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(gate.isLoaded());
}
