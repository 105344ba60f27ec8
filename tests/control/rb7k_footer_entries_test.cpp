// The second family's footer entries against the virtual ZRB-7K: the tempo entry (clamped, unchanged sends
// nothing, empty restores), the preset name entry (24 codes, empty restores in the app's language) and the preset
// button's selection dialog.
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_footer_entries.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/unstarted_controller.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using virtual_devices::VirtualRequest;

namespace {

// The controller is built on the link, and state keeps a raw pointer to the controller's commands,
// so the members are declared in that order and destroyed in reverse. The callbacks capture this,
// so a rig has to stay where it was built.
struct FooterRig {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualRb7k device;
    std::shared_ptr<Rb7kController> controller;
    Rb7kFooterState state;
    QStringList toasts;
    int loadings = 0, closes = 0, refreshes = 0;
    QString language = "en";
    FooterRig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        // The number 7 is used three times and has to agree: the preset selected on the device,
        // state.currentNumber, and the group applied to the controller. The tests then check the
        // device's preset 7 against the controller's current one.
        device.selectPreset(7); // the page shows the device's current preset
        controller = newRb7kController(testkit::unstartedOptions<Rb7kControllerOptions>(link));
        state.controller = &controller->commands();
        state.currentNumber = 7;
        controller->commands().applyChainPresetGroup(chainPresetGroupFromBytes(7, device.presets[7][0]));
        state.showToast = [this](const QString &t) { toasts << t; };
        state.showLoading = [this] { ++loadings; };
        state.closeLoading = [this] { ++closes; };
        state.refreshEditState = [this] { ++refreshes; };
        // The language is read at the time of the call, so a test can change rig.language after
        // construction and still get the matching message.
        state.languageKey = [this] { return language; };
    }
    // A destructor's body runs before any member is destroyed, so the device is detached while
    // transport, link and controller all still exist.
    ~FooterRig() { device.detach(); }
    void run(QCoro::Task<void> task) { EXPECT_TRUE(testkit::awaitDone(task)); }
    // Framed command 3 carries the tempo; counting it shows whether a commit reached the device.
    int tempoWrites() const { return int(device.requestsOf(VirtualRequest::Kind::framed, 3).size()); }
};

} // namespace

TEST(Rb7kFooter, theTempoEntryIsClampedAndSentOnlyWhenItChanges) {
    struct Case {
        QString entry;
        int tempo;
    };
    // The four entries cover a value above the range (300 becomes 240), one below it (12 becomes
    // 40), text that is no number (also 40) and a number with spaces around it, which are ignored.
    for (const Case &c : {Case{"300", 240}, Case{"12", 40}, Case{"abc", 40}, Case{" 120 ", 120}}) {
        // Each case needs a fresh rig. "12" and "abc" both end at 40, so on a shared rig the
        // second would count as unchanged and its loading veil would not open.
        FooterRig rig;
        rig.device.clearRequests();
        rig.state.tempoText = c.entry;
        rig.run(commitTempoEntry(rig.state));
        // The field itself is rewritten with the accepted number, so someone who typed 300 sees
        // 240 afterwards.
        EXPECT_EQ(rig.state.tempoText, QString::number(c.tempo)) << c.entry.toStdString();
        EXPECT_EQ(rig.device.tempo(7), c.tempo) << "the device took it";
        EXPECT_EQ(rb7kRecordTempo(*rig.controller->currentChainPreset()), c.tempo);
        EXPECT_EQ(rig.loadings, 1);
        EXPECT_EQ(rig.closes, 1);
    }
    FooterRig rig;
    // The entry is taken from the controller's own record, so it is equal by construction. The
    // commit then refreshes the page once but opens no loading veil, since there is no answer to
    // wait for.
    const int current = rb7kRecordTempo(*rig.controller->currentChainPreset());
    rig.device.clearRequests();
    rig.state.tempoText = QString::number(current);
    rig.run(commitTempoEntry(rig.state));
    EXPECT_EQ(rig.tempoWrites(), 0) << "the current tempo again sends nothing";
    EXPECT_EQ(rig.refreshes, 1);
    EXPECT_EQ(rig.loadings, 0);
}

TEST(Rb7kFooter, emptyEntriesNeverReachTheDeviceAndShowTheStoredValuesAgain) {
    struct Case {
        QString language, message;
    };
    for (const Case &c : {Case{"en", "This field cannot be empty."}, Case{"zh", QString::fromUtf8("输入不能为空!")},
                          Case{"zh_Hant", QString::fromUtf8("失敗！ 內容為空")}}) {
        FooterRig rig;
        rig.language = c.language;
        rig.device.clearRequests();
        const int tempo = rb7kRecordTempo(*rig.controller->currentChainPreset());
        // Blanks alone count as empty. For the tempo this matters because other text that is no
        // number is turned into 40 and sent, while an empty entry has to put the old value back.
        rig.state.tempoText = "   ";
        rig.run(commitTempoEntry(rig.state));
        EXPECT_EQ(rig.state.tempoText, QString::number(tempo));
        rig.state.nameText = "  ";
        rig.run(commitPresetNameEntry(rig.state));
        EXPECT_EQ(rig.state.nameText, rig.device.presetName(7));
        // Two messages are expected, one from the tempo entry and one from the name entry, both in
        // the language set for this case.
        EXPECT_EQ(rig.toasts, (QStringList{c.message, c.message}));
        EXPECT_TRUE(rig.device.requests().isEmpty());
    }
}

TEST(Rb7kFooter, aFourteenCharacterNameGoesOutAsFourteenCodesAndTenZeros) {
    FooterRig rig;
    rig.device.clearRequests();
    // Fourteen characters leave part of the 24-byte name field unused, so the test can see how the
    // rest is padded.
    rig.state.nameText = "Clean Rhythm 2";
    ASSERT_EQ(rig.state.nameText.size(), 14);
    rig.run(commitPresetNameEntry(rig.state));
    const auto sent = rig.device.requestsOf(VirtualRequest::Kind::framed, 18);
    ASSERT_EQ(sent.size(), 1);
    // The payload is 25 bytes long: one byte for preset number 7, 14 for the text and 10 zeros.
    // The controller's own copy of the name is padded to 24 bytes in the same way.
    EXPECT_EQ(sent.front().payload, QByteArray(1, char(7)) + QByteArray("Clean Rhythm 2") + QByteArray(10, '\0'));
    EXPECT_EQ(rig.device.presetName(7), "Clean Rhythm 2");
    EXPECT_EQ(rig.controller->currentChainPreset()->name.data(), QByteArray("Clean Rhythm 2") + QByteArray(10, '\0'));
    EXPECT_EQ(rig.refreshes, 1);
    EXPECT_EQ(rig.closes, 1);

    rig.device.clearRequests();
    // The first commit updated the controller's preset, so the text now equals the stored name and
    // no request is made.
    rig.run(commitPresetNameEntry(rig.state)); // the same name again: nothing
    EXPECT_TRUE(rig.device.requests().isEmpty());
}

TEST(Rb7kFooter, thePresetButtonSelectsOnlyAnIntegerResult) {
    FooterRig rig;
    QVariant answer;
    int shown = 0;
    rig.state.showPresetSelectDialog = [&]() -> QCoro::Task<QVariant> {
        ++shown;
        co_return answer;
    };
    rig.run(openPresetSelectList(rig.state)); // closed without a choice
    // A second of virtual time gives a delayed selection the chance to run, so an empty number
    // afterwards is not just a check made too early. The rig applied preset 7's data without
    // selecting it, which is why presetNumber() starts out empty.
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.controller->presetNumber(), std::nullopt);
    answer = 12;
    rig.run(openPresetSelectList(rig.state));
    rig.vt.advanceBy(1000);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(rig.controller->presetNumber(), std::optional<int>(12));
}

TEST(Rb7kFooter, aRenamedPresetShowsItsNewNameInThePresetList) {
    FooterRig rig;
    // The list holds its own copy of every stored preset, as the device read fills it.
    while (rig.controller->presetList().size() < 10) testkit::Rb7kStateSeam::appendStoredPreset(*rig.controller, nullptr);
    // The list is first padded with null entries up to ten, because a slot has to exist before it
    // can be set. Each one then gets a group built from the device's bytes, separate from the
    // controller's current preset.
    for (int n = 0; n < 10; ++n) testkit::Rb7kStateSeam::setStoredPreset(*rig.controller, n, chainPresetGroupFromBytes(n, rig.device.presets[n][0]));
    rig.state.nameText = "Lead Boost";
    rig.run(commitPresetNameEntry(rig.state));
    // Both the list entry and its place are checked first, as the next line goes through both
    // pointers.
    ASSERT_TRUE(rig.controller->presetList()[7] && rig.controller->presetList()[7]->place);
    EXPECT_EQ(codec::bytesToText(rig.controller->presetList()[7]->place->name.data()), "Lead Boost");
    // The neighbouring preset has to keep its name, which shows that the rename went to one index
    // and not to the whole list.
    EXPECT_NE(codec::bytesToText(rig.controller->presetList()[6]->place->name.data()), "Lead Boost");
    EXPECT_EQ(rig.device.presetName(7), "Lead Boost");
}

TEST(Rb7kFooter, aNameTheDeviceRefusesChangesNoPresetAndTheFieldShowsTheKeptName) {
    FooterRig rig;
    while (rig.controller->presetList().size() < 10) testkit::Rb7kStateSeam::appendStoredPreset(*rig.controller, nullptr);
    // Only slot 7 is filled; the others stay null, so a failed rename has to cope with a list that
    // is partly empty.
    testkit::Rb7kStateSeam::setStoredPreset(*rig.controller, 7, chainPresetGroupFromBytes(7, rig.device.presets[7][0]));
    const QString kept = rig.device.presetName(7);
    // The answer never comes: whatever the device did, it did not say it took the name.
    rig.device.dropReplies(virtual_devices::RequestMatch{18, 1}, -1);
    rig.state.nameText = "Never Taken";
    // A QCoro task starts running when it is called, so the write is already under way here. The
    // minute of virtual time that follows lets the waiting for an answer run out before run()
    // collects the finished task.
    auto task = commitPresetNameEntry(rig.state);
    rig.vt.advanceBy(60000);
    rig.run(std::move(task));
    // The old name has to survive in three places: the text field, the controller's current preset
    // and the copy in the preset list. A change made before the answer arrived would show in one
    // of them.
    EXPECT_EQ(rig.state.nameText, kept);
    EXPECT_EQ(codec::bytesToText(rig.controller->currentChainPreset()->name.data()), kept);
    EXPECT_EQ(codec::bytesToText(rig.controller->presetList()[7]->place->name.data()), kept);
}

TEST(Rb7kFooter, theEntriesKeepWhatIsTypedUntilTheDevicesAnswerChangesTheText) {
    FooterRig rig;
    auto &commands = rig.controller->commands();
    // There are two texts: presetNameText() follows the preset, while presetNameEntry() is what
    // the user edits. They start equal, and the entry is overwritten only when the preset's name
    // text changes.
    const QString shown = rig.controller->presetNameText().text();
    EXPECT_EQ(commands.presetNameEntry().text(), shown);
    commands.presetNameEntry().setText("Half typ");
    commands.refreshChainState(); // anything else the device reports leaves the typing alone
    EXPECT_EQ(commands.presetNameEntry().text(), "Half typ");
    EXPECT_EQ(rig.controller->presetNameText().text(), shown) << "the model holds the device's name only";
    // Applying preset 3 brings in another name, so the half-typed text is replaced by it. The
    // refresh above left the name as it was and so did not touch the entry.
    commands.applyChainPresetGroup(chainPresetGroupFromBytes(3, rig.device.presets[3][0]));
    EXPECT_EQ(commands.presetNameEntry().text(), rig.device.presetName(3));
}
