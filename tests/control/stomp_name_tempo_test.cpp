/*
 * Submits preset names and tempos to a StompController and checks the bytes that reach a virtual
 * device, the controller's shown texts and preset data, and the toasts. The fixture joins
 * controller, link, recording transport and device, then makes preset 4 current with tempo mode 0.
 * Commands are coroutines, so a test starts one and moves virtual time forward until a reply or a
 * timeout has been handled. The rule behind the name and tempo tests is that the screen follows
 * the device, not the typing. One test uses the same wiring for an Rb7kController and its preset
 * reload.
 */
#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

// A ZVK-5A that takes the name request and never answers it (a lost reply, a busy device).
class SilentNameVk5a : public virtual_devices::VirtualVk5a {
public:
    SilentNameVk5a() {
        // An empty optional means no reply goes back. The request is still recorded, so a test can
        // read its payload through requestsOf.
        onFramed(18, 1, [](const virtual_devices::VirtualRequest &) -> std::optional<QByteArray> { return std::nullopt; });
    }
};

// The device type is a parameter so that a test can swap in a device with its own reply handlers
// while the wiring stays the same.
template <typename Device = virtual_devices::VirtualVk5a>
struct StompEntryFixtureT {
    // Members are built in this order and destroyed in reverse, so virtual time exists before the
    // queue, link and controller and outlives them.
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    Device device;
    StompController c;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QStringList &toasts = ui.toasts;
    StompEntryFixtureT() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<StompSelection>());
        testkit::StompStateSeam::setSelectedPreset(c, 4);
        c.applyDevicePresetGroup(devicePresetGroupFromScenes(4, {device.presets[4][0], device.presets[4][1], device.presets[4][2]}));
        // A tempo is refused while the mode is unknown, so the fixture sets one. Mode 0 becomes
        // the last payload byte of a tempo write.
        testkit::StompStateSeam::setTempoMode(c, 0);
    }
    // An empty result means the task had not finished after 10 seconds of virtual time, which
    // keeps a hang apart from a plain false.
    std::optional<bool> run(QCoro::Task<bool> task) {
        std::optional<bool> out;
        // The lambda captures nothing: captures would live in the lambda object, while parameters
        // are kept in the coroutine's own frame across suspensions.
        auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        vt.advanceBy(10000);
        return out;
    }
};
using StompEntryFixture = StompEntryFixtureT<>;

} // namespace

TEST(StompNameAndTempo, aTempoEntryIsClampedAndSentWithTheTempoMode) {
    StompEntryFixture f;
    EXPECT_EQ(f.run(f.c.commands().submitTempoField("300")), true);
    const auto writes = f.device.requestsOf(Kind::framed, 3);
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].dir, 1);
    EXPECT_EQ(writes[0].payload, QByteArray::fromHex("017000")); // 240 = 1 * 128 + 112, mode 0
    EXPECT_EQ(f.c.tempoText().text(), "240");
    // Each scene copy holds the low part of the tempo: 240 - 128 = 112, the 0x70 in the payload.
    for (const auto &place : f.c.currentGroup()->places) EXPECT_EQ(place->tempoLow.value(), 112);
    EXPECT_EQ(f.device.tempo(f.device.presetNumber), 240); // the device's edit buffer took it
}

TEST(StompNameAndTempo, anEmptyTempoEntryToastsInTheTextTablesLanguage) {
    StompEntryFixture f;
    const QString old = f.c.tempoText().text();
    f.c.setChineseTexts([] { return true; });
    // A single space counts as empty, just like the empty string below. Both fail before anything
    // is sent.
    EXPECT_EQ(f.run(f.c.commands().submitTempoField(" ")), false);
    f.c.setChineseTexts([] { return false; });
    EXPECT_EQ(f.run(f.c.commands().submitTempoField("")), false);
    EXPECT_EQ(f.toasts, (QStringList{QString::fromUtf8("输入不能为空!"), "Failed! No content!"}));
    EXPECT_EQ(f.c.tempoText().text(), old);
    EXPECT_TRUE(f.device.requestsOf(Kind::framed, 3).isEmpty());
}

TEST(StompNameAndTempo, aNameTheDeviceDoesNotConfirmIsPutBack) {
    StompEntryFixtureT<SilentNameVk5a> f;
    const QString old = f.c.presetNameText().text();
    EXPECT_EQ(f.run(f.c.commands().submitPresetNameAlt("Lead")), false);
    const auto requests = f.device.requestsOf(Kind::framed, 18);
    ASSERT_FALSE(requests.isEmpty());
    // The payload is the preset number, then the name filled with zero bytes to 16: "Lead" takes 4
    // and 12 zeros follow, 17 bytes in all.
    EXPECT_EQ(requests[0].payload, QByteArray(1, '\x04') + QByteArray("Lead").leftJustified(16, '\0'));
    EXPECT_EQ(f.c.presetNameText().text(), old);
    EXPECT_EQ(codec::bytesToText(f.c.currentPreset()->name.data()), old);
    // The user is told, in words, that the device kept its name.
    EXPECT_EQ(f.toasts, QStringList{QStringLiteral("Rename failed: the device keeps the name \"%1\".").arg(old)});
}

TEST(StompNameAndTempo, whatIsTypedIsShownOnlyOnceTheDeviceHasTakenIt) {
    StompEntryFixtureT<SilentNameVk5a> f;
    const QString oldName = f.c.presetNameText().text();
    const QString oldTempo = f.c.tempoText().text();
    // These stay empty until their task ends. The check after 50 ms tests whether they hold a
    // value, so an early false would fail it just as an early true would.
    std::optional<bool> renamed, retimed;
    auto wrap = [](QCoro::Task<bool> t, std::optional<bool> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
    auto renaming = wrap(f.c.commands().submitPresetNameAlt("Lead"), &renamed);
    auto retiming = wrap(f.c.commands().submitTempoField("180"), &retimed);
    f.vt.advanceBy(50);
    // Both requests are out; neither answer has come.
    EXPECT_FALSE(renamed || retimed);
    EXPECT_EQ(f.c.presetNameText().text(), oldName);
    EXPECT_EQ(codec::bytesToText(f.c.currentPreset()->name.data()), oldName);
    EXPECT_EQ(f.c.tempoText().text(), oldTempo);
    // Long enough for the rename to give up. The tempo still succeeds, so an unanswered rename
    // does not take the other request down with it.
    f.vt.advanceBy(10000);
    EXPECT_EQ(renamed, false);
    EXPECT_EQ(retimed, true);
    EXPECT_EQ(f.c.presetNameText().text(), oldName);
    EXPECT_EQ(f.c.tempoText().text(), "180");
}

TEST(StompNameAndTempo, aConfirmedNameIsStoredOnTheDevice) {
    StompEntryFixture f;
    EXPECT_EQ(f.run(f.c.commands().submitPresetNameAlt("Lead")), true);
    EXPECT_EQ(f.c.presetNameText().text(), "Lead");
    EXPECT_EQ(codec::bytesToText(f.c.currentPreset()->name.data()), "Lead");
    // Read from the device's own storage, so a name changed only in the controller would not pass.
    EXPECT_EQ(f.device.presetName(4), "Lead");
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(Rb7kRefreshes, thePresetGroupIsReadAgainAndApplied) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualRb7k device;
    link.setVidBytes(links::kDefaultIdentifier);
    link.bindTransports(&transport);
    transport.link = &link;
    device.attach(transport);
    Rb7kController c;
    c.setLink(&link);
    // The name is set on the device alone and no group is applied to the controller here, so
    // "Reloaded" can reach the text only through the reload.
    device.setPresetName(0, "Reloaded");
    device.selectPreset(0);
    std::optional<bool> ok;
    auto wrap = [](Rb7kController *ctl, std::optional<bool> *out) -> QCoro::Task<void> {
        auto task = ctl->commands().reloadChainPresetGroup();
        *out = co_await task;
    };
    auto w = wrap(&c, &ok);
    vt.advanceBy(10000);
    EXPECT_EQ(ok, true);
    EXPECT_EQ(c.presetNameText().text(), "Reloaded");
}

TEST(StompNameAndTempo, theTempoModeFollowsTheSettingsTapTargetOnceTheSettingsAreRead) {
    StompEntryFixture f;
    // Takes away the mode 0 that the fixture set, as if the settings had not arrived yet.
    testkit::StompStateSeam::setTempoMode(f.c, std::nullopt);
    // Before the settings are read the scope of a tempo write is unknown: nothing goes to the device.
    EXPECT_EQ(f.run(f.c.commands().submitTempoField("120")), false);
    EXPECT_TRUE(f.device.requestsOf(Kind::framed, 3).isEmpty());

    QByteArray settings(codec::SystemSettingsVk5a::kSize, '\0');
    settings[StompController::kSettingsTempoModeByte] = 2; // TAP: "Global"
    testkit::StompStateSeam::setSystemSettingsBytes(f.c, settings);
    EXPECT_EQ(f.c.settingsTempoMode(), 2);
    EXPECT_EQ(f.run(f.c.commands().submitTempoField("130")), true);
    const auto writes = f.device.requestsOf(Kind::framed, 3);
    // Exactly one write: the refused 120 was dropped, not held back and sent once the mode became
    // known.
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].payload, QByteArray::fromHex("010202")); // 130 = 1 * 128 + 2, mode 2
}
