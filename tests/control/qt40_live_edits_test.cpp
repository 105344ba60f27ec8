/*
 * Drives the QT-40 controller's edits against a virtual device in virtual time, and compares what
 * the device received, what the controller shows and what the device's edit buffer holds. Tests on
 * a read preset first let the fixture read everything, which also clears the recorded traffic,
 * then start an edit and move the clock until its coroutine has ended. Late, lost and refused
 * answers are set on the device, to check that the editor falls back to what the device holds. The
 * dialog tests work on the shared dialog layer, which a helper attaches to a window and detaches
 * again.
 */
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/codec/byte_utils.h"
#include "app/control/preset_slot_save.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "tests/support/slot_save_answers.h"
#include "app/controls/choice_popup.h"
#include "app/controls/pickers.h"
#include "tests/support/screenshot.h"

#include <QCoreApplication>
#include <functional>
#include <QPushButton>
#include "tests/control/qt40_read_fixture.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "tests/support/recording_ui_port.h"

#include <gtest/gtest.h>


using namespace zyvo;
using namespace zyvo::control;
using zyvo::control::test::Qt40DeviceFixture;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;
using G = zyvo::control::Qt40Controller::GlobalSetting;

namespace {

// The virtual QT-40 whose edit buffer also takes preset-data writes (12) and reorders (13), as the device does.
class WritableQt40 : public virtual_devices::VirtualQt40 {
public:
    // While set, every preset write and reorder is refused. Tests set it after the initial read.
    bool refuse = false;
    WritableQt40() {
        for (int command : {12, 13}) {
            onPackagedWrite(command, [this](const QByteArray &params, const QByteArray &data) {
                if (refuse) return false;
                const int s = quint8(params[2]);
                // The third parameter byte is the scene, 0 to 2. A higher scene or a package
                // without data is refused like a failed write.
                if (s > 2 || data.isEmpty()) return false;
                // Keeps the buffer at 343 bytes whatever arrives: a 342-byte copy in the older
                // layout gets one zero byte at the end, and a longer one is cut.
                editBuffer[std::size_t(s)] = data.left(343).leftJustified(343, '\0');
                return true;
            });
        }
        // The preset name of the current preset (module info): 24, then the name codes; not answered.
        onFramed(99, 1, [this](const virtual_devices::VirtualRequest &r) -> std::optional<QByteArray> {
            if (r.payload.size() >= 2) moduleName = r.payload.mid(1);
            return std::nullopt;
        });
    }
    QByteArray moduleName;
};

// The recording port collects overlays and toasts as text. The two references point into it, so it
// has to stay declared above them.
struct EditFixture : zyvo::control::test::Qt40DeviceFixtureT<WritableQt40> {
    zyvo::testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // The untagged loading overlay as it opened and closed.
    QStringList &dialogs = ui.loadings;
    QStringList &toasts = ui.toasts;
    // True only if the read finished in time and reported success. Clearing the requests and
    // overlay entries afterwards lets a test compare complete lists, because nothing from the read
    // is left in them.
    bool read() {
        const auto ok = readAll();
        device.clearRequests();
        dialogs.clear();
        return ok && *ok;
    }
    // The control changes the device received, as (controller, value) pairs in order of arrival.
    // Tests compare whole lists, so an extra or swapped message fails as well.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
};


} // namespace

// ---------------------------------------------------------------- global settings

TEST(Qt40GlobalSettings, aPairGoesOutAsAddressThenValueAndIsMirrored) {
    // `recordOffset` is the start of the option's group plus the item: levelByte with item 13 is
    // 20 + 13 = byte 33. `selectMirrors` tells whether the address step alone already changes the
    // controller's record.
    struct Case {
        G option;
        int item;
        int value;
        int address;
        int recordOffset; // byte of the 59-byte record
        bool selectMirrors;
    };
    // Read a row like this: systemByteE, item 10, value 3 goes out as controller 86 with 0x3A,
    // then controller 87 with 3, and ends in byte 45 of the record.
    const Case cases[] = {
        {G::midiChannel, 0, 16, 65, 50 + 1, false},
        {G::levelByte, 13, 40, 45, 20 + 13, false},
        {G::inputByte, 0, 7, 0, 1 + 0, false},
        {G::settingsByte80, 0, 1, 80, 56 + 2, false},
        {G::midiOptionA, 0, 1, 66, 50 + 2, true},
        {G::systemByteE, 10, 3, 0x3A, 35 + 10, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.option));
        EditFixture f;
        ASSERT_TRUE(f.read());
        auto &ctl = *f.controller;
        const int before = quint8(ctl.settings()->toBytes()[c.recordOffset]);
        // The last argument true makes this the select step, which sends the address; the second
        // call sends the value. Some options are mirrored in the record right here, the others
        // once the value call is made.
        ctl.commands().sendGlobalSettingsCc(c.item, c.option, c.value, true);
        const int afterSelect = quint8(ctl.settings()->toBytes()[c.recordOffset]);
        EXPECT_EQ(afterSelect, c.selectMirrors ? c.value : before);
        ctl.commands().sendGlobalSettingsCc(c.item, c.option, c.value);
        f.vt.advanceBy(500);
        EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{86, c.address}, {87, c.value}}));
        EXPECT_EQ(quint8(ctl.settings()->toBytes()[c.recordOffset]), c.value);
    }
}

// A value carries no address of its own and belongs to the address sent last. If the queue merged
// or reordered the four messages, value 0 could reach setting 66 instead of 67.
TEST(Qt40GlobalSettings, pairsOfDifferentSettingsStayPairedWhenQueuedTogether) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    c.commands().sendGlobalSettingsCc(0, G::midiOptionA, 1, true);
    c.commands().sendGlobalSettingsCc(0, G::midiOptionA, 1);
    c.commands().sendGlobalSettingsCc(0, G::midiOptionB, 0, true);
    c.commands().sendGlobalSettingsCc(0, G::midiOptionB, 0);
    f.vt.advanceBy(500);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{86, 66}, {87, 1}, {86, 67}, {87, 0}}));
    EXPECT_EQ(quint8(c.settings()->toBytes()[52]), 1);
    EXPECT_EQ(quint8(c.settings()->toBytes()[53]), 0);
}

TEST(Qt40GlobalSettings, aLongDragOfOneSettingSendsWhereItEndedAndOtherSettingsKeepTheirPairs) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // A slider drag of 10,000 steps queued faster than the device is sent to, with another setting's pair
    // in the middle of it.
    constexpr int kSteps = 10000;
    for (int i = 0; i < kSteps; ++i) {
        c.commands().sendGlobalSettingsCc(13, G::levelByte, i % 128, true);
        c.commands().sendGlobalSettingsCc(13, G::levelByte, i % 128);
        // Puts one pair for another setting in the middle of the drag, where joining the level
        // steps could swallow it or tear it apart.
        if (i == kSteps / 2) {
            c.commands().sendGlobalSettingsCc(0, G::midiOptionA, 1, true);
            c.commands().sendGlobalSettingsCc(0, G::midiOptionA, 1);
        }
    }
    // The drag ends at 9999 % 128 = 15, which is what the device and the record must hold.
    const int last = (kSteps - 1) % 128;
    f.vt.advanceBy(1000);
    const auto sent = f.ccs();
    // The loop makes about 20,000 calls, yet at most eight messages may arrive: steps of the same
    // setting that are still waiting are replaced by newer ones.
    EXPECT_LE(sent.size(), 8) << "not one pair per step";
    // Every value follows the address it belongs to, and the level ends where the drag ended.
    for (int i = 0; i < sent.size(); ++i) {
        if (sent[i].first != 87) continue;
        ASSERT_GT(i, 0);
        EXPECT_EQ(sent[i - 1].first, 86) << i;
        // A value that follows address 66 must be the 1 of the other setting; each other value
        // must follow address 45, the level.
        if (sent[i - 1].second == 66) EXPECT_EQ(sent[i].second, 1);
        else EXPECT_EQ(sent[i - 1].second, 45);
    }
    ASSERT_FALSE(sent.isEmpty());
    QList<int> levelValues;
    for (int i = 1; i < sent.size(); ++i)
        if (sent[i].first == 87 && sent[i - 1].second == 45) levelValues << sent[i].second;
    // The last element is read next, so the list must not be empty.
    ASSERT_FALSE(levelValues.isEmpty());
    EXPECT_EQ(levelValues.last(), last);
    EXPECT_TRUE(sent.contains(std::make_pair(87, 1))) << "the other setting's value is not lost";
    EXPECT_EQ(quint8(c.settings()->toBytes()[20 + 13]), last);
    // And nothing is still queued behind the drag.
    f.device.clearRequests();
    // A minute without new calls shows whether leftovers of the drag would still trickle out.
    f.vt.advanceBy(60000);
    EXPECT_TRUE(f.ccs().isEmpty());
}

// Value-only sends (no select in front) each become a queue item of their own: a long burst goes out whole
// and in order, round after round (how its cost grows with its length is measured in the control bench).
TEST(Qt40GlobalSettings, aLongBurstOfValueOnlySendsGoesOutWholeAndInOrder) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    constexpr int sends = 4000;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < sends; ++i) c.commands().sendGlobalSettingsCc(13, G::levelByte, i % 128);
        // Allows 20 ms for each message, so 80 seconds of virtual time for a round of 4,000.
        f.vt.advanceBy(qint64(sends) * 20);
        const auto ccs = f.device.controlChanges();
        // The recorded messages are not cleared between rounds, so the second round's values start
        // at index 4,000. The round is repeated to show that a long burst leaves the queue in
        // working order.
        ASSERT_EQ(ccs.size(), qsizetype(sends) * (round + 1));
        for (int i = 0; i < sends; ++i) ASSERT_EQ(int(ccs[round * sends + i].value), i % 128) << round << " " << i;
    }
}

TEST(Qt40GlobalSettings, reportedSettingsChangeTheRecordWithoutSending) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // A pending record shows whether the controller took the report as a real change: it survives
    // a report of the value already held and is dropped by a different one.
    c.commands().setPendingRecord(QVariant(5));
    const int e6 = quint8(c.settings()->toBytes()[35 + 6]);
    c.commands().sendGlobalSettingsCc(0, G::switchE6, e6, false, false); // same value: the pending record stays
    EXPECT_TRUE(c.pendingRecord());
    // Flips the byte between 0 and 1, so the reported value surely differs from the one in the
    // record. The last argument false keeps the change from being sent back.
    c.commands().sendGlobalSettingsCc(0, G::switchE6, e6 ? 0 : 1, false, false);
    EXPECT_FALSE(c.pendingRecord());
    f.vt.advanceBy(500);
    EXPECT_TRUE(f.ccs().isEmpty());
}

// ---------------------------------------------------------------- block edits

TEST(Qt40BlockEdits, parameterEditsReselectTheSlotAfter900MsOrOnAnotherSlot) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    c.commands().selectBlockSlot(3);
    f.vt.advanceBy(100);
    // The arguments are the parameter's index, its value and the slot. Parameter 0 goes out on
    // controller 68, 1 on 69, 2 on 70, and the slot itself on controller 64.
    c.commands().setBlockParam(0, 10, 3);
    f.vt.advanceBy(100);
    c.commands().setBlockParam(1, 11, 3); // within 900 ms of the selection: no CC 64
    f.vt.advanceBy(901);
    c.commands().setBlockParam(2, 12, 3); // 901 ms later: CC 64 first
    f.vt.advanceBy(100);
    c.commands().setBlockParam(0, 13, 4); // another slot
    f.vt.advanceBy(100);
    // Four edits and one selection become seven messages, because the slot is sent again after the
    // long pause and once more for slot 4. The device applies a parameter to the slot it has
    // selected, so a missing 64 would change the wrong block.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, 3}, {68, 10}, {69, 11}, {64, 3}, {70, 12}, {64, 4}, {68, 13}}));
    // Parameters start at byte 3 of a block, so parameter 2 is byte 5.
    EXPECT_EQ(quint8(catalog::presetBlockBytes(*c.currentBankPreset(), 3)[5]), 12);
    // The device applied them to its edit buffer.
    EXPECT_EQ(quint8(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), 4)[3]), 13);
}

TEST(Qt40BlockEdits, switchingABlockSendsSlotThenStateAndReadsBackAsSwitched) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    const bool wasOn = c.chain()[2].on;
    c.commands().setBlockEnabled(wasOn ? 0 : 1, 2);
    f.vt.advanceBy(200);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, 2}, {65, wasOn ? 0 : 1}}));
    EXPECT_EQ(c.chain()[2].on, !wasOn);
    // Byte 0 of a block holds its state: 1 is off and 2 is on. A block that was on must read 1
    // now.
    EXPECT_EQ(quint8(catalog::presetBlockBytes(*c.currentBankPreset(), 2)[0]), wasOn ? 1 : 2);
    EXPECT_EQ(quint8(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), 2)[0]), wasOn ? 1 : 2);
    // The same state again sends nothing and does not rebuild.
    f.device.clearRequests();
    // The revision counts rebuilds of the chain. An unchanged number after the repeated call shows
    // that the page had nothing to redraw.
    const int revision = c.chainRevision();
    c.commands().setBlockEnabled(wasOn ? 0 : 1, 2);
    f.vt.advanceBy(200);
    EXPECT_TRUE(f.ccs().isEmpty());
    EXPECT_EQ(c.chainRevision(), revision);
}

// The same layout change is run over both kinds of link. Controller 94 is expected once for BLE
// and twice otherwise, while the loading overlay opens and closes one time in both.
TEST(Qt40BlockEdits, theChainLayoutIsSentTwiceOverUsbAndOnceOverBle) {
    for (bool ble : {false, true}) {
        SCOPED_TRACE(ble);
        EditFixture f;
        ASSERT_TRUE(f.read());
        f.controller->setBleMidiLinkSource([ble] { return ble; });
        EXPECT_TRUE(f.runVoid(f.controller->commands().setChainIndex(2), 5000));
        EXPECT_EQ(f.device.controlChanges(94).size(), ble ? 1 : 2);
        EXPECT_EQ(f.dialogs, (QStringList{"show ", "close "}));
    }
}

// ---------------------------------------------------------------- chain edits

TEST(Qt40ChainEdits, addingAnEffectWritesItsRecordAndTheSceneOverTheTransfer) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    const int slot = 12; // an empty tile of the virtual device's presets
    ASSERT_EQ(c.chain()[slot].type, catalog::Qt40BlockType::empty);
    // A preset can hold several blocks of one type, told apart by an instance number. The next
    // free one is taken before the add, because afterwards it would name another.
    const int instance = c.nextFreeBlockInstance(catalog::Qt40BlockType::dly);
    ASSERT_GE(instance, 0);
    const auto ok = f.run(c.commands().onAddEffect(slot, catalog::Qt40BlockType::dly, c.chain()[slot].type, 0, 2), 20000);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok);
    const QByteArray block = catalog::presetBlockBytes(*c.currentBankPreset(), slot);
    EXPECT_EQ(quint8(block[0]), 2);
    // Byte 1 packs two things: the type's code in the low five bits and the instance above them,
    // so instance 1 adds 32 to the code.
    EXPECT_EQ(quint8(block[1]), catalog::qt40BlockCode(catalog::Qt40BlockType::dly) | (instance << 5));
    EXPECT_EQ(quint8(block[2]), 2);
    EXPECT_EQ(c.chain()[slot].type, catalog::Qt40BlockType::dly);
    const auto writes = f.device.requestsOf(Kind::packagedWrite, 12);
    ASSERT_FALSE(writes.isEmpty());
    // The header is the preset number, low byte first, and then the scene: preset 0 gives 00 00
    // and the scene that is playing.
    EXPECT_EQ(writes[0].params.left(3), QByteArray::fromHex("0000") + char(f.device.scene));
    // Compares the block as the device stored it with the one in the editor, so both sides must
    // have ended up with the same bytes.
    EXPECT_EQ(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), slot), block);
    EXPECT_EQ(f.dialogs, (QStringList{"show ", "close "}));
}

TEST(Qt40ChainEdits, clearingWritesABypassRecordAndNoFreeInstanceRefusesTheAdd) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // Clearing goes through the same call as adding, with the type `bp`. The stored block then has
    // type code 0 and effect 0 but is still marked as on, which is why byte 0 is 2.
    ASSERT_EQ(f.run(c.commands().onAddEffect(4, catalog::Qt40BlockType::bp, std::nullopt, std::nullopt, 0), 20000), true);
    const QByteArray cleared = catalog::presetBlockBytes(*c.currentBankPreset(), 4);
    EXPECT_EQ(quint8(cleared[0]), 2);
    EXPECT_EQ(quint8(cleared[1]), 0);
    EXPECT_EQ(quint8(cleared[2]), 0);

    // Fill every amp instance, then one more is refused and nothing changes.
    const int limit = catalog::qt40BlockSecondValue(catalog::Qt40BlockType::amp);
    // Adds amps from slot 12 upwards until no instance number is free, at most four times.
    for (int i = 0; i < 4 && c.nextFreeBlockInstance(catalog::Qt40BlockType::amp) >= 0; ++i)
        ASSERT_EQ(f.run(c.commands().onAddEffect(12 + i, catalog::Qt40BlockType::amp, std::nullopt, std::nullopt, 0), 20000), true);
    EXPECT_EQ(c.nextFreeBlockInstance(catalog::Qt40BlockType::amp), -1);
    const QByteArray before = c.currentBankPreset()->toBytes();
    // With no free instance the call must return false before it touches the preset, so the bytes
    // have to be identical.
    EXPECT_EQ(f.run(c.commands().onAddEffect(15, catalog::Qt40BlockType::amp, std::nullopt, std::nullopt, 0), 20000), false);
    EXPECT_EQ(c.currentBankPreset()->toBytes(), before);
    EXPECT_GE(limit, 1);
}

// The whole record is compared byte for byte, so an undo that put back the tile but left other
// changes in the preset would be noticed.
TEST(Qt40ChainEdits, aRefusedWriteIsReportedAndTheEditIsUndone) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    f.device.refuse = true;
    const QByteArray before = c.currentBankPreset()->toBytes();
    const auto ok = f.run(c.commands().onAddEffect(12, catalog::Qt40BlockType::dly, std::nullopt, std::nullopt, 1), 30000);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    EXPECT_EQ(c.currentBankPreset()->toBytes(), before);
    EXPECT_EQ(c.chain()[12].type, catalog::Qt40BlockType::empty);
    EXPECT_EQ(f.toasts, QStringList{"Changing the block failed: the device keeps the block it had."});
}

// A block paste and the two scene copies the device does not take: the page shows the preset the device
// holds, says so, and a paste keeps what was copied for another try.
TEST(Qt40ChainEdits, aRefusedPasteOrSceneCopyIsUndoneAndSaid) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    auto &commands = c.commands();
    const int from = 0;
    ASSERT_TRUE(families::qt40::copyChainBlock(commands, c.chain()[from], from));
    // Copying the block may have said something too; from here on the list holds just what the
    // refused paste says.
    f.toasts.clear();
    f.device.refuse = true;
    const QByteArray before = c.currentBankPreset()->toBytes();
    const auto pasted = f.run(families::qt40::pasteEffect(commands, 12, c.chain()[12]), 30000);
    ASSERT_TRUE(pasted);
    EXPECT_FALSE(*pasted);
    EXPECT_EQ(c.currentBankPreset()->toBytes(), before);
    EXPECT_EQ(c.chain()[12].type, catalog::Qt40BlockType::empty);
    EXPECT_EQ(f.toasts, QStringList{"Pasting the block failed: the device keeps the block it had."});
    EXPECT_TRUE(families::qt40::blockClipboardOf(commands).filled()) << "the copy is kept for another try";

    // The copies are stored as functions, not as started tasks, since a task begins to run when it
    // is created. Each one therefore starts after the toasts are cleared for it.
    const struct {
        const char *what;
        std::function<QCoro::Task<bool>()> copy;
    } copies[] = {
        {"scene to scene", [&commands] { return commands.copySceneToScene(1); }},
        {"scene to another preset", [&commands] { return commands.copySceneToPreset(7, 1); }},
    };
    for (const auto &k : copies) {
        SCOPED_TRACE(k.what);
        f.toasts.clear();
        // What the target scene holds before the copy (scene 1 of the current preset).
        const QByteArray held = c.currentGroup() && c.currentGroup()->scenes[1] ? c.currentGroup()->scenes[1]->toBytes() : QByteArray();
        const auto ok = f.run(k.copy(), 60000);
        ASSERT_TRUE(ok);
        EXPECT_FALSE(*ok);
        EXPECT_EQ(f.toasts, QStringList{"Copying the scene failed: the device keeps the scene it had."});
        // Only a copy within the preset can be compared with what scene 1 held before; the other
        // copy goes to preset 7.
        if (std::string(k.what) == "scene to scene") {
            ASSERT_TRUE(c.currentGroup() && c.currentGroup()->scenes[1]);
            EXPECT_EQ(c.currentGroup()->scenes[1]->toBytes(), held) << "the target scene as the device holds it";
        }
    }
}

// Whole-preset edits: until the device has answered, the editor shows the preset the device holds; a second
// edit made before the first one's answer starts from the first, so both stay, on the device and in the
// editor, however late the answers come.
TEST(Qt40ChainEdits, aSecondEditBeforeTheFirstAnswerKeepsTheFirst) {
    using T = catalog::Qt40BlockType;
    struct Case {
        int delayMs; // every package's answer this late
        int gapMs;   // between the two edits
    };
    // The pairs range from an immediate answer to a second edit made 10 ms before the first
    // answer, as in {400, 390}.
    for (const Case &k : {Case{0, 0}, Case{100, 0}, Case{100, 50}, Case{400, 100}, Case{400, 390}}) {
        SCOPED_TRACE(testing::Message() << "answers " << k.delayMs << " ms late, edits " << k.gapMs << " ms apart");
        EditFixture f;
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        ASSERT_EQ(c.chain()[12].type, T::empty);
        ASSERT_EQ(c.chain()[13].type, T::empty);
        f.device.delayReplies(virtual_devices::RequestMatch{12}, k.delayMs);
        // The call starts the edit at once and the task is kept without waiting, so the second
        // edit can be made while the first is still open.
        auto first = c.commands().onAddEffect(12, T::dly, std::nullopt, std::nullopt, 1);
        f.vt.advanceBy(k.gapMs);
        // Checked just where the first answer cannot have arrived yet; with no delay the new block
        // may rightly be there already.
        if (k.delayMs > k.gapMs) {
            EXPECT_EQ(c.chain()[12].type, T::empty) << "shown before the device answered";
        }
        auto second = c.commands().onAddEffect(13, T::mod, std::nullopt, std::nullopt, 1);
        f.vt.advanceBy(60000);
        // Both tasks are finished before the chain is read, so neither edit can still change it
        // after the checks.
        ASSERT_TRUE(first.isReady() && second.isReady());
        EXPECT_EQ(c.chain()[12].type, T::dly);
        EXPECT_EQ(c.chain()[13].type, T::mod);
        const auto played = f.device.editScene(f.device.scene);
        EXPECT_EQ(catalog::presetBlockBytes(*played, 12), catalog::presetBlockBytes(*c.currentBankPreset(), 12));
        EXPECT_EQ(catalog::presetBlockBytes(*played, 13), catalog::presetBlockBytes(*c.currentBankPreset(), 13));
        EXPECT_TRUE(f.toasts.isEmpty()) << f.toasts.join(" | ").toStdString();
    }
}

// Paste and reorder write the whole preset too: neither shows before the device has it.
TEST(Qt40ChainEdits, aPastedOrMovedBlockShowsOnceTheDeviceHasIt) {
    struct Case {
        const char *what;
        int command;
        std::function<QCoro::Task<bool>(Qt40Controller &)> edit;
    };
    const Case cases[] = {
        {"paste", 12,
         [](Qt40Controller &c) -> QCoro::Task<bool> {
             // The bytes are copied into the coroutine's frame, where they stay valid while the
             // paste waits for its answer.
             const QByteArray bytes = *c.currentBlockBytes(1);
             auto pasting = c.commands().pasteBlock(12, c.chain()[1].type, bytes, quint8(bytes[2]), true);
             // The paste returns an optional; an empty one counts as a failure here.
             co_return (co_await pasting).value_or(false);
         }},
        {"reorder", 13,
         [](Qt40Controller &c) -> QCoro::Task<bool> {
             QList<catalog::ChainBlockItem> order = c.chain();
             std::swap(order[1], order[3]);
             auto moving = c.commands().reorderChainBlocks(order);
             co_return co_await moving;
         }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EditFixture f;
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        const QByteArray held = c.currentBankPreset()->toBytes();
        // The answer comes after 500 ms and the first look is at 400 ms, while the edit is open
        // and the editor must still show the old preset.
        f.device.delayReplies(virtual_devices::RequestMatch{k.command}, 500);
        auto editing = k.edit(c);
        f.vt.advanceBy(400);
        ASSERT_FALSE(editing.isReady());
        EXPECT_EQ(c.currentBankPreset()->toBytes(), held);
        f.vt.advanceBy(60000);
        ASSERT_TRUE(editing.isReady());
        EXPECT_NE(c.currentBankPreset()->toBytes(), held);
        // Compares just the block area, block count times block size, which is the part a paste or
        // a move changes.
        EXPECT_EQ(c.currentBankPreset()->toBytes().left(catalog::kQt40BlockCount * catalog::kQt40BlockSize),
                  f.device.editScene(f.device.scene)->toBytes().left(catalog::kQt40BlockCount * catalog::kQt40BlockSize));
    }
}

TEST(Qt40ChainEdits, aReorderKeepsEveryRecordAndSendsCommand13) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // A copy of the chain in the wanted order. Swapping in it leaves the controller as it is until
    // the reorder is asked for.
    QList<catalog::ChainBlockItem> order = c.chain();
    std::swap(order[1], order[3]);
    const QByteArray b1 = catalog::presetBlockBytes(*c.currentBankPreset(), 1);
    const QByteArray b3 = catalog::presetBlockBytes(*c.currentBankPreset(), 3);
    ASSERT_EQ(f.run(c.commands().reorderChainBlocks(order), 20000), true);
    // The complete records must change places, with parameters and state, not just the types of
    // the two tiles.
    EXPECT_EQ(catalog::presetBlockBytes(*c.currentBankPreset(), 1), b3);
    EXPECT_EQ(catalog::presetBlockBytes(*c.currentBankPreset(), 3), b1);
    EXPECT_FALSE(f.device.requestsOf(Kind::packagedWrite, 13).isEmpty());
    // A reorder has a command of its own. If the controller sent the preset with command 12
    // instead, the device might end up the same and only this check would tell.
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite, 12).isEmpty());
}

// The chain's tiles keep their model lists by place: after a reorder the amp had another block's models, and
// the page showed its kind's "AMP" picture instead of its model's. Each block takes its own models along.
TEST(Qt40ChainEdits, aReorderedBlockKeepsItsOwnModelList) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    QList<catalog::ChainBlockItem> order = c.chain();
    // Looks for the first two blocks of different types that have models, leaving out dividers,
    // mixers and empty places. Two blocks of one type would share a model list, and the swap would
    // prove nothing.
    int a = -1, b = -1;
    for (int i = 0; i < order.size(); ++i) {
        const auto t = order[i].type;
        if (t == catalog::Qt40BlockType::div || t == catalog::Qt40BlockType::mix || t == catalog::Qt40BlockType::bp ||
            t == catalog::Qt40BlockType::empty || t == catalog::Qt40BlockType::none)
            continue;
        if (a < 0) a = i;
        else if (order[i].type != order[a].type) {
            b = i;
            break;
        }
    }
    // `b` is set only after `a`, so this covers both.
    ASSERT_GE(b, 0);
    std::swap(order[a], order[b]);
    ASSERT_EQ(f.run(c.commands().reorderChainBlocks(order), 20000), true);
    for (const auto &tile : c.chain()) {
        if (tile.models.isEmpty()) continue;
        const auto own = catalog::qt40ModelsForBlockType(tile.type);
        ASSERT_FALSE(own.isEmpty());
        // The first model's name is enough to see whose list the tile carries, since each list is
        // looked up by the tile's own type.
        EXPECT_EQ(tile.models.first().name, own.first().name) << tile.name.value_or(QString()).toStdString();
    }
}

// Runs against the virtual device as it is, without the write handlers added above, so it covers
// the device's own handling of a reorder. This fixture comes with the read already done.
TEST(Qt40ChainEdits, aReorderLandsInTheVirtualDevicesEditBuffer) {
    zyvo::control::test::Qt40ReadDeviceFixture f;
    auto &c = *f.controller;
    zyvo::testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;
    QList<catalog::ChainBlockItem> order = c.chain();
    std::swap(order[2], order[4]);
    const QByteArray b2 = catalog::presetBlockBytes(*c.currentBankPreset(), 2);
    const QByteArray b4 = catalog::presetBlockBytes(*c.currentBankPreset(), 4);
    const int scene = int(c.deviceState()->scene.value());
    ASSERT_EQ(f.run(c.commands().reorderChainBlocks(order), 20000), true);
    const auto played = f.device.editScene(scene);
    EXPECT_EQ(catalog::presetBlockBytes(*played, 2), b4);
    EXPECT_EQ(catalog::presetBlockBytes(*played, 4), b2);
    EXPECT_EQ(c.chain()[2].type, order[2].type);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST(Qt40ChainEdits, aRefusedReorderIsSaidAndTheChainShowsWhatTheDeviceHolds) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    f.device.refuse = true;
    const auto before = c.chain();
    const QByteArray bytes = c.currentBankPreset()->toBytes();
    QList<catalog::ChainBlockItem> order = before;
    std::swap(order[1], order[3]);
    // A longer limit than for an accepted reorder, since the controller may need time to find out
    // what the device holds after the refusal.
    EXPECT_EQ(f.run(c.commands().reorderChainBlocks(order), 30000), false);
    EXPECT_EQ(c.currentBankPreset()->toBytes(), bytes);
    ASSERT_EQ(c.chain().size(), before.size());
    for (int i = 0; i < before.size(); ++i) EXPECT_EQ(c.chain()[i].type, before[i].type) << i;
    EXPECT_EQ(f.toasts, QStringList{"Moving the block failed: the device keeps the chain as it was."});
}

// A player switches blocks on and off, changes a block's model and saves soon after connecting, while the
// preset list is still being read in the background, then comes back to the preset: every block is on or off
// as it was saved, in the editor and on the unit. With "quick" the switch is made while the model change is
// still on its way to the unit.
TEST(Qt40ChainEdits, saveThenReturnKeepsEveryBlocksOnOffAfterAModelChange) {
    // With `quick` false the switch has settled before the model change starts; with `quick` true
    // it is made 5 ms into it. Some cases switch the block whose model changes, others a different
    // one.
    struct Case {
        int modelSlot;   // the block whose model changes
        int switchSlot;  // a block switched before or during the change
        bool switchOn;
        bool quick;
    };
    const Case cases[] = {
        {3, 3, false, false}, {3, 1, true, false}, {1, 6, false, false},
        {5, 5, true, true},   {2, 5, false, true}, {4, 0, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "model " << k.modelSlot << " switch " << k.switchSlot << (k.quick ? " quick" : ""));
        zyvo::control::test::Qt40DeviceFixture f;
        f.device.setFirmware(1, 1, 1);
        auto &c = *f.controller;
        std::optional<bool> read;
        auto wrap = [](Qt40Controller *ctl, std::optional<bool> *out) -> QCoro::Task<void> { *out = co_await ctl->runInitialRead(); };
        auto reading = wrap(&c, &read);
        // Until the background list read is under way (preset 0 is played; 296 is the first one it asks for).
        const auto listReading = [&] { return read && f.device.presetReads().contains(std::make_pair(296, 0)); };
        // Steps of 1 ms stop right where the background read begins. A coarser step could run past
        // that point and let the edits happen later in the read.
        for (int i = 0; i < 600000 && !listReading(); ++i) f.vt.advanceBy(1);
        ASSERT_TRUE(read && *read);
        ASSERT_GT(c.runningBackgroundTasks(), 0) << "the list is still being read";
        const int n = *c.presetNumber14();
        const int scene = int(c.deviceState()->scene.value());
        // Lists for each block of a preset whether it is on, so the editor, the edit buffer and
        // the stored preset can be compared as whole lists.
        const auto onFlags = [](const catalog::Qt40PresetRecord &p) {
            QList<bool> out;
            for (int b = 0; b < catalog::kQt40BlockCount; ++b) out << catalog::qt40BlockIsOn(quint8(catalog::presetBlockBytes(p, b)[0]));
            return out;
        };
        const QByteArray block = catalog::presetBlockBytes(*c.currentBankPreset(), k.modelSlot);
        const auto type = catalog::qt40BlockTypeForCode(quint8(block[1]) & 0x1F);
        // Byte 1 is taken apart: the low five bits are the type and the next two the instance.
        // 0x45, for example, gives type code 5 and instance 2.
        const int instance = (quint8(block[1]) >> 5) & 0x03;
        // Picks model 1 if the block has model 0 and model 0 otherwise, so the model is sure to
        // change.
        const int model = quint8(block[2]) == 0 ? 1 : 0;
        if (!k.quick) {
            c.commands().setBlockEnabled(k.switchOn ? 1 : 0, k.switchSlot);
            f.vt.advanceBy(500);
        }
        auto changing = c.commands().onAddEffect(k.modelSlot, type, type, instance, model);
        if (k.quick) {
            f.vt.advanceBy(5);
            c.commands().setBlockEnabled(k.switchOn ? 1 : 0, k.switchSlot);
        }
        ASSERT_EQ(f.run(std::move(changing), 20000), true);
        f.vt.advanceBy(1000);
        const QList<bool> saved = onFlags(*c.currentBankPreset());
        // A model change writes the block as switched on. If that same block was switched off
        // before the change, it is on again afterwards, as in {3, 3, false, false}; in the other
        // cases the switch decides.
        EXPECT_EQ(saved[k.switchSlot], k.switchOn || (k.switchSlot == k.modelSlot && !k.quick));
        ASSERT_EQ(f.run(saveQt40PresetToSlot(c.commands(), c.currentGroup(), n), 30000), true);
        // The list read goes on to its end; then the player leaves the preset and comes back.
        for (int spent = 0; spent < 900000 && c.runningBackgroundTasks() > 0; spent += 1000) f.vt.advanceBy(1000);
        ASSERT_EQ(c.runningBackgroundTasks(), 0);
        // Leaving for the next preset and coming back makes the controller show the preset as the
        // device stored it, rather than the copy it was editing.
        ASSERT_TRUE(f.runVoid(c.commands().setPresetIndex(n + 1), 20000));
        f.vt.advanceBy(3000);
        ASSERT_TRUE(f.runVoid(c.commands().setPresetIndex(n), 20000));
        f.vt.advanceBy(3000);
        ASSERT_EQ(c.presetNumber14(), n);
        // The three comparisons tell where a wrong state would come from: the editor, the unit's
        // edit buffer or the stored preset.
        EXPECT_EQ(onFlags(*c.currentBankPreset()), saved) << "the editor";
        EXPECT_EQ(onFlags(*f.device.editScene(scene)), saved) << "the unit";
        EXPECT_EQ(onFlags(*f.device.presetScene(n, scene)), saved) << "the stored preset";
        EXPECT_EQ(quint8(catalog::presetBlockBytes(*c.currentBankPreset(), k.modelSlot)[2]), model) << "the new model";
    }
}

// Firmware 1.0.9 gets a copy of 342 bytes and 1.1.1 one of 343, from the same preset record.
TEST(Qt40ChainEdits, olderFirmwareGetsTheOlderLayout) {
    Qt40Controller c;
    auto p = catalog::initPresetStruct288();
    control::Qt40StateSeam::setFirmwareVersion(c, "1.0.9");
    EXPECT_EQ(c.commands().presetCopyBytes(*p).size(), 342);
    control::Qt40StateSeam::setFirmwareVersion(c, "1.1.1");
    EXPECT_EQ(c.commands().presetCopyBytes(*p).size(), 343);
    // An index above the second argument is moved, 40 with 30 becoming 107, while one below it is
    // kept as it is.
    EXPECT_EQ(Qt40Controller::adjustedEffectIndex(40, 30), 107);
    EXPECT_EQ(Qt40Controller::adjustedEffectIndex(20, 30), 20);
}

// ---------------------------------------------------------------- looper and tuner

TEST(Qt40LooperTuner, looperAndTunerFieldsUseTheirCodes) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // The looper fields are mirrored into this state, so it has to exist before the calls; here it
    // starts with all zeros.
    control::Qt40StateSeam::setLoopState(c, std::array<int, 6>{});
    c.commands().setLooperParams(0, std::nullopt, std::nullopt, 64);
    c.commands().setLooperParams(0, 9, std::nullopt, std::nullopt, 7); // field 1 and field 6: only field 6 is sent
    c.commands().setLooperStateValue(1, true, true, 1);
    f.vt.advanceBy(200);
    // Controller 88 names the field and 89 brings its value, so {88, 5}, {89, 7} sets field code 5
    // to 7.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{88, 3}, {89, 64}, {88, 5}, {89, 7}, {88, 2}, {89, 1}}));
    // The first field was not sent, yet the controller's own state took it.
    EXPECT_EQ((*c.loopState())[0], 9);
    EXPECT_EQ((*c.loopState())[5], 7);
    EXPECT_EQ(f.device.looperFields[5], 7);
    // A looper change with its loading overlay keeps the overlay up for a second, not just a flash.
    f.dialogs.clear();
    c.commands().setLooperStateValue(1, false, true, 1, true);
    // The minimum time is recorded by the port as text; the overlay is closed by the same call
    // without waiting for it.
    EXPECT_EQ(f.dialogs, (QStringList{"show at least 1000 ms", "close "}));

    f.device.clearRequests();
    Qt40Commands::TunerFields t;
    t.f5 = 2;
    auto tuning = c.commands().setTunerParams2(t);
    // The task is kept in `tuning` and only 5 ms pass, so the field code is out and its value is
    // still held back.
    f.vt.advanceBy(5);
    EXPECT_EQ(f.device.controlChanges(90).size(), 1);
    EXPECT_TRUE(f.device.controlChanges(91).isEmpty()); // 10 ms behind CC 90
    f.vt.advanceBy(100);
    const auto cc90 = f.device.controlChanges(90);
    const auto cc91 = f.device.controlChanges(91);
    ASSERT_EQ(cc91.size(), 1);
    // `f5` goes out under code 6, and the value 2 follows on controller 91 and lands in the
    // device's field 6.
    EXPECT_EQ(cc90[0].value, 6);
    EXPECT_EQ(cc91[0].value, 2);
    EXPECT_GE(cc91[0].at - cc90[0].at, 10);
    EXPECT_EQ(f.device.tunerFields[6], 2);
}

// A controller that has read nothing has no settings to change. The result must be false and not
// empty: empty would mean the task is still waiting after 100 ms.
TEST(Qt40LooperTuner, aTunerWriteWithoutSettingsReportsAFailure) {
    Qt40Controller c;
    Qt40Commands::TunerFields t;
    t.f2 = 3;
    testkit::ScopedVirtualTime vt;
    std::optional<bool> ok;
    auto wrap = [](Qt40Commands *ctl, Qt40Commands::TunerFields f, std::optional<bool> *out) -> QCoro::Task<void> {
        auto task = ctl->setTunerParams2(f);
        *out = co_await task;
    };
    auto w = wrap(&c.commands(), t, &ok);
    vt.advanceBy(100);
    EXPECT_EQ(ok, false);
}

// ---------------------------------------------------------------- preset name and tempo

TEST(Qt40NameAndTempo, aNameGoesOutWithSetModuleInfo) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // Thirty letters are sent whole, although the editor shows just the first 24 of them.
    const QString name = QString(30, QLatin1Char('N'));
    f.device.clearRequests();
    EXPECT_TRUE(f.run(c.commands().submitPresetName(name), 5000).value_or(false));
    const auto requests = f.device.requestsOf(Kind::framed, 99);
    ASSERT_GE(requests.size(), 1);
    EXPECT_EQ(requests[0].dir, 1);
    // One code byte, 30 letters and a closing zero make 32 bytes.
    EXPECT_EQ(requests[0].payload.size(), 32);
    EXPECT_EQ(quint8(requests[0].payload[0]), 24);
    EXPECT_EQ(requests[0].payload.mid(1, 30), name.toUtf8());
    EXPECT_EQ(requests[0].payload[31], '\0');
    EXPECT_EQ(c.presetNameText().text(), name.left(24));
    EXPECT_EQ(f.device.moduleName.left(30), name.toUtf8());
    // Unchanged and empty names send nothing; the empty one is answered with a toast.
    f.device.clearRequests();
    f.run(c.commands().submitPresetName(c.presetNameText().text()), 5000);
    // A name of blanks counts as empty. The unchanged name above it is dropped in silence, so the
    // one toast counted below comes from here.
    f.run(c.commands().submitPresetName("   "), 5000);
    EXPECT_TRUE(f.device.requestsOf(Kind::framed, 99).isEmpty());
    EXPECT_EQ(f.toasts.size(), 1);
}

TEST(Qt40NameAndTempo, theVirtualDeviceTakesTheNameIntoThePresetItPlays) {
    zyvo::control::test::Qt40ReadDeviceFixture f;
    auto &c = *f.controller;
    EXPECT_TRUE(f.run(c.commands().submitPresetName("Lead Tone"), 5000).value_or(false));
    // A preset's name is stored with each of its three scenes, so one name message has to change
    // all three.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(codec::bytesToText(f.device.editScene(s)->name.data()), "Lead Tone") << s;
    EXPECT_EQ(c.presetNameText().text(), "Lead Tone");
}

TEST(Qt40NameAndTempo, theNameIsNotWaitedForSinceTheUnitAnswersItInNoMatchableForm) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // Well inside one reply time-out: the overlay is up and down again and nothing timed out.
    EXPECT_EQ(f.run(c.commands().submitPresetName("Lead Tone"), 100), true);
    EXPECT_EQ(f.dialogs, (QStringList{"show ", "close "}));
    // Five more seconds give a reply time-out or a second try room to show up, if there were one.
    f.vt.advanceBy(5000);
    EXPECT_EQ(f.device.requestsOf(Kind::framed, 99).size(), 1) << "sent once, never re-sent";
    EXPECT_FALSE(f.log.contains("setModuleInfo error"));
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(Qt40NameAndTempo, tempoEntriesAreClampedToTheFirmwaresRange) {
    struct Case {
        int minor, patch;
        const char *entry;
        int sent;
    };
    // The firmware decides the lower limit: "20" becomes 30 on 1.1.1 and 40 on 1.0.9. "300" is cut
    // to 240, and text that is no number ends at the lower limit.
    const Case cases[] = {{1, 1, "20", 30}, {0, 9, "20", 40}, {1, 1, "300", 240}, {1, 1, "abc", 30}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.entry);
        EditFixture f;
        f.device.setFirmware(1, k.minor, k.patch);
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        EXPECT_TRUE(f.run(c.commands().submitTempoFieldQt40(k.entry), 5000).value_or(false));
        const auto writes = f.device.requestsOf(Kind::framed, 3);
        ASSERT_EQ(writes.size(), 1);
        // The tempo travels as two 7-bit halves, the high one first: 240 is sent as 1 and 112, and
        // 1 * 128 + 112 = 240.
        const int bpm = quint8(writes[0].payload[2]) << 7 | quint8(writes[0].payload[3]);
        EXPECT_EQ(bpm, k.sent);
        EXPECT_EQ(catalog::presetTempo(*c.currentBankPreset()), k.sent);
    }
    EditFixture f;
    ASSERT_TRUE(f.read());
    const QString old = f.controller->tempoText().text();
    // An empty entry is not clamped like the others: nothing is sent, the field keeps its tempo
    // and one toast tells the user.
    f.run(f.controller->commands().submitTempoFieldQt40(""), 5000);
    EXPECT_TRUE(f.device.requestsOf(Kind::framed, 3).isEmpty());
    EXPECT_EQ(f.controller->tempoText().text(), old);
    EXPECT_EQ(f.toasts.size(), 1);
}

// The tempo field shows the device's tempo: the entry once the device has taken it, the old one after a
// refusal (an answer that never comes).
TEST(Qt40NameAndTempo, theTempoFieldShowsTheEntryOnlyOnceTheDeviceTookIt) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered late" : "never answered");
        EditFixture f;
        f.device.setFirmware(1, 1, 1);
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        const QString old = c.tempoText().text();
        // If the preset already had tempo 123, the old and the new text could not be told apart.
        ASSERT_NE(old, "123");
        // The late answer comes after 300 ms and the first look is at 200 ms, so in both rounds
        // the device has not confirmed anything yet.
        if (answered) f.device.delayReplies(virtual_devices::RequestMatch{3}, 300);
        else f.device.silence(3);
        auto submitting = c.commands().submitTempoFieldQt40("123");
        f.vt.advanceBy(200);
        EXPECT_EQ(c.tempoText().text(), old);
        // Long enough for the delayed answer as well as for an entry that is given up because no
        // answer comes.
        f.vt.advanceBy(30000);
        ASSERT_TRUE(submitting.isReady());
        EXPECT_EQ(c.tempoText().text(), answered ? QString("123") : old);
    }
}

// ---------------------------------------------------------------- scene copy

TEST(Qt40SceneCopy, aSceneCopiedToAnotherSceneWritesAllThree) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // The copy takes the current scene as its source, so the test makes sure that this is scene 0.
    ASSERT_EQ(c.deviceState()->scene.value(), 0);
    const QByteArray scene0 = c.currentGroup()->scenes[0]->toBytes();
    ASSERT_EQ(f.run(c.commands().copySceneToScene(2), 20000), true);
    EXPECT_EQ(c.currentGroup()->scenes[2]->toBytes(), scene0);
    // After the copy the controller has moved on to the target scene.
    EXPECT_EQ(c.deviceState()->scene.value(), 2);
    QList<int> scenes;
    for (const auto &w : f.device.requestsOf(Kind::packagedWrite, 12))
        if (w.offset == 0) scenes << quint8(w.params[2]);
    // Counting just the packages at offset 0 gives one entry per transfer: the three scenes are
    // written one after the other in rising order.
    EXPECT_EQ(scenes, (QList<int>{0, 1, 2}));
    EXPECT_EQ(f.device.editScene(2)->toBytes(), scene0);
}

TEST(Qt40SceneCopy, aSceneCopiedToAnotherPresetKeepsTheTargetsName) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    // Takes the blocks alone, not the whole record, because the name in the target must stay
    // different from the source's.
    const QByteArray source = c.currentGroup()->scenes[0]->blocks.data();
    const QString targetName = f.device.presetName(9);
    ASSERT_EQ(f.run(c.commands().copySceneToPreset(9, 1), 30000), true);
    EXPECT_EQ(c.presetNumber14(), 9);
    EXPECT_EQ(c.currentGroup()->scenes[1]->blocks.data(), source);
    EXPECT_EQ(codec::bytesToText(c.currentGroup()->scenes[1]->name.data()), targetName);
    const auto writes = f.device.requestsOf(Kind::packagedWrite, 12);
    ASSERT_FALSE(writes.isEmpty());
    // Preset 9 and scene 1 in the header show that the write went to the target and not to the
    // preset the copy started from.
    EXPECT_EQ(writes[0].params.left(3), QByteArray::fromHex("090001"));
}

TEST(Qt40SceneCopy, theLoadingOverlayClosesWhenTheControllerGoesDuringTheCopy) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    {
        auto copying = f.controller->commands().copySceneToPreset(9, 1);
        f.vt.advanceBy(50); // inside the 160 ms pause after the preset change
        ASSERT_EQ(f.dialogs, QStringList{"show "});
        // Destroys the controller in the middle of the copy. Time then runs on for 30 seconds, so
        // a timer the copy left behind would still fire, and the overlay must be closed
        // nevertheless.
        f.controller.reset();
        f.vt.advanceBy(30000);
    }
    EXPECT_EQ(f.dialogs, (QStringList{"show ", "close "}));
}

// ---------------------------------------------------------------- changes made on the device

TEST(Qt40DeviceChanges, parametersScenesOnOffAndSettingsReportedByTheDeviceReachTheState) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    f.device.turnParameter(5, 2, 77);
    f.vt.advanceBy(50);
    // Parameter 2 of block 5 is byte 3 + 2 = 5 of its record.
    EXPECT_EQ(quint8(catalog::presetBlockBytes(*c.currentBankPreset(), 5)[5]), 77);

    const bool wasOn = c.chain()[3].on;
    // The device reports a switch in the same two steps the app uses: the slot on controller 64,
    // then the state on 65.
    f.device.sendControlChange(15, 64, 3);
    f.device.sendControlChange(15, 65, wasOn ? 0 : 1);
    f.vt.advanceBy(50);
    EXPECT_EQ(c.chain()[3].on, wasOn); // applied after 100 ms
    f.vt.advanceBy(100);
    EXPECT_EQ(c.chain()[3].on, !wasOn);

    // Address 45 is the level byte with item 13, so the reported 9 belongs in byte 20 + 13 = 33 of
    // the record.
    f.device.sendControlChange(15, 86, 45);
    f.device.sendControlChange(15, 87, 9);
    f.vt.advanceBy(50);
    EXPECT_EQ(quint8(c.settings()->toBytes()[20 + 13]), 9);

    f.device.pressScene(2);
    f.vt.advanceBy(50);
    EXPECT_EQ(c.deviceState()->scene.value(), 2);
    // Nothing of it went back to the device.
    int sentByApp = 0;
    // 0xBF is the status byte of a MIDI control change on channel 15, counted from zero. Any such
    // packet among the written ones would be an echo of the device's own report.
    for (const auto &p : f.transport.written) sentByApp += (!p.isEmpty() && quint8(p[0]) == 0xBF) ? 1 : 0;
    EXPECT_EQ(sentByApp, 0);
}

// ---------------------------------------------------------------- storing a group into a preset number

namespace {
// The copies as the device received them: scene → (header, total bytes, time of the first package, of the last).
struct StoredCopy {
    QByteArray header;
    qint64 total = 0;
    qint64 first = 0;
    qint64 last = 0;
};
// Groups the packages by scene. The first package of a scene sets the header, the total size and
// the start time, and each later one moves the end time. It expects one transfer per scene, as a
// second one would be counted into the first.
QMap<int, StoredCopy> storedCopies(const virtual_devices::VirtualQt40 &device) {
    QMap<int, StoredCopy> out;
    for (const auto &r : device.requestsOf(Kind::packagedWrite, 12)) {
        const int s = quint8(r.params[2]);
        auto &c = out[s];
        if (c.header.isEmpty()) {
            c.header = r.params.left(3);
            c.total = r.total;
            c.first = r.at;
        }
        c.last = r.at;
    }
    return out;
}
} // namespace

TEST(Qt40PresetSlotSave, eachSceneCopyGoesToThePresetNumberInTurnWithItsLayout) {
    struct Case {
        std::optional<QString> firmware;
        qint64 size;
    };
    // An unknown firmware is treated like the newer one and gets the 343-byte layout.
    for (const Case &k : {Case{std::nullopt, 343}, Case{QStringLiteral("1.1.1"), 343}, Case{QStringLiteral("1.0.9"), 342}}) {
        SCOPED_TRACE(k.firmware.value_or("none").toStdString());
        EditFixture f;
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        control::Qt40StateSeam::setFirmwareVersion(c, k.firmware);
        // The save works on a separate copy of the preset group, which has to stay alive until the
        // run is over because only a plain pointer to it is handed on.
        auto group = copyPresetGroup(*c.currentGroup());
        ASSERT_EQ(f.run(saveQt40PresetToSlot(c.commands(), group.get(), 290), 20000), true);
        const auto copies = storedCopies(f.device);
        ASSERT_EQ(copies.keys(), (QList<int>{0, 1, 2}));
        for (int s = 0; s < 3; ++s) {
            // 290 is 0x0122, sent low byte first: 22 01, and then the scene.
            EXPECT_EQ(copies[s].header, QByteArray::fromHex("2201") + char(s));
            EXPECT_EQ(copies[s].total, k.size);
            // Compares as many bytes as were sent; the device fills a 342-byte copy up with a zero
            // that the preset does not contain.
            EXPECT_EQ(f.device.editBuffer[std::size_t(s)].left(k.size), group->scenes[s]->toBytes().left(k.size));
        }
        // One copy after the other, 100 ms apart with the pause.
        EXPECT_GE(copies[1].first - copies[0].last, 100);
        EXPECT_GE(copies[2].first - copies[1].last, 100);
    }
}

TEST(Qt40PresetSlotSave, aRefusedCopyStopsTheSaveAndReportsAFailure) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    f.device.refuse = true;
    testkit::ScriptedSlotSaveAnswers answers; // the user leaves the slot as the device has it
    auto group = copyPresetGroup(*c.currentGroup());
    EXPECT_EQ(f.run(saveQt40PresetToSlot(c.commands(), group.get(), 5), 20000), false);
    // Scene 0 is refused, so scenes 1 and 2 must not be sent at all.
    EXPECT_EQ(storedCopies(f.device).keys(), (QList<int>{0}));
    EXPECT_EQ(answers.asked().size(), 1);
}

TEST(Qt40PresetSlotSave, aNumberOrSceneTheHeaderCannotNameIsRefusedBeforeSending) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &link = f.link;
    const QByteArray bytes(343, '\1');
    struct Case { int number; int scene; QByteArray data; };
    // The header has two bytes for the number and one for the scene. 0x10000 is the first number
    // that no longer fits, scenes run from 0 to 2, and a copy without bytes is turned down as
    // well.
    for (const Case &k : {Case{-1, 0, bytes}, Case{0x10000, 0, bytes}, Case{3, 3, bytes}, Case{3, -1, bytes}, Case{3, 0, QByteArray()}}) {
        SCOPED_TRACE(k.number * 10 + k.scene);
        EXPECT_EQ(f.run(control::savePresetCopyToSlot(link, k.data, k.number, k.scene), 5000), false);
    }
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite, 12).isEmpty());
    // A number that needs both bytes still goes through: 0x1FF becomes ff 01, followed by scene 2.
    EXPECT_EQ(f.run(control::savePresetCopyToSlot(link, bytes, 0x1FF, 2), 5000), true);
    EXPECT_EQ(storedCopies(f.device)[2].header, QByteArray::fromHex("ff0102"));
}

// ---------------------------------------------------------------- preset list and scene pop-ups

namespace {
// Gives the shared dialog layer a window for the length of a test. The family's dialog views are
// saved as the object is made and then emptied, so the flows fall back to their plain lists, and
// the destructor puts them back.
struct DialogHost {
    QWidget window;
    QPushButton *anchor = nullptr;
    // The flows' own plain lists: the family's designed dialogs are the family pages' to test.
    control::Qt40DialogViews familyViews = control::qt40DialogViews();
    DialogHost() {
        control::setQt40DialogViews({});
        window.resize(800, 600);
        anchor = new QPushButton(QStringLiteral("Scene"), &window);
        anchor->setGeometry(350, 40, 100, 40);
        controls::DialogLayer::instance().setHost(&window);
        window.show();
    }
    ~DialogHost() {
        // The dialogs go first, while the window still exists, and the layer lets go of the window
        // before that is destroyed as a member.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        control::setQt40DialogViews(familyViews);
    }
    // Finds the list in the newest open dialog of a kind, whether the list is the dialog's content
    // or sits inside it. Null means no such dialog is open, which the tests check before they use
    // it.
    static controls::ChoiceListView *openList(controls::DialogKind kind) {
        const auto open = controls::DialogLayer::instance().openContents(kind);
        if (open.isEmpty()) return nullptr;
        auto *w = open.last();
        if (auto *l = qobject_cast<controls::ChoiceListView *>(w)) return l;
        return w->findChild<controls::ChoiceListView *>();
    }
};
} // namespace

TEST(Qt40PresetDialogs, thePresetListLoadsTheChosenPresetAtSceneA) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    // Moves away from scene 0 first, so that ending at scene 0 is the work of the preset list.
    c.commands().selectScene(2, false);
    auto opening = openPresetSelectListQt40(c.commands());
    f.vt.advanceBy(50);
    auto *list = DialogHost::openList(controls::DialogKind::Custom);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items().size(), int(c.presetList().size()));
    EXPECT_TRUE(list->items()[0].startsWith(QStringLiteral("01  ")));
    // The list marks rows from zero like the preset numbers, while the labels count from one: row
    // 0 reads "01".
    EXPECT_EQ(list->current(), *c.presetNumber14());
    testkit::saveScreenshot(&host.window, QStringLiteral("qt40_preset_list_dialog"));
    // Emits the list's signal as a tap on the fifth row would. The events have to be handled
    // afterwards so that the waiting flow receives the choice.
    emit list->chosen(4);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(opening)));
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kQt40PresetListDialogTag));
    EXPECT_EQ(c.presetNumber14(), 4);
    EXPECT_EQ(c.deviceState()->scene.value(), 0);
}

TEST(Qt40PresetDialogs, dismissingThePresetListChangesNothing) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    const auto before = c.presetNumber14();
    auto opening = openPresetSelectListQt40(c.commands());
    f.vt.advanceBy(50);
    // Closes the dialog by its tag without a choice. The flow must still come to its end, with the
    // preset unchanged and nothing written.
    EXPECT_TRUE(controls::DialogLayer::instance().dismiss(kQt40PresetListDialogTag, false, controls::CloseKind::Custom));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(opening)));
    EXPECT_EQ(c.presetNumber14(), before);
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite, 12).isEmpty());
}

TEST(Qt40PresetDialogs, theSceneCopyPopupCopiesOntoTheChosenScene) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    const QByteArray scene0 = c.currentGroup()->scenes[0]->toBytes();
    ASSERT_EQ(c.deviceState()->scene.value(), 0);
    auto copying = showSceneCopyPopup(c.commands(), host.anchor, true);
    f.vt.advanceBy(300);
    auto *list = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(list, nullptr);
    // The other scenes, numbered as their buttons are.
    EXPECT_EQ(list->items(), (QStringList{"Scene 2", "Scene 3", "Copy to another preset"}));
    testkit::saveScreenshot(&host.window, QStringLiteral("qt40_scene_copy_popup"));
    // The current scene 0 is left out of the list, so row 1 is "Scene 3", which is scene 2 when
    // counted from zero.
    emit list->chosen(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(copying)));
    EXPECT_EQ(c.currentGroup()->scenes[2]->toBytes(), scene0);
    EXPECT_EQ(f.device.editScene(2)->toBytes(), scene0);
}

TEST(Qt40PresetDialogs, copyingToAnotherPresetAsksForThePresetThenTheScene) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    auto copying = showSceneCopyPopup(c.commands(), host.anchor, true);
    f.vt.advanceBy(300);
    auto *first = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->items().last(), QStringLiteral("Copy to another preset"));
    // The way to another preset is the last row, whatever number of scenes stands above it.
    emit first->chosen(int(first->items().size()) - 1);
    QCoreApplication::processEvents();
    f.vt.advanceBy(300);
    auto *presets = DialogHost::openList(controls::DialogKind::Custom);
    ASSERT_NE(presets, nullptr);
    // The flow opens its next dialog after each answer, so the events are handled and time moves
    // on before the next list is looked up.
    emit presets->chosen(1);
    QCoreApplication::processEvents();
    f.vt.advanceBy(300);
    auto *scenes = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(scenes, nullptr);
    EXPECT_EQ(scenes->items(), (QStringList{"S1", "S2", "S3"}));
    emit scenes->chosen(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(copying)));
    EXPECT_EQ(c.presetNumber14(), 1);
    EXPECT_EQ(c.deviceState()->scene.value(), 1);
    QList<int> written;
    for (const auto &w : f.device.requestsOf(Kind::packagedWrite, 12))
        if (w.offset == 0) written << quint8(w.params[2]);
    // Writes the chosen scene alone, unlike a copy within the preset, which writes all three.
    EXPECT_EQ(written, (QList<int>{1}));
}

TEST(Qt40PresetDialogs, theSceneCopyPopupLeavesOutTheCurrentSceneAndASwitchedOffThird) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    c.commands().selectScene(1, false);
    DialogHost host;
    auto copying = showSceneCopyPopup(c.commands(), host.anchor, false);
    f.vt.advanceBy(300);
    auto *first = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(first, nullptr);
    // Scene 2 is the current one and the third scene is switched off by the last argument, which
    // leaves a single scene to choose.
    EXPECT_EQ(first->items(), (QStringList{"Scene 1", "Copy to another preset"}));
    emit first->chosen(1);
    QCoreApplication::processEvents();
    f.vt.advanceBy(300);
    auto *presets = DialogHost::openList(controls::DialogKind::Custom);
    ASSERT_NE(presets, nullptr);
    emit presets->chosen(2);
    QCoreApplication::processEvents();
    f.vt.advanceBy(300);
    auto *scenes = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(scenes, nullptr);
    // In another preset no scene is the source, so both remaining scenes are offered, the one with
    // the current number too.
    EXPECT_EQ(scenes->items(), (QStringList{"S1", "S2"}));
    // Giving up at the last of three steps must leave the device as it was, although a preset was
    // already chosen.
    EXPECT_TRUE(controls::DialogLayer::instance().dismiss(kQt40SceneCopyPopupTag, false, controls::CloseKind::Attach));
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(copying)));
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite, 12).isEmpty());
}

TEST(Qt40PresetDialogs, theChainLayoutPopupAppliesTheChosenLayout) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    auto choosing = showChainLayoutPopup(c.commands(), host.anchor, {QStringLiteral("Serial"), QStringLiteral("Parallel")});
    f.vt.advanceBy(300);
    auto *list = DialogHost::openList(controls::DialogKind::Attach);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items().size(), 2);
    emit list->chosen(1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(f.runVoid(std::move(choosing)));
    const auto cc94 = f.device.controlChanges(94);
    ASSERT_FALSE(cc94.isEmpty());
    // The chosen row is sent as the layout's value, so the second entry gives 1.
    EXPECT_EQ(cc94.first().value, 1);
}

TEST(Qt40PresetDialogs, theEffectOperationPopupClearsOrChangesThePosition) {
    struct Case {
        int row;
        catalog::Qt40BlockType type;
        int effectIndex;
    };
    // Row 0 clears the position, which leaves type `bp` and effect 0; row 1 changes it to what the
    // picker answers, `dly` with effect 2.
    for (const Case &k : {Case{0, catalog::Qt40BlockType::bp, 0}, Case{1, catalog::Qt40BlockType::dly, 2}}) {
        SCOPED_TRACE(k.row);
        EditFixture f;
        ASSERT_TRUE(f.read());
        auto &c = *f.controller;
        DialogHost host;
        const int slot = 12;
        QList<catalog::Qt40BlockType> asked;
        EffectModelPicker picker = [&asked](catalog::ChainBlockItem item) -> QCoro::Task<std::optional<PickedEffect>> {
            asked << item.type;
            co_return PickedEffect{catalog::Qt40BlockType::dly, 2};
        };
        auto operating = showEffectOperationPopup(c.commands(), slot, c.chain()[slot], host.anchor, picker, 30);
        f.vt.advanceBy(300);
        auto *list = DialogHost::openList(controls::DialogKind::Attach);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->items(), (QStringList{"Clear", "Change"}));
        if (k.row == 0) testkit::saveScreenshot(&host.window, QStringLiteral("qt40_effect_operation_popup"));
        emit list->chosen(k.row);
        QCoreApplication::processEvents();
        ASSERT_TRUE(f.runVoid(std::move(operating)));
        // Clearing, row 0, must not open the picker, and changing, row 1, asks once, so the row
        // number equals the expected count.
        EXPECT_EQ(asked.size(), k.row);
        const QByteArray block = catalog::presetBlockBytes(*c.currentBankPreset(), slot);
        EXPECT_EQ(quint8(block[0]), 2);
        // A cleared block is stored with code 0, so the expected value is written out for `bp`
        // instead of being looked up.
        EXPECT_EQ(quint8(block[1]) & 0x1F, k.type == catalog::Qt40BlockType::bp ? 0 : catalog::qt40BlockCode(k.type));
        EXPECT_EQ(quint8(block[2]), k.effectIndex);
        EXPECT_EQ(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), slot), block);
    }
}

TEST(Qt40PresetDialogs, withoutAPickerOfItsOwnAddingAnEffectAsksTheControlLibrarysModelPicker) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    int slot = -1;
    // Needs a delay block with more than three models, because the test taps row 2 or 3.
    for (int i = 0; i < c.chain().size() && slot < 0; ++i)
        if (c.chain()[i].type == catalog::Qt40BlockType::dly && c.chain()[i].models.size() > 3) slot = i;
    ASSERT_GE(slot, 0);
    const catalog::ChainBlockItem item = c.chain()[slot];
    const int current = quint8(catalog::presetBlockBytes(*c.currentBankPreset(), slot)[2]);
    // Takes row 3, or row 2 if 3 is already set, so the choice changes the block.
    const int picked = current == 3 ? 2 : 3;
    std::optional<bool> added;
    auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto running = wrap(pickAndAddEffect(c.commands(), slot, item), &added);
    f.vt.advanceBy(50);
    ASSERT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kEffectModelPickerTag));
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    auto *picker = qobject_cast<controls::ModelPicker *>(open.last());
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->rowTexts().size(), item.models.size());
    EXPECT_EQ(picker->rowTexts()[0], QStringLiteral("1. ") + item.models[0].name);
    EXPECT_EQ(picker->selected(), current);
    testkit::saveScreenshot(&host.window, QStringLiteral("qt40_effect_model_picker"));
    picker->tapRow(picked);
    // The picker closes and the flow goes on in steps: time for the tap, then the pending events,
    // then five seconds for the write and its answer.
    f.vt.advanceBy(250);
    QCoreApplication::processEvents();
    f.vt.advanceBy(5000);
    EXPECT_EQ(added, true);
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, kEffectModelPickerTag));
    const QByteArray block = catalog::presetBlockBytes(*c.currentBankPreset(), slot);
    EXPECT_EQ(quint8(block[1]) & 0x1F, catalog::qt40BlockCode(catalog::Qt40BlockType::dly));
    EXPECT_EQ(quint8(block[2]), picked);
    EXPECT_EQ(catalog::presetBlockBytes(*f.device.editScene(f.device.scene), slot), block);
}

TEST(Qt40PresetDialogs, dismissingTheModelPickerAddsNothing) {
    EditFixture f;
    ASSERT_TRUE(f.read());
    auto &c = *f.controller;
    DialogHost host;
    const int slot = 3;
    const QByteArray before = catalog::presetBlockBytes(*c.currentBankPreset(), slot);
    std::optional<bool> added;
    auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto running = wrap(pickAndAddEffect(c.commands(), slot, c.chain()[slot]), &added);
    f.vt.advanceBy(50);
    // Dismissing has to end the waiting call with false. An empty `added` would mean that it is
    // still waiting for an answer.
    EXPECT_TRUE(controls::DialogLayer::instance().dismiss(kEffectModelPickerTag, false, controls::CloseKind::Custom));
    QCoreApplication::processEvents();
    f.vt.advanceBy(1000);
    EXPECT_EQ(added, false);
    EXPECT_EQ(catalog::presetBlockBytes(*c.currentBankPreset(), slot), before);
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite).isEmpty());
}
