/*
 * Runs the device model's requests over a ProtocolLink and SendQueue against a scripted transport,
 * in virtual time. A request goes through the link to the transport, whose responder parses the
 * frame, records it and builds a reply from the answers table; the decoded reply lands in the
 * model's struct tree, where the tests read it by path. Messages delivered from the device side
 * take the other way, through the link's hooks into the model. A command without an entry in the
 * table stays unanswered, which is how the tests produce a timeout.
 */
#include "app/codec/byte_utils.h"
#include "app/codec/zp16_model.h"
#include "app/links/device_model_requests.h"
#include "app/links/zp16_link.h"
#include "tests/codec/zp16_fixture.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"


#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;
using links::test::hex;

namespace {

// 16-bit words as the device's 7-bit triples.
QByteArray wordsAsTriples(const QByteArray &words) {
    QByteArray out;
    // A word is split into 2, 7 and 7 bits, high part first: 7f 7f is 0x7F7F and gives 01 7e 7f.
    // An odd last byte has no partner and is dropped.
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        const int w = (quint8(words[i]) << 8) | quint8(words[i + 1]);
        out.append(char((w >> 14) & 0x7F)).append(char((w >> 7) & 0x7F)).append(char(w & 0x7F));
    }
    return out;
}

// Members are built in the order they stand and torn down in reverse, and the later ones hold
// pointers or references to the earlier: link to queue, model to registry, device to model,
// requests to link and model. Moving one above what it refers to breaks the fixture.
struct DeviceFixture {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link{&queue};
    codec::PropertyRegistry registry;
    codec::StructPathModel model{&registry};
    codec::Zp16DeviceModel device{&model};
    DeviceModelRequests requests{link, model};
    QByteArray header = hex("00217a");
    // Reply payloads by command (after the request's own frame is parsed).
    std::map<int, std::function<QByteArray(const NEPStruct &request)>> answers;
    QList<NEPStruct> requestsSeen;
    std::vector<std::pair<QString, QVariantMap>> posted;

    DeviceFixture() {
        link.setVidBytes(header);
        link.bindTransports(&transport);
        transport.link = &link;
        auto data = codec::Zp16ProductData::fromJson(QByteArray(kZp16Fixture));
        device.setUp(*data);
        model.setRequests(&requests);
        link.setControlChangeHook([this](int c, int v) { model.onControlChange(c, v); });
        link.setProgramChangeHook([this](int p) { model.onProgramChange(p); });
        model.addStructListener(this, [this](const QString &e, const codec::StructChangeEvent &ev) {
            posted.emplace_back(e, ev.data);
        });
        // Plays the device: an empty list means silence, so a request that does not parse or has
        // no entry in answers runs into its timeout.
        transport.responder = [this](const QByteArray &packet) -> QList<QByteArray> {
            const auto f = parseSysexWithHeaders(packet, header);
            if (!f) return {};
            requestsSeen.append(*f);
            const auto it = answers.find(f->msgId);
            if (it == answers.end()) return {};
            // Replies go out with sub-code 2 whatever the request carried, under the request's
            // command number.
            return {buildNepFrame(header, kRequestUid, f->msgId, 2, it->second(*f)).encode()};
        };
    }
    codec::IntField *intAt(const QString &path) { return dynamic_cast<codec::IntField *>(model.structByPath(path)); }
    // Starts the task, then moves the clock 30 seconds so that replies, re-sends and timeouts can
    // play out. An empty result means that the task had not finished by then, which differs from a
    // finished read that gives false.
    template <typename T> std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        // The task and the result pointer are passed as parameters since a coroutine keeps its
        // parameters in its own frame, while lambda captures live in the lambda object.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(30000);
        return out;
    }
    void runVoid(QCoro::Task<void> task) {
        auto held = std::move(task);
        vt.advanceBy(30000);
    }
    int count(const QString &event) const {
        return int(std::count_if(posted.begin(), posted.end(), [&](const auto &p) { return p.first == event; }));
    }
};

} // namespace

TEST(DeviceModelRequests, decode7BitWordsMakesTwoBytesPerTripleAndPadsToFour) {
    // 1 * 16384 + 2 * 128 + 3 is 0x4103, so the triple gives 41 03; zeros then fill the result to
    // four bytes.
    EXPECT_EQ(decode7BitWords(hex("010203")), hex("41030000"));
    EXPECT_EQ(decode7BitWords(hex("0102")), hex("41000000")); // padded to a whole triple
    EXPECT_EQ(decode7BitWords(QByteArray()), QByteArray());
    EXPECT_EQ(decode7BitWords(wordsAsTriples(hex("7f7f"))).left(2), hex("7f7f"));
}

// The reply is the index byte followed by triples that hold four crc bytes and then the name.
// Those crc bytes are 7-bit digits: four times 7f gives 28 set bits, 0x0FFFFFFF, and not
// 0x7F7F7F7F.
TEST(DeviceModelRequests, refreshIrNameFillsTheEntryFromTheConvertedWords) {
    DeviceFixture f;
    f.answers[9] = [](const NEPStruct &r) {
        return QByteArray(1, r.data.at(0)) + wordsAsTriples(hex("7f7f7f7f") + QByteArray("Cab1"));
    };
    const auto ok = f.run(f.requests.refreshIrName(2));
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(*ok);
    EXPECT_EQ(f.requestsSeen.size(), 1);
    EXPECT_EQ(f.requestsSeen[0].msgId, 9);
    EXPECT_EQ(f.requestsSeen[0].dir, 0);
    EXPECT_EQ(f.requestsSeen[0].data, hex("02"));
    EXPECT_EQ(f.intAt("irnames.2.index")->value(), 2);
    EXPECT_EQ(f.intAt("irnames.2.crc")->value(), 0x0FFFFFFF);
    EXPECT_EQ(f.model.structByPath("irnames.2.name")->toString(), QStringLiteral("Cab1"));
    EXPECT_TRUE(f.log.contains(QStringLiteral("getIrName 2 2 [0fffffff] Cab1")));
}

// Entries are numbered from 0 in the request and from 1 in the reply: asking for 2 brings back
// number 3, which is stored in irnames.2 with its index field left at 3. The entry sent here takes
// 13 bytes, one for the number, four for the crc and eight for the name.
TEST(DeviceModelRequests, getIrNamesFillsTheEntryBeforeTheOneTheReplyNames) {
    DeviceFixture f;
    // The reply is the entry itself: its number (counted from 1), the crc as four 7-bit bytes, the name.
    f.answers[26] = [](const NEPStruct &r) { return QByteArray(1, char(r.data.at(0) + 1)) + hex("01020304") + QByteArray("Cab3\0\0\0\0", 8); };
    ASSERT_EQ(f.run(f.requests.getIrNames(2)), std::optional<bool>(true));
    ASSERT_EQ(f.requestsSeen.size(), 1);
    EXPECT_EQ(f.requestsSeen[0].msgId, 26);
    EXPECT_EQ(f.requestsSeen[0].dir, 2);
    EXPECT_EQ(f.requestsSeen[0].data, hex("02"));
    EXPECT_EQ(f.intAt("irnames.2.index")->value(), 3);
    EXPECT_EQ(f.model.structByPath("irnames.2.name")->toString(), QStringLiteral("Cab3"));
    EXPECT_TRUE(f.log.contains(QStringLiteral("getIrName 3 [")));

    // Entry 0, an entry past the five of the table, a reply too short for an entry, an error: refused.
    const QByteArray refused[] = {hex("00") + hex("01020304") + QByteArray(8, 'x'), hex("06") + hex("01020304") + QByteArray(8, 'x'),
                                  hex("02 0102")};
    // Number 6 is refused since 6 - 1 = 5 while the table's indexes end at 4; number 0 would give
    // -1. The task still finishes, with false.
    for (const QByteArray &reply : refused) {
        f.answers[26] = [reply](const NEPStruct &) { return reply; };
        EXPECT_EQ(f.run(f.requests.getIrNames(1)), std::optional<bool>(false)) << reply.toHex().toStdString();
    }
    f.answers.clear();
    EXPECT_EQ(f.run(f.requests.getIrNames(1)), std::optional<bool>(false));
}

// The replies here name the very entry that was asked for, so a refusal comes from the bounds of
// the table and not from a mismatch between request and reply.
TEST(DeviceModelRequests, indexedReadsRefuseEntriesThatDoNotExist) {
    DeviceFixture f;
    f.answers[9] = [](const NEPStruct &) { return hex("05") + wordsAsTriples(hex("00000000")); };
    EXPECT_EQ(f.run(f.requests.refreshIrName(5)), std::optional<bool>(false)); // "irnames" has five entries
    f.answers[11] = [](const NEPStruct &) { return hex("09 10 000000"); };
    EXPECT_EQ(f.run(f.requests.fetchPresetV2(9)), std::optional<bool>(false));
    f.answers[27] = [](const NEPStruct &) { return hex("07 01 02"); };
    EXPECT_EQ(f.run(f.requests.loadBluetoothParams(7)), std::optional<bool>(false));
    // A silent device: the request times out, the read gives false.
    f.answers.clear();
    EXPECT_EQ(f.run(f.requests.fetchPresetV2(1)), std::optional<bool>(false));
}

TEST(DeviceModelRequests, fetchPresetV2DecodesTheStoredPresetFromItsParts) {
    DeviceFixture f;
    // One part (count 1, part 0) after the index byte: the link reassembles it.
    f.answers[11] = [](const NEPStruct &r) { return QByteArray(1, r.data.at(0)) + hex("10") + hex("01 02 2a 07 08 09"); };
    const auto ok = f.run(f.requests.fetchPresetV2(1));
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(*ok);
    EXPECT_EQ(f.requestsSeen[0].dir, 2);
    // The preset bytes left after the index and the marker are 01 02 2a 07 08 09: gain is the
    // third, and the three link values follow it, so link.2 is the last byte, 9.
    EXPECT_EQ(f.intAt("preset.1.gain")->value(), 0x2a);
    EXPECT_EQ(f.intAt("preset.1.link.2")->value(), 9);
}

// Index 127 stands for the current settings and writes curBluetooth, while a small index writes
// that entry of the stored table.
TEST(DeviceModelRequests, loadBluetoothParamsWritesTheCurrentOrAStoredSet) {
    DeviceFixture f;
    f.answers[27] = [](const NEPStruct &r) { return QByteArray(1, r.data.at(0)) + hex("55 06"); };
    ASSERT_EQ(f.run(f.requests.loadBluetoothParams(127)), std::optional<bool>(true));
    EXPECT_EQ(f.intAt("curBluetooth.volume")->value(), 0x55);
    EXPECT_EQ(f.registry.record("bt.main._property_.volume")->value.toLongLong(), 0x55);
    f.answers[27] = [](const NEPStruct &) { return hex("02 21 22"); };
    ASSERT_EQ(f.run(f.requests.loadBluetoothParams(2)), std::optional<bool>(true));
    EXPECT_EQ(f.intAt("bluetooth.2.volume")->value(), 0x21);
    EXPECT_EQ(f.intAt("curBluetooth.volume")->value(), 0x55);
}

TEST(DeviceModelRequests, deviceControlChangesRunTheModelsReads) {
    DeviceFixture f;
    f.answers[9] = [](const NEPStruct &r) { return QByteArray(1, r.data.at(0)) + wordsAsTriples(hex("00000001") + QByteArray("IR")); };
    f.transport.deliver(hex("b0 7e 03")); // controller 126: refresh IR entry 3
    f.vt.advanceBy(100);
    EXPECT_EQ(f.model.structByPath("irnames.3.name")->toString(), QStringLiteral("IR"));
    EXPECT_EQ(f.count("effectTypeChanged"), 1);

    // A program change from the device decodes "curPreset" from the stored preset.
    f.model.structByPath("preset.2")->fromBytes(hex("01 00 63 05 06 07"));
    f.transport.deliver(hex("c0 02"));
    EXPECT_EQ(f.intAt("curState.preset")->value(), 2);
    EXPECT_EQ(f.intAt("curPreset.gain")->value(), 0x63);
    EXPECT_EQ(f.intAt("link.data.0")->value(), 6);

    // Three changes of controller 20 within 8 ms reach the model once, with the newest value.
    f.transport.deliver(hex("b0 14 05"));
    f.vt.advanceBy(2);
    f.transport.deliver(hex("b0 14 06"));
    f.vt.advanceBy(2);
    f.transport.deliver(hex("b0 14 07"));
    // Taken after the third delivery, 4 ms after the first: had the changes been passed on at
    // once, they would already be counted here and the last check would fail.
    const int before = f.count("effectParamChanged");
    f.vt.advanceBy(20);
    EXPECT_EQ(f.intAt("curPreset.gain")->value(), 7);
    EXPECT_EQ(f.count("effectParamChanged"), before + 1);
}

TEST(DeviceModelRequests, blackboxHeaderIsReadAsAPackagedTransfer) {
    DeviceFixture f;
    codec::BlackboxInfoT stored;
    stored.name.setData(QByteArray("Clean Capture").leftJustified(32, '\0'));
    stored.type.setValue(codec::blackboxKindCode(codec::BlackboxInfoEnum::NAM));
    const QByteArray image = stored.toBytes();
    // Serves the image piece by piece as the package asks: its offset picks the start, a piece
    // holds at most 136 bytes, and mid() gives a shorter one at the end. The total size goes along
    // with the piece. Payloads travel packed to 7 bits in both directions.
    f.answers[88] = [&](const NEPStruct &r) {
        const auto p = TransferPackage::decode(codec::unpack7BitBytes(r.data));
        TransferPackage answer(p->params.data(), p->offset.value(), quint32(image.size()), image.mid(p->offset.value(), 136));
        return codec::pack7BitBytes(answer.toBytes());
    };
    const auto info = f.run(getBlackboxInfo(f.link, 0, 3));
    ASSERT_TRUE(info.has_value());
    ASSERT_TRUE(*info);
    EXPECT_EQ((*info)->slotName(), QStringLiteral("Clean Capture"));
    const auto firstPackage = TransferPackage::decode(codec::unpack7BitBytes(f.requestsSeen[0].data));
    EXPECT_EQ(firstPackage->params.data(), hex("00030400"));

    // This device announces a total of two bytes, too few for a record: the transfer ends and
    // gives an empty result instead of a half-filled one.
    f.answers[88] = [](const NEPStruct &r) {
        const auto p = TransferPackage::decode(codec::unpack7BitBytes(r.data));
        return codec::pack7BitBytes(TransferPackage(p->params.data(), 0, 2, hex("0102")).toBytes());
    };
    const auto none = f.run(getBlackboxInfo(f.link, 0, 4));
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(*none);
}

TEST(DeviceModelRequests, specialCommandsFrameTheirPayloads) {
    DeviceFixture f;
    f.answers[117] = [](const NEPStruct &) { return hex("30"); };
    const auto r10 = f.run(sendSpecCMD(f.link, hex("010203040506")));
    ASSERT_TRUE(r10.has_value());
    EXPECT_TRUE(r10->ok);
    EXPECT_EQ(r10->data, hex("30"));
    EXPECT_EQ(f.requestsSeen.last().data, hex("0000 010203040506"));
    EXPECT_EQ(f.requestsSeen.last().dir, 1);
    // The eight-byte form: ten bytes keep their first six, three are zero-filled to six.
    f.run(sendSpecCMD8(f.link, hex("01020304050607080900")));
    EXPECT_EQ(f.requestsSeen.last().data, hex("0000 010203040506"));
    f.run(sendSpecCMD8(f.link, hex("0a0b0c")));
    EXPECT_EQ(f.requestsSeen.last().data, hex("0000 0a0b0c000000"));

    f.runVoid(sendSlotCommand(f.link, true, SpecCmdSendType::irModule, SpecCmdSendStatus::start));
    // The first argument picks the lead byte, 5a for true and 5b for false; the type and status
    // codes follow it, and extra bytes go last.
    EXPECT_EQ(f.requestsSeen.last().data, hex("0000 5a") + QByteArray(1, char(zyvo::frame::enumCode(SpecCmdSendType::irModule))) +
                                              QByteArray(1, char(zyvo::frame::enumCode(SpecCmdSendStatus::start))));
    f.runVoid(sendSlotCommand(f.link, false, SpecCmdSendType::irModule, SpecCmdSendStatus::resetSuccess, hex("0103")));
    EXPECT_EQ(f.requestsSeen.last().data.mid(2, 1), hex("5b"));
    EXPECT_EQ(f.requestsSeen.last().data.right(2), hex("0103"));

    // Failures come back as a not-ok result, never as an error.
    f.answers.clear();
    const auto silent = f.run(sendSpecCMD(f.link, hex("01")));
    ASSERT_TRUE(silent.has_value());
    EXPECT_FALSE(silent->ok);
    f.transport.linked = false;
    const auto offline = f.run(sendSpecCMD(f.link, hex("01")));
    ASSERT_TRUE(offline.has_value());
    EXPECT_FALSE(offline->ok);
}

// The link and the registry are declared outside the inner block so that they outlive the Zp16Link
// built on them, and what the link does after its destruction can be checked.
TEST(Zp16Link, setUpFramesWithTheIdentifierAndRoutesDeviceChangesToTheModel) {
    testkit::ScopedVirtualTime vt;
    SendQueue queue;
    testkit::RecordingTransport transport;
    ProtocolLink link{&queue};
    link.bindTransports(&transport);
    transport.link = &link;
    codec::PropertyRegistry registry;
    {
        Zp16Link zp16(link, registry);
        zp16.setUp(*codec::Zp16ProductData::fromJson(QByteArray(kZp16Fixture)));
        EXPECT_EQ(link.vidBytes(), kZp16Identifier);
        EXPECT_EQ(link.messageListeners().size(), 1u);
        EXPECT_EQ(zp16.model().deviceModel(), &zp16.device());
        transport.deliver(hex("b0 14 21"));
        vt.advanceBy(10);
        EXPECT_EQ(dynamic_cast<codec::IntField *>(zp16.model().structByPath("curPreset.gain"))->value(), 0x21);
        transport.deliver(hex("c0 01"));
        EXPECT_EQ(dynamic_cast<codec::IntField *>(zp16.model().structByPath("curState.preset"))->value(), 1);
    }
    // Gone with its model: the link no longer calls into it.
    EXPECT_TRUE(link.messageListeners().empty());
    transport.deliver(hex("b0 14 22"));
    // Time enough for a held-back change to fire, had the destroyed model left something
    // registered.
    vt.advanceBy(10);
}

TEST(DeviceModelRequests, deviceRecordsAreReadOnlyFromWholeReplies) {
    DeviceFixture f;
    QByteArray settings(59, '\0');
    // The bytes run from 200 down to 142, so the top bit is set in the whole record and the 7-bit
    // packing has to carry it across for the comparison to hold.
    for (int i = 0; i < 59; ++i) settings[i] = char(200 - i);
    f.answers[20] = [&](const NEPStruct &) { return codec::pack7BitBytes(settings); };
    auto qt = f.run(readSystemSettings<codec::SystemSettingsQt40>(f.link));
    ASSERT_TRUE(qt.has_value());
    ASSERT_TRUE(*qt);
    EXPECT_EQ((*qt)->toBytes(), settings);
    EXPECT_EQ(f.requestsSeen.last().msgId, 20);
    EXPECT_EQ(f.requestsSeen.last().dir, 0);

    // A short reply gives no record (the controller keeps its previous one).
    f.answers[20] = [&](const NEPStruct &) { return codec::pack7BitBytes(settings.left(20)); };
    auto shortOne = f.run(readSystemSettings<codec::SystemSettingsQt40>(f.link));
    ASSERT_TRUE(shortOne.has_value());
    EXPECT_FALSE(*shortOne);

    f.answers[25] = [](const NEPStruct &) { return hex("010203040506070809"); };
    auto drum = f.run(readDrumRb7k(f.link));
    ASSERT_TRUE(drum.has_value() && *drum);
    EXPECT_EQ((*drum)->at(8)->value(), 9);

    f.answers.clear();
    auto silent = f.run(readDrumRb7k(f.link));
    ASSERT_TRUE(silent.has_value());
    EXPECT_FALSE(*silent);
    EXPECT_TRUE(f.log.contains(QStringLiteral("getDrum error getDrum timeout")));
}
