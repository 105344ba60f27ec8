/*
 * Feeds controller and program changes into a StructPathModel loaded with the small ZP-16 data set
 * and checks the three places a change shows up: the named structs, the property registry's
 * records and the events sent to listeners. Control changes wait in a queue, so the tests move
 * virtual time on before they look at the fields. Program changes take effect within the call.
 * Further tests cover the device model on top, with its temporary preset and batch snapshots, and
 * the special controllers 125 to 127, whose reads go through a request interface that a fake
 * answers here.
 */
#include "app/codec/zp16_model.h"
#include "tests/codec/test_helpers.h"
#include "tests/codec/zp16_fixture.h"
#include "tests/support/await_task.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo::codec;
using zyvo::codec::testing::bytes;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// One event as the listener received it, kept so that a test can look at it after the call. The
// newest is at the back.
struct Posted {
    QString event;
    QVariantMap data;
};

// Answers the model's read requests without a device. Each call is logged with its index, so a
// test can check which read ran and for which value, and then returns `answer`.
class FakeRequests : public StructPathRequests {
public:
    explicit FakeRequests(StructPathModel *m) : model(m) {}
    QCoro::Task<bool> fetchPresetV2(int index) override {
        calls << QStringLiteral("getPresetV2_%1").arg(index);
        // The six bytes follow the preset layout: ampOn 0, ampType 0, gain 99, link 1, 2, 3. A
        // gain of 99 in a test therefore proves that this read filled the stored preset. The bytes
        // are written even when `answer` is false, and an index with no stored preset is skipped.
        if (auto *p = model->structByPath(QStringLiteral("preset.%1").arg(index)))
            p->fromBytes(bytes({0, 0, 99, 1, 2, 3}));
        co_return answer;
    }
    QCoro::Task<bool> refreshIrName(int index) override {
        calls << QStringLiteral("getCrcName_%1").arg(index);
        co_return answer;
    }
    QCoro::Task<bool> loadBluetoothParams(int index) override {
        calls << QStringLiteral("getBluetoothParams_%1").arg(index);
        co_return answer;
    }
    // Not owned; the test's fixture holds the model.
    StructPathModel *model;
    QStringList calls;
    // Read at the end of each request, so a test can switch it between two controllers to make
    // later reads fail.
    bool answer = true;
};

// Members are built in the order they are declared and destroyed in reverse. Virtual time and the
// log capture therefore exist before the model and the device are made, and the registry outlives
// the model that holds its address.
class StructPathFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        auto data = Zp16ProductData::fromJson(QByteArray(kZp16Fixture), &error);
        // A fatal failure here ends SetUp and skips the test body, so `*data` is only reached with
        // a value.
        ASSERT_TRUE(data) << error.toStdString();
        device.setUp(*data);
        // Registered after the product data is loaded, so events of the set-up itself are not in
        // `posted`.
        model.addStructListener(this, [this](const QString &e, const StructChangeEvent &ev) {
            posted.push_back({e, ev.data});
        });
    }
    // Gives null for a path that names no struct or a field that is not an integer. The tests
    // dereference it directly, so they must use integer paths that the fixture data defines.
    IntField *intAt(const QString &path) { return dynamic_cast<IntField *>(model.structByPath(path)); }
    int count(const QString &event) const {
        int n = 0;
        for (const auto &p : posted) n += p.event == event;
        return n;
    }

    ScopedVirtualTime vt;
    zyvo::testkit::LogCapture log;
    PropertyRegistry registry;
    StructPathModel model{&registry};
    Zp16DeviceModel device{&model};
    std::vector<Posted> posted;
};

} // namespace

TEST_F(StructPathFixture, buildsTheNamedStructsAndFillsTheControllerMapWithItsPositions) {
    EXPECT_TRUE(model.namedStructKeys().contains(QStringLiteral("curPreset")));
    EXPECT_FALSE(model.namedStructKeys().contains(QStringLiteral("bogus")));
    // "bogus" has the type "table", which the builder does not know: it logs the type and makes no
    // struct.
    EXPECT_TRUE(log.contains(QStringLiteral("unknow type table")));
    // Each byte of "cc" holds its own offset. The pad array takes offsets 0 to 19, so ampGain gets
    // 20, ampSwitch 21, ampType 22, auxeq 23, ampTone 24 and btVolume 25. These are the controller
    // numbers used in the tests below.
    EXPECT_EQ(intAt(QStringLiteral("cc.ampGain"))->value(), 20);
    EXPECT_EQ(intAt(QStringLiteral("cc.pad.7"))->value(), 7);
    // The reverse look-up turns a controller number into the path of its field, with array entries
    // written as "pad.3". A number past the last field, such as 99, gives an empty string.
    EXPECT_EQ(StructPathModel::findChildKeyByValue(*model.structByKey(QStringLiteral("cc")), 22), QStringLiteral("ampType"));
    EXPECT_EQ(StructPathModel::findChildKeyByValue(*model.structByKey(QStringLiteral("cc")), 3), QStringLiteral("pad.3"));
    EXPECT_EQ(StructPathModel::findChildKeyByValue(*model.structByKey(QStringLiteral("cc")), 99), QString());
    EXPECT_EQ(StructPathModel::countChildren(model.structByKey(QStringLiteral("preset"))), 3);
    // A property map with a key of the wrong kind is skipped with its log line.
    EXPECT_TRUE(log.contains(QStringLiteral("initProductData ")));
    EXPECT_EQ(registry.record(QStringLiteral("broken.x.y")), nullptr);
    ASSERT_NE(registry.record(QStringLiteral("amp.main")), nullptr); // prefix levels have their own records
    // Four property rows share the level "_property_" and add a single child key; the tone row
    // adds "1".
    EXPECT_EQ(registry.record(QStringLiteral("amp.main"))->childKeys,
              (QStringList{QStringLiteral("_property_"), QStringLiteral("1")}));
    // The index child tells which field selects the group. Here it is the preset's ampType, so a
    // value of 1 shows the records under "amp.main.1".
    EXPECT_EQ(registry.indexChild(*registry.record(QStringLiteral("amp.main")))->data, QStringLiteral("curPreset.ampType"));
}

TEST_F(StructPathFixture, lookupsByKeyAndPath) {
    EXPECT_EQ(model.structByPath(QStringLiteral("curPreset")), model.structByKey(QStringLiteral("curPreset")));
    EXPECT_EQ(model.structByPath(QString()), nullptr);
    EXPECT_EQ(model.structByPath(QStringLiteral("nothing.gain")), nullptr);
    EXPECT_EQ(model.structByPath(QStringLiteral("preset.2.gain")), model.structByKey(QStringLiteral("preset"))->childByPath(QStringLiteral("2.gain")));
    // A key may come as a variant, but only some kinds are accepted: a string works like the plain
    // key, while a fraction throws.
    EXPECT_THROW(model.structByKey(QVariant(2.5)), ArgumentError);
    EXPECT_EQ(model.structByKey(QVariant(QStringLiteral("cc"))), model.structByKey(QStringLiteral("cc")));

    model.setStructItemValue(QStringLiteral("curPreset.gain"), 300);
    // A one-byte field keeps the low eight bits, so 300 reads back as 44.
    EXPECT_EQ(model.getStructItemValue(QStringLiteral("curPreset.gain"))->toLongLong(), 300 & 0xFF);
    // Set first so that the write of 9 to the whole struct can be seen to leave the second byte
    // alone.
    intAt(QStringLiteral("curBluetooth.eq"))->setValue(4);
    model.setStructItemValue(QStringLiteral("curBluetooth"), 9); // a struct takes the value as its first byte
    EXPECT_EQ(intAt(QStringLiteral("curBluetooth.volume"))->value(), 9);
    EXPECT_EQ(intAt(QStringLiteral("curBluetooth.eq"))->value(), 4);
    // "link" is an array and has no single number to return, so the result is empty and the path
    // is logged. Writing to a character array is likewise only logged.
    EXPECT_FALSE(model.getStructItemValue(QStringLiteral("curPreset.link")).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("**** getStructItemValue *** unknow NamedStruct")));
    model.setStructItemValue(QStringLiteral("irnames.0.name"), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("****** setStructItemValue unknow irnames.0.name CharArrayField")));
}

TEST_F(StructPathFixture, aBurstOfOneControllerUpdatesItsFieldOnceToTheNewestValue) {
    model.onControlChange(20, 5);
    vt.advanceBy(3);
    model.onControlChange(20, 6);
    vt.advanceBy(3);
    model.onControlChange(20, 7);
    // Six milliseconds after the first message nothing is written yet: the values 5, 6 and 7 share
    // one pending entry and the last one wins.
    EXPECT_EQ(intAt(QStringLiteral("curPreset.gain"))->value(), 0);
    vt.advanceBy(20);
    EXPECT_EQ(intAt(QStringLiteral("curPreset.gain"))->value(), 7);
    // Three messages give one event, so listeners do not redraw for the values in between.
    EXPECT_EQ(count(QStringLiteral("effectParamChanged")), 1);
    EXPECT_EQ(posted.back().data.value(QStringLiteral("key")).toString(), QStringLiteral("gain"));
    EXPECT_EQ(registry.record(QStringLiteral("amp.main._property_.gain"))->value.toLongLong(), 7);
    EXPECT_EQ(model.pendingControlChangeCount(), 0);
}

TEST_F(StructPathFixture, switchPropertiesShowOnAndOffByTheirParams) {
    // The two records differ in their params. "on0_off1" makes 0 read as "on", while the record
    // without params reads 0 as "off". The row with 5 shows that a value other than 0 counts like
    // 1.
    auto *sw = registry.record(QStringLiteral("amp.main._property_._switch_"));
    auto *plain = registry.record(QStringLiteral("tmp.amp._property_.switch"));
    const struct {
        int field;
        const char *inverted;
        const char *plainText;
    } cases[] = {{0, "on", "off"}, {1, "off", "on"}, {5, "off", "on"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        intAt(QStringLiteral("curPreset.ampOn"))->setValue(c.field);
        intAt(QStringLiteral("tmpPreset.ampOn"))->setValue(c.field);
        // The text is worked out from the field's present value, so this call has to follow both
        // writes.
        model.applyProperty(*sw);
        model.applyProperty(*plain);
        EXPECT_EQ(sw->value.toString(), QString::fromLatin1(c.inverted));
        EXPECT_EQ(plain->value.toString(), QString::fromLatin1(c.plainText));
    }
    // A switch controller posts effectTypeChanged with the record's key.
    model.onControlChange(21, 1);
    // Eight milliseconds are enough for a single queued change to be applied.
    vt.advanceBy(8);
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 1);
    EXPECT_EQ(posted.back().data.value(QStringLiteral("key")).toString(), QStringLiteral("_switch_"));
    EXPECT_EQ(sw->value.toString(), QStringLiteral("off"));
}

TEST_F(StructPathFixture, selectorChangeCopiesTheChosenGroup) {
    // Group 1 gets tone 44 and presence 55, values that can reach curAmp only by the copy.
    model.structByPath(QStringLiteral("ampGroups.1"))->fromBytes(bytes({44, 55}));
    model.onControlChange(22, 1); // ampType -> group 1
    vt.advanceBy(8);
    EXPECT_EQ(intAt(QStringLiteral("curPreset.ampType"))->value(), 1);
    // The property's params name the source array and the target. Value 1 picks "ampGroups.1", and
    // its two bytes land in curAmp.
    EXPECT_EQ(intAt(QStringLiteral("curAmp.tone"))->value(), 44);
    EXPECT_EQ(intAt(QStringLiteral("curAmp.presence"))->value(), 55);
    // This record reads curAmp.tone, so it shows 44 only if the records are refreshed after the
    // copy.
    EXPECT_EQ(registry.record(QStringLiteral("amp.main.1.tone"))->value.toLongLong(), 44);
    EXPECT_GE(count(QStringLiteral("midiCCDataChanged")), 1);
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("onStructChangeGroup  1, curPreset.ampType, ampGroups, curAmp")));
}

TEST_F(StructPathFixture, groupParametersWithoutANormalisationEntryStillReachTheStruct) {
    // The tone record sits under group "1", so it counts as shown only while the selector holds 1.
    intAt(QStringLiteral("curPreset.ampType"))->setValue(1);
    model.onControlChange(24, 77); // ampTone, a parameter of group 1
    vt.advanceBy(8);
    EXPECT_EQ(intAt(QStringLiteral("curAmp.tone"))->value(), 77);
    EXPECT_EQ(count(QStringLiteral("effectParamChanged")), 1);
    EXPECT_EQ(posted.back().data.value(QStringLiteral("key")).toString(), QStringLiteral("tone"));
    // The selector on another group: the change belongs to no shown record.
    intAt(QStringLiteral("curPreset.ampType"))->setValue(0);
    model.onControlChange(24, 12);
    vt.advanceBy(8);
    // With the selector on 0 the value 12 is not written and tone keeps 77. An event is still
    // posted, but without a key, as the last one had the key "tone".
    EXPECT_EQ(intAt(QStringLiteral("curAmp.tone"))->value(), 77);
    EXPECT_EQ(posted.back().data.value(QStringLiteral("key")).toString(), QString());
}

TEST_F(StructPathFixture, programChangeLoadsTheStoredPresetAndItsLink) {
    // In preset order: ampOn 1, ampType 0, gain 33, link 9, 8, 7.
    model.structByPath(QStringLiteral("preset.2"))->fromBytes(bytes({1, 0, 33, 9, 8, 7}));
    model.onProgramChange(2);
    EXPECT_EQ(intAt(QStringLiteral("curState.preset"))->value(), 2);
    EXPECT_EQ(intAt(QStringLiteral("curPreset.gain"))->value(), 33);
    // The link struct takes the second and third link bytes, 8 and 7; the first one, 9, is not
    // part of its data.
    EXPECT_EQ(intAt(QStringLiteral("link.data.0"))->value(), 8);
    EXPECT_EQ(intAt(QStringLiteral("link.data.1"))->value(), 7);
    EXPECT_EQ(registry.record(QStringLiteral("amp.main._property_.gain"))->value.toLongLong(), 33);
    EXPECT_GE(count(QStringLiteral("midiCCDataChanged")), 1);
    // This event comes last, after the structs and records hold the new preset, so a listener that
    // reads them on it sees the loaded values.
    EXPECT_EQ(posted.back().event, QStringLiteral("midiCCDataChanged"));
    EXPECT_TRUE(log.contains(QStringLiteral("onProgramChange 2")));
}

TEST(StructPathModel, programChangeWithoutAPresetFieldChangesNothing) {
    PropertyRegistry registry;
    StructPathModel model(&registry);
    // A state struct without a "preset" field leaves the model nowhere to store the program
    // number, and the call then posts no event.
    auto state = std::make_unique<NamedStruct>();
    state->addChild(QStringLiteral("other"), std::make_unique<Uint8Field>(4));
    model.setNamedStruct(QStringLiteral("curState"), std::move(state));
    int events = 0;
    // The address of the counter doubles as the listener's identity, which is what removal needs.
    model.addStructListener(&events, [&](const QString &, const StructChangeEvent &) { ++events; });
    model.onProgramChange(3);
    EXPECT_EQ(events, 0);
    model.removeStructListener(&events);
    model.post(QStringLiteral("midiCCDataChanged"));
    EXPECT_EQ(events, 0);
}

TEST_F(StructPathFixture, temporaryPresetLoadsFromTheCurrentPresetOrAUserSlot) {
    intAt(QStringLiteral("curPreset.gain"))->setValue(61);
    model.structByPath(QStringLiteral("flashPonit.pstUser.3"))->fromBytes(bytes({0, 0, 12, 0, 0, 0}));
    // The user slots are 0 to 15 and 127 stands for the current preset. 16 is the first index past
    // the slots, and 126 lies just below the special value; these leave the temporary preset as it
    // was.
    for (int ignored : {16, 126, -1}) {
        device.loadTmpPreset(ignored);
        EXPECT_EQ(intAt(QStringLiteral("tmpPreset.gain"))->value(), 0);
    }
    device.loadTmpPreset(127);
    EXPECT_EQ(intAt(QStringLiteral("tmpPreset.gain"))->value(), 61);
    EXPECT_EQ(registry.record(QStringLiteral("tmp.amp._property_.gain"))->value.toLongLong(), 61);
    // Slot 3 holds gain 12 at its third byte, which replaces the 61 taken from the current preset.
    device.loadTmpPreset(3);
    EXPECT_EQ(intAt(QStringLiteral("tmpPreset.gain"))->value(), 12);
    EXPECT_EQ(device.lastLoadedIndex(), 3);
}

TEST_F(StructPathFixture, batchesTakeSnapshotsOnlyWhenTheOutermostEnds) {
    bool autoSendFired = false;
    // Due after 50 ms. The batch has to stop it, which is checked by moving time on by 100 ms.
    device.setAutoSendTimer(zyvo::engine::timers().singleShot(50, [&] { autoSendFired = true; }));
    device.markChangePending();
    device.beginBatchUpdate();
    device.beginBatchUpdate();
    intAt(QStringLiteral("tmpPreset.gain"))->setValue(5);
    // The depth goes from 2 to 1, so the outer batch is still open and no snapshot is taken.
    device.endBatchUpdate();
    EXPECT_FALSE(device.tmpPresetSnapshot().has_value());
    device.endBatchUpdate();
    ASSERT_TRUE(device.tmpPresetSnapshot().has_value());
    // Offset 2 is the gain, after ampOn and ampType.
    EXPECT_EQ(std::uint8_t(device.tmpPresetSnapshot()->at(2)), 5);
    EXPECT_TRUE(device.curPresetSnapshot().has_value());
    EXPECT_FALSE(device.pendingChangeStamp().has_value());
    vt.advanceBy(100);
    EXPECT_FALSE(autoSendFired);
    EXPECT_EQ(device.batchDepth(), 0);
    // The depth stays at 0 for an end without a begin, so a later batch still counts correctly.
    device.endBatchUpdate(); // at depth 0 it still snapshots
    EXPECT_EQ(device.batchDepth(), 0);
    EXPECT_GE(device.tickCount(), 1); // the 200 ms tick runs
}

TEST_F(StructPathFixture, controller127With127ReloadsThroughTheDeviceModel) {
    int reads = 0;
    device.setUserSlotReader([&]() -> QCoro::Task<bool> {
        ++reads;
        co_return true;
    });
    model.onControlChange(127, 127);
    // The pair 127/127 is taken out of the normal path: nothing is queued, and the slot reader
    // runs once instead.
    EXPECT_EQ(model.pendingControlChangeCount(), 0);
    vt.advanceBy(1);
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(device.presetsLoaded());
}

TEST(StructPathModel, controller127With127WithoutADeviceModelIsAnOrdinaryControlChange) {
    ScopedVirtualTime vt;
    PropertyRegistry registry;
    StructPathModel model(&registry);
    // 128 entries give each controller from 0 to 127 a place in the map, so 127 is an ordinary one
    // here.
    model.setNamedStruct(QStringLiteral("cc"), buildSchemaArray(kob90rSchemaTable(), QStringLiteral("Uint8"), 128));
    model.onControlChange(127, 127);
    // With no device model to do the reload, the same pair is queued and leaves the queue after
    // the usual delay.
    EXPECT_EQ(model.pendingControlChangeCount(), 1);
    vt.advanceBy(8);
    EXPECT_EQ(model.pendingControlChangeCount(), 0);
}

TEST_F(StructPathFixture, specialControllersRunTheirReadsAndPostWhenTheySucceed) {
    FakeRequests requests(&model);
    model.setRequests(&requests);
    model.onControlChange(127, 1); // read preset 1, then act as a program change
    vt.advanceBy(1);
    EXPECT_EQ(requests.calls, QStringList{QStringLiteral("getPresetV2_1")});
    EXPECT_EQ(intAt(QStringLiteral("curState.preset"))->value(), 1);
    // The 99 comes from the fake's read, so the read must finish before the program change copies
    // preset 1 into the current one. In the other order the gain would be 0.
    EXPECT_EQ(intAt(QStringLiteral("curPreset.gain"))->value(), 99);
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 1);

    model.onControlChange(126, 4);
    vt.advanceBy(1);
    EXPECT_EQ(requests.calls.last(), QStringLiteral("getCrcName_4"));
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 2);

    // 125: the Bluetooth set, then the value goes on as the controller "cc.auxeq" holds (23).
    model.onControlChange(125, 40);
    // One millisecond lets the read finish but is too short for the queue, so the change passed on
    // to controller 23 is still pending in the check below.
    vt.advanceBy(1);
    EXPECT_EQ(requests.calls.last(), QStringLiteral("getBluetoothParams_40"));
    EXPECT_EQ(model.pendingControlChangeCount(), 1);
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 3);

    // A failed read posts nothing, so the count stays at 3. The ten milliseconds also let the
    // queued change for controller 23 run out; no property names "cc.auxeq", so it adds no
    // effectTypeChanged either.
    requests.answer = false;
    model.onControlChange(126, 2);
    vt.advanceBy(10);
    EXPECT_EQ(count(QStringLiteral("effectTypeChanged")), 3);
}
