// The device's slot synchronising reports: marker by link kind, the IR / image / general dialogs, the refreshes
// with their busy count, the close; the captured-model slot record operations.
#include "app/codec/codec_errors.h"
#include "app/control/family_app_objects.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/slot_sync.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/unstarted_controller.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zyvo;
using control::SlotSyncHandler;
using control::SyncTextFamily;

namespace {

links::SyxReqCmdStruct report(const char *hex) {
    links::SyxReqCmdStruct r;
    r.msgID = 117;
    r.buffer = QByteArray::fromHex(hex);
    return r;
}

struct Rig {
    testkit::ScopedVirtualTime vt;
    bool ble = false;
    QStringList shown;
    int closes = 0;
    std::function<void()> lastClose;
    int irRefreshes = 0, imageRefreshes = 0, notices = 0;
    QList<int> states;
    bool failRefresh = false;
    std::unique_ptr<SlotSyncHandler> handler;
    explicit Rig(SyncTextFamily family = SyncTextFamily::First, QString language = "en", QString script = "") {
        SlotSyncHandler::Hooks h;
        h.isBleMidiLink = [this] { return ble; };
        h.showDialog = [this](const QString &text, const QString &close, std::function<void()> onClose) {
            shown << text + " | " + close;
            lastClose = std::move(onClose);
        };
        h.closeDialog = [this] { ++closes; };
        h.refreshIr = [this](int state) -> QCoro::Task<void> {
            ++irRefreshes;
            states << state;
            co_await engine::timers().sleep(300);
            if (failRefresh) throw std::runtime_error("slot 3 did not answer");
        };
        h.refreshImages = [this](int state) -> QCoro::Task<void> {
            ++imageRefreshes;
            states << state;
            co_await engine::timers().sleep(100);
        };
        h.furtherNotice = [this] { ++notices; };
        h.language = [language, script] { return std::make_pair(language, script); };
        handler = std::make_unique<SlotSyncHandler>(family, std::move(h));
    }
};

} // namespace

TEST(SlotSync, theMarkerMustMatchTheLinkKind) {
    Rig rig;
    rig.ble = true;
    rig.handler->onSlotSyncMessage(report("5a640a000000"));
    EXPECT_TRUE(rig.shown.isEmpty()) << "the USB marker over BLE-MIDI is ignored";
    rig.handler->onSlotSyncMessage(report("5b640a000000"));
    EXPECT_EQ(rig.shown, (QStringList{"Syncing Ir data | Close", "Syncing data | Close"}));
    EXPECT_FALSE(rig.lastClose) << "no close handler outside group 2";

    rig.ble = false;
    rig.shown.clear();
    rig.handler->onSlotSyncMessage(report("5b660a000000"));
    EXPECT_TRUE(rig.shown.isEmpty());
    rig.handler->onSlotSyncMessage(report("5a660a000000"));
    EXPECT_EQ(rig.shown, (QStringList{"Syncing Image data | Close", "Syncing data | Close"}));
    rig.handler->onSlotSyncMessage(report("5a64"));
    EXPECT_EQ(rig.shown.size(), 2) << "a short buffer is ignored";
}

TEST(SlotSync, groupTwoSetsTheSyncingFlagWithACloseHandlerAndTheEndClearsIt) {
    Rig rig;
    rig.handler->onSlotSyncMessage(report("5a660a020000"));
    EXPECT_TRUE(rig.handler->syncing());
    ASSERT_TRUE(rig.lastClose);
    rig.lastClose();
    EXPECT_FALSE(rig.handler->syncing());
    EXPECT_EQ(rig.closes, 1);

    rig.handler->onSlotSyncMessage(report("5a660a020000"));
    rig.handler->onSlotSyncMessage(report("5a660b000000")); // 11 on a USB link: close, flag cleared
    EXPECT_FALSE(rig.handler->syncing());
    EXPECT_EQ(rig.closes, 3) << "the image close and the general close";
    rig.handler->onSlotSyncMessage(report("5a6415000000")); // 21 for IR
    EXPECT_EQ(rig.closes, 5) << "the IR close and the general close";
}

TEST(SlotSync, refreshesHoldTheDialogUntilTheLastEndsAndFailuresAreLogged) {
    Rig rig;
    testkit::LogCapture log;
    rig.handler->onSlotSyncMessage(report("5a6414000000")); // IR slot change 20
    rig.handler->onSlotSyncMessage(report("5a6612000000")); // image slot change 18
    EXPECT_EQ(rig.handler->busy(), 2);
    EXPECT_EQ(rig.states, (QList<int>{20, 18}));
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.handler->busy(), 1);
    EXPECT_EQ(rig.closes, 0) << "another refresh still runs";
    rig.handler->closeSyncDialog();
    EXPECT_EQ(rig.closes, 0);
    rig.vt.advanceBy(200);
    EXPECT_EQ(rig.handler->busy(), 0);
    EXPECT_EQ(rig.closes, 1);

    rig.failRefresh = true;
    rig.handler->onSlotSyncMessage(report("5a6411000000")); // 17
    rig.vt.advanceBy(300);
    EXPECT_TRUE(log.contains("_blackBoxModuleUpdate error slot 3 did not answer"));
    EXPECT_EQ(rig.handler->busy(), 0);
    EXPECT_EQ(rig.closes, 2) << "a failed refresh ends with the close too";
    EXPECT_EQ(rig.imageRefreshes, 1);
    rig.handler->onSlotSyncMessage(report("5a6611000000")); // 17 is not an image refresh
    EXPECT_EQ(rig.imageRefreshes, 1);
}

TEST(SlotSync, stateTwentyTwoRunsTheFurtherNotice) {
    Rig rig(SyncTextFamily::Second);
    rig.handler->onSlotSyncMessage(report("5a6416000000"));
    EXPECT_EQ(rig.notices, 1);
    EXPECT_TRUE(rig.shown.isEmpty());
}

TEST(SlotSync, aModuleUpdateHoldsTheDialogWhileTheLinkResetsAndFailuresAreLogged) {
    Rig rig;
    testkit::LogCapture log;
    int updates = 0;
    bool fail = false;
    SlotSyncHandler::Hooks h;
    h.isBleMidiLink = [] { return false; };
    h.showDialog = [&rig](const QString &text, const QString &, std::function<void()>) { rig.shown << text; };
    h.closeDialog = [&rig] { ++rig.closes; };
    h.moduleUpdated = [&updates, &fail]() -> QCoro::Task<void> {
        ++updates;
        co_await engine::timers().sleep(300); // disconnect, the 300 ms wait, the reset
        if (fail) throw std::runtime_error("no device");
    };
    SlotSyncHandler handler(SyncTextFamily::First, std::move(h));
    handler.onSlotSyncMessage(report("5b6616000000"));
    EXPECT_EQ(updates, 0) << "the other marker is ignored";
    handler.onSlotSyncMessage(report("5a6616000000"));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(handler.busy(), 1);
    handler.onSlotSyncMessage(report("5a660b000000")); // the sync end while the reset runs
    EXPECT_EQ(rig.closes, 0);
    rig.vt.advanceBy(300);
    EXPECT_EQ(handler.busy(), 0);
    EXPECT_EQ(rig.closes, 1);
    fail = true;
    handler.onSlotSyncMessage(report("5a6616000000"));
    rig.vt.advanceBy(300);
    EXPECT_TRUE(log.contains("_blackBoxModuleUpdate error no device"));
    EXPECT_EQ(rig.closes, 2);
    EXPECT_TRUE(rig.shown.isEmpty());
}

TEST(SlotSync, dialogTextsOfBothFamiliesByLanguage) {
    struct Case {
        SyncTextFamily family;
        QString language, script, ir, general, close;
    };
    for (const Case &c : {Case{SyncTextFamily::First, "de", "", "Ir wird synchronisiert", "Synchronisiere Daten", ""},
                          Case{SyncTextFamily::First, "zh", "Hant", "數據Ir同步中", "數據同步中", ""},
                          Case{SyncTextFamily::First, "zh", "", "数据Ir同步中", "数据同步中", ""},
                          Case{SyncTextFamily::First, "ko", "", "Ir 데이터 동기화 중", "데이터 동기화 중", ""},
                          Case{SyncTextFamily::First, "xx", "", "Syncing Ir data", "Syncing data", ""},
                          Case{SyncTextFamily::Second, "zh", "Hant", "數據Ir同步中", "數據同步中", "關閉"},
                          Case{SyncTextFamily::Second, "zh", "", "数据Ir同步中", "数据同步中", "关闭"},
                          Case{SyncTextFamily::Second, "fr", "", "Syncing Ir data", "Syncing data", "close"}}) {
        const auto t = control::syncTexts(c.family, c.language, c.script);
        EXPECT_EQ(t.ir, c.ir) << c.language.toStdString();
        EXPECT_EQ(t.general, c.general) << c.language.toStdString();
        if (!c.close.isEmpty()) { EXPECT_EQ(t.close, c.close); }
    }
    EXPECT_EQ(control::syncTexts(SyncTextFamily::Second, "en").image, "Syncing Image data");
}

TEST(SlotSync, theFirstFamilysControllerListensOnItsLink) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    auto controller = control::newQt40Controller(testkit::unstartedOptions<control::Qt40ControllerOptions>(link));
    auto *handler = controller->findChild<SlotSyncHandler *>();
    ASSERT_NE(handler, nullptr);
    // A report through the link's command 117 callback reaches it.
    links::DeviceMessageEvent e{QByteArray(), report("5a660a020000")};
    handler->onSpecialCommandMessage(e);
    EXPECT_TRUE(handler->syncing());
    controller.reset(); // the handler goes with the controller and leaves the link
}

TEST(CapturedSlotRecords, aSlotHeaderNamesItsSlotAndTellsItsKind) {
    codec::BlackboxInfoT record;
    record.name.setData(QByteArray("Crunch") + QByteArray(26, '\0'));
    EXPECT_EQ(codec::blackboxSlotName(record), "Crunch");
    record.type.setValue(codec::blackboxKindCode(codec::BlackboxInfoEnum::CAPT));
    EXPECT_EQ(record.kind(), codec::BlackboxInfoEnum::CAPT);
    EXPECT_EQ(codec::blackboxKindOf(250), codec::BlackboxInfoEnum::NONE);
}
