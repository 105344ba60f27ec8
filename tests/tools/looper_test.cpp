// The looper: its display and button rules, the page's life on the three virtual devices, the device's
// looper reports and the looper page as the user sees it.
#include "app/control/qt40/qt40_controller.h"
#include "engine/tasks.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "app/frame/space_key.h"
#include "app/tools/screen_disposal.h"
#include "app/tools/looper_model.h"
#include "app/tools/looper_page.h"
#include "app/tools/looper_poll.h"
#include "app/tools/looper_reports.h"
#include "app/tools/tool_dialogs.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tool_rig.h"

#include <QApplication>
#include <QLabel>
#include <QSlider>

#include <gtest/gtest.h>

using namespace zyvo;
using virtual_devices::VirtualRequest;
using tools::LooperAction;
using tools::LooperButton;
using tools::LooperFamily;
using tools::MainPictures;

namespace {

// The control changes 88/89 that reached the device, as (88 value, 89 value) pairs.
QList<std::pair<int, int>> looperPairs(const virtual_devices::VirtualDevice &device) {
    QList<std::pair<int, int>> out;
    // Stays at the latest 88 value, so an 89 with no new 88 would repeat the field. A first number
    // of -1 in a result means that no 88 came before.
    int field = -1;
    for (const auto &r : device.controlChanges()) {
        if (r.controller == 88) field = r.value;
        else if (r.controller == 89) out << std::pair<int, int>{field, r.value};
    }
    return out;
}

// Collects the whole-record looper writes: framed requests of number 24 with direction 1. Reads of
// the record are left out, so an empty list means that nothing was written, not that nothing was
// asked.
QList<QByteArray> loopWrites(const virtual_devices::VirtualDevice &device) {
    QList<QByteArray> out;
    for (const auto &r : device.requestsOf(VirtualRequest::Kind::framed, 24))
        if (r.dir == 1) out << r.payload;
    return out;
}

// The controller is a member of the derived rig, so it is built after the link it attaches to and
// destroyed before it.
struct Qt40Rig : tools::test::DeviceRig<virtual_devices::VirtualQt40> {
    control::Qt40Controller controller;
    Qt40Rig() { controller.attachToLink(&link); }
};
struct Rb7kRig : tools::test::DeviceRig<virtual_devices::VirtualRb7k> {
    control::Rb7kController controller;
    Rb7kRig() {
        controller.setLink(&link);
        controller.commands().applyChainPresetGroup(control::chainPresetGroupFromBytes(0, device.presets[0][0]));
        // This family takes its controller numbers from a map and not from fixed ones. Presses and
        // level changes send nothing while the map is absent, so the rig sets one up, with values
        // that are easy to tell apart in the log.
        control::CcMap map;
        map.singles["looper"] = 42;
        map.singles["looperField2"] = 43;
        map.singles["looperField4"] = 44;
        map.singles["looperField5"] = 45;
        testkit::Rb7kStateSeam::setCcMap(controller, map);
    }
};
struct StompRig : tools::test::DeviceRig<virtual_devices::VirtualVk5a> {
    control::StompController controller;
    StompRig() { controller.setLink(&link); }
};

// A host for the dialog layer and the family registries the tool dialogs look up.
struct DialogHost {
    QWidget host;
    frame::ServiceRegistry registry;
    // Hooks this host and registry into process-wide places. The slot is kept so that the
    // destructor clears the same one.
    explicit DialogHost(frame::FamilySlot slot) : m_slot(slot) {
        host.resize(1000, 800);
        host.show();
        controls::DialogLayer::instance().setHost(&host);
        tools::setToolDialogRegistry(slot, &registry);
        tools::installLooperDialogBodies();
    }
    // The dialogs are cleared first, while the host they sit on and the registry they look things
    // up in are still alive; the global pointers are dropped after that. Members are destroyed
    // once this body has finished, so nothing is left pointing at them.
    ~DialogHost() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        tools::setToolDialogRegistry(m_slot, nullptr);
    }
    // Counts looper pages among the custom dialogs. openCount on the layer counts custom dialogs
    // of whatever content, so comparing the two shows whether something else opened as well.
    int openLoopDialogs() const {
        int n = 0;
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (qobject_cast<tools::LooperPage *>(w)) ++n;
        return n;
    }
    frame::FamilySlot m_slot;
};

} // namespace

TEST(LooperDisplay, everyStateShowsItsPicturesAndItsButtonsActAsTheTableSays) {
    struct Row {
        int state;
        tools::LooperDisplay display;
    };
    // States 18 and 34 look like 2 apart from the undo fields, which is how playing after an
    // overdub and playing after an undo are told apart. The last two rows, 7 and 255, are numbers
    // with no display of their own: they give an unlit record picture instead of failing.
    const QList<Row> rows{
        {0, {MainPictures::Record, 1, false, 0, 0, 2, false, true}},
        {1, {MainPictures::Record, 1, true, 0, 1, 0, false, false}},
        {2, {MainPictures::Play, 1, true, 1, 1, 0, false, false}},
        {3, {MainPictures::Overdub, 1, true, 1, 1, 0, false, false}},
        {4, {MainPictures::Play, 1, false, 0, 1, 0, false, false}},
        {9, {MainPictures::Record, 0, false, 0, 1, 0, false, false}},
        {18, {MainPictures::Play, 1, true, 1, 1, 3, false, false}},
        {34, {MainPictures::Play, 1, true, 1, 1, 1, true, false}},
        {7, {MainPictures::Record, 0, false, 0, 0, 0, false, false}},
        {255, {MainPictures::Record, 0, false, 0, 0, 0, false, false}},
    };
    for (const auto &r : rows) EXPECT_EQ(tools::looperDisplayFor(r.state), r.display) << r.state;

    using A = std::optional<LooperAction>;
    struct Press {
        LooperButton button;
        int state;
        LooperFamily family;
        A action;
    };
    // In an action the first number names the button's command (1 main, 2 stop, 4 clear, 8
    // undo/redo) and the second the state it leads to. The main button walks 0 to 1, 1 to 2, 2 to
    // 3 and 3 to 18, while undo/redo swaps 18 and 34. An empty action means the press does
    // nothing. From empty, the third field is set for the first family and not for the second,
    // which waits for the device's report.
    const QList<Press> presses{
        {LooperButton::Main, 0, LooperFamily::First, LooperAction{1, 1, true, true}},
        {LooperButton::Main, 0, LooperFamily::Second, LooperAction{1, 1, false, true}},
        {LooperButton::Main, 1, LooperFamily::Third, LooperAction{1, 2, false, true}},
        {LooperButton::Main, 4, LooperFamily::First, LooperAction{1, 2, false, true}},
        {LooperButton::Main, 2, LooperFamily::First, LooperAction{1, 3, false, true}},
        {LooperButton::Main, 34, LooperFamily::Second, LooperAction{1, 3, false, true}},
        {LooperButton::Main, 3, LooperFamily::First, LooperAction{1, 18, false, false}},
        {LooperButton::Main, 9, LooperFamily::First, A()},
        {LooperButton::Main, 77, LooperFamily::First, A()},
        {LooperButton::Stop, 2, LooperFamily::First, LooperAction{2, 4, false, false}},
        {LooperButton::Stop, 18, LooperFamily::Third, LooperAction{2, 4, false, false}},
        {LooperButton::Stop, 4, LooperFamily::First, A()},
        {LooperButton::Stop, 0, LooperFamily::First, A()},
        {LooperButton::Clear, 0, LooperFamily::First, LooperAction{4, 0, false, false}}, // unlit but active
        {LooperButton::Clear, 77, LooperFamily::Second, LooperAction{4, 0, false, false}},
        {LooperButton::UndoRedo, 18, LooperFamily::First, LooperAction{8, 34, false, false}},
        {LooperButton::UndoRedo, 34, LooperFamily::First, LooperAction{8, 18, false, false}},
        {LooperButton::UndoRedo, 2, LooperFamily::First, A()},
    };
    for (const auto &p : presses)
        EXPECT_EQ(tools::looperActionFor(p.button, p.state, p.family), p.action) << int(p.button) << " " << p.state;

    // The first family's pictures lie under its plugin folder, the third family's directly under
    // assets.
    EXPECT_EQ(tools::mainPictureList(MainPictures::Play, LooperFamily::First),
              (QStringList{"plugins/qt_40/assets/image/settings/loop/play_1.png",
                           "plugins/qt_40/assets/image/settings/loop/play_2.png"}));
    EXPECT_EQ(tools::undoRedoPictureList(LooperFamily::Third).at(3), QStringLiteral("assets/image/settings/loop/undo_2.png"));
}

TEST(LooperPageLife, theFirstFamilySwitchesAnIdleLooperOnAfter300msAndOffOnClosing) {
    Qt40Rig rig;
    // Byte 0 is the switch and byte 1 the level: 0x3c is 60.
    rig.device.loopRecord = QByteArray::fromHex("003c00000000"); // off, level 60
    {
        tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
        EXPECT_TRUE(rig.runVoid(session.open()));
        EXPECT_EQ(rig.controller.looperField2Value(), 60);
        // 250 ms and then 100 ms lie on either side of the 300 ms delay, so the switch-on is shown
        // to be neither early nor missing.
        rig.vt.advanceBy(250);
        EXPECT_TRUE(looperPairs(rig.device).isEmpty());
        rig.vt.advanceBy(100);
        // Field 0 is the looper's switch, so the pair {0, 1} is on and {0, 0} is off.
        EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}}));
        EXPECT_EQ((*rig.controller.loopState())[0], 1);
        // The level: a whole percentage, stored and sent as 88 = 1, 89 = level.
        EXPECT_EQ(session.setLevelFraction(0.504), 50);
        // Gives the first level its own 50 ms, so that both values are seen to go out.
        rig.vt.advanceBy(50);
        EXPECT_EQ(session.setLevelFraction(1.0), 100);
        rig.vt.advanceBy(50);
        EXPECT_EQ(rig.controller.looperField2Value(), 100);
        EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}, {1, 50}, {1, 100}}));
        // Closing twice and then destroying the session must still send a single {0, 0}, as the
        // check after the block shows.
        session.close();
        session.close();
        rig.vt.advanceBy(100);
    }
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}, {1, 50}, {1, 100}, {0, 0}}));

    // A looper that is on already is left alone at opening; a page closed within the 300 ms never switches on.
    rig.device.clearRequests();
    // Byte 0 is 2 here and not 1: a value other than 0 counts as on too.
    rig.device.loopRecord = QByteArray::fromHex("023c00000000");
    {
        tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
        rig.runVoid(session.open());
        rig.vt.advanceBy(400);
        EXPECT_TRUE(looperPairs(rig.device).isEmpty());
    }
    // Lets whatever the closed session still sends arrive before the log is cleared; otherwise it
    // would turn up in the next case.
    rig.vt.advanceBy(100);
    rig.device.clearRequests();
    rig.device.loopRecord = QByteArray(6, '\0');
    {
        tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
        rig.runVoid(session.open());
        rig.vt.advanceBy(100);
        // Closing at 100 ms must cancel the waiting switch-on. The 1000 ms that follow go well
        // past the moment it was due, and the switch-off is the one pair left.
        session.close();
        rig.vt.advanceBy(1000);
    }
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 0}}));
}

// The wait is 300 doubled once per refusal: 3 refusals give 300 * 8 = 2400, and 4 give 300 * 16 =
// 4800, the upper limit. The row with 40 shows that the limit still holds where plain doubling
// would run far out of range.
TEST(LooperKeepOn, theWaitDoublesForEachRefusedSwitchOnUpTo4800ms) {
    const QList<std::pair<int, qint64>> rows{{0, 300}, {1, 600}, {2, 1200}, {3, 2400}, {4, 4800}, {5, 4800}, {40, 4800}};
    for (const auto &[refusals, ms] : rows) EXPECT_EQ(tools::looperPollIntervalMs(refusals), ms) << refusals;
}

TEST(LooperKeepOn, theFirstFamilysOpenPageSwitchesTheLooperOnAgainAfterTheDeviceLeftLooperMode) {
    Qt40Rig rig;
    rig.device.loopRecord = QByteArray::fromHex("003c00000000");
    {
        tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
        // The poll exists from construction, before open() has read anything from the device.
        ASSERT_NE(session.poll(), nullptr);
        EXPECT_TRUE(rig.runVoid(session.open()));
        rig.vt.advanceBy(350);
        EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}}));
        EXPECT_TRUE(session.poll()->isRunning());
        // A looper that stays on is only looked at: nothing goes out.
        rig.vt.advanceBy(3000);
        // Ten looks of 300 ms have passed and the log has not grown.
        EXPECT_EQ(looperPairs(rig.device).size(), 1);
        // The player leaves looper mode on the device: the next look switches it on again.
        control::Qt40StateSeam::setLoopState(rig.controller, std::array<int, 6>{0, (*rig.controller.loopState())[1], (*rig.controller.loopState())[2], (*rig.controller.loopState())[3], (*rig.controller.loopState())[4], (*rig.controller.loopState())[5]});
        // One full interval, so a look falls inside it and finds the switch at 0.
        rig.vt.advanceBy(300);
        EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}, {0, 1}}));
        // The looper had stayed on before it was left, so this switch-on does not lengthen the
        // wait.
        EXPECT_EQ(session.poll()->intervalMs(), 300);
        session.close();
        EXPECT_FALSE(session.poll()->isRunning());
        // Once closed, nothing more goes out whatever the looper does.
        control::Qt40StateSeam::setLoopState(rig.controller, std::array<int, 6>{0, (*rig.controller.loopState())[1], (*rig.controller.loopState())[2], (*rig.controller.loopState())[3], (*rig.controller.loopState())[4], (*rig.controller.loopState())[5]});
        rig.vt.advanceBy(5000);
    }
    // Setting the state to off after close() would have drawn another {0, 1} from a poll that was
    // still running.
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}, {0, 1}, {0, 0}}));
}

TEST(LooperKeepOn, aDeviceThatKeepsRefusingGetsLongerWaitsAndThePollGivesUpAfterItsBound) {
    Qt40Rig rig;
    rig.device.loopRecord = QByteArray::fromHex("003c00000000");
    tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
    EXPECT_TRUE(rig.runVoid(session.open()));
    // Counts switch-ons alone, so level or switch-off pairs cannot disturb the count.
    auto enables = [&] { return int(looperPairs(rig.device).count({0, 1})); };
    // The device turns the looper off again right after every switch-on.
    auto runRefusing = [&](qint64 ms) {
        // Moves in 10 ms steps and puts the switch back to 0 after each one, so a look finds the
        // looper off however the waits fall. The state is tested first because there is no record
        // to change until the opening has read one.
        for (qint64 t = 0; t < ms; t += 10) {
            rig.vt.advanceBy(10);
            if (rig.controller.loopState()) control::Qt40StateSeam::setLoopState(rig.controller, std::array<int, 6>{0, (*rig.controller.loopState())[1], (*rig.controller.loopState())[2], (*rig.controller.loopState())[3], (*rig.controller.loopState())[4], (*rig.controller.loopState())[5]});
        }
    };
    // Stops at the first step that shows the opening's switch-on. The gaps below are counted from
    // here, and the clock is at most a step or so past the real moment.
    for (int i = 0; i < 40 && enables() == 0; ++i) runRefusing(10);
    ASSERT_EQ(enables(), 1);
    // From the opening's switch-on the looks come after 300, 600, 1200, 2400, then every 4800 ms.
    const QList<qint64> gaps{300, 600, 1200, 2400, 4800, 4800, 4800};
    for (int i = 0; i < gaps.size(); ++i) {
        // Checks 20 ms before the expected look and again when the gap is full, which leaves room
        // for the 10 ms steps.
        runRefusing(gaps[i] - 20);
        EXPECT_EQ(enables(), i + 1) << "before the look after " << gaps[i] << " ms";
        runRefusing(20);
        EXPECT_EQ(enables(), i + 2) << "after " << gaps[i] << " ms";
    }
    // One switch-on from the opening and seven from the gaps make eight, and the poll stops there.
    // The last check ties that total to kMaxEnableWrites.
    EXPECT_FALSE(session.poll()->isRunning());
    EXPECT_EQ(session.poll()->gaveUp(), tools::LooperKeepOnPoll::GaveUp::deviceRefused);
    // Far longer than the longest wait of 4800 ms, so a look still scheduled would show.
    runRefusing(60000);
    EXPECT_EQ(enables(), tools::LooperKeepOnPoll::kMaxEnableWrites);
}

TEST(LooperKeepOn, withoutAnyLoopRecordThePollStopsAfterThreeSecondsHavingSentNothing) {
    Qt40Rig rig;
    // With request 24 unanswered, the session never gets a record to judge the switch by.
    rig.device.silence(24);
    tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
    rig.runVoid(session.open());
    // 2700 ms after opening the poll is still looking; the next 400 ms take it past the three
    // seconds.
    rig.vt.advanceBy(300 + 8 * 300);
    EXPECT_TRUE(session.poll()->isRunning());
    rig.vt.advanceBy(400);
    EXPECT_FALSE(session.poll()->isRunning());
    // The reason differs from a refusing device: here no switch-on was ever tried, so there was
    // nothing to refuse.
    EXPECT_EQ(session.poll()->gaveUp(), tools::LooperKeepOnPoll::GaveUp::noRecord);
    EXPECT_TRUE(rig.device.controlChanges().isEmpty());
}

TEST(LooperKeepOn, aCoveredPageSendsNothingOnItsLooksAndSwitchesOnWhenShownAgain) {
    Qt40Rig rig;
    rig.device.loopRecord = QByteArray::fromHex("023c00000000"); // on already
    QWidget window;
    window.resize(900, 700);
    // Made with new because the test destroys it half-way, while the window lives on.
    auto *page = new tools::LooperPage(tools::makeLooperPort(rig.controller.commands()),
                                       tools::looperPageStyle(LooperFamily::First), &window);
    page->setGeometry(window.rect());
    window.show();
    QApplication::processEvents();
    // The test does not open the session itself: showing the page does, and the clock just has to
    // run past the 300 ms.
    rig.vt.advanceBy(400);
    QApplication::processEvents();
    ASSERT_TRUE(page->session().poll()->isRunning());
    EXPECT_TRUE(looperPairs(rig.device).isEmpty());
    page->hide();
    EXPECT_TRUE(page->session().poll()->isPaused());
    control::Qt40StateSeam::setLoopState(rig.controller, std::array<int, 6>{0, (*rig.controller.loopState())[1], (*rig.controller.loopState())[2], (*rig.controller.loopState())[3], (*rig.controller.loopState())[4], (*rig.controller.loopState())[5]});
    // Long enough for five looks of 300 ms, each of which would find the looper off.
    rig.vt.advanceBy(1500);
    EXPECT_TRUE(looperPairs(rig.device).isEmpty());
    page->show();
    EXPECT_FALSE(page->session().poll()->isPaused());
    // The looks resume with showing, and one interval is enough for the switch-on held back while
    // the page was covered.
    rig.vt.advanceBy(300);
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}}));
    // Destroying the page (the route popped) ends the poll and switches the looper off.
    delete page;
    rig.vt.advanceBy(100);
    QApplication::processEvents();
    // Turns the stored switch off after the page has gone; a poll that outlived it would answer
    // this with another {0, 1}.
    control::Qt40StateSeam::setLoopState(rig.controller, std::array<int, 6>{0, (*rig.controller.loopState())[1], (*rig.controller.loopState())[2], (*rig.controller.loopState())[3], (*rig.controller.loopState())[4], (*rig.controller.loopState())[5]});
    rig.vt.advanceBy(3000);
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 1}, {0, 0}}));
}

TEST(LooperPageLife, withoutALoopRecordTheFirstFamilyShowsTheEmptyLooperAndSendsNothing) {
    Qt40Rig rig;
    rig.device.silence(24);
    tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
    rig.runVoid(session.open());
    rig.vt.advanceBy(400);
    // The record stays absent, which is different from a record full of zeros; the state number
    // still reads 0, the empty looper.
    EXPECT_FALSE(rig.controller.loopState());
    EXPECT_EQ(session.stateNumber(), 0);
    // The rounded percentage is returned for display even though nothing can be stored or sent.
    EXPECT_EQ(session.setLevelFraction(0.7), 70);
    // Fails just when the toggle is accepted and something has also gone out. Either one alone is
    // let through here, and the check after close() covers the sending.
    EXPECT_FALSE(session.toggleOption(tools::looperPageStyle(LooperFamily::First).options[0]) &&
                 !looperPairs(rig.device).isEmpty());
    session.close();
    rig.vt.advanceBy(100);
    EXPECT_TRUE(looperPairs(rig.device).isEmpty());
}

TEST(LooperPageLife, theSecondFamilySendsTheWholeRecordWithEnable1WhateverTheState) {
    Rb7kRig rig;
    // Byte 1 is the level, 0x28 = 40, and byte 2 the state, 2 for playing.
    rig.device.loop = QByteArray::fromHex("012802000000"); // on already, level 40, playing
    {
        tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
        rig.runVoid(session.open());
        EXPECT_EQ(rig.controller.looperValue(), 2);
        EXPECT_EQ(rig.controller.looperLevel(), 40);
        rig.vt.advanceBy(350);
        // Unlike the first family, an already running looper is written again. The record goes
        // back as it was read, with byte 0 at 1.
        EXPECT_EQ(loopWrites(rig.device), (QList<QByteArray>{QByteArray::fromHex("012802000000")}));
        // Options are locked while the looper is not empty.
        EXPECT_FALSE(session.toggleOption(tools::looperPageStyle(LooperFamily::Second).options[1]));
    }
    rig.vt.advanceBy(1000);
    // The switch-off is the same record with byte 0 changed, so level and state must be carried
    // over from what was read.
    EXPECT_EQ(loopWrites(rig.device).last(), QByteArray::fromHex("002802000000"));
    EXPECT_EQ(rig.device.loop[0], 0);
}

TEST(LooperPageLife, theSecondFamilysPressesOptionsAndLevelGoOutOnItsControlChanges) {
    Rb7kRig rig;
    tools::LooperSession session(tools::makeLooperPort(rig.controller.commands()));
    rig.runVoid(session.open());
    rig.vt.advanceBy(350);
    // Drops the record write of the opening, which would otherwise stand at the head of the log.
    rig.device.clearRequests();
    // State 0: the main press sends 1 and waits for the device's report (nothing stored).
    EXPECT_TRUE(session.press(LooperButton::Main));
    // The stored state does not move on the press. It is the device's report that changes it, and
    // none is sent in this test.
    EXPECT_EQ(session.stateNumber(), 0);
    const auto sync = tools::looperPageStyle(LooperFamily::Second).options[1];
    EXPECT_FALSE(session.optionAtUpper(sync) == false); // loopType 0: the upper "OFF"
    EXPECT_TRUE(session.toggleOption(sync));
    // 80.4 percent becomes 80.
    EXPECT_EQ(session.setLevelFraction(0.804), 80);
    // Lets the level of 80 go out before the reset replaces it.
    rig.vt.advanceBy(100);
    session.resetLevel();
    rig.vt.advanceBy(200);
    QList<std::pair<int, int>> ccs;
    for (const auto &r : rig.device.controlChanges()) ccs << std::pair<int, int>{r.controller, r.value};
    // In order: the main press on 42, the option on 45, then the level on 43 twice, first as set
    // and then as reset to 50. These numbers are the ones the rig put in the map.
    EXPECT_EQ(ccs, (QList<std::pair<int, int>>{{42, 1}, {45, 1}, {43, 80}, {43, 50}}));
    // Option and level are stored at once, in bytes 4 and 1 of the record, in contrast to the
    // state press.
    EXPECT_EQ((*rig.controller.loopState())[4], 1);
    EXPECT_EQ((*rig.controller.loopState())[1], 50);

    // Without the MIDI parameter record the state press and the level do nothing at all.
    testkit::Rb7kStateSeam::setCcMap(rig.controller, std::nullopt);
    rig.device.clearRequests();
    session.press(LooperButton::Clear);
    session.setLevelFraction(1.0);
    rig.vt.advanceBy(200);
    EXPECT_TRUE(rig.device.controlChanges().isEmpty());
}

TEST(LooperPageLife, theThirdFamilySendsTheRecordForEnableAndOptionsAndTheSectionClosesNoPopups) {
    StompRig rig;
    rig.device.loop = QByteArray::fromHex("000a00000000");
    {
        // The section opens its session itself when built. The first 50 ms let the record be read
        // and the next 300 ms reach the switch-on.
        tools::LooperSection section(rig.controller.commands());
        rig.vt.advanceBy(50);
        rig.vt.advanceBy(300);
        ASSERT_FALSE(loopWrites(rig.device).isEmpty());
        EXPECT_EQ(loopWrites(rig.device).first(), QByteArray::fromHex("010a00000000"));
        // "Rec Mode": NR (0) shown at the lower end; a tap puts it at AR and sends the record.
        const auto recMode = tools::looperPageStyle(LooperFamily::Third).options[0];
        EXPECT_FALSE(section.session().optionAtUpper(recMode));
        section.controls()->tapOption(0);
        rig.vt.advanceBy(100);
        // Byte 3 carries the option. The rest of the record goes along unchanged, since this
        // family writes options as a whole record.
        EXPECT_EQ(loopWrites(rig.device).last(), QByteArray::fromHex("010a00010000"));
        EXPECT_TRUE(section.session().optionAtUpper(recMode));
    }
    rig.vt.advanceBy(100);
    // Destroying the section writes byte 0 back to 0 and keeps the option the user chose.
    EXPECT_EQ(loopWrites(rig.device).last(), QByteArray::fromHex("000a00010000"));
}

TEST(LooperDisposal, theSecondAndThirdFamiliesLooperViewsSwitchOffOnce) {
    Rb7kRig rig;
    testkit::Rb7kStateSeam::setLoopState(rig.controller, tools::LoopValues{1, 20, 0, 0, 0, 0});
    tools::ToolViewState view;
    int ticks = 0;
    // Due at 100 ms; the dispose call has to cancel it, so the count is still 0 after 500 ms.
    view.timer = engine::timers().singleShot(100, [&] { ++ticks; });
    tools::disposeSecondFamilyLooperView(view, &rig.controller.commands());
    // The second call finds the view disposed and must not write the record again.
    tools::disposeSecondFamilyLooperView(view, &rig.controller.commands());
    rig.vt.advanceBy(500);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(loopWrites(rig.device), (QList<QByteArray>{QByteArray::fromHex("000000000000")}));

    // This rig brings its own clock, so from here on it is stomp.vt that has to be advanced.
    StompRig stomp;
    tools::ToolViewState none;
    tools::disposeThirdFamilyLooperView(none, &stomp.controller.commands(), true); // no record: nothing to send
    testkit::StompStateSeam::setLoopState(stomp.controller, tools::LoopValues{1, 0, 0, 0, 0, 1});
    // A fresh view state, because the one before has already been disposed and would send nothing.
    tools::ToolViewState third;
    tools::disposeThirdFamilyLooperView(third, &stomp.controller.commands());
    tools::disposeThirdFamilyLooperView(third, &stomp.controller.commands());
    stomp.vt.advanceBy(500);
    // The switch goes to 0 while the last byte keeps its 1.
    EXPECT_EQ(loopWrites(stomp.device), (QList<QByteArray>{QByteArray::fromHex("000000000001")}));
}

TEST(LooperReports, theFirstFamilysReportWithLoopDialogOpenShowsNoSecondDialog) {
    Qt40Rig rig;
    DialogHost host(frame::FamilySlot::First);
    host.registry.provideUnowned(&rig.controller);
    // From here the object listens for looper reports on the controller, so it must exist before
    // the first one is sent.
    tools::Qt40ToolReports reports(rig.controller.commands());
    rig.device.loopRecord = QByteArray::fromHex("013200000000");

    rig.device.sendUnsolicited(rig.device.frame(24, 3, rig.device.loopRecord));
    rig.vt.advanceBy(100);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tools::isToolDialogOpen(tools::loopDialogTag()));
    EXPECT_EQ(host.openLoopDialogs(), 1);

    // Two ways in while the dialog is open: the handler called directly and another report from
    // the device. Neither may add a dialog.
    rig.runVoid(tools::onLooperReportQt40(rig.controller.commands()));
    rig.device.sendUnsolicited(rig.device.frame(24, 3, rig.device.loopRecord));
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.openLoopDialogs(), 1);
    // The custom count of 1 also rules out a dialog that holds something other than a looper page.
    EXPECT_EQ(controls::DialogLayer::instance().openCount(controls::DialogKind::Custom), 1);

    // The device switches the looper off: the dialog closes and its page switches the looper off too.
    rig.device.clearRequests();
    rig.device.loopRecord = QByteArray::fromHex("003200000000");
    rig.device.sendUnsolicited(rig.device.frame(24, 3, rig.device.loopRecord));
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    // processEvents leaves deferred deletes in the queue when no event loop is running, so they
    // are sent explicitly. A page released with deleteLater is then really gone before the last
    // 100 ms run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.vt.advanceBy(100);
    EXPECT_FALSE(tools::isToolDialogOpen(tools::loopDialogTag()));
    // A single switch-off, although the device had already reported the looper off.
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{0, 0}}));

    // On another form factor the route is opened instead.
    QStringList routes;
    // The first field, false, selects the route branch, and the callback records which route was
    // asked for.
    tools::LooperReportView mobile{false, [&](const QString &r) { routes << r; }, {}};
    rig.device.loopRecord = QByteArray::fromHex("013200000000");
    rig.runVoid(tools::onLooperReportQt40(rig.controller.commands(), mobile));
    EXPECT_EQ(routes, QStringList{"loopPage_qt_40"});
}

TEST(LooperReports, theSecondFamilysReportReadsTheLooperAndFollowsByte7) {
    Rb7kRig rig;
    DialogHost host(frame::FamilySlot::Second);
    host.registry.provideUnowned(&rig.controller);
    tools::Rb7kToolReports reports(rig.controller.commands());
    // Byte 2 is 3, the state the controller is expected to hold after the report.
    rig.device.loop = QByteArray::fromHex("011e03000000");
    rig.device.sendUnsolicited(rig.device.frame(24, 3, rig.device.loop));
    rig.vt.advanceBy(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.controller.looperValue(), 3);
    EXPECT_TRUE(tools::isToolDialogOpen(tools::loopDialogTag()));
    // Byte 7 of the frame is the first payload byte. A 2 there leaves the dialog open; the 0 in
    // the next report closes it.
    rig.device.sendUnsolicited(rig.device.frame(24, 3, QByteArray::fromHex("021e03000000")));
    rig.vt.advanceBy(100);
    EXPECT_TRUE(tools::isToolDialogOpen(tools::loopDialogTag()));
    rig.device.sendUnsolicited(rig.device.frame(24, 3, QByteArray::fromHex("001e03000000")));
    rig.vt.advanceBy(100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools::isToolDialogOpen(tools::loopDialogTag()));
}

TEST(LooperPageView, thePageShowsTheLooperStateAndAPressFromEmptyShowsRecordingAtOnce) {
    Qt40Rig rig;
    // 0x4b is 75; byte 3 holds the recording mode and byte 5 the second option.
    rig.device.loopRecord = QByteArray::fromHex("004b00010001"); // level 75, A.R., PRE
    tools::LooperPage page(tools::makeLooperPort(rig.controller.commands()), tools::looperPageStyle(LooperFamily::First));
    page.resize(900, 700);
    page.show();
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    auto *controls = page.controls();
    EXPECT_EQ(controls->button(LooperButton::Main)->currentPath(),
              QStringLiteral("plugins/qt_40/assets/image/settings/loop/rec_2.png"));
    EXPECT_EQ(controls->button(LooperButton::Clear)->currentIndex(), 0);
    // The slider counts in tenths of a percent, so 75 stands at 750, while the number beside it
    // shows the whole percentage.
    EXPECT_EQ(controls->levelSlider()->value(), 750);
    EXPECT_EQ(controls->levelNumber()->text(), QStringLiteral("75"));
    EXPECT_FALSE(controls->optionSwitch(0)->atUpper()); // A.R. is the lower label
    testkit::saveScreenshot(&page, QStringLiteral("looper_page_qt40_empty"));

    // The first press from empty records: the blinking record picture at once, command 1 sent.
    rig.device.clearRequests();
    controls->tapButton(LooperButton::Main);
    rig.vt.advanceBy(50);
    QCoreApplication::processEvents();
    // The device has reported nothing yet: for this family the press from empty stores state 1
    // itself, so the page can show recording without waiting.
    EXPECT_EQ(rig.controller.looperStateNumber(), 1);
    // The command goes out as 88 = 2 and 89 = 1, field 2 being the looper command where 0 is the
    // switch and 1 the level.
    EXPECT_EQ(looperPairs(rig.device), (QList<std::pair<int, int>>{{2, 1}}));
    EXPECT_EQ(controls->button(LooperButton::Clear)->currentIndex(), 1);

    // The device reports playing after an overdub: undo lit, options dimmed and locked.
    control::Qt40StateSeam::setLooperStateNumber(rig.controller, 18);
    // The seam changes the number without telling the page, so the listeners have to be notified
    // by hand.
    rig.controller.notifyUnlessDisposed();
    // Gives the dimming time to finish before the opacity is read.
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    EXPECT_EQ(controls->undoRedoCaption()->text(), QStringLiteral("Undo"));
    EXPECT_EQ(controls->button(LooperButton::UndoRedo)->currentPath(),
              QStringLiteral("plugins/qt_40/assets/image/settings/loop/undo_2.png"));
    EXPECT_FALSE(controls->optionSwitch(1)->usable());
    EXPECT_NEAR(controls->optionSwitch(1)->shownOpacity(), 0.6, 1e-9);
    rig.device.clearRequests();
    // A tap on a locked option must be swallowed by the page and not reach the device.
    controls->tapOption(1);
    rig.vt.advanceBy(50);
    EXPECT_TRUE(looperPairs(rig.device).isEmpty());
    testkit::saveScreenshot(&page, QStringLiteral("looper_page_qt40_overdubbed"));

    control::Qt40StateSeam::setLooperStateNumber(rig.controller, 34);
    rig.controller.notifyUnlessDisposed();
    QCoreApplication::processEvents();
    // State 34 turns the same button into its opposite, as pressing undo in state 18 leads to 34
    // and pressing redo leads back.
    EXPECT_EQ(controls->undoRedoCaption()->text(), QStringLiteral("Redo"));
}

TEST(LooperPageView, theSecondFamilysPageCarriesItsOwnTexts) {
    Rb7kRig rig;
    rig.device.loop = QByteArray::fromHex("003200000000");
    tools::LooperPage page(tools::makeLooperPort(rig.controller.commands()), tools::looperPageStyle(LooperFamily::Second));
    page.resize(900, 700);
    page.show();
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    const auto style = tools::looperPageStyle(LooperFamily::Second);
    EXPECT_EQ(style.mainCaption, QStringLiteral("Rec/Play/Dub"));
    EXPECT_EQ(style.options[0].upperLabel, QStringLiteral("NR"));
    EXPECT_EQ(style.options[0].lowerLabel, QStringLiteral("AR"));
    EXPECT_EQ(style.options[1].caption, QStringLiteral("Sync"));
    EXPECT_TRUE(page.controls()->optionSwitch(0)->atUpper()); // loopArnr 0: the upper "NR"
    testkit::saveScreenshot(&page, QStringLiteral("looper_page_rb7k"));
}

TEST(LooperCommands, aTruncatedLoopReplyGivesNoRecordAndALongerOneIsReadFromItsStart) {
    Rb7kRig rig;
    // Two bytes where a record needs six: it is refused as a whole instead of being filled up with
    // zeros.
    rig.device.loop = QByteArray::fromHex("0102");
    EXPECT_EQ(rig.run(tools::getLooperState(rig.controller.commands())), nullptr);
    EXPECT_FALSE(rig.controller.loopState());
    // Without a record the reading falls back to 0, so loopState() is what tells an empty looper
    // from an unknown one.
    EXPECT_EQ(rig.controller.looperValue(), 0);

    // The first six bytes are 1, 80 (0x50), 18 (0x12), 0, 1 and 0; the two trailing 0x7f bytes are
    // ignored.
    rig.device.loop = QByteArray::fromHex("0150120001007f7f");
    const auto record = rig.run(tools::getLooperState(rig.controller.commands()));
    // Checks both the result and the record it holds, as a result can be there with nothing in it.
    ASSERT_TRUE(record && *record);
    EXPECT_EQ(rig.controller.loopState(), (tools::LoopValues{1, 80, 18, 0, 1, 0}));
    EXPECT_EQ(rig.controller.looperValue(), 18);
    EXPECT_EQ(rig.controller.looperLevel(), 80);

    // No device: a failed result, the record dropped.
    rig.device.silence(24);
    EXPECT_EQ(rig.run(tools::getLooperState(rig.controller.commands())), nullptr);
    // The good record read above is dropped when a later read fails, so old values are not shown
    // as current.
    EXPECT_FALSE(rig.controller.loopState());
    // Never given a link, so the read has to fail at once instead of waiting for an answer.
    control::Rb7kController unlinked;
    EXPECT_EQ(rig.run(tools::getLoop(unlinked.link())), nullptr);
}

// The looper page's way back is the frame's back arrow, as on every other page; the family's back picture is
// the page's backdrop. Drawn as the leading control, the backdrop made a dark square nobody read as "back".
TEST(LooperPageLife, eachFamilysPageLeavesByTheFramesBackArrowOverTheFamilysBackdrop) {
    // One rig serves all three styles, because the checks below look at the frame's settings and
    // not at what is sent.
    Qt40Rig rig;
    for (auto family : {tools::LooperFamily::First, tools::LooperFamily::Second, tools::LooperFamily::Third}) {
        const tools::LooperPageStyle style = tools::looperPageStyle(family);
        tools::LooperPage page(tools::makeLooperPort(rig.controller.commands()), style);
        auto *frame = page.findChild<controls::TitledPage *>();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->config().showBack) << style.route.toStdString();
        EXPECT_EQ(frame->config().leading, nullptr) << style.route.toStdString();
        EXPECT_EQ(frame->config().backgroundImage, style.backPicture) << style.route.toStdString();
        page.close();
        // Lets the timers of the closing run out while the page still exists, before the next
        // family's page is built.
        rig.vt.advanceBy(500);
    }
}

namespace {
// Keeps the controller number with the value. The second family sends its looper commands on
// separate controllers, so there are no 88/89 pairs to collect.
QList<std::pair<int, int>> controlChangePairs(const virtual_devices::VirtualDevice &device) {
    QList<std::pair<int, int>> out;
    for (const auto &r : device.controlChanges()) out << std::pair<int, int>{r.controller, r.value};
    return out;
}
} // namespace

TEST(LooperSpaceKey, spaceStartsRecordingThenStopsItWhileTheSecondFamilysDialogIsShownAndNotAfter) {
    Rb7kRig rig;
    auto *page = new tools::LooperPage(tools::makeLooperPort(rig.controller.commands()), tools::looperPageStyle(LooperFamily::Second));
    page->resize(900, 700);
    page->show();
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    auto *controls = page->controls();
    ASSERT_TRUE(controls->prompt());
    EXPECT_EQ(controls->prompt()->text(), QStringLiteral("Press the Space bar to start to record/dub."));

    struct Step {
        int reported; // the looper state the device reported before the press
        QString mainPicture;
        QList<std::pair<int, int>> sent;
    } steps[] = {
        {0, "assets/image/settings/loop/rec_2.png", {{42, 1}}},  // empty: record
        {1, "assets/image/settings/loop/rec_1.png", {{42, 1}}},  // recording: stop recording, play the loop
        {2, "assets/image/settings/loop/play_1.png", {{42, 1}}}, // playing: overdub
        {3, "assets/image/settings/loop/dub_1.png", {{42, 1}}},  // overdubbing: back to playing
        {9, QString(), {}},                                      // a state with no Space step sends nothing
    };
    for (const auto &step : steps) {
        // Puts the looper in the reported state without a press, so the steps do not depend on
        // each other.
        rig.controller.commands().setLooperStateValueB(step.reported, false, true);
        rig.vt.advanceBy(10);
        QCoreApplication::processEvents();
        // An empty path marks the step whose picture is not checked.
        if (!step.mainPicture.isEmpty()) {
            // The blinking picture may be on either of its two frames; the set shows the state.
            const QString shown = controls->button(LooperButton::Main)->currentPath();
            // Cutting six characters removes the frame number and extension, "_2.png", so rec_1
            // and rec_2 both compare as "rec".
            EXPECT_EQ(shown.left(shown.size() - 6), step.mainPicture.left(step.mainPicture.size() - 6)) << step.reported;
        }
        // Leaves just what Space itself sends in the log.
        rig.device.clearRequests();
        // What the window's root runs on Space (the shell's root view hands the key to the page that claimed it).
        frame::runSpaceKeyAction();
        rig.vt.advanceBy(50);
        EXPECT_EQ(controlChangePairs(rig.device), step.sent) << "state " << step.reported;
    }
    testkit::saveScreenshot(page, QStringLiteral("looper_page_rb7k_space"));

    // Hidden (covered or closed), the page no longer answers Space.
    rig.controller.commands().setLooperStateValueB(0, false, true);
    // State 0 was set above because Space would start recording from it: silence now comes from
    // the page being hidden, not from a state without a step.
    page->hide();
    rig.device.clearRequests();
    EXPECT_FALSE(frame::runSpaceKeyAction());
    rig.vt.advanceBy(50);
    EXPECT_TRUE(rig.device.controlChanges().isEmpty());
    // Shown again so that the page holds the key when it is deleted; the destructor must give it
    // up, or the next Space would run an action on a destroyed page.
    page->show();
    delete page;
    EXPECT_FALSE(frame::runSpaceKeyAction());
}

TEST(LooperPageView, theSecondFamilysTitlePromptAndCaptionsFollowTheAppLanguage) {
    struct Case {
        // The texts are kept as UTF-8 bytes and decoded with fromUtf8 at the comparison.
        frame::AppLocale locale;
        const char *title, *prompt, *stop, *clear, *undo, *redo;
    } cases[] = {
        {{"zh", "", ""}, "录制循环效果", "请按“空格键”开始录音", "停止", "清除", "撤销", "恢复"},
        {{"zh", "Hant", "TW"}, "Loop", "請按“空白鍵”開始 錄音/疊錄", "停止", "清除", "撤銷", "重做"},
        {{"en", "", ""}, "Loop", "Press the Space bar to start to record/dub.", "Stop", "Clear", "Undo", "Redo"},
        {{"de", "", ""}, "Loop", "Press the Space bar to start to record/dub.", "Stop", "Clear", "Undo", "Redo"},
    };
    for (const auto &c : cases) {
        // The style is built after the locale is set, because it takes its texts at the time of
        // the call. German has no texts of its own here and gets the English ones, while the main
        // caption is the same in all four cases.
        frame::appLocaleHolder().setLocaleSilently(c.locale);
        const auto style = tools::looperPageStyle(LooperFamily::Second);
        EXPECT_EQ(style.title, QString::fromUtf8(c.title)) << c.locale.languageCode.toStdString();
        EXPECT_EQ(style.prompt, QString::fromUtf8(c.prompt));
        EXPECT_EQ(style.stopCaption, QString::fromUtf8(c.stop));
        EXPECT_EQ(style.clearCaption, QString::fromUtf8(c.clear));
        EXPECT_EQ(style.undoCaption, QString::fromUtf8(c.undo));
        EXPECT_EQ(style.redoCaption, QString::fromUtf8(c.redo));
        EXPECT_EQ(style.mainCaption, QStringLiteral("Rec/Play/Dub"));
    }
    // The simplified Chinese page as a user sees it.
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"zh", "", ""});
    Rb7kRig rig;
    tools::LooperPage page(tools::makeLooperPort(rig.controller.commands()), tools::looperPageStyle(LooperFamily::Second));
    page.resize(900, 700);
    page.show();
    rig.vt.advanceBy(400);
    QCoreApplication::processEvents();
    bool titled = false;
    // Looks for the title among all labels of the page, so the check does not depend on where the
    // frame puts it.
    for (auto *l : page.findChildren<QLabel *>()) titled = titled || l->text() == QString::fromUtf8("录制循环效果");
    EXPECT_TRUE(titled);
    EXPECT_EQ(page.controls()->prompt()->text(), QString::fromUtf8("请按“空格键”开始录音"));
    testkit::saveScreenshot(&page, QStringLiteral("looper_page_rb7k_zh"));
    // The holder is process-wide. Left at Chinese, it would change the captions that other tests
    // compare.
    frame::appLocaleHolder().setLocaleSilently(std::nullopt);
}

TEST(LooperCommands, theSecondFamilysLoopRecordChangesOnlyOnceTheDeviceHasAnsweredItsWrite) {
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "unanswered");
        Rb7kRig rig;
        testkit::Rb7kStateSeam::setLoopState(rig.controller, tools::LoopValues{1, 20, 0, 0, 0, 0});
        // A delay of 50 ms opens a gap between sending and answer in which the stored record can
        // be looked at.
        rig.device.replyDelayMs = 50;
        if (!answered) rig.device.dropReplies(virtual_devices::RequestMatch{24, 1}, -1);
        // The write is under way but cannot finish until the clock moves, hence the check of the
        // old value right after it.
        auto writing = rig.controller.commands().setLooperParamsAlt(0);
        EXPECT_EQ((*rig.controller.loopState())[0], 1) << "not before the answer";
        // Steps the clock until the task ends, whether by the answer or by giving up after no
        // reply. The bound of 20000 ms keeps a task that never ends from hanging the test.
        for (int t = 0; t < 20000 && !writing.isReady(); t += 10) rig.vt.advanceBy(10);
        ASSERT_TRUE(writing.isReady());
        // The task is ready by now, so waitFor hands back its result without waiting on a clock
        // that nobody would advance.
        EXPECT_EQ(QCoro::waitFor(writing), answered);
        EXPECT_EQ((*rig.controller.loopState())[0], answered ? 0 : 1);
        // In both runs the write did reach the device, so the missing answer alone explains why
        // the record stays as it was.
        EXPECT_FALSE(loopWrites(rig.device).isEmpty());
    }
}

TEST(LooperCommands, aSecondZvkLoopOptionBeforeTheFirstAnswerKeepsTheFirst) {
    // The pairs cover both orders. With 400 ms and 10 ms the second tap comes while the first
    // write is waiting; with 30 ms and 150 ms the first is long finished.
    for (const int delay : {0, 30, 100, 400}) {
        for (const int gap : {0, 10, 50, 150}) {
            SCOPED_TRACE(::testing::Message() << "answers " << delay << " ms late, taps " << gap << " ms apart");
            StompRig rig;
            testkit::StompStateSeam::setLoopState(rig.controller, tools::LoopValues{1, 10, 0, 0, 0, 0});
            rig.device.delayReplies(virtual_devices::RequestMatch{24, 1}, delay);
            engine::launch(tools::applyLoopFields(rig.controller.commands(), tools::LoopFieldUpdate{std::nullopt, 1, std::nullopt}));
            // With no delay the answer may already have been handled, so the old value is checked
            // just in the delayed cases.
            if (delay > 0) {
                EXPECT_EQ((*rig.controller.loopState())[3], 0) << "not before the device answered";
            }
            rig.vt.advanceBy(gap);
            // Sets a different field and leaves the other two empty. Built from the record as it
            // stood before the first answer, it would send byte 3 as 0 and undo the first tap.
            engine::launch(tools::applyLoopFields(rig.controller.commands(), tools::LoopFieldUpdate{std::nullopt, std::nullopt, 1}));
            rig.vt.advanceBy(delay + 2000);
            ASSERT_FALSE(loopWrites(rig.device).isEmpty());
            // Bytes 3 and 5 are both 1: the last write carries the first option along with the
            // second, and the stored record agrees.
            EXPECT_EQ(loopWrites(rig.device).last(), QByteArray::fromHex("010000010001"));
            EXPECT_EQ(rig.controller.loopState(), (tools::LoopValues{1, 0, 0, 1, 0, 1}));
        }
    }
}
