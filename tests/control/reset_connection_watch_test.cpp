// The factory reset dialog's hold on the device connection: no reconnect of its own, a scan at once and one
// more 5 s later, each switched off after its 10 s, and no scan once the dialog is gone. On virtual time.
#include "app/control/reset_connection_watch.h"
#include "app/links/link_options.h"

#include "tests/support/connection_manager_seam.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

int scanStarts(const testkit::FakeBleClient &client) {
    int n = 0;
    for (const QString &call : client.calls) n += call.startsWith("startScan") ? 1 : 0;
    return n;
}

void advance(testkit::ScopedVirtualTime &vt, int ms) {
    vt.advanceBy(ms);
    QCoreApplication::processEvents();
}

} // namespace

TEST(ResetDialogConnectionWatch, stopsTheReconnectScansAtOnceAndAgainAfterFiveSeconds) {
    testkit::ScopedVirtualTime vt;
    testkit::FakeLinkStack stack;
    stack.ble.options = links::startupLinkOptions();
    ASSERT_NE(stack.ble.options->autoReconnect, false);
    links::ConnectionManagerSeam::arrangeDeviceWasConnected(stack.cm, true);

    auto *watch = new control::ResetDialogConnectionWatch(&stack.cm);
    advance(vt, 0);
    EXPECT_EQ(stack.ble.options->autoReconnect, false);
    EXPECT_FALSE(stack.cm.deviceWasConnected());
    EXPECT_EQ(watch->scanSteps(), 1);
    EXPECT_EQ(scanStarts(stack.bleClient), 1);
    EXPECT_TRUE(stack.ble.scanning());

    advance(vt, control::ResetDialogConnectionWatch::kRescanMs - 1);
    EXPECT_EQ(watch->scanSteps(), 1) << "not before 5 s";
    advance(vt, 1);
    EXPECT_EQ(watch->scanSteps(), 2);
    advance(vt, 60000);
    EXPECT_EQ(watch->scanSteps(), 2) << "one further step only";
    EXPECT_FALSE(stack.ble.scanning()) << "each step switches its scan off again";

    stack.bleClient.calls.clear();
    delete watch;
    advance(vt, 0);
    EXPECT_TRUE(stack.bleClient.calls.contains("stopScan")) << "the dialog's end stops the scan";
}

TEST(ResetDialogConnectionWatch, aDialogGoneBeforeFiveSecondsScansNoMore) {
    testkit::ScopedVirtualTime vt;
    testkit::FakeLinkStack stack;
    {
        QObject dialog;
        auto *watch = new control::ResetDialogConnectionWatch(&stack.cm, &dialog);
        advance(vt, 0);
        EXPECT_EQ(watch->scanSteps(), 1);
    }
    const int before = scanStarts(stack.bleClient);
    advance(vt, 10000);
    EXPECT_EQ(scanStarts(stack.bleClient), before);
}

TEST(ResetDialogConnectionWatch, withoutAManagerOrARootViewNothingIsWatched) {
    testkit::ScopedVirtualTime vt;
    control::ResetDialogConnectionWatch watch(nullptr);
    advance(vt, 6000);
    EXPECT_EQ(watch.scanSteps(), 0);
    QObject context;
    EXPECT_EQ(control::resetDialogConnectionWatch(&context), nullptr);
}
