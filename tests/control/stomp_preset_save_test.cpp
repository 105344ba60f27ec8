#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_dialogs.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/controls/choice_popup.h"
#include "tests/control/control_fixture.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/language_walk.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "tests/support/fake_transport.h"
#include "tests/support/slot_save_answers.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;
using Kind = zyvo::virtual_devices::VirtualRequest::Kind;

namespace {

// The device-state controller on a virtual ZVK-5A, its stored presets as the device holds them and preset n
// current.
struct StompSaveFixture {
    // Declared first so that it is destroyed last, after the link, device and controller that run
    // on virtual time.
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualVk5a device;
    StompController c;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // References into ui, so ui has to be declared above them.
    QStringList &toasts = ui.toasts;
    QStringList &loading = ui.loadings;
    explicit StompSaveFixture(int current = 4) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        c.setLink(&link);
        c.setSelection(std::make_unique<StompSelection>());
        // Every stored copy is filled from the device, giving the modified check something to
        // compare with and the preset list its names.
        for (int n = 0; n < virtual_devices::VirtualVk5a::kPresetCount; ++n) c.storePreset(n, storedGroup(n));
        device.selectPreset(current);
        testkit::StompStateSeam::setSelectedPreset(c, current);
        // Built from the same device bytes as the stored copy, so the current preset starts out
        // unchanged.
        c.applyDevicePresetGroup(storedGroup(current));
        c.refreshPresetModifiedState();
    }
    DevicePresetGroupPtr storedGroup(int n) const {
        return devicePresetGroupFromScenes(n, {device.presets[n][0], device.presets[n][1], device.presets[n][2]});
    }
    // An edit of scene copy 1 of the current preset (the amp's fourth byte).
    void editScene1() {
        c.currentGroup()->places[1]->amp.setByteAt(3, 77);
        // The flags are brought up to date here, since tests read modified() straight after the
        // edit.
        c.refreshPresetModifiedState();
    }
    // A byte of the amp group of a preset's scene as the device stores it.
    int storedAmpByte(int n, int scene, int index) const {
        // Decodes what the device holds rather than the controller's copy, so a save that never
        // arrived cannot look like a success. The cast keeps the result within 0 to 255.
        codec::BlockPresetRecord r;
        r.fromBytesPadded(device.presets[n][scene], codec::BlockPresetRecord::kSize);
        return quint8(r.amp.byteAt(index));
    }
    // There is one flag per scene copy, and a change in a single scene makes the whole preset
    // count as changed.
    bool modified() const {
        const auto &m = c.presetModified();
        return m.place0 || m.place1 || m.place2;
    }
    // Five seconds of virtual time cover a save that the device answers. Tests with missing
    // replies call runFor themselves with 60 seconds, to leave room for the re-sends.
    std::optional<bool> save(bool showMessage = true) {
        return test::runFor(vt, saveCurrentStompPreset(c.commands(), showMessage), 5000);
    }
};

// Gives the shared DialogLayer a real window to open dialogs in. The layer outlives each test, so
// whatever is set here has to be undone at the end.
struct DialogHost {
    QWidget window;
    DialogHost() {
        window.resize(800, 600);
        controls::DialogLayer::instance().setHost(&window);
        window.show();
    }
    ~DialogHost() {
        // The dialogs are closed and the host pointer cleared while the window still exists. The
        // window member is destroyed only after this body, so the layer is not left pointing at a
        // dead widget.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    static bool isOpen(const QString &tag) {
        return controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, tag);
    }
    // The last entry is taken as the topmost dialog. The result is null when none is open.
    static QWidget *top() {
        const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
        return open.isEmpty() ? nullptr : open.last();
    }
    static controls::ChoiceListView *list() {
        // Null both when no dialog is open and when the top one holds no list, so callers check
        // before using it.
        auto *w = top();
        return w ? w->findChild<controls::ChoiceListView *>() : nullptr;
    }
};

// A task started now and kept running while the test steps virtual time.
struct Started {
    // Shared with the coroutine, which keeps its own reference and can set the flag even if this
    // object is gone. It must stay above wrapper, whose initializer reads it.
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    QCoro::Task<void> wrapper;
    explicit Started(QCoro::Task<void> task) : wrapper(run(std::move(task), done)) {}
    static QCoro::Task<void> run(QCoro::Task<void> t, std::shared_ptr<bool> d) {
        co_await std::move(t);
        *d = true;
    }
};

// A question that answers at once and counts how often it was asked.
SaveQuestion answering(bool answer, int *asked) {
    // asked is a plain pointer, so the counter must outlive the question. The captures belong to
    // the lambda object, but the body reads them without suspending first.
    return [answer, asked]() -> QCoro::Task<bool> {
        ++*asked;
        co_return answer;
    };
}

} // namespace

// ---------------------------------------------------------------- saving in place

TEST(StompPresetSave, theCurrentPresetIsStoredInPlaceSceneBySceneAndNoLongerCountsAsChanged) {
    StompSaveFixture f;
    f.editScene1();
    ASSERT_TRUE(f.modified());
    EXPECT_EQ(f.save(), true);
    const auto writes = f.device.requestsOf(Kind::packagedWrite, kStompStoredPresetCommand);
    QList<QByteArray> headers;
    // A scene may be sent in several packages, so only those at offset 0 are counted, one per
    // scene. The first byte of each header is preset 4 and the third is the scene: 0, 1, 2.
    for (const auto &w : writes)
        if (w.offset == 0) headers << w.params.left(3);
    EXPECT_EQ(headers, (QList<QByteArray>{test::hex("040000"), test::hex("040001"), test::hex("040002")}));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(f.device.presets[4][s], f.c.currentGroup()->places[s]->toBytes()) << s;
    EXPECT_EQ(f.storedAmpByte(4, 1, 3), 77);
    EXPECT_FALSE(f.modified());
    EXPECT_EQ(f.toasts, QStringList{"Preset saved successfully!"});
    // The overlay goes up once and comes down once.
    EXPECT_EQ(f.loading, (QStringList{"show ", "close "}));
}

TEST(StompPresetSave, theSuccessMessageFollowsTheInterfaceLanguageAndCanBeLeftOut) {
    struct Case {
        bool chinese;
        bool showMessage;
        QStringList toasts;
    };
    for (const Case &k : {Case{false, true, {"Preset saved successfully!"}}, Case{true, true, {QString::fromUtf8("预设保存成功！")}},
                          Case{true, false, {}}}) {
        // A fresh fixture for each case keeps the toasts of one from counting in the next. The
        // third case shows that a silent save still returns true.
        StompSaveFixture f;
        f.c.setChineseTexts([&k] { return k.chinese; });
        f.editScene1();
        EXPECT_EQ(f.save(k.showMessage), true);
        EXPECT_EQ(f.toasts, k.toasts) << k.chinese << k.showMessage;
    }
}

TEST(StompPresetSave, aSaveTheDeviceRefusesIsReportedAsFailureAndThePresetStaysChanged) {
    StompSaveFixture f;
    // Must be in place before the save, because a refused save asks the user what to do and waits
    // for the answer.
    testkit::ScriptedSlotSaveAnswers answers; // the user leaves the slot as it is
    f.device.writeProtected.insert(4);
    const QByteArray before = f.device.presets[4][1];
    f.editScene1();
    EXPECT_EQ(f.save(), false);
    EXPECT_EQ(f.device.presets[4][1], before);
    EXPECT_TRUE(f.modified());
    EXPECT_TRUE(f.toasts.isEmpty());
    EXPECT_EQ(f.loading, (QStringList{"show ", "close "})); // the overlay never stays up
    EXPECT_TRUE(f.log.contains("saveCurrentStompPreset: the device did not take preset 4"));
    ASSERT_EQ(answers.asked().size(), 1);
    // Preset 4 is U2B: 4 / 3 gives the second bank and the remainder 1 the letter B. The flags say
    // that this is not a failed restore and that restoring is possible.
    EXPECT_EQ(answers.asked()[0], control::slotSaveFailedText(QStringLiteral("U2B"), false, true));
}

TEST(StompPresetSave, aSaveCutShortStopsAtTheRefusedSceneAndKeepsWhatTheDeviceTook) {
    StompSaveFixture f;
    testkit::ScriptedSlotSaveAnswers answers; // left as it is: the stored copy is read back from the device
    // Only scene copy 1 of preset 4 goes unanswered, so scene 0 is stored first and the save
    // breaks off in the middle of the preset.
    f.device.dropReplies(virtual_devices::RequestMatch{kStompStoredPresetCommand, 1, test::hex("040001")}, -1);
    // The flags are not refreshed here; editScene1 on the next line does it for both edits.
    f.c.currentGroup()->places[0]->amp.setByteAt(3, 66);
    f.editScene1();
    EXPECT_EQ(test::runFor(f.vt, saveCurrentStompPreset(f.c.commands()), 60000), false);
    EXPECT_EQ(f.storedAmpByte(4, 0, 3), 66);
    EXPECT_NE(f.storedAmpByte(4, 1, 3), 77);
    for (const auto &w : f.device.requestsOf(Kind::packagedWrite, kStompStoredPresetCommand))
        EXPECT_NE(quint8(w.params[2]), 2) << "nothing is written after the refused scene";
    const auto &m = f.c.presetModified();
    EXPECT_FALSE(m.place0); // the device holds it now
    EXPECT_TRUE(m.place1);
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(StompPresetSave, aSaveCutShortSaysSoAndTheWayBackLeavesTheSlotWholeOldOrNew) {
    for (const auto choice : {SlotSaveChoice::writeAgain, SlotSaveChoice::restoreOld}) {
        const bool again = choice == SlotSaveChoice::writeAgain;
        SCOPED_TRACE(again ? "write again" : "restore the old preset");
        StompSaveFixture f;
        // A copy of all three scenes, taken before any edit or write, to compare with after a
        // restore.
        const auto before = f.device.presets[4];
        // Scene copy 1's first package goes unanswered through all its re-sends, then the link is well again.
        f.device.dropReplies(virtual_devices::RequestMatch{kStompStoredPresetCommand, 1, test::hex("040001"), 0}, 4);
        f.c.currentGroup()->places[0]->amp.setByteAt(3, 66);
        f.editScene1();
        // Runs while the failed save is waiting for its answer, which makes it the place to look
        // at the state between the failure and the repair.
        testkit::ScriptedSlotSaveAnswers answers([&f, &before, choice](const QString &, bool canRestore) {
            EXPECT_TRUE(canRestore);
            // Meanwhile the editor's stored copy is still the old preset.
            for (int s = 0; s < 3; ++s) EXPECT_EQ(f.c.presetList()[4]->places[s]->toBytes(), before[s]) << s;
            return choice;
        });
        // The save counts as successful only when writing again completes it. A restore leaves a
        // sound slot but still returns false, as the edits were not stored.
        EXPECT_EQ(test::runFor(f.vt, saveCurrentStompPreset(f.c.commands()), 60000), again);
        ASSERT_EQ(answers.asked().size(), 1);
        EXPECT_EQ(answers.asked()[0], slotSaveFailedText(QStringLiteral("U2B"), false, true));
        for (int s = 0; s < 3; ++s) {
            // Scene 0 had already reached the device with the value 66, so a restore has to write
            // that scene back too, not just the one that failed.
            const QByteArray expected = again ? f.c.currentGroup()->places[s]->toBytes() : before[s];
            EXPECT_EQ(f.device.presets[4][s], expected) << s;
            EXPECT_EQ(f.c.presetList()[4]->places[s]->toBytes(), expected) << s;
        }
        EXPECT_EQ(f.modified(), !again) << "unsaved edits stay edits";
    }
}

TEST(StompPresetSave, nothingIsSentWithoutALinkOrAPreset) {
    StompSaveFixture f;
    f.c.setLink(nullptr);
    EXPECT_EQ(f.save(), false);
    StompController empty;
    // A bare controller has neither a link nor a current preset.
    EXPECT_EQ(test::runFor(f.vt, saveCurrentStompPreset(empty.commands()), 1000), false);
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite).isEmpty());
    // The refusal comes before the overlay is shown, so there is nothing to close.
    EXPECT_TRUE(f.loading.isEmpty());
}

// ---------------------------------------------------------------- the preset list

TEST(StompPresetList, labelsNameTheUserAndFactoryBanks) {
    // Banks hold three presets, A to C. Numbers 0 to 26 are U1 to U9 and 27 to 53 are F1 to F9: 30
    // - 27 = 3 gives F2A. A negative number gives an empty label.
    EXPECT_EQ(stompPresetLabel(0), "U1A");
    EXPECT_EQ(stompPresetLabel(4), "U2B");
    EXPECT_EQ(stompPresetLabel(26), "U9C");
    EXPECT_EQ(stompPresetLabel(27), "F1A");
    EXPECT_EQ(stompPresetLabel(53), "F9C");
    EXPECT_EQ(stompPresetLabel(-1), "");
}

TEST(StompPresetList, aFactoryPresetOpensTheListAtOnceAndThePickIsSelectedOnTheDevice) {
    StompSaveFixture f(30);
    DialogHost host;
    f.editScene1();
    // Makes sure there is an unsaved edit, so the missing question below is due to the factory
    // slot and not to an unchanged preset.
    ASSERT_TRUE(f.modified());
    int asked = 0;
    Started opening(openPresetSelectList(f.c.commands(), false, answering(true, &asked)));
    f.vt.advanceBy(1);
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(DialogHost::isOpen(kStompPresetListDialogTag));
    auto *list = DialogHost::list();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->items().size(), virtual_devices::VirtualVk5a::kPresetCount);
    // The list index counts from 0 and the device's default names from 1, so index 30 shows "Stomp
    // 31" and picking 7 loads "Stomp 08".
    EXPECT_EQ(list->items()[0], "U1A  Stomp 01");
    EXPECT_EQ(list->items()[30], "F2A  Stomp 31");
    EXPECT_EQ(list->current(), 30);
    testkit::saveScreenshot(&host.window, QStringLiteral("stomp_preset_list_dialog"));
    emit list->chosen(7);
    // Qt's event queue and virtual time are separate, so both are moved on: first the queued
    // events, then the timers and device replies.
    QCoreApplication::processEvents();
    f.vt.advanceBy(2000);
    EXPECT_TRUE(*opening.done);
    EXPECT_FALSE(DialogHost::isOpen(kStompPresetListDialogTag));
    EXPECT_EQ(f.c.selection()->presetNumber.value(), 7);
    EXPECT_EQ(f.device.presetNumber, 7);
    EXPECT_EQ(f.c.presetNameText().text(), "Stomp 08");
    // The edit was dropped without a write, since the pick only changes the selection.
    EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite).isEmpty());
}

TEST(StompPresetList, aSaveTheDeviceRefusesKeepsTheListClosed) {
    StompSaveFixture f;
    testkit::ScriptedSlotSaveAnswers answers;
    DialogHost host;
    // The answer to the question is yes, but the slot refuses the write, so the opening ends after
    // the failed save.
    f.device.writeProtected.insert(4);
    f.editScene1();
    int asked = 0;
    Started opening(openPresetSelectList(f.c.commands(), false, answering(true, &asked)));
    f.vt.advanceBy(3000);
    EXPECT_TRUE(*opening.done);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(DialogHost::isOpen(kStompPresetListDialogTag));
    // No preset change is sent, so the device and the selection stay on preset 4 with the edit
    // still in the editor.
    EXPECT_TRUE(f.device.requestsOf(Kind::programChange).isEmpty());
    EXPECT_EQ(f.c.selection()->presetNumber.value(), 4);
}

TEST(StompPresetList, aChangedUserPresetIsSavedThenTheListOpens200msLater) {
    StompSaveFixture f;
    DialogHost host;
    f.editScene1();
    int asked = 0;
    Started opening(openPresetSelectList(f.c.commands(), false, answering(true, &asked)));
    f.vt.advanceBy(1);
    ASSERT_EQ(f.toasts, QStringList{"Preset saved successfully!"}); // the device answers at once
    const qint64 savedAt = f.device.requestsOf(Kind::packagedWrite).last().at;
    // Moves to exactly 199 ms after the last write, whatever the clock shows now. With a write at
    // 0 and the clock at 1, the step is 0 + 199 - 1 = 198. One more millisecond then opens the
    // list.
    f.vt.advanceBy(int(savedAt + 199 - engine::timers().now()));
    EXPECT_FALSE(DialogHost::isOpen(kStompPresetListDialogTag));
    f.vt.advanceBy(1);
    ASSERT_TRUE(DialogHost::isOpen(kStompPresetListDialogTag));
    EXPECT_EQ(f.storedAmpByte(4, 1, 3), 77);
    emit DialogHost::list()->chosen(5);
    QCoreApplication::processEvents();
    f.vt.advanceBy(2000);
    EXPECT_TRUE(*opening.done);
    EXPECT_EQ(f.device.presetNumber, 5);
}

TEST(StompPresetList, noSaveIsOfferedForAnUnchangedPresetOrADirectOpeningAndANoOpensWithoutSaving) {
    struct Case {
        bool edit;
        bool direct;
        bool answer;
        int asked;
    };
    // In order: an unchanged preset, a changed one opened directly, and a changed one where the
    // user says no. Only the last is asked, and all three open the list without a write.
    for (const Case &k : {Case{false, false, true, 0}, Case{true, true, true, 0}, Case{true, false, false, 1}}) {
        StompSaveFixture f;
        DialogHost host;
        if (k.edit) f.editScene1();
        int asked = 0;
        Started opening(openPresetSelectList(f.c.commands(), k.direct, answering(k.answer, &asked)));
        f.vt.advanceBy(1);
        EXPECT_EQ(asked, k.asked) << k.edit << k.direct;
        EXPECT_TRUE(DialogHost::isOpen(kStompPresetListDialogTag)) << k.edit << k.direct;
        EXPECT_TRUE(f.device.requestsOf(Kind::packagedWrite).isEmpty());
        // Closing the list without a pick must also end the waiting task, which is checked below
        // through done.
        EXPECT_TRUE(controls::DialogLayer::instance().dismiss(kStompPresetListDialogTag, false, controls::CloseKind::Custom));
        QCoreApplication::processEvents();
        f.vt.advanceBy(10);
        EXPECT_TRUE(*opening.done);
        EXPECT_EQ(f.c.selection()->presetNumber.value(), 4); // dismissed: nothing selected
    }
}

TEST(StompPresetList, theSaveQuestionAsksWithTheFamilyTextsAndItsYesSaves) {
    StompSaveFixture f;
    DialogHost host;
    f.editScene1();
    // No question is passed in, so the built-in dialog opens and has to be answered through its
    // buttons.
    Started opening(openPresetSelectList(f.c.commands()));
    f.vt.advanceBy(1);
    ASSERT_TRUE(DialogHost::isOpen(kUnsavedChangesQuestionTag));
    auto *yes = DialogHost::top()->findChild<QPushButton *>(QStringLiteral("answerYes"));
    auto *no = DialogHost::top()->findChild<QPushButton *>(QStringLiteral("answerNo"));
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->text(), "YES");
    EXPECT_EQ(no->text(), "NO");
    // A box a player notices: wider than a third of the window, with buttons of a finger's height.
    QCoreApplication::processEvents();
    // The window is 800 wide, so a third is about 267 and the limit of 300 lies above it.
    EXPECT_GE(DialogHost::top()->width(), 300);
    EXPECT_GE(yes->height(), 32);
    EXPECT_GE(DialogHost::top()->height(), 120);
    testkit::saveScreenshot(&host.window, QStringLiteral("stomp_save_question"));
    yes->click();
    QCoreApplication::processEvents();
    // The save is answered at once, so these 200 ms are the pause between a finished save and the
    // list.
    f.vt.advanceBy(200);
    EXPECT_FALSE(DialogHost::isOpen(kUnsavedChangesQuestionTag));
    EXPECT_TRUE(DialogHost::isOpen(kStompPresetListDialogTag));
    EXPECT_FALSE(f.modified());
    EXPECT_EQ(f.toasts, QStringList{"Preset saved successfully!"});
    // Closes the list so that the opening task can finish before the test ends.
    controls::DialogLayer::instance().clearAll();
    QCoreApplication::processEvents();
    f.vt.advanceBy(10);
    EXPECT_TRUE(*opening.done);
}

// The failed-save question of every family is said in the app's language, the slot's name in its place.
class SlotSaveTextsInTables : public ::testing::TestWithParam<const char *> {};

TEST_P(SlotSaveTextsInTables, theFailedSaveQuestionIsLookedUpInEveryForm) {
    // Created before the texts are built, so that each lookup below runs in this language and
    // missing keys are collected.
    testkit::LanguageWalk walk(GetParam());
    // Both flags change the wording, so four forms are looked up for each language.
    for (bool restoring : {false, true})
        for (bool canRestore : {false, true}) {
            const QString text = control::slotSaveFailedText(QStringLiteral("U2B"), restoring, canRestore);
            EXPECT_TRUE(text.contains(QStringLiteral("U2B"))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("{0}"))) << text.toStdString();
            // The English wording contains "preset", so finding it here means the lookup fell back
            // to the English text.
            EXPECT_FALSE(text.contains(QStringLiteral("preset"))) << "still English: " << text.toStdString();
        }
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The language string becomes the test name's suffix, so it may hold only letters, digits and
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Languages, SlotSaveTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
