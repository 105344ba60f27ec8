// Leaving a family and the application by going back: Escape (or the mouse's back button) at a family's root
// leaves its device model as that family does, and at the app's root the first request asks and a second one
// within a second closes the window. Offscreen, over the virtual ZRB-7K, on virtual time.
#include "app/control/device_model_service.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/reset_connection_watch.h"
#include "app/control/product_descriptors.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/frame/route_helpers.h"
#include "app/links/device_events.h"
#include "app/settings/factory_reset.h"
#include "app/shell/exit_guard.h"
#include "app/shell/root_view.h"

#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

// Gives an empty string when no toast is up or when the current one is not a `ToastView`, so
// callers can compare the text without checking first.
QString shownToast() {
    auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    return toast ? toast->text() : QString();
}

// The shared link manager's USB side holds a device while this lives (the editor's "active link").
struct LinkedDevice {
    explicit LinkedDevice(bool on) {
        if (!on) return;
        links::XDeviceInfo device;
        device.type = links::XDeviceType::usbMidi;
        device.name = QStringLiteral("ZYVO ZRB-7K");
        device.id = QStringLiteral("virtual");
        device.connected = true;
        links::LinkManager::shared().transports().usb().currentDevice = device;
    }
    // Runs for `on == false` too, so no case leaves a device behind in the shared manager for the
    // next one.
    ~LinkedDevice() { links::LinkManager::shared().transports().usb().currentDevice.reset(); }
};

// Puts the application's root view into a shown, active window. The dialogs are cleared while the
// root still exists, and the root is deleted before `window`. Deleting a widget removes it from
// its parent, so the window does not delete it a second time.
struct MountedWindow {
    QMainWindow window;
    shell::RootView *root = nullptr;
    MountedWindow() {
        window.resize(1090, 855);
        root = shell::mountRootView(&window);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~MountedWindow() {
        controls::DialogLayer::instance().clearAll();
        delete root;
    }
};

// Sends the same request in either of its two forms, so a case can choose the input without
// changing what it expects.
void pressBack(QWidget *on, bool viaMouse) {
    if (viaMouse) QTest::mouseClick(on, Qt::BackButton, {}, on->rect().center());
    else QTest::keyClick(on, Qt::Key_Escape);
}

} // namespace

TEST(Leaving, backAtAFamilysRootLeavesTheDeviceModelAsThatFamilyDoes) {
    struct Case {
        const char *what;
        bool firstFamily;
        bool linked;
        bool resetDialogOpen;
        bool viaMouse;
        bool leaves;
    };
    // The QT-40 is left even while linked, the ZRB-7K only without a link. An open reset dialog
    // keeps the model for both families, whether the request comes by key or by mouse.
    const Case cases[] = {
        {"ZRB-7K without a link", false, false, false, false, true},
        {"ZRB-7K while linked", false, true, false, false, false},
        {"ZRB-7K without a link, mouse back", false, false, false, true, true},
        {"ZRB-7K with the reset dialog open", false, false, true, false, false},
        {"QT-40 while linked", true, true, false, false, true},
        {"QT-40 with the reset dialog open", true, true, true, true, false},
    };
    for (const Case &c : cases) {
        test::Rb7kFamilyRig rig;
        ASSERT_TRUE(rig.open()) << c.what;
        MountedWindow m;
        // Qt passes a key or mouse event that a widget ignores on to its parent, so the family's
        // root has to sit below the application's root for back to get there. Setting a parent
        // hides a widget, hence the `show`, and `raise` puts it above the home page.
        rig.root->setParent(m.root);
        rig.root->setGeometry(0, 0, 1090, 855);
        rig.root->show();
        rig.root->raise();
        rig.settle();
        LinkedDevice linked(c.linked);
        auto &selection = control::deviceModelService();
        // Only the selected product differs between the families. The mounted pages are the
        // ZRB-7K's in every case, so the outcome depends on the selection and not on the page
        // shown.
        const links::ProductPtr product =
            c.firstFamily ? control::qt40Descriptor().definition : control::rb7kDescriptor().definition;
        selection.selectDeviceModel(product, true);
        int flushes = 0;
        // The service is shared and the callback refers to a local of this loop turn, so it has to
        // be removed before the turn ends.
        selection.flushPendingNotify = [&flushes] { ++flushes; };
        if (c.resetDialogOpen) {
            settings::showFactoryResetDialog(rig.controller->commands());
            rig.settle();
            ASSERT_TRUE(settings::isFactoryResetDialogOpen()) << c.what;
        }
        ASSERT_EQ(selection.currentProduct(), product) << c.what;
        QWidget *page = rig.host()->visiblePage();
        ASSERT_NE(page, nullptr) << c.what;

        pressBack(page, c.viaMouse);
        rig.settle();
        EXPECT_EQ(selection.currentProduct() == nullptr, c.leaves) << c.what;
        // The flush runs once even when the linked ZRB-7K stays selected. With the dialog open it
        // does not run at all.
        EXPECT_EQ(flushes, c.resetDialogOpen ? 0 : 1) << c.what;
        EXPECT_EQ(settings::isFactoryResetDialogOpen(), c.resetDialogOpen) << c.what << ": back never closes it";
        // A family's root never asks to exit.
        EXPECT_NE(shownToast(), "Press again to exit") << c.what;
        EXPECT_TRUE(m.window.isVisible()) << c.what;

        selection.flushPendingNotify = {};
        // Clears the selection for the cases that did not leave, so the next one starts without a
        // product.
        selection.leaveCurrentProduct();
        // `m` is destroyed before `rig` and would delete this widget as its child, so it is taken
        // out first.
        rig.root->setParent(nullptr);
    }
}

TEST(Leaving, backAtTheAppsRootAsksOnceAndClosesOnTheSecondPressWithinASecond) {
    struct Case {
        const char *what;
        QList<int> gapsMs; // before each press after the first
        int hints;
        bool closes;
    };
    // In the last case the second press comes after 1.5 s, too late to close, and so counts as a
    // new first request with its own hint. The third follows 0.5 s later and closes: two hints in
    // all.
    const Case cases[] = {
        {"two presses 0.5 s apart", {500}, 1, true},
        {"two presses 1.5 s apart", {1500}, 2, false},
        {"a third 0.5 s after the second", {1500, 500}, 2, true},
    };
    for (const Case &c : cases) {
        testkit::ScopedVirtualTime vt;
        MountedWindow m;
        QApplication::processEvents();
        int hints = 0;
        bool closed = false;
        auto &guard = m.root->exitGuard()->logic();
        guard.showHint = [&] {
            ++hints;
            controls::showToast(QStringLiteral("Press again to exit"));
        };
        // Replaces the default close with one that also records the call, so the loop below can
        // stop pressing once the window is closed.
        guard.closeRequest = [&] {
            closed = true;
            m.window.close();
        };
        QWidget *on = m.root->router().currentPage();
        ASSERT_NE(on, nullptr);
        pressBack(on, false);
        EXPECT_EQ(shownToast(), "Press again to exit") << c.what;
        for (int gap : c.gapsMs) {
            vt.advanceBy(gap);
            QApplication::processEvents();
            // The mouse is used only after a second hint, which happens just for the third press
            // of the last case. It closes after a key press gave the hint, so both inputs count
            // towards the same exit request.
            if (!closed) pressBack(on, /*viaMouse=*/hints > 1);
        }
        EXPECT_EQ(hints, c.hints) << c.what;
        EXPECT_EQ(closed, c.closes) << c.what;
        EXPECT_EQ(m.window.isVisible(), !c.closes) << c.what;
    }
}

// Leaves the guard's callbacks as they are, so this covers the built-in hint and close that the
// test above replaces.
TEST(Leaving, theExitHintIsTheSharedTextAndTheDefaultCloseEndsTheWindow) {
    testkit::ScopedVirtualTime vt;
    MountedWindow m;
    QApplication::processEvents();
    QWidget *on = m.root->router().currentPage();
    QTest::keyClick(on, Qt::Key_Escape);
    EXPECT_EQ(shownToast(), "Press again to exit");
    vt.advanceBy(250); // faded in
    QApplication::processEvents();
    testkit::saveScreenshot(&m.window, "shell_press_again_to_exit");
    // 250 + 749 = 999 ms after the first press, the last whole millisecond within the second.
    vt.advanceBy(749);
    // Uses the Back key where the first press was Escape; the two count together.
    QTest::keyClick(on, Qt::Key_Back);
    EXPECT_FALSE(m.window.isVisible()) << "the second request within a second closes the window";
}

TEST(Leaving, aPagePushedOverTheHomeWindowGoesBackInsteadOfAsking) {
    testkit::ScopedVirtualTime vt;
    MountedWindow m;
    frame::Router &router = m.root->router();
    auto opened = router.pushNamed("appGlobalSetting");
    QApplication::processEvents();
    ASSERT_EQ(router.topRouteName(), "appGlobalSetting");
    // The key goes to the pushed page, so the request starts above the home page and is used up by
    // closing that route.
    QTest::keyClick(router.currentPage(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_NE(router.topRouteName(), "appGlobalSetting");
    EXPECT_NE(shownToast(), "Press again to exit");
    EXPECT_TRUE(m.window.isVisible());
}

// Under the editor's root view the ZRB-7K's reset dialog holds the device connection while it is up; the
// QT-40's does not.
TEST(Leaving, theZrb7kResetDialogWatchesTheConnectionWhileItIsUp) {
    testkit::ScopedVirtualTime vt;
    MountedWindow m;
    for (bool secondFamily : {true, false}) {
        control::Rb7kController rb7k;
        control::Qt40Controller qt40;
        if (secondFamily) settings::showFactoryResetDialog(rb7k.commands());
        else settings::showFactoryResetDialog(qt40.commands());
        QApplication::processEvents();
        settings::FactoryResetView *view = nullptr;
        // The open content may be the view itself or a widget around it. `findChild` does not test
        // the widget it is called on, so both ways are tried.
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom)) {
            if (!view) view = qobject_cast<settings::FactoryResetView *>(w);
            if (!view) view = w->findChild<settings::FactoryResetView *>();
        }
        ASSERT_NE(view, nullptr);
        auto *watch = qobject_cast<control::ResetDialogConnectionWatch *>(view->connectionWatch());
        // The cast gives null for the QT-40's dialog, and the steps below are then skipped.
        EXPECT_EQ(watch != nullptr, secondFamily);
        if (watch) {
            vt.advanceBy(control::ResetDialogConnectionWatch::kRescanMs);
            QApplication::processEvents();
            // One interval has passed and two steps are counted, so the first did not wait for an
            // interval.
            EXPECT_EQ(watch->scanSteps(), 2);
        }
        // The controllers are locals of this loop turn, so the dialog built on their commands is
        // closed before they go.
        controls::DialogLayer::instance().clearAll();
    }
}
