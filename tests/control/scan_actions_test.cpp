// The controllers' scan helpers and disconnect action over the connection manager, on virtual time with
// the fake BLE and MIDI clients.
#include "app/control/scan_actions.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/preferences.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/virtual_timers.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;

namespace {

struct ScanRig : testkit::TimeAndFolder, testkit::FakeLinkStack {
    QWidget host;

    ScanRig() {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("p.ini")));
        controls::DialogLayer::instance().setHost(&host);
    }
    ~ScanRig() {
        controls::DialogLayer::instance().dismiss({}, true, controls::CloseKind::All);
        controls::DialogLayer::instance().setHost(nullptr);
        frame::installPreferences(nullptr);
    }
    BleDeviceRecordPtr found(const QString &id) { return bleClient.addDevice(id, "ZYVO ZRB-7K").record; }
    int scanStarts() const {
        return int(std::count_if(bleClient.calls.begin(), bleClient.calls.end(),
                                 [](const QString &c) { return c.startsWith("startScan"); }));
    }
    void linkUsb() {
        auto port = midiClient.addPort("p1", "ZYVO ZRB-7K MIDI 1");
        port->connected = true;
        usb.currentDevice = deviceFromMidiRecord(port);
    }
};

} // namespace

TEST(ScanActions, theScanSwitchClearsTheFoundListsAndRestartsTheScan500msLater) {
    ScanRig rig;
    rig.ble.scanList.insert("b1", rig.found("b1"));
    rig.ble.supportedScanList.insert("b1", rig.found("b1"));
    // The full form, then the short one, as the manager runs them after a disconnect leaves nothing linked.
    auto restarting = [](links::ConnectionManager &cm) -> QCoro::Task<void> {
        co_await cm.refreshBleScan(true);
        co_await cm.refreshBleScan(false);
    }(rig.cm);
    EXPECT_TRUE(rig.ble.scanList.isEmpty());
    EXPECT_TRUE(rig.ble.supportedScanList.isEmpty());
    rig.vt.advanceBy(499);
    EXPECT_EQ(rig.scanStarts(), 0);
    rig.vt.advanceBy(1);
    EXPECT_EQ(rig.scanStarts(), 1);
    EXPECT_TRUE(rig.ble.scanning());
}

TEST(ScanActions, restartingTheTimerAgainReplacesThePendingRestart) {
    ScanRig rig;
    control::restartScanTimer(rig.cm);
    rig.vt.advanceBy(300);
    control::restartScanTimer(rig.cm);
    rig.vt.advanceBy(499);
    EXPECT_EQ(rig.scanStarts(), 0);
    rig.vt.advanceBy(1);
    EXPECT_EQ(rig.scanStarts(), 1);
    rig.vt.advanceBy(2000);
    EXPECT_EQ(rig.scanStarts(), 1);
}

TEST(ScanActions, resettingTheListsFullyEmptiesThemAtOnceOtherwiseAfterTwoQuietSeconds) {
    ScanRig rig;
    rig.ble.scanList.insert("b1", rig.found("b1"));
    rig.ble.supportedScanList.insert("b1", rig.found("b1"));
    rig.ble.scanListShadow.insert("b3", rig.found("b3"));
    control::resetScanLists(rig.cm, true);
    EXPECT_TRUE(rig.ble.scanList.isEmpty());
    EXPECT_TRUE(rig.ble.supportedScanList.isEmpty());
    EXPECT_EQ(rig.ble.scanListShadow.size(), 1); // the full form leaves the collection alone

    rig.ble.scanList.insert("b1", rig.found("b1"));
    control::resetScanLists(rig.cm);
    EXPECT_TRUE(rig.ble.scanListShadow.isEmpty());
    rig.vt.advanceBy(1500);
    control::resetScanLists(rig.cm); // a second reset drops the pending collection
    rig.vt.advanceBy(1999);
    EXPECT_EQ(rig.ble.scanList.size(), 1);
    rig.vt.advanceBy(1);
    EXPECT_TRUE(rig.ble.scanList.isEmpty()); // nothing was seen in the new window
}

TEST(DisconnectAction, disconnectsTheLinkedDeviceRestartsTheScanAndClosesTheTaggedLoading) {
    ScanRig rig;
    rig.linkUsb();
    auto loading = controls::showTaggedLoading({});
    std::optional<bool> result;
    auto run = [](ConnectionManager *cm, std::optional<bool> *out) -> QCoro::Task<void> {
        auto action = control::disconnectAction(*cm);
        *out = co_await action;
    };
    auto task = run(&rig.cm, &result);
    for (int i = 0; i < 100 && !result; ++i) rig.vt.advanceBy(50);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_TRUE(rig.midiClient.calls.contains("disconnect:p1"));
    EXPECT_FALSE(rig.usb.currentDevice);
    EXPECT_TRUE(loading->isDone());
    rig.vt.advanceBy(500);
    EXPECT_EQ(rig.scanStarts(), 1); // nothing linked any more: the scan goes on
}

TEST(DisconnectAction, withNothingLinkedOrNoRootViewItAnswersFalseAndStillClosesTheLoading) {
    ScanRig rig;
    for (const bool viaRoot : {false, true}) {
        auto loading = controls::showTaggedLoading({});
        std::optional<bool> result;
        auto run = [](ConnectionManager *cm, bool root, std::optional<bool> *out) -> QCoro::Task<void> {
            auto action = root ? control::disconnectAction() : control::disconnectAction(*cm);
            *out = co_await action;
        };
        auto task = run(&rig.cm, viaRoot, &result);
        for (int i = 0; i < 20 && !result; ++i) rig.vt.advanceBy(50);
        ASSERT_TRUE(result) << viaRoot;
        EXPECT_FALSE(*result) << viaRoot;
        EXPECT_TRUE(loading->isDone()) << viaRoot;
    }
    EXPECT_TRUE(rig.midiClient.calls.isEmpty());
}
