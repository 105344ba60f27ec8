#include "app/codec/byte_utils.h"
#include "app/control/stomp_controller.h"
#include "tests/control/control_fixture.h"
#include "tests/support/virtual_device/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using Kind = zyvo::testkit::VirtualRequest::Kind;

namespace {

struct StompEntryFixture {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    testkit::VirtualVk5a device;
    StompController c;
    QStringList toasts;
    StompEntryFixture() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<StompSelection>());
        c.selection()->presetNumber.setValue(4);
        c.applyDevicePresetGroup(devicePresetGroupFromScenes(4, {device.presets[4][0], device.presets[4][1], device.presets[4][2]}));
        c.tempoMode = 0;
        c.showToastText = [this](const QString &t) { toasts << t; };
    }
    std::optional<bool> run(QCoro::Task<bool> task) {
        std::optional<bool> out;
        auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(10000);
        return out;
    }
};

} // namespace

TEST(StompNameAndTempo, aTempoEntryIsClampedAndSentWithTheTempoMode) {
    StompEntryFixture f;
    EXPECT_EQ(f.run(f.c.submitTempoField("300")), true);
    const auto writes = f.device.requestsOf(Kind::framed, 3);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].dir, 1);
    EXPECT_EQ(writes[0].payload, QByteArray::fromHex("017000")); // 240 = 1 * 128 + 112, mode 0
    EXPECT_EQ(f.c.tempoText.text(), "240");
    for (const auto &place : f.c.currentGroup()->places) EXPECT_EQ(place->tempoLow.value(), 112);
    EXPECT_EQ(f.device.tempo(f.device.presetNumber), 240); // the device's edit buffer took it
}

TEST(StompNameAndTempo, anEmptyTempoEntryToastsInTheTextTablesLanguage) {
    StompEntryFixture f;
    const QString old = f.c.tempoText.text();
    f.c.chineseTexts = [] { return true; };
    EXPECT_EQ(f.run(f.c.submitTempoField(" ")), false);
    f.c.chineseTexts = [] { return false; };
    EXPECT_EQ(f.run(f.c.submitTempoField("")), false);
    EXPECT_EQ(f.toasts, (QStringList{QString::fromUtf8("输入不能为空!"), "Failed! No content!"}));
    EXPECT_EQ(f.c.tempoText.text(), old);
    EXPECT_TRUE(f.device.requestsOf(Kind::framed, 3).isEmpty());
}

TEST(StompNameAndTempo, aNameTheDeviceDoesNotConfirmIsPutBack) {
    StompEntryFixture f;
    const QString old = f.c.presetNameText.text();
    EXPECT_EQ(f.run(f.c.submitPresetNameAlt("Lead")), false);
    const auto requests = f.device.requestsOf(Kind::framed, 18);
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests[0].payload, QByteArray(1, '\x04') + QByteArray("Lead").leftJustified(16, '\0'));
    EXPECT_EQ(f.c.presetNameText.text(), old);
    EXPECT_EQ(codec::bytesToText(f.c.currentPreset()->name.data()), old);
}
