// The first family's handler of the control changes a QT-40 sends on its own, against the virtual QT-40.
#include "app/catalog/qt40_preset_record.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_cc_handler.h"
#include "tests/control/qt40_read_fixture.h"

#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::Qt40DeviceFixture;

namespace {

// Has the virtual QT-40 send control changes in pairs, the first naming an item and the second
// carrying its value, and checks what the controller then holds, which views were called and what
// went back to the device. A test starts with read(), which loads the controller and empties the
// device's record, so that ccs() later lists only what was sent after the read. Time is virtual: a
// message sent with a delay arrives only when vt is advanced past it. Several tests run all their
// rows on one read, so a row starts from the state the rows before it left.
struct CcFixture : Qt40DeviceFixture {
    bool read() {
        const auto ok = readAll();
        device.clearRequests();
        return ok && *ok;
    }
    Qt40DeviceCcHandler &handler() { return controller->deviceCcHandler(); }
    // Two control changes from the device, the second gapMs after the first.
    void pair(int firstCc, int firstValue, int secondCc, int secondValue, int gapMs) {
        device.sendControlChange(15, firstCc, firstValue);
        // Both sends are made at the same virtual moment, so the delay of the second is the gap
        // between the two.
        device.sendControlChange(15, secondCc, secondValue, gapMs);
    }
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    int blockByte(int block, int offset) const {
        // The cast keeps bytes from 128 up positive where char is signed. The model is at offset 2
        // of a block record and the parameter of controller 68 + n at offset 3 + n, so controller
        // 70 is read at offset 5. A current preset must be loaded, so read() comes first.
        return quint8(catalog::presetBlockBytes(*controller->currentBankPreset(), block)[offset]);
    }
};

// What the views were asked to do, as "show LoopDialog", "close StompDialog", "open stompPage_qt_40 isAuto=true",
// "popToHome".
struct ViewRecorder {
    QStringList calls;
    QSet<QString> shown;
    QSet<QString> stack;
    bool dialogMode = true;
    // The callbacks hold a pointer to this recorder, so it has to live as long as anything may
    // still call them.
    void install(Qt40CcViews &v) {
        v.dialogMode = [this] { return dialogMode; };
        v.isDialogShown = [this](const QString &tag) { return shown.contains(tag); };
        v.showDialog = [this](const QString &tag) {
            calls << "show " + tag;
            shown.insert(tag);
        };
        v.closeDialog = [this](const QString &tag) {
            calls << "close " + tag;
            // remove() tells whether the tag was there, so closing a dialog that is not shown is
            // still recorded but answers false.
            return shown.remove(tag);
        };
        v.openRoute = [this](const QString &route, const QVariantMap &args) {
            QString call = "open " + route;
            for (auto it = args.begin(); it != args.end(); ++it) call += " " + it.key() + "=" + it.value().toString();
            calls << call;
            stack.insert(route);
        };
        v.routeInStack = [this](const QString &route) { return stack.contains(route); };
        v.popToHome = [this] {
            calls << "popToHome";
            stack.clear();
        };
    }
};

struct PairCase {
    const char *name;
    int firstCc, firstValue, secondCc;
    // The second control change's value (it may depend on the state before).
    std::function<int(const CcFixture &)> secondValue;
    std::function<int(const CcFixture &)> read;
    // -1 stands for the value secondValue returned, for rows whose target depends on the state
    // before.
    int expected;
    int settleMs;
};

} // namespace

TEST(Qt40DeviceCcHandler, thePairingTableNamesEachWindow) {
    struct Row {
        Qt40CcEntry entry;
        int setBy, readFirst, readLast, windowMs;
    };
    // Bank and slot mirror each other: 84 is the code that 85 completes and 85 the code that 84
    // completes, so a pick works in either order. Controller 64 names the block for three entries,
    // told apart by the range the second controller falls in.
    const Row rows[] = {
        {Qt40CcEntry::blockOnOff, 64, 65, 65, 1100}, {Qt40CcEntry::blockParams, 64, 68, 84, 1100},
        {Qt40CcEntry::blockModel, 64, 66, 66, 1100}, {Qt40CcEntry::bank, 84, 85, 85, 200},
        {Qt40CcEntry::slotInBank, 85, 84, 84, 200},  {Qt40CcEntry::setting, 86, 87, 87, 900},
        {Qt40CcEntry::looper, 88, 89, 89, 200},      {Qt40CcEntry::tuner, 90, 91, 91, 200},
        {Qt40CcEntry::onOffItem, 95, 96, 96, 200},   {Qt40CcEntry::extraItem, 97, 98, 98, 200},
    };
    for (const Row &r : rows) {
        const auto &p = qt40CcPairing(r.entry);
        EXPECT_EQ(p.setBy, r.setBy);
        EXPECT_EQ(p.readFirst, r.readFirst);
        EXPECT_EQ(p.readLast, r.readLast);
        EXPECT_EQ(p.windowMs, r.windowMs);
    }
    // The window is half open: 199 ms apart is inside 200, exactly 200 is outside.
    EXPECT_TRUE(withinCcWindow(1000, 1199, 200));
    EXPECT_FALSE(withinCcWindow(1000, 1200, 200));
    EXPECT_TRUE(withinCcWindow(1199, 1000, 200)) << "the distance counts, not the order";
}

// Each pair applies its second control change only while the first one's window is open: one millisecond
// before it closes the change shows in the controller, at the window's end nothing changes and nothing is
// sent back to the device.
TEST(Qt40DeviceCcHandler, eachPairAppliesOnlyWithinItsWindow) {
    auto fixed = [](int v) { return [v](const CcFixture &) { return v; }; };
    // The block switch and the model aim at a value that differs from the present one (a model of
    // 9 becomes 10, any other becomes 9). Bank 13 with slot 1 is preset 13 * 3 + 1 = 40, with slot
    // 2 it is 41, and the rows after these act on preset 41.
    const PairCase cases[] = {
        {"block on/off 64 -> 65", 64, 3, 65,
         [](const CcFixture &f) { return f.controller->chain()[3].on ? 0 : 1; },
         [](const CcFixture &f) { return int(f.controller->chain()[3].on); }, -1, 300},
        {"block parameter 64 -> 70", 64, 5, 70, fixed(77), [](const CcFixture &f) { return f.blockByte(5, 5); }, 77, 50},
        {"block model 64 -> 66", 64, 4, 66,
         [](const CcFixture &f) { return f.blockByte(4, 2) == 9 ? 10 : 9; },
         [](const CcFixture &f) { return f.blockByte(4, 2); }, -1, 50},
        {"preset slot then bank 85 -> 84", 85, 1, 84, fixed(13),
         [](const CcFixture &f) { return f.controller->presetNumber14().value_or(-1); }, 40, 5000},
        {"preset bank then slot 84 -> 85", 84, 13, 85, fixed(2),
         [](const CcFixture &f) { return f.controller->presetNumber14().value_or(-1); }, 41, 5000},
        {"setting 86 -> 87", 86, 45, 87, fixed(9), [](const CcFixture &f) { return int(quint8(f.controller->settings()->toBytes()[33])); }, 9, 50},
        {"looper state 88 -> 89", 88, 2, 89, fixed(3),
         [](const CcFixture &f) { return f.controller->looperStateNumber().value_or(-1); }, 3, 50},
        {"tuner mode 90 -> 91", 90, 5, 91, fixed(2), [](const CcFixture &f) { return f.controller->tunerRecord()[1]; }, 2, 50},
        {"switch item 95 -> 96", 95, 4, 96, fixed(1),
         [](const CcFixture &f) { return int(quint8(f.controller->currentBankPreset()->switchItems.byteAt(4))); }, 1, 50},
        {"extra item 97 -> 98", 97, 3, 98, fixed(6),
         [](const CcFixture &f) { return int(quint8(f.controller->currentBankPreset()->extraBytes.byteAt(3))); }, 6, 50},
    };
    // One read serves every row: each row starts from what the rows before it left and reads its "before"
    // from there. The late pair goes first, so the value the pair in time then writes is still a change.
    CcFixture f;
    ASSERT_TRUE(f.read());
    for (const auto &c : cases) {
        // Finds the table entry by both controllers, since the first alone is ambiguous: 64 opens
        // three entries, and 70 fits only the one reading 68 to 84.
        const int window = qt40CcPairing([&] {
                               for (const auto &p : qt40CcPairings())
                                   if (p.setBy == c.firstCc && c.secondCc >= p.readFirst && c.secondCc <= p.readLast) return p.entry;
                               return Qt40CcEntry::extraItem;
                           }()).windowMs;
        for (int gap : {window, window - 1}) {
            SCOPED_TRACE(testing::Message() << c.name << ", gap " << gap);
            f.device.clearRequests();
            const int before = c.read(f);
            const int value = c.secondValue(f);
            const int expected = c.expected >= 0 ? c.expected : value;
            ASSERT_NE(before, expected) << "the case must change something";
            f.pair(c.firstCc, c.firstValue, c.secondCc, value, gap);
            // The second message arrives at gap, so settleMs counts from there. For the late
            // preset rows it also outlasts the 200 ms in which that second message could itself
            // begin a new pair.
            f.vt.advanceBy(gap + c.settleMs);
            if (gap < window) {
                EXPECT_EQ(c.read(f), expected);
            } else {
                EXPECT_EQ(c.read(f), before);
                EXPECT_TRUE(f.ccs().isEmpty()) << "a late second half sends nothing";
            }
        }
    }
}

TEST(Qt40DeviceCcHandler, aSettingValue900MsAfterItsCodeChangesNothing) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    const QByteArray before = f.controller->settings()->toBytes();
    f.pair(86, 45, 87, 9, 900);
    f.vt.advanceBy(1000);
    EXPECT_EQ(f.controller->settings()->toBytes(), before);
    EXPECT_TRUE(f.ccs().isEmpty());
    // The code stays for its window: two values after one code both land.
    f.pair(86, 45, 87, 11, 100);
    // This delay also counts from the moment 86 is sent, so 300 ms lies well inside the 900 ms
    // window and needs no new code.
    f.device.sendControlChange(15, 87, 12, 300);
    f.vt.advanceBy(150);
    EXPECT_EQ(quint8(f.controller->settings()->toBytes()[33]), 11);
    f.vt.advanceBy(300);
    EXPECT_EQ(quint8(f.controller->settings()->toBytes()[33]), 12);
}

// Both orders lead to the same number: 85 = 1 then 84 = 13, and 84 = 13 then 85 = 1, give 13 * 3 +
// 1 = 40. Bank 98 with slot 0 gives 294.
TEST(Qt40DeviceCcHandler, aPresetPickedOnTheDeviceSelectsBankTimesThreePlusSlotInEitherOrder) {
    struct Case {
        int firstCc, firstValue, secondCc, secondValue;
        // Whether controller 92 goes out after the pick; the rows expect it when the bank comes
        // last and not when the slot does.
        bool sendsBlockSelection;
    };
    const Case cases[] = {{85, 1, 84, 13, true}, {84, 13, 85, 1, false}, {85, 0, 84, 98, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstCc << " then " << c.secondCc);
        CcFixture f;
        ASSERT_TRUE(f.read());
        f.pair(c.firstCc, c.firstValue, c.secondCc, c.secondValue, 150);
        f.vt.advanceBy(5000);
        const int bank = c.firstCc == 84 ? c.firstValue : c.secondValue;
        const int slot = c.firstCc == 85 ? c.firstValue : c.secondValue;
        EXPECT_EQ(f.controller->presetNumber14(), bank * 3 + slot);
        EXPECT_EQ(f.controller->deviceState()->scene.value(), 0);
        bool blockSelection = false;
        for (const auto &cc : f.ccs()) {
            EXPECT_NE(cc.first, 84) << "the device's own pick is not echoed";
            EXPECT_NE(cc.first, 85);
            blockSelection = blockSelection || cc.first == 92;
        }
        EXPECT_EQ(blockSelection, c.sendsBlockSelection);
        // Left pending, half of a used pair could combine with the next pick's first message and
        // select a preset nobody chose.
        EXPECT_FALSE(f.handler().hasPending(Qt40CcEntry::bank)) << "a used pair is cleared";
        EXPECT_FALSE(f.handler().hasPending(Qt40CcEntry::slotInBank));
    }
}

// The 297 presets are numbered 0 to 296. Bank 99 with slot 0 gives 297, one past the end; bank 10
// with slot 3 would give the valid number 33, so the slot has to be held to 0 to 2 on its own.
TEST(Qt40DeviceCcHandler, aBankAndSlotNamingNoPresetSelectNothing) {
    // Nothing changes, so one read serves every pair.
    CcFixture f;
    ASSERT_TRUE(f.read());
    for (auto [bank, slot] : {std::pair{99, 0}, std::pair{10, 3}, std::pair{127, 127}}) {
        SCOPED_TRACE(testing::Message() << bank << "/" << slot);
        f.pair(85, slot, 84, bank, 10);
        // 3000 ms lets both halves expire, so a pair cannot combine with the one before it.
        f.vt.advanceBy(3000);
        EXPECT_EQ(f.controller->presetNumber14(), 0);
        EXPECT_TRUE(f.ccs().isEmpty());
    }
}

// Parameters start at offset 3, so controller 83 would land at 3 + 15 = 18, the first byte of
// block 6. The pairing lets 68 to 84 through, which makes the record's own length a second limit.
TEST(Qt40DeviceCcHandler, parameterNumbersPastTheBlockRecordLeaveTheNextBlockAlone) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    const QByteArray next = catalog::presetBlockBytes(*f.controller->currentBankPreset(), 6);
    f.pair(64, 5, 83, 99, 10);
    // 82 comes without a new 64 and relies on block 5 still being named 20 ms later; it maps to
    // offset 17.
    f.device.sendControlChange(15, 82, 55, 20);
    f.vt.advanceBy(100);
    EXPECT_EQ(catalog::presetBlockBytes(*f.controller->currentBankPreset(), 6), next);
    EXPECT_EQ(f.blockByte(5, 3 + 14), 55) << "the last parameter of the block is applied";
}

TEST(Qt40DeviceCcHandler, aSwitchForASlotPast20OnlyLogs) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    f.pair(64, 21, 65, 1, 10);
    f.vt.advanceBy(300);
    EXPECT_TRUE(f.log.contains(QStringLiteral("Error TeCctableEnum.CC_MODULEENABLE Index 越界 错误")));
    // Emptied so that the second check cannot find the first pair's line.
    f.log.clear();
    f.pair(64, 20, 65, 1, 10);
    f.vt.advanceBy(300);
    EXPECT_FALSE(f.log.contains(QStringLiteral("CC_MODULEENABLE")));
    EXPECT_FALSE(f.handler().busy());
}

TEST(Qt40DeviceCcHandler, tunerFieldsGoToTheReadingOrTheSettingsAndAnUnknownFieldIsLogged) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    QList<std::pair<int, int>> fields;
    f.handler().views.setTunerField = [&fields](int field, int value) { fields << std::make_pair(field, value); };
    f.pair(90, 0, 91, 1, 10);
    f.vt.advanceBy(50);
    f.pair(90, 3, 91, 47, 30);
    f.vt.advanceBy(100);
    EXPECT_EQ(fields, (QList<std::pair<int, int>>{{0, 1}, {3, 47}}));
    // Settings codes 4..7: output, mode, flat, reference.
    const std::pair<int, int> settingCodes[] = {{4, 3}, {5, 1}, {6, 4}, {7, 2}};
    for (auto [code, index] : settingCodes) {
        f.pair(90, code, 91, 10 + code, 10);
        f.vt.advanceBy(50);
        // Each code sends its own value, 14 to 17, so a value stored at another code's index would
        // show.
        EXPECT_EQ(f.controller->tunerRecord()[std::size_t(index)], 10 + code) << code;
    }
    f.pair(90, 8, 91, 5, 10);
    f.vt.advanceBy(50);
    EXPECT_TRUE(f.log.contains(QStringLiteral("CC_TUNERINDEXCC_TUNERINDEX 8 5")));
    // A used code is cleared: a second value does nothing.
    f.pair(90, 0, 91, 1, 10);
    // At 20 ms the 200 ms window is still open, so only clearing the code can explain that this
    // value is dropped.
    f.device.sendControlChange(15, 91, 0, 20);
    fields.clear();
    f.vt.advanceBy(100);
    EXPECT_EQ(fields, (QList<std::pair<int, int>>{{0, 1}}));
    EXPECT_TRUE(f.ccs().isEmpty());
}

// Sends one report and compares the whole set of change signals with the expected one: a missing
// signal fails and so does an extra one. Each case reads afresh, so no earlier case's changes are
// mixed in.
TEST(Qt40DeviceCcHandler, eachReportTellsOnlyThePartItChanged) {
    using P = StatePart;
    struct Case {
        const char *name;
        int firstCc, firstValue, secondCc, secondValue; // a second cc below 0: the first goes alone
        QSet<P> told;
        QList<int> paramSlots; // the blocks whose parameters were told
    };
    const Case cases[] = {
        {"a knob on block 3", 64, 3, 70, 40, {P::BlockParams}, {3}},
        {"a knob on block 5", 64, 5, 68, 41, {P::BlockParams}, {5}},
        {"a block switched", 64, 2, 65, -1, {P::Chain}, {}},
        {"a MIDI setting", 86, 0x41, 87, 5, {P::Settings}, {}},
        {"a looper field", 88, 1, 89, 30, {P::LooperTuner}, {}},
        {"a tuner setting", 90, 4, 91, 2, {P::LooperTuner}, {}},
        {"the preset level", 100, 60, -1, 0, {P::Preset}, {}},
        // The scene's tempo differs, so the delay times are read again: every block's.
        {"a scene", 93, 1, -1, 0, {P::Preset, P::Chain, P::BlockParams}, {FamilyController::kAllBlocks}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CcFixture f;
        ASSERT_TRUE(f.read());
        // A first turn leaves the preset modified, so that the marks do not change with the report measured.
        f.pair(64, 9, 68, 7, 10);
        f.vt.advanceBy(300);
        ASSERT_TRUE(f.controller->presetModified().place0);
        // A negative value asks for the opposite of the block's present state, so the switch
        // changes something whatever the preset holds.
        const int secondValue = c.secondValue >= 0 ? c.secondValue : f.controller->chain()[c.firstValue].on ? 0 : 1;
        using FC = FamilyController;
        const Qt40StateModel &m = *f.controller;
        // The spies are made after the first turn has settled, so its signals are not counted. The
        // order matters: BlockParams is taken by its index 2 below.
        const std::pair<P, std::shared_ptr<QSignalSpy>> spies[] = {
            {P::Preset, std::make_shared<QSignalSpy>(&m, &FC::presetChanged)},
            {P::Chain, std::make_shared<QSignalSpy>(&m, &FC::chainChanged)},
            {P::BlockParams, std::make_shared<QSignalSpy>(&m, &FC::blockParamsChanged)},
            {P::IrLists, std::make_shared<QSignalSpy>(&m, &FC::irListsChanged)},
            {P::Settings, std::make_shared<QSignalSpy>(&m, &FC::settingsChanged)},
            {P::LooperTuner, std::make_shared<QSignalSpy>(&m, &FC::looperTunerChanged)},
        };
        if (c.secondCc >= 0) f.pair(c.firstCc, c.firstValue, c.secondCc, secondValue, 10);
        else f.device.sendControlChange(15, c.firstCc, c.firstValue);
        f.vt.advanceBy(500);
        for (const auto &[part, spy] : spies) EXPECT_EQ(spy->count() > 0, c.told.contains(part)) << int(part);
        QList<int> paramSlots;
        for (const auto &args : *spies[2].second) paramSlots << args.at(0).toInt();
        EXPECT_EQ(paramSlots, c.paramSlots);
    }
}

TEST(Qt40DeviceCcHandler, aShortMessageIsLoggedAndTheNextOneIsStillHandled) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    // BF 40 is a control change on the last channel for controller 64, with the value byte
    // missing.
    f.handler().handleDeviceControlChange(QByteArray::fromHex("BF40"));
    EXPECT_TRUE(f.log.contains(QStringLiteral("onChangeValue error ")));
    EXPECT_FALSE(f.handler().busy());
    f.device.pressScene(2);
    f.vt.advanceBy(50);
    EXPECT_EQ(f.controller->deviceState()->scene.value(), 2);
}

// The looper, stomp and CTRL/EXP views follow the device: shown once, closed once; in page mode the routes.
TEST(Qt40DeviceCcHandler, theDevicesLooperStompAndCtrlExpSwitchesOpenAndCloseTheirViews) {
    struct Step {
        int itemCc, item, valueCc, value;
    };
    struct Case {
        const char *name;
        bool dialogMode;
        QList<Step> steps;
        QStringList calls;
        QStringList openPages = {}; // pages already open when the device reports
    };
    // Items 88/0, 95/16 and 97/10 drive the views. A repeated on opens nothing more, a stomp value
    // of 2 leaves the open dialog alone, and a second off closes nothing again.
    const Case cases[] = {
        {"looper dialog", true, {{88, 0, 89, 1}, {88, 0, 89, 1}, {88, 0, 89, 0}}, {"show LoopDialog", "close LoopDialog"}},
        {"looper page", false, {{88, 0, 89, 1}, {88, 0, 89, 0}}, {"open loopPage_qt_40", "popToHome"}},
        {"stomp dialog", true, {{95, 16, 96, 1}, {95, 16, 96, 1}, {95, 16, 96, 2}, {95, 16, 96, 0}, {95, 16, 96, 0}},
         {"show StompDialog", "close StompDialog"}},
        {"stomp page", false, {{95, 16, 96, 1}, {95, 16, 96, 1}, {95, 16, 96, 0}, {95, 16, 96, 0}},
         {"open stompPage_qt_40 isAuto=true", "popToHome"}},
        {"ctrl/exp dialog", true, {{97, 10, 98, 1}, {97, 10, 98, 0}}, {"show CtrlExpDialog", "close CtrlExpDialog"}},
        {"other looper fields", true, {{88, 1, 89, 1}, {88, 2, 89, 1}, {88, 3, 89, 0}}, {}},
        // The menu's loop page switched the looper on: the report opens no second looper view over it.
        {"looper on under the open loop page", true, {{88, 0, 89, 1}}, {}, {"loopPage_qt_40"}},
        {"looper on under the open loop page, page mode", false, {{88, 0, 89, 1}}, {}, {"loopPage_qt_40"}},
    };
    // One read serves every case: each ends with its view closed, and a case's views start empty.
    CcFixture f;
    ASSERT_TRUE(f.read());
    // Kept to put the handler's own views back after each case, because the installed callbacks
    // point at a recorder that ends with the loop pass.
    const Qt40CcViews unset = f.handler().views;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ViewRecorder views;
        views.dialogMode = c.dialogMode;
        for (const QString &page : c.openPages) views.stack.insert(page);
        views.install(f.handler().views);
        for (const auto &s : c.steps) {
            f.pair(s.itemCc, s.item, s.valueCc, s.value, 10);
            f.vt.advanceBy(50);
        }
        EXPECT_EQ(views.calls, c.calls);
        EXPECT_TRUE(f.ccs().isEmpty()) << "following the device sends nothing back";
        f.handler().views = unset;
    }
}

TEST(Qt40DeviceCcHandler, theStompSwitchAndTheCtrlExpItemAreKeptOnTheController) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    ViewRecorder views;
    views.install(f.handler().views);
    f.pair(95, 16, 96, 2, 10);
    f.vt.advanceBy(50);
    EXPECT_EQ(f.controller->globalSwitch(), true) << "2 or more switches on without a view";
    EXPECT_TRUE(views.calls.isEmpty());
    f.pair(97, 10, 98, 5, 10);
    f.vt.advanceBy(50);
    EXPECT_EQ(f.controller->presetExtraItem10(), 1);
    // The one call expected below is the one item 10 caused; its value 5 was kept as 1 and opened
    // the dialog.
    f.pair(97, 11, 98, 5, 10);
    f.vt.advanceBy(50);
    EXPECT_EQ(views.calls, QStringList{"show CtrlExpDialog"}) << "items past 10 are ignored";
}

// Destroys the controller while a pick is suspended on its reads and a scene change is queued
// behind it. There is no value to compare: the test passes if what comes due afterwards touches
// nothing that is gone.
TEST(Qt40DeviceCcHandler, aControllerClosedWhileAPresetIsBeingPickedLeavesNothingBehind) {
    CcFixture f;
    ASSERT_TRUE(f.read());
    // Bank 13 with slot 2 is 13 * 3 + 2 = 41. With that preset still stored, the pick could finish
    // without a read and busy() might no longer hold.
    control::Qt40StateSeam::storePreset(*f.controller, 41, nullptr); // not stored: the pick waits for its reads
    f.pair(84, 13, 85, 2, 10);
    f.device.sendControlChange(15, 93, 1, 30); // waits behind the pick
    f.vt.advanceBy(40);
    ASSERT_TRUE(f.handler().busy());
    f.controller.reset();
    f.vt.advanceBy(5000);
    SUCCEED();
}
