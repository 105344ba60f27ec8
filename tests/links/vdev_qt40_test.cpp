// The virtual QT-40 against the real protocol link, send queue, matcher and packaged transfers.
#include "app/catalog/chain_blocks.h"
#include "app/catalog/qt40_models.h"
#include "app/codec/byte_utils.h"
#include "app/codec/device_records.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_qt40.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links::test;
using virtual_devices::RequestMatch;
using virtual_devices::VirtualRequest;

namespace {

// Member order matters: the virtual clock comes first, so it exists before the queue and the link
// that wait on it and outlives them, and the link takes the address of a queue already built.
// Retries and time-outs happen when a test advances vt, not with real time.
struct Qt40Bench {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualQt40 device;

    Qt40Bench() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
    }

    // A QCoro task runs as soon as it is called, so it is under way before the clock first moves.
    // The wrapper stores its result in out and the loop steps the clock until then. The defaults
    // allow 20000 steps of 10 ms, 200 s of virtual time; a task still waiting after that gives
    // nullopt. Where T is itself an optional, the outer value means the task ended and the inner
    // one that it found something.
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task, qint64 stepMs = 10, int maxSteps = 20000) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < maxSteps && !out; ++i) vt.advanceBy(stepMs);
        return out;
    }
    // Stops at the first step that finds the outcome done; if untilMs runs out first, the outcome
    // comes back with no value. The steps of 10 ms are too coarse for exact timing, so such tests
    // call collect themselves.
    Outcome request(QString name, int command, int dir, links::RequestOptions o = {}, qint64 untilMs = 10000) {
        Outcome out;
        auto t = collect(link.sendAndWaitReply(name, command, dir, o), &out);
        for (qint64 t0 = 0; t0 < untilMs && !out.done(); t0 += 10) vt.advanceBy(10);
        return out;
    }
};

// Keeps the virtual time beside the bytes, so a test can measure the gap between two messages.
struct CcRecorder : links::DeviceMessageListener {
    QList<std::pair<qint64, QByteArray>> seen;
    void onControlChangeMessage(const links::DeviceMessageEvent &e) override {
        seen.append({engine::timers().now(), e.message});
    }
};

QByteArray bytesOf(const Outcome &o) { return o.value ? o.value->value("data").toByteArray() : QByteArray(); }

} // namespace

TEST(VirtualQt40, answersTheForegroundReadsWithRecordsTheCodecDecodes) {
    Qt40Bench b;
    // Firmware 1.0.4 leaves the language read unanswered, as a later test checks, so the device
    // gets 1.0.5 here.
    b.device.setFirmware(1, 0, 5);
    b.device.languageZh = true;
    b.device.selectPreset(130);
    b.device.scene = 2;
    b.device.blockSlot = 4;

    const Outcome settings = b.request("getSystemSet", 20, 0);
    ASSERT_TRUE(settings.value);
    const auto unpacked = codec::tryUnpack7BitBytes(bytesOf(settings));
    ASSERT_TRUE(unpacked);
    codec::SystemSettingsQt40 s;
    ASSERT_TRUE(s.tryFromBytes(*unpacked));
    EXPECT_EQ(s.toBytes().left(3), hex("010005"));

    const Outcome state = b.request("getDeviceState", 21, 0);
    EXPECT_EQ(bytesOf(state), hex("04 02 01 02")); // slot 4, 130 = 1 * 128 + 2, scene 2

    const Outcome language = b.request("getLanguage", 4, 0);
    const QByteArray d = bytesOf(language);
    ASSERT_GT(d.size(), 5);
    EXPECT_NE(d[4], 0);

    // Every answer was accepted at once: one write per request.
    EXPECT_EQ(b.transport.written.size(), 3);
}

TEST(VirtualQt40, servesPresetScenesAsPackagedReadsOfSeveralPackages) {
    Qt40Bench b;
    b.device.selectPreset(7);
    b.device.setPresetName(296, "Last One");
    b.device.editBuffer[1][5] = char(127); // an unsaved edit in scene 1 of the current preset

    links::TransferOptions current;
    // The preset bytes say 0 while preset 7 is selected, yet the answer is scene 1 of the edit
    // buffer: command 12 reads the buffer. The unsaved edit tells it apart from the stored preset.
    current.params = hex("000001");
    const auto scene1 = b.run(links::requestDeviceBytes(b.link, 12, current));
    ASSERT_TRUE(scene1);
    EXPECT_EQ(*scene1, b.device.editBuffer[1]);
    EXPECT_NE(*scene1, b.device.presets[7][1]);

    links::TransferOptions stored;
    // The preset number goes low byte first in full 8-bit bytes: 0x28 + 1 * 256 = 296. The state
    // answer splits it at 7 bits instead, where 130 becomes 02 01.
    stored.params = hex("280102"); // 296 = 0x128, scene 2
    const auto last = b.run(links::requestDeviceBytes(b.link, 11, stored));
    ASSERT_TRUE(last);
    codec::PresetRecord343 r;
    ASSERT_TRUE(r.tryFromBytes(*last));
    EXPECT_EQ(codec::bytesToText(r.name.data()), "Last One");

    EXPECT_EQ(b.device.presetReads(12), (QList<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(b.device.presetReads(11), (QList<std::pair<int, int>>{{296, 2}}));
    // 343 bytes travel as three packages at offsets 0, 136 and 272.
    const auto reads = b.device.requestsOf(VirtualRequest::Kind::packagedRead, 11);
    // 136 + 136 + 71 = 343, so the last package is a short one.
    ASSERT_EQ(reads.size(), 3);
    EXPECT_EQ(reads[0].offset, 0);
    EXPECT_EQ(reads[1].offset, 136);
    EXPECT_EQ(reads[2].offset, 272);
}

// Two benches get the same reads in the same order and differ in keepsLog. The log is what
// requests() and sent() show, so turning it off must leave both empty and change no answer.
TEST(VirtualQt40, aDeviceThatKeepsNoLogAnswersAsOneThatDoesAndHoldsNoneOfIt) {
    Qt40Bench logged;
    Qt40Bench lean;
    lean.device.keepsLog = false;
    links::TransferOptions stored;
    stored.params = hex("050001"); // preset 5, scene 1
    // The rename at the end of the first pass makes the second pass read changed content; a
    // snapshot kept from the first read would then differ from presets[5][1].
    for (int pass = 0; pass < 2; ++pass) {
        const auto a = logged.run(links::requestDeviceBytes(logged.link, 11, stored));
        const auto b = lean.run(links::requestDeviceBytes(lean.link, 11, stored));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*b, *a);
        EXPECT_EQ(*b, lean.device.presets[5][1]);
        const auto ia = logged.run(ir::readIrSamples(logged.link, ir::IrFamily::Qt40, 3, {}));
        const auto ib = lean.run(ir::readIrSamples(lean.link, ir::IrFamily::Qt40, 3, {}));
        ASSERT_TRUE(ia && ib && ib->success);
        EXPECT_EQ(ib->samples, ia->samples);
        EXPECT_EQ(ib->samples, lean.device.irSlots[3].samples);
        // A finished read leaves no snapshot behind: the next one shows what the device holds now.
        logged.device.setPresetName(5, "Renamed");
        lean.device.setPresetName(5, "Renamed");
    }
    const auto renamed = lean.run(links::requestDeviceBytes(lean.link, 11, stored));
    ASSERT_TRUE(renamed);
    codec::PresetRecord343 r;
    ASSERT_TRUE(r.tryFromBytes(*renamed));
    EXPECT_EQ(codec::bytesToText(r.name.data()), "Renamed");
    EXPECT_FALSE(logged.device.requests().isEmpty());
    EXPECT_FALSE(logged.device.sent().isEmpty());
    EXPECT_TRUE(lean.device.requests().isEmpty());
    EXPECT_TRUE(lean.device.sent().isEmpty());
}

TEST(VirtualQt40, reportsCapturedModelSlotsAndIrSlots) {
    Qt40Bench b;
    QByteArray gen;
    gen.append(char(0xF0));
    gen.append(b.link.vidBytes());
    gen.append(char(0x60));
    gen.append(char(0xF7));
    const auto reply = b.run(b.link.sendRawAndWait("getBlackBoxGen", gen, 3, true, 1000));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->value("success").toBool());
    const QByteArray d = reply->value("data").toByteArray();
    const int header = int(b.link.vidBytes().size()) + 3;
    ASSERT_GE(d.size(), header + 24 + 8 + 1);
    // Bytes 24 and 25 after the header hold how many captured models the first and the second
    // group contain.
    EXPECT_EQ(quint8(d[header + 24]), b.device.blackbox[0].size());
    EXPECT_EQ(quint8(d[header + 25]), b.device.blackbox[1].size());

    const auto info = b.run(links::getBlackboxInfo(b.link, 0, 1));
    ASSERT_TRUE(info && *info);
    EXPECT_EQ((*info)->slotName(), "Capture A2");

    const auto ir = b.run(ir::readIrCrcAndName(b.link, 60));
    ASSERT_TRUE(ir && *ir);
    EXPECT_EQ(codec::bytesToText((*ir)->name.data()), "OD S112");
    EXPECT_EQ(quint32((*ir)->crc.value()), b.device.irSlots[60].crc);

    const auto samples = b.run(ir::readIrSamples(b.link, ir::IrFamily::Qt40, 60, {}));
    ASSERT_TRUE(samples);
    ASSERT_TRUE(samples->success);
    EXPECT_EQ(samples->samples, b.device.irSlots[60].samples);
}

TEST(VirtualQt40, appliesPresetSelectAndBlockEditsSentAsControlChanges) {
    Qt40Bench b;
    // Controller 84 carries the bank and 85 the place in it, with three presets to a bank: 2 * 3 +
    // 1 = 7.
    b.link.sendControlChangeOnChannel(84, 2, 10, 15);
    b.link.sendControlChangeOnChannel(85, 1, 10, 15);
    b.vt.advanceBy(100);
    EXPECT_EQ(b.device.presetNumber, 7);
    // Selecting a preset copies its scenes into the edit buffer, and the edits below change that
    // copy.
    EXPECT_EQ(b.device.editBuffer, b.device.presets[7]);

    // Controller 64 picks the block that the next ones act on, so it has to be sent first. 65
    // switches the block, with its sense turned round in the record: value 0 sets the off byte to
    // 1. Parameters start at controller 68, so 70 is parameter 2.
    b.link.sendControlChangeOnChannel(64, 3, 10, 15);
    b.link.sendControlChangeOnChannel(65, 0, 10, 15);
    b.link.sendControlChangeOnChannel(70, 99, 10, 15); // parameter 2 of slot 3
    b.link.sendControlChangeOnChannel(93, 0, 10, 15);
    b.vt.advanceBy(100);
    // A block takes 18 bytes: the off flag, the type code, the model number, then the parameters.
    // Slot 3 starts at byte 54, so parameter 2 is byte 54 + 3 + 2 = 59.
    EXPECT_EQ(quint8(b.device.editBuffer[0][18 * 3 + 0]), 1); // off
    EXPECT_EQ(quint8(b.device.editBuffer[0][18 * 3 + 5]), 99);
    EXPECT_NE(b.device.editBuffer[0], b.device.presets[7][0]); // the stored preset keeps its bytes
    // Another channel is not the device's.
    b.link.sendControlChangeOnChannel(84, 5, 10, 0);
    // Bank 5, place 0 would select preset 15 if the device listened on channel 0.
    b.link.sendControlChangeOnChannel(85, 0, 10, 0);
    b.vt.advanceBy(100);
    EXPECT_EQ(b.device.presetNumber, 7);
}

// The factory presets are presets a block editor can show: the serial chain leaves the turn (slots 7 and 8)
// empty, model numbers stay inside their kind's list and every chooser inside its choices.
TEST(VirtualQt40, factoryPresetsKeepTheSerialTurnFreeAndTheirChoicesInRange) {
    virtual_devices::VirtualQt40 device;
    for (int n : {0, 1, 5, 296}) {
        for (int s = 0; s < virtual_devices::VirtualQt40::kSceneCount; ++s) {
            const QByteArray &p = device.presets[std::size_t(n)][std::size_t(s)];
            for (int slot = 0; slot < 16; ++slot) {
                SCOPED_TRACE(QStringLiteral("preset %1 scene %2 slot %3").arg(n).arg(s).arg(slot).toStdString());
                // The type code sits in the low five bits of byte 1, so the mask comes before the
                // lookup.
                const auto kind = catalog::qt40BlockTypeForCode(quint8(p[18 * slot + 1]) & 0x1F);
                if (slot == 7 || slot == 8) {
                    EXPECT_EQ(kind, catalog::Qt40BlockType::empty);
                    continue;
                }
                if (kind == catalog::Qt40BlockType::empty || kind == catalog::Qt40BlockType::bp) continue;
                const auto models = catalog::qt40ModelsForBlockType(kind);
                const int model = quint8(p[18 * slot + 2]);
                // An ASSERT, because the model number indexes the list in the loop that follows
                // and a number past its end must stop the test first.
                ASSERT_LT(model, models.size());
                for (const auto &param : models[model].params) {
                    const int v = quint8(p[18 * slot + 3 + int(param.index)]);
                    if (!param.optionLabels.isEmpty()) { EXPECT_LT(v, param.optionLabels.size()) << param.name.toStdString(); }
                    if (param.kind == catalog::ParamControlKind::ampInput4) { EXPECT_LT(v, 8); }
                    if (param.kind == catalog::ParamControlKind::verticalSwitch) { EXPECT_LT(v, 2); }
                }
                if (kind == catalog::Qt40BlockType::amp && model < 28) { EXPECT_LT(quint8(p[18 * slot + 3 + 8]), 5); }
            }
        }
    }
}

TEST(VirtualQt40, theSecondFactoryPresetHoldsASendReturnBlockAndAnEmptyPlace) {
    virtual_devices::VirtualQt40 device;
    const QByteArray &p = device.presets[1][0];
    EXPECT_EQ(catalog::qt40BlockTypeForCode(quint8(p[18 * 11 + 1]) & 0x1F), catalog::Qt40BlockType::sr);
    EXPECT_EQ(quint8(p[18 * 11 + 3]), 1); // branch
    EXPECT_EQ(catalog::qt40BlockTypeForCode(quint8(p[18 * 12 + 1]) & 0x1F), catalog::Qt40BlockType::bp);
    // The others keep their plain chain.
    EXPECT_EQ(catalog::qt40BlockTypeForCode(quint8(device.presets[0][0][18 * 11 + 1]) & 0x1F), catalog::Qt40BlockType::empty);
}

TEST(VirtualQt40, aModelChangeGoesToTheSelectedBlock) {
    Qt40Bench b;
    // The order matters: 64 selects slot 4, and 67 then sets the model of the selected block. The
    // change lands in the current scene of the edit buffer, at byte 18 * 4 + 2 = 74.
    b.link.sendControlChangeOnChannel(64, 4, 10, 15);
    b.link.sendControlChangeOnChannel(67, 1, 10, 15);
    b.vt.advanceBy(100);
    EXPECT_EQ(quint8(b.device.editBuffer[std::size_t(b.device.scene)][18 * 4 + 2]), 1);
}

TEST(VirtualQt40, droppedAndDelayedRepliesDriveTheQueuesRetriesAndTimeOuts) {
    Qt40Bench b;
    b.device.dropReplies(RequestMatch{20, 0});
    const Outcome once = b.request("getSystemSet", 20, 0);
    EXPECT_TRUE(once.value);
    ASSERT_EQ(b.transport.written.size(), 2); // the dropped one was sent again after its 1000 ms
    EXPECT_EQ(b.transport.writtenAt[1] - b.transport.writtenAt[0], 1000);

    b.transport.written.clear();
    b.device.silence(21);
    links::RequestOptions noThrow;
    // With failAsError off, running out of tries ends as a normal value whose data is the time-out
    // text, so the test can read it from never.value.
    noThrow.failAsError = false;
    const Outcome never = b.request("getDeviceState", 21, 0, noThrow);
    ASSERT_TRUE(never.value);
    EXPECT_EQ(never.value->value("data").toString(), "getDeviceState timeout");
    // One first write and three repeats, after which the queue gives up.
    EXPECT_EQ(b.transport.written.size(), 4);

    b.device.clearFaults();
    // The delay of 400 ms stays under the queue's 1000 ms wait, so the late answer still belongs
    // to the first write. Stepping to 399 and then to 400 pins the exact moment.
    b.device.delayReplies(RequestMatch{4}, 400, 1);
    const qint64 start = b.vt.now();
    Outcome late;
    auto t = collect(b.link.sendAndWaitReply("getLanguage", 4, 0), &late);
    b.vt.advanceBy(399);
    EXPECT_FALSE(late.done());
    b.vt.advanceBy(1);
    EXPECT_TRUE(late.value);
    EXPECT_EQ(b.vt.now() - start, 400);

    // A wire speed makes an answer take its length's time: the 12-byte state answer frame at 1000 bytes/s, 12 ms.
    b.device.clearFaults();
    b.device.bytesPerSecond = 1000;
    Outcome timed;
    const qint64 sentAt = b.vt.now();
    auto st = collect(b.link.sendAndWaitReply("getDeviceState", 21, 0), &timed);
    b.vt.advanceBy(11);
    EXPECT_FALSE(timed.done());
    b.vt.advanceBy(1);
    EXPECT_TRUE(timed.value);
    EXPECT_EQ(b.vt.now() - sentAt, 12);
    b.device.bytesPerSecond = 0;

    // A packaged read whose second package is dropped is re-sent at that offset only.
    b.device.clearRequests();
    // The last field matches the package offset, so the first package passes and the one at 136
    // loses its reply once.
    b.device.dropReplies(RequestMatch{11, -1, {}, 136});
    links::TransferOptions o;
    o.params = hex("050000");
    const auto bytes = b.run(links::requestDeviceBytes(b.link, 11, o));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, b.device.presets[5][0]);
    // Three packages and one repeat; starting the whole transfer again would have made five
    // requests.
    EXPECT_EQ(b.device.requestsOf(VirtualRequest::Kind::packagedRead, 11).size(), 4);
}

TEST(VirtualQt40, reportsAPresetPickedOnTheDeviceAsSlotThenBank) {
    Qt40Bench b;
    CcRecorder cc;
    b.link.addMessageListener(&cc);
    // One pick sends two control changes: controller 85 with the place, then 199 ms later
    // controller 84 with the bank. Preset 7 gives 1 and 2, as 7 = 2 * 3 + 1.
    b.device.pressPreset(7, 199);
    b.vt.advanceBy(300);
    ASSERT_EQ(cc.seen.size(), 2);
    EXPECT_EQ(cc.seen[0].second, hex("bf 55 01"));
    EXPECT_EQ(cc.seen[1].second, hex("bf 54 02"));
    EXPECT_EQ(cc.seen[1].first - cc.seen[0].first, 199);
    EXPECT_EQ(b.device.presetNumber, 7);

    // The state report reaches the listeners' device-state handler with its record.
    struct StateRecorder : links::DeviceMessageListener {
        QList<QByteArray> buffers;
        void onDeviceStateMessage(const links::DeviceMessageEvent &e) override {
            if (e.record) buffers.append(e.record->buffer);
        }
    } state;
    b.link.addMessageListener(&state);
    b.device.blockSlot = 2;
    b.device.reportState();
    // The clock has not moved since reportState, so the report must reach the listener within that
    // call.
    ASSERT_EQ(state.buffers.size(), 1);
    EXPECT_EQ(state.buffers[0], hex("02 07 00 00 00 00"));
    // Both listeners are declared after the bench and destroyed before it, so they are taken off
    // the link while they still exist.
    b.link.removeMessageListener(&state);
    b.link.removeMessageListener(&cc);
}

TEST(VirtualQt40, leavesForeignTruncatedAndUnknownMessagesUnanswered) {
    Qt40Bench b;
    b.device.setFirmware(1, 0, 4);
    struct Case {
        const char *what;
        QByteArray message;
    };
    const QList<Case> cases{
        {"another maker's identifier", hex("f0 00 20 6b 70 14 00 f7")},
        {"truncated frame", hex("f0 00 21 7a 70 14")},
        {"unknown command", hex("f0 00 21 7a 70 63 00 f7")},
        {"language on firmware 1.0.4", hex("f0 00 21 7a 70 04 00 f7")},
        {"packaged read of a preset past the end", b.device.frame(11, 0, codec::pack7BitBytes(links::TransferPackage(hex("290100")).toBytes()))},
    };
    for (const auto &c : cases) {
        const int before = int(b.device.sent().size());
        // The message goes straight into the device, past the link and its queue, so no retry can
        // add to the count of answers.
        b.device.receive(c.message);
        b.vt.advanceBy(10);
        // 0x129 = 297 is one past the last preset. This is the one case that gets an answer, so a
        // reader need not wait for a time-out.
        if (QByteArray(c.what).startsWith("packaged")) {
            // Answered with an empty transfer, which the reader gives back as no bytes.
            ASSERT_EQ(b.device.sent().size(), before + 1) << c.what;
        } else {
            EXPECT_EQ(b.device.sent().size(), before) << c.what;
        }
    }
}

TEST(VirtualQt40, storesWhatPackagedWritesAndTheTempoWriteSend) {
    Qt40Bench b;
    b.device.selectPreset(9);

    const auto named = b.run(ir::sendIrName(b.link, 64, virtual_devices::VirtualDevice::nameBlock("My Cab")));
    ASSERT_TRUE(named && *named);
    EXPECT_EQ(codec::bytesToText(b.device.irSlots[64].name), "My Cab");
    const quint32 crcAfterName = b.device.irSlots[64].crc;

    // 0.25 has an exact binary form, so the samples can be compared for equality.
    std::vector<float> samples(codec::kIrSampleCount, 0.25f);
    const auto sent = b.run(ir::sendIrSamples(b.link, ir::IrFamily::Qt40, 64, samples, {}));
    ASSERT_TRUE(sent && *sent);
    EXPECT_EQ(b.device.irSlots[64].samples, samples);
    EXPECT_NE(b.device.irSlots[64].crc, crcAfterName); // the checksum follows the content
    // Read back through the device's own answers.
    const auto back = b.run(ir::readIrSamples(b.link, ir::IrFamily::Qt40, 64, {}));
    ASSERT_TRUE(back && back->success);
    EXPECT_EQ(back->samples, samples);

    // Saving scene 1 of the current preset stores it and updates the edit buffer.
    auto scene = b.device.editScene(1);
    scene->name.setData(virtual_devices::VirtualDevice::nameBlock("Saved", 24));
    links::TransferOptions o;
    // Preset 9, scene 1. The target is the current preset, which is why the edit buffer must
    // change along with the stored scene.
    o.params = hex("090001");
    const auto saved = b.run(links::sendPackagedData(b.link, 11, scene->toBytes(), o));
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ(codec::bytesToText(b.device.presetScene(9, 1)->name.data()), "Saved");
    EXPECT_EQ(b.device.editBuffer[1], b.device.presets[9][1]);

    // "setBpmV2": bank, tempo high and low, kind 3.
    links::RequestOptions bpm;
    // Bank 3 is 9 / 3, and the tempo is split at 7 bits: 1 * 128 + 10 = 138.
    bpm.payload = hex("03 00 01 0a 03"); // 138 BPM
    const Outcome tempo = b.request("setBpmV2", 3, 1, bpm);
    EXPECT_TRUE(tempo.value);
    for (int s = 0; s < 3; ++s) EXPECT_EQ(b.device.tempo(9, s), 138);
}
