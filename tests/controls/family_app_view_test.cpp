/*
 * Drives the family page view and its dialogs on virtual time, so each wait is an exact number of
 * milliseconds and nothing really sleeps. The first two tests feed the view a readiness check
 * through its config and watch whether the splash gives way to the pages. The last test installs a
 * recording window manager, a forced platform and a dialog host, disposes the view and reads back
 * what reached them. Those three are process-wide, so that test puts them back at its end.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/family_app_view.h"
#include "app/frame/family_splash.h"

#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// Records each window call with its arguments and completes at once with an empty QVariant, so
// code awaiting a call is not held up.
class RecordingWindow final : public WindowManager {
public:
    QList<QPair<QString, QVariantMap>> calls;
    QCoro::Task<QVariant> call(QString method, QVariantMap args) override {
        calls << qMakePair(method, args);
        co_return QVariant();
    }
    QRect displayAreaUnderPointer() override { return {}; }
};

// Reports firmware 2.0.0, one step below the 2.0.1 that the splash message is expected to ask for.
class OldStomp final : public FamilyReadinessSource {
public:
    std::optional<QString> firmwareVersion() override { return QString("2.0.0"); }
    bool hasCurrentPresetData() override { return false; }
    bool linkedOverBleMidi() override { return false; }
    void clearDeviceList() override {}
};

} // namespace

TEST(FamilyAppView, theSplashHoldsASecondThenShowsThePagesAndSavesTheContext) {
    ScopedVirtualTime vt;
    FamilyAppViewConfig config;
    config.title = "ZVK-5A";
    config.check = []() -> QCoro::Task<std::optional<ReadinessRecord>> {
        // The check answers at 200 ms, well inside the first second, so the switch at exactly 1000
        // ms comes from the splash's minimum time and not from the check.
        co_await zyvo::engine::timers().sleep(200);
        co_return ReadinessRecord{true, {}};
    };
    config.pageBuilder = [] { return new QLabel("pages"); };
    FamilyAppView view(config);
    // The context is already saved once the constructor returns, before the check has answered.
    EXPECT_EQ(savedFamilyContext(FamilySlot::Third), view.registry());
    EXPECT_NO_THROW(rootRegistry());
    vt.advanceBy(999);
    EXPECT_FALSE(view.pagesShown());
    vt.advanceBy(1);
    EXPECT_TRUE(view.pagesShown());
}

TEST(FamilyAppView, oldFirmwareKeepsTheSplashWithItsMessage) {
    ScopedVirtualTime vt;
    auto stomp = std::make_shared<OldStomp>();
    FamilyAppViewConfig config;
    config.title = "ZVK-5M";
    // Captures the shared pointer by value, so the source stays alive for as long as the view
    // keeps its copy of the check.
    config.check = [stomp]() -> QCoro::Task<std::optional<ReadinessRecord>> {
        FamilyCheckOptions options;
        options.desktop = false;
        const FamilyCheckResult r = co_await checkFamilyReady(*stomp, options);
        co_return ReadinessRecord{r.success, r.message};
    };
    config.pageBuilder = [] { return new QLabel("pages"); };
    FamilyAppView view(config);
    // Twice the splash's one second: pages still hidden at this point are held back by the failed
    // check, not by the timer.
    vt.advanceBy(2000);
    EXPECT_FALSE(view.pagesShown());
    EXPECT_TRUE(view.splashMessage().contains("v2.0.1")) << view.splashMessage().toStdString();
    EXPECT_FALSE(view.splashMessage().contains("<v>")); // the marker is drawn, not shown
}

TEST(FamilyAppView, disposalUnlocksTheAspectRatioAndClosesTheFactoryResetDialogFirst) {
    ScopedVirtualTime vt;
    auto wm = std::make_shared<RecordingWindow>();
    setWindowManager(wm);
    setWindowPlatformForTesting(WindowPlatform::OtherDesktop);
    QWidget host;
    host.resize(800, 600);
    host.show();
    auto &layer = zyvo::controls::DialogLayer::instance();
    layer.setHost(&host);
    QStringList closed;
    zyvo::controls::DialogOptions other;
    other.tag = "other";
    auto otherFuture = layer.showCustom(new QLabel("other"), other);
    zyvo::controls::DialogOptions reset;
    reset.tag = "FactoryResetDialog";
    // A permanent dialog is the harder case: disposal has to close it as well.
    reset.permanent = true;
    auto resetFuture = layer.showCustom(new QLabel("reset"), reset);
    // The handlers append in the order the futures finish. The reset dialog was opened second and
    // must still come first in the list.
    QObject::connect(otherFuture.get(), &zyvo::controls::DialogFuture::finished, [&] { closed << "other"; });
    QObject::connect(resetFuture.get(), &zyvo::controls::DialogFuture::finished, [&] { closed << "FactoryResetDialog"; });

    bool familySteps = false;
    {
        FamilyAppViewConfig config;
        config.onDispose = [&] { familySteps = true; };
        // Neither a check nor a page builder is set, so disposal is tested on a view that was
        // given nothing to load.
        FamilyAppView view(config);
        view.dispose();
        view.dispose(); // once
    }
    // Both the virtual clock and Qt's queue have to move before the results are read, as the
    // closing of the dialogs may wait on either.
    vt.advanceBy(1000);
    QApplication::processEvents();
    ASSERT_FALSE(wm->calls.isEmpty());
    EXPECT_EQ(wm->calls.first().first, "setAspectRatio");
    EXPECT_EQ(wm->calls.first().second.value("aspectRatio").toDouble(), 0.0);
    // Two explicit dispose() calls and the destructor at the end of the block add up to one window
    // call.
    EXPECT_EQ(wm->calls.size(), 1);
    EXPECT_EQ(closed, (QStringList{"FactoryResetDialog", "other"}));
    EXPECT_TRUE(familySteps);
    EXPECT_EQ(savedFamilyContext(FamilySlot::Third), nullptr);
    layer.clearAll();
    // The host lives on this test's stack, so the singleton layer must let go of it before the
    // test returns.
    layer.setHost(nullptr);
    setWindowManager(nullptr);
    setWindowPlatformForTesting(std::nullopt);
}
