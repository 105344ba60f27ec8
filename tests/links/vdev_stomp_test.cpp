// The virtual ZVK-5A and ZRB-7K against the real protocol link, send queue and packaged transfers.
#include "app/codec/byte_utils.h"
#include "app/codec/device_records.h"
#include "app/ir/ir_transfers.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links::test;
using virtual_devices::VirtualRequest;

namespace {

// The using lines are needed because the base class depends on the template parameter, and plain
// names are not looked up in such a base. Tests reach device through the bench object, so it needs
// no such line.
template <class Device>
struct StompBench : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::vt;
    using testkit::VirtualDeviceLink<Device>::link;

    template <typename T>
    std::optional<T> run(QCoro::Task<T> task) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 20000 && !out; ++i) vt.advanceBy(10);
        return out;
    }
    // An error and a time-out after 1000 steps of 10 ms both come back as empty bytes, so a test
    // that expects data fails on either.
    QByteArray request(QString name, int command, int dir, links::RequestOptions o = {}) {
        Outcome out;
        auto t = collect(link.sendAndWaitReply(name, command, dir, o), &out);
        for (int i = 0; i < 1000 && !out.done(); ++i) vt.advanceBy(10);
        return out.value ? out.value->value("data").toByteArray() : QByteArray();
    }
    QByteArray packaged(int command, const QByteArray &params) {
        links::TransferOptions o;
        o.params = params;
        return run(links::requestDeviceBytes(link, command, o)).value_or(QByteArray());
    }
};

} // namespace

TEST(VirtualVk5a, answersTheThirdFamilysReadsWithItsRecords) {
    StompBench<virtual_devices::VirtualVk5a> b;
    b.device.selectPreset(53);
    b.device.scene = 1;
    b.device.blockSlot = 6;

    const auto settings = codec::tryUnpack7BitBytes(b.request("getSystemSet", 20, 0));
    ASSERT_TRUE(settings);
    codec::SystemSettingsVk5a s;
    EXPECT_TRUE(s.tryFromBytes(*settings));

    links::RequestOptions noAssembly;
    noAssembly.assembleParts = false;
    codec::MidiParamRecordVk5a ccMap;
    EXPECT_TRUE(ccMap.tryFromBytes(b.request("getMidiPara", 15, 0, noAssembly)));
    // Preset 53 is 0x35, followed by block slot 6, scene 1 and a zero. The order differs from the
    // QT-40's state answer, which starts with the block slot.
    EXPECT_EQ(b.request("getDeviceState", 21, 0), hex("35 06 01 00"));

    // "getAllIRCrcAndName" for slot 60: the slot byte, then the 7-bit packed checksum and name.
    links::RequestOptions four;
    four.payload = QByteArray(1, char(60));
    four.partLayout = 4;
    const QByteArray ir = b.request("getAllIRCrcAndName", 9, 0, four);
    ASSERT_FALSE(ir.isEmpty());
    EXPECT_EQ(quint8(ir[0]), 60);
    const auto record = codec::tryUnpack7BitBytes(ir.mid(1));
    ASSERT_TRUE(record);
    // Four bytes of checksum and 32 of name make 36, checked before the name is cut out at offset
    // 4.
    ASSERT_GE(record->size(), 36);
    EXPECT_EQ(codec::bytesToText(record->mid(4, 32)), "OD S112");

    const auto samples = b.run(ir::readIrSamples(b.link, ir::IrFamily::Stomp, 60, {}));
    ASSERT_TRUE(samples && samples->success);
    EXPECT_EQ(samples->samples, b.device.irSlots[60].samples);

    // Preset 53, scene 2. The names count from one, hence Stomp 54.
    const QByteArray last = b.packaged(11, hex("350002"));
    codec::BlockPresetRecord preset;
    ASSERT_TRUE(preset.tryFromBytes(last));
    EXPECT_EQ(codec::bytesToText(preset.name.data()), "Stomp 54");
    // The preset bytes are 0 although 53 is selected: command 12 reads the edit buffer, here its
    // scene 1.
    EXPECT_EQ(b.packaged(12, hex("000001")), b.device.editBuffer[1]);
    EXPECT_GT(b.request("getBPM", 3, 0).size(), 5);
}

TEST(VirtualVk5a, followsProgramChangesAndTheControlChangesOfItsCcMap) {
    StompBench<virtual_devices::VirtualVk5a> b;
    // 0xc1 is a program change and 0x14 the preset number, 20. The finished bytes go into the
    // queue as an item of their own.
    b.link.queue().enqueueSendItem(links::initSendItem("pc_1_20", {hex("c1 14")}, 1));
    b.vt.advanceBy(20);
    EXPECT_EQ(b.device.presetNumber, 20);
    EXPECT_EQ(b.device.editBuffer, b.device.presets[20]);

    // The scene change has to come first, because a parameter edit lands in the scene that is
    // current when it arrives: byte 9 of scene 2 here.
    b.link.sendControlChangeOnChannel(virtual_devices::VirtualVk5a::kSceneCc, 2, 1, 0);
    b.link.sendControlChangeOnChannel(virtual_devices::VirtualVk5a::kFirstParamCc + 9, 77, 1, 0); // efx byte 3
    b.vt.advanceBy(20);
    EXPECT_EQ(b.device.scene, 2);
    EXPECT_EQ(quint8(b.device.editBuffer[2][9]), 77);
    EXPECT_NE(b.device.presets[20][2], b.device.editBuffer[2]);

    b.device.pressPreset(3);
    // A pick on this device goes out as one program change, not as the QT-40's pair of control
    // changes, and it is in the sent list as soon as pressPreset returns.
    EXPECT_EQ(b.device.sent().last(), hex("c0 03"));
}

TEST(VirtualRb7k, answersTheSecondFamilysReadsWithOneScenePerPreset) {
    StompBench<virtual_devices::VirtualRb7k> b;
    b.device.selectPreset(98);

    codec::SystemSettingsRb7k s;
    const auto settings = codec::tryUnpack7BitBytes(b.request("getSystemSet", 20, 0));
    ASSERT_TRUE(settings);
    EXPECT_TRUE(s.tryFromBytes(*settings));
    EXPECT_EQ(b.request("getDeviceState", 21, 0), hex("00 62 00"));
    codec::DrumState drum;
    EXPECT_TRUE(drum.tryFromBytes(b.request("getDrum", 25, 0)));
    EXPECT_GT(b.request("getBPM", 3, 0).size(), 5);

    const QByteArray current = b.packaged(12, hex("000000"));
    ASSERT_EQ(current.size(), virtual_devices::VirtualRb7k::kRecordSize);
    // The name takes 24 bytes from offset 88 and counts from one, so preset 98 is Rig 99.
    EXPECT_EQ(codec::bytesToText(current.mid(88, 24)), "Rig 99");
    EXPECT_TRUE(b.packaged(11, hex("630000")).isEmpty()); // preset 99 does not exist
    EXPECT_TRUE(b.packaged(11, hex("000001")).isEmpty()); // nor a second scene

    const auto ir = b.run(ir::readIrCrcAndName(b.link, 19));
    ASSERT_TRUE(ir && *ir);
    EXPECT_EQ(codec::bytesToText((*ir)->name.data()), "Factory Cab 20");
    const auto user = b.run(ir::readIrCrcAndName(b.link, 50));
    ASSERT_TRUE(user && *user);
    EXPECT_EQ(codec::bytesToText((*user)->name.data()), "OD S112") << "user IRs from slot 50";
    const auto none = b.run(ir::readIrCrcAndName(b.link, 70));
    // The outer value shows that the task ended; the empty inner one says that slot 70 holds no
    // IR.
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
}

TEST(VirtualDevices, areMadeByTheirModelNames) {
    for (const QString &model : virtual_devices::virtualDeviceModels()) {
        const auto d = virtual_devices::makeVirtualDevice(model);
        ASSERT_TRUE(d) << model.toStdString();
        EXPECT_EQ(d->modelName(), model);
    }
    EXPECT_FALSE(virtual_devices::makeVirtualDevice("QT-41"));
    // A model added to the list fails here until the count is changed as well.
    EXPECT_EQ(virtual_devices::virtualDeviceModels().size(), 3);
}
