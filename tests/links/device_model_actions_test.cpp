#include "app/links/device_model_actions.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;

namespace {

struct FirstHost : FirstFamilyActionHost {
    std::optional<int> cabSlot = 4;
    std::optional<int> block = 1;
    codec::PresetRecord343 record;
    bool hasRecord = true;
    std::optional<double> interval;
    bool fw111 = true;
    int mode = 1;
    bool tempoOk = true;
    QStringList calls;

    std::optional<int> findCabinetSlot() override { return cabSlot; }
    std::optional<int> currentBlockNumber() override { return block; }
    codec::PresetRecord343 *currentPresetRecord() override { return hasRecord ? &record : nullptr; }
    void selectBlock(int slot) override { calls << QStringLiteral("cc 64 %1").arg(slot); }
    void sendControlChange(int c, int v) override { calls << QStringLiteral("cc %1 %2").arg(c).arg(v); }
    void refreshPresetEditFlags() override { calls << QStringLiteral("flags"); }
    std::optional<double> addTap(double) override { return interval; }
    bool firmwareAtLeast111() override { return fw111; }
    int tempoMode() override { return mode; }
    QCoro::Task<bool> setTempoRecord(int kind, int value, bool one, bool zero) override {
        calls << QStringLiteral("tempo %1 %2 %3 %4").arg(kind).arg(value).arg(one).arg(zero);
        co_return tempoOk;
    }
    void showTempo(int bpm) override { calls << QStringLiteral("show %1").arg(bpm); }
};

struct SecondHost : SecondFamilyActionHost {
    bool preset = true;
    codec::ByteBlockField block{8};
    bool tempoOk = true;
    QStringList calls;
    int high = -1, low = -1;

    bool hasCurrentPreset() override { return preset; }
    codec::ByteBlockField *firstBlockRecord() override { return &block; }
    std::optional<int> controlDataByte(int i) override { return 30 + i; }
    void sendBlockControlChange(std::optional<int> c, int v) override {
        calls << QStringLiteral("cc %1 %2").arg(c ? *c : -1).arg(v);
    }
    void refreshChainState() override { calls << QStringLiteral("chain"); }
    void setTempoFields(int h, int l) override {
        high = h;
        low = l;
    }
    QCoro::Task<bool> setTempoRequest(int bpm) override {
        calls << QStringLiteral("tempo %1").arg(bpm);
        co_return tempoOk;
    }
    void showTempo(int bpm) override { calls << QStringLiteral("show %1").arg(bpm); }
};

} // namespace

TEST(DeviceModelActions, cabinetParameterSelectsTheCabinetSlotWritesAndSends) {
    FirstHost host;
    setCabParameter(host, 2, 77);
    EXPECT_EQ(host.calls, (QStringList{"cc 64 4", "cc 67 77", "flags"}));
    EXPECT_EQ(host.record.blocks.byteAt(18 * 4 + 2), 77);
    host.calls.clear();
    host.cabSlot.reset(); // no cabinet: the current block
    setCabParameter(host, 0, 5);
    EXPECT_EQ(host.calls.first(), QStringLiteral("cc 64 1"));
    host.calls.clear();
    host.hasRecord = false;
    setCabParameter(host, 0, 5);
    EXPECT_TRUE(host.calls.isEmpty());
    host.hasRecord = true;
    host.cabSlot = 40; // beyond the block area: nothing written or sent
    setCabParameter(host, 0, 5);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST(DeviceModelActions, tapTempoSendsTheRoundedHeldTempo) {
    testkit::ScopedVirtualTime vt;
    FirstHost host;
    auto none = tapTempo(host, 1.0);
    EXPECT_TRUE(host.calls.isEmpty());
    host.interval = 0.5;
    auto t = tapTempo(host, 1.5);
    EXPECT_EQ(host.calls, (QStringList{"tempo 3 120 1 0", "show 120", "flags"}));
    host.calls.clear();
    host.interval = 3.0;
    host.fw111 = false;
    host.mode = 0;
    auto slow = tapTempo(host, 4.5);
    EXPECT_EQ(host.calls.first(), QStringLiteral("tempo 3 40 0 1"));
}

TEST(DeviceModelActions, secondFamilyTempoIsTruncatedAndHeldTo40To240) {
    testkit::ScopedVirtualTime vt;
    for (const auto &[in, out] : {std::pair{250.0, 240}, std::pair{12.7, 40}, std::pair{99.9, 99}}) {
        SCOPED_TRACE(in);
        SecondHost host;
        auto t = setTempo(host, in);
        EXPECT_EQ(host.calls, (QStringList{QStringLiteral("tempo %1").arg(out), QStringLiteral("show %1").arg(out), "chain"}));
        EXPECT_EQ(host.high, out >> 7);
        EXPECT_EQ(host.low, out & 0x7F);
    }
    SecondHost failing;
    failing.tempoOk = false;
    auto t = setTempo(failing, 120);
    EXPECT_EQ(failing.calls, (QStringList{"tempo 120", "show 120"}));
    SecondHost empty;
    empty.preset = false;
    auto e = setTempo(empty, 120);
    EXPECT_TRUE(empty.calls.isEmpty());
}

TEST(DeviceModelActions, sliderAndSelectorWriteTheBlockAndSend) {
    SecondHost host;
    EXPECT_EQ(setBlockByteFromSlider(host, 0.456, 3, host.block, 21), std::optional<int>(46));
    EXPECT_EQ(host.block.byteAt(3), 46);
    EXPECT_EQ(host.calls, (QStringList{"chain", "cc 21 46"}));
    EXPECT_EQ(setBlockByteFromSlider(host, 0.5, 8, host.block, 21), std::nullopt);
    host.calls.clear();
    setBlockSelector(host, 3);
    EXPECT_EQ(host.calls, (QStringList{"cc 32 3", "chain"}));
    EXPECT_EQ(host.block.byteAt(2), 3);
}
