/*
 * Feeds reset status bytes to onFactoryResetStatus and checks what each device family makes of
 * them: the stored reset state, the change notifications and the dialog. Most tests build a Host
 * first, because the dialogs open inside its window and its virtual clock drives the typing text
 * and the animations. They then create a controller, hand it a status and let the clock run with
 * settle before looking. The dialog layer is one shared instance for the whole process, so the
 * Host empties it on the way out. The last test covers the back guard, using hooks that only count
 * calls.
 */
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/settings/factory_reset.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using controls::DialogKind;
using controls::DialogLayer;

namespace {

// Member order matters: the virtual clock is built before the window and destroyed after it, so
// the window lives entirely on virtual time.
struct Host {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    Host() {
        window.resize(1090, 855);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the dialogs close while the window and
    // the clock still exist. The shared layer must also forget the window here, or it would keep a
    // pointer to a destroyed widget.
    ~Host() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // Finds the view in two passes: first an open dialog content that is itself the view, then one
    // that holds it as a child. Returns null when neither exists, so callers assert the result
    // before using it.
    FactoryResetView *view() const {
        const auto open = DialogLayer::instance().openContents(DialogKind::Custom);
        for (auto *w : open)
            if (auto *v = qobject_cast<FactoryResetView *>(w)) return v;
        for (auto *w : open)
            if (auto *v = w->findChild<FactoryResetView *>()) return v;
        return nullptr;
    }
    // Moves the virtual clock first and then runs the event loop, so that work queued by timers
    // that just fired is done too. With 0 no time passes and only waiting work is handled.
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
};

// Builds a four-byte report that is zero except for the status at the given index, which must be 0
// to 3. The Rb7k tests use index 0, the Qt40 and Stomp tests index 2. For status 0 the bytes are
// all zero whatever the index, so there the controller's family alone decides how they are read.
QByteArray status(int index, int value) {
    QByteArray d(4, '\0');
    d[index] = char(value);
    return d;
}

} // namespace

TEST(FactoryReset, StartThenEndShowsTheLoadingViewThenTheSuccessView) {
    Host host;
    control::Rb7kController controller;
    int notifications = 0;
    QObject::connect(&controller, &control::FamilyController::changed, [&] { ++notifications; });
    onFactoryResetStatus(controller.commands(), status(0, 0));
    // Zero time lets the dialog appear without a letter tick, which is why the text below is still
    // the single letter "R".
    host.settle(0);
    EXPECT_TRUE(isFactoryResetDialogOpen());
    EXPECT_EQ(controller.factoryResetState(), factoryResetRunning);
    EXPECT_GE(notifications, 1);
    auto *view = host.view();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->showsSuccess());
    EXPECT_EQ(view->shownLoadingText(), "R");
    // Four ticks of 300 ms add four letters to the first one, giving the five letters of "Reset".
    host.settle(300 * 4);
    EXPECT_EQ(view->shownLoadingText(), "Reset");
    testkit::saveScreenshot(&host.window, "settings_factory_reset_loading_rb7k");

    onFactoryResetStatus(controller.commands(), status(0, 2));
    EXPECT_EQ(controller.factoryResetState(), factoryResetDone);
    EXPECT_TRUE(view->showsSuccess());
    // The success view counts as shown as soon as the end arrives, but the change to it is
    // animated, so progress is still below 1 here and reaches 1 within the 200 ms that follow.
    EXPECT_LT(view->switchProgress(), 1);
    host.settle(200);
    EXPECT_DOUBLE_EQ(view->switchProgress(), 1);
    EXPECT_EQ(view->successText(), "Success !");
    EXPECT_EQ(view->rebootText(), "PLEASE REBOOT THE DEVICE");
    testkit::saveScreenshot(&host.window, "settings_factory_reset_success_rb7k");
}

// The resetting text types in letter by letter, the whole text stays for the family's pause, then it starts
// again: the ZRB-7K 300 ms a letter with a 500 ms pause, the QT-40 500 ms a letter and no pause.
TEST(FactoryReset, TheResettingTextTypesAtItsFamilysPace) {
    // Times are counted from the opening, not from the step before, so the steps of a case must be
    // listed in rising order.
    struct Step {
        int atMs; // since the dialog opened
        int letters;
    };
    struct Case {
        const char *what;
        bool secondFamily;
        QList<Step> steps;
    };
    const QString rb7kText = QStringLiteral("Reseting ...");
    const QString qt40Text = qt40FactoryResetTexts().resetting + QStringLiteral(" ...");
    // The first letter is there at 0 ms, so a text of n letters is complete after n - 1 ticks.
    // "Reseting ..." has 12 characters, so it is whole at 300 * 11 = 3300 ms, stays so until 3799
    // ms and is back to one letter at 3800 ms. The QT-40 text stays whole for one ordinary 500 ms
    // tick.
    const int rb7kLast = int(rb7kText.size()) - 1, qt40Last = int(qt40Text.size()) - 1;
    const QList<Case> cases = {
        {"ZRB-7K", true,
         {{0, 1}, {299, 1}, {300, 2}, {600, 3}, {300 * rb7kLast - 1, rb7kLast}, {300 * rb7kLast, rb7kLast + 1},
          {300 * rb7kLast + 499, rb7kLast + 1}, {300 * rb7kLast + 500, 1}, {300 * rb7kLast + 800, 2}}},
        {"QT-40", false,
         {{0, 1}, {499, 1}, {500, 2}, {500 * qt40Last, qt40Last + 1}, {500 * qt40Last + 499, qt40Last + 1},
          {500 * qt40Last + 500, 1}}},
    };
    for (const Case &c : cases) {
        Host host;
        control::Rb7kController rb7k;
        control::Qt40Controller qt40;
        if (c.secondFamily) onFactoryResetStatus(rb7k.commands(), status(0, 0));
        else onFactoryResetStatus(qt40.commands(), status(2, 0));
        host.settle(0);
        auto *view = host.view();
        ASSERT_NE(view, nullptr) << c.what;
        const QString full = c.secondFamily ? rb7kText : qt40Text;
        int at = 0;
        for (const Step &step : c.steps) {
            // Advances only by the difference to the step before, so the total time since the
            // opening equals step.atMs.
            host.settle(step.atMs - at);
            at = step.atMs;
            EXPECT_EQ(view->shownLoadingText(), full.left(step.letters)) << c.what << " at " << step.atMs << " ms";
        }
    }
}

// Compares plain values, so no window or clock is needed. The two families also differ in
// behaviour here: only the first look checked watches the connection.
TEST(FactoryReset, TheSecondFamilysDialogHasItsOwnGreyAccentAndTextSizes) {
    const FactoryResetLook rb7k = rb7kFactoryResetLook();
    EXPECT_EQ(rb7k.grey, QColor(0xBB, 0xBB, 0xBB));
    EXPECT_EQ(rb7k.accent, QColor(0x98, 0xE8, 0xE8));
    EXPECT_EQ(rb7k.titleSp, 40);
    EXPECT_EQ(rb7k.subtitleSp, 30);
    EXPECT_TRUE(rb7k.watchesConnection);
    EXPECT_FALSE(qt40FactoryResetLook().watchesConnection);
}

// Two checks cover the two ways a second start could get through: another dialog would raise the
// open count to 2, and a rewritten state would lose the marker 7.
TEST(FactoryReset, ASecondStartWhileOpenIsIgnored) {
    Host host;
    control::Qt40Controller controller;
    onFactoryResetStatus(controller.commands(), status(2, 0));
    host.settle();
    controller.commands().setFactoryResetState(7); // would show if the second start were taken
    onFactoryResetStatus(controller.commands(), status(2, 0));
    host.settle();
    EXPECT_EQ(DialogLayer::instance().openCount(DialogKind::Custom), 1);
    EXPECT_EQ(controller.factoryResetState(), 7);
}

// State and dialog are independent: the end is stored as done even though no start came before it
// and there is no view to switch.
TEST(FactoryReset, AnEndWithoutAStartOpensNothing) {
    Host host;
    control::Qt40Controller controller;
    onFactoryResetStatus(controller.commands(), status(2, 2));
    host.settle();
    EXPECT_EQ(controller.factoryResetState(), factoryResetDone);
    EXPECT_FALSE(isFactoryResetDialogOpen());
}

TEST(FactoryReset, TheThirdFamilyOnlyMarksTheStateAndShortOrOtherReportsChangeNothing) {
    Host host;
    control::StompController controller;
    int notifications = 0;
    QObject::connect(&controller, &control::FamilyController::changed, [&] { ++notifications; });
    onFactoryResetStatus(controller.commands(), status(2, 0));
    host.settle();
    EXPECT_EQ(controller.factoryResetState(), factoryResetRunning);
    EXPECT_GE(notifications, 1);
    EXPECT_FALSE(isFactoryResetDialogOpen());
    // The end is stored and told the same way: the pages follow it without being asked.
    notifications = 0;
    // With the counter back at zero, the notification checked below can only come from the end
    // report.
    onFactoryResetStatus(controller.commands(), status(2, 2));
    EXPECT_EQ(controller.factoryResetState(), factoryResetDone);
    EXPECT_GE(notifications, 1);

    control::Rb7kController rb;
    // Neither report may touch the state: the first has no byte 0 to read, and the second holds 1,
    // which is neither the start (0) nor the end (2).
    onFactoryResetStatus(rb.commands(), QByteArray());
    onFactoryResetStatus(rb.commands(), status(0, 1));
    control::Qt40Controller qt;
    onFactoryResetStatus(qt.commands(), QByteArray(2, '\0')); // byte 2 missing
    // Gives a dialog opened late the time to appear, so that the checks below would catch it.
    host.settle();
    EXPECT_EQ(rb.factoryResetState(), factoryResetNone);
    EXPECT_EQ(qt.factoryResetState(), factoryResetNone);
    EXPECT_FALSE(isFactoryResetDialogOpen());
}

TEST(FactoryReset, ClosingTheDevicePageClosesTheDialogThenEveryOverlay) {
    Host host;
    control::Qt40Controller controller;
    // The task is kept rather than awaited, since it has to be seen finishing once the dialog is
    // closed from outside.
    auto showing = showFactoryResetDialog(controller.commands());
    host.settle();
    controls::showToast(QStringLiteral("Saved"));
    controls::showLoading();
    host.settle(50);
    ASSERT_TRUE(isFactoryResetDialogOpen());
    // Fails only if back was handled and the dialog is gone afterwards; a back that is swallowed
    // while the dialog stays open passes.
    EXPECT_FALSE(DialogLayer::instance().handleBack() && !isFactoryResetDialogOpen()); // back is blocked
    auto closing = closeResetAndOverlays();
    // Closing needs the clock to move, so it is stepped by hand. The bound of 50 rounds of 20 ms,
    // one virtual second, turns a close that never ends into a failed check instead of a hang.
    for (int i = 0; i < 50 && !closing.isReady(); ++i) host.settle(20);
    host.settle(600);
    EXPECT_TRUE(closing.isReady());
    EXPECT_TRUE(showing.isReady());
    EXPECT_FALSE(isFactoryResetDialogOpen());
    EXPECT_FALSE(DialogLayer::instance().isLoadingShown());
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);
}

// The table fixes the order of the decisions. A route to go back to wins even over an open dialog;
// otherwise an open dialog swallows the back. Without either, pending notifications are flushed,
// and the selected model is cleared only when no link is active.
TEST(FactoryReset, TheBackGuard) {
    struct Calls {
        int back = 0, flush = 0, clear = 0;
    };
    struct Case {
        const char *what;
        bool canGoBack, dialogOpen, activeLink;
        int back, flush, clear;
    };
    const QList<Case> cases = {
        {"nested route", true, true, false, 1, 0, 0},
        {"dialog open", false, true, false, 0, 0, 0},
        {"active link", false, false, true, 0, 1, 0},
        {"no link", false, false, false, 0, 1, 1},
    };
    for (const auto &c : cases) {
        Host host;
        control::Rb7kController controller;
        if (c.dialogOpen) {
            showFactoryResetDialog(controller.commands());
            host.settle();
        }
        // Counters and hooks are new for each case. The hooks hold references to this iteration's
        // locals, which is sound because handleFamilyBack is called within the same iteration.
        Calls calls;
        FamilyBackHooks hooks;
        hooks.canGoBack = [&] { return c.canGoBack; };
        hooks.goBack = [&] { ++calls.back; };
        hooks.flushPendingNotify = [&] { ++calls.flush; };
        hooks.hasActiveLink = [&] { return c.activeLink; };
        hooks.clearSelectedDeviceModel = [&] { ++calls.clear; };
        handleFamilyBack(hooks);
        EXPECT_EQ(calls.back, c.back) << c.what;
        EXPECT_EQ(calls.flush, c.flush) << c.what;
        EXPECT_EQ(calls.clear, c.clear) << c.what;
    }
}
