#include "app/control/qt40_controller.h"
#include "app/control/rb7k_controller.h"
#include "app/control/stomp_controller.h"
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

struct Host {
    testkit::ScopedVirtualTime vt;
    QWidget window;
    Host() {
        window.resize(1090, 855);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    ~Host() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    FactoryResetView *view() const {
        const auto open = DialogLayer::instance().openContents(DialogKind::Custom);
        for (auto *w : open)
            if (auto *v = qobject_cast<FactoryResetView *>(w)) return v;
        for (auto *w : open)
            if (auto *v = w->findChild<FactoryResetView *>()) return v;
        return nullptr;
    }
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QCoreApplication::processEvents();
    }
};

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
    onFactoryResetStatus(controller, status(0, 0));
    host.settle();
    EXPECT_TRUE(isFactoryResetDialogOpen());
    EXPECT_EQ(controller.factoryResetState, factoryResetRunning);
    EXPECT_GE(notifications, 1);
    auto *view = host.view();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->showsSuccess());
    EXPECT_EQ(view->shownLoadingText(), "R");
    host.settle(500);
    EXPECT_EQ(view->shownLoadingText(), "Re");
    host.settle(500 * 10);
    EXPECT_EQ(view->shownLoadingText(), "Reseting ...");
    host.settle(500);
    EXPECT_EQ(view->shownLoadingText(), "R"); // typed out again
    testkit::saveScreenshot(&host.window, "settings_factory_reset_loading_rb7k");

    onFactoryResetStatus(controller, status(0, 2));
    EXPECT_EQ(controller.factoryResetState, factoryResetDone);
    EXPECT_TRUE(view->showsSuccess());
    EXPECT_LT(view->switchProgress(), 1);
    host.settle(200);
    EXPECT_DOUBLE_EQ(view->switchProgress(), 1);
    EXPECT_EQ(view->successText(), "Success !");
    EXPECT_EQ(view->rebootText(), "PLEASE REBOOT THE DEVICE");
    testkit::saveScreenshot(&host.window, "settings_factory_reset_success_rb7k");
}

TEST(FactoryReset, ASecondStartWhileOpenIsIgnored) {
    Host host;
    control::Qt40Controller controller;
    onFactoryResetStatus(controller, status(2, 0));
    host.settle();
    controller.factoryResetState = 7; // would show if the second start were taken
    onFactoryResetStatus(controller, status(2, 0));
    host.settle();
    EXPECT_EQ(DialogLayer::instance().openCount(DialogKind::Custom), 1);
    EXPECT_EQ(controller.factoryResetState, 7);
}

TEST(FactoryReset, AnEndWithoutAStartOpensNothing) {
    Host host;
    control::Qt40Controller controller;
    onFactoryResetStatus(controller, status(2, 2));
    host.settle();
    EXPECT_EQ(controller.factoryResetState, factoryResetDone);
    EXPECT_FALSE(isFactoryResetDialogOpen());
}

TEST(FactoryReset, TheThirdFamilyOnlyMarksTheStateAndShortOrOtherReportsChangeNothing) {
    Host host;
    control::StompController controller;
    int notifications = 0;
    QObject::connect(&controller, &control::FamilyController::changed, [&] { ++notifications; });
    onFactoryResetStatus(controller, status(2, 0));
    host.settle();
    EXPECT_EQ(controller.factoryResetState, factoryResetRunning);
    EXPECT_GE(notifications, 1);
    EXPECT_FALSE(isFactoryResetDialogOpen());

    control::Rb7kController rb;
    onFactoryResetStatus(rb, QByteArray());
    onFactoryResetStatus(rb, status(0, 1));
    control::Qt40Controller qt;
    onFactoryResetStatus(qt, QByteArray(2, '\0')); // byte 2 missing
    host.settle();
    EXPECT_EQ(rb.factoryResetState, factoryResetNone);
    EXPECT_EQ(qt.factoryResetState, factoryResetNone);
    EXPECT_FALSE(isFactoryResetDialogOpen());
}

TEST(FactoryReset, ClosingTheDevicePageClosesTheDialogThenEveryOverlay) {
    Host host;
    control::Qt40Controller controller;
    auto showing = showFactoryResetDialog(controller);
    host.settle();
    controls::showToast(QStringLiteral("Saved"));
    controls::showLoading();
    host.settle(50);
    ASSERT_TRUE(isFactoryResetDialogOpen());
    EXPECT_FALSE(DialogLayer::instance().handleBack() && !isFactoryResetDialogOpen()); // back is blocked
    auto closing = closeResetAndOverlays();
    for (int i = 0; i < 50 && !closing.isReady(); ++i) host.settle(20);
    host.settle(600);
    EXPECT_TRUE(closing.isReady());
    EXPECT_TRUE(showing.isReady());
    EXPECT_FALSE(isFactoryResetDialogOpen());
    EXPECT_FALSE(DialogLayer::instance().isLoadingShown());
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);
}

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
            showFactoryResetDialog(controller);
            host.settle();
        }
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
