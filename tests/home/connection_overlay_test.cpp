#include "app/controls/screen_scaler.h"
#include "app/home/connection_overlay.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;


TEST(ConnectionOverlay, followsItsSourcesNotificationsAndALoadFailure) {
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1000, 700));
    QWidget page;
    page.resize(1000, 700);
    page.setStyleSheet(QStringLiteral("background:rgb(24,24,24);"));
    std::function<void()> notify; // what the source calls on a change
    ConnectionSnapshot state{false, false, false, true};
    bool found = true;
    int retries = 0;
    HomeConnectionSource source;
    source.snapshot = [&state] { return state; };
    source.anyDeviceFound = [&found] { return found; };
    source.retry = [&retries] { ++retries; };
    source.follow = [&notify](QObject *, std::function<void()> onChange) { notify = std::move(onChange); };
    auto *overlay = new ConnectionOverlay(HomeFamily::stomp, source, &page);
    ASSERT_TRUE(notify) << "the overlay follows its source";
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(overlay->message(), QStringLiteral("Connecting......"));
    EXPECT_TRUE(overlay->showsSpinner());
    // A notification with a new state rebuilds it; one with the same state does not.
    state = {false, true, false, true};
    notify();
    EXPECT_EQ(overlay->message(), QStringLiteral("Data initializing......"));
    const int rebuilds = overlay->rebuilds();
    notify();
    EXPECT_EQ(overlay->rebuilds(), rebuilds);
    // The controller's load failure (twice, 300 ms apart) is shown as a failure and allows a retry.
    ConnectionSnapshot kept = state;
    markLoadFailed(overlay->source(), kept);
    EXPECT_TRUE(kept.failed);
    EXPECT_FALSE(kept.connecting);
    overlay->refresh();
    EXPECT_EQ(overlay->message(), QStringLiteral("Failed to load the Control panel."));
    EXPECT_FALSE(overlay->showsSpinner());
    QTest::mouseClick(overlay->centreColumn(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    testkit::saveScreenshot(&page, QStringLiteral("connection_overlay_stomp_failed"));
    // No device found wins over the failure text.
    found = false;
    overlay->refresh(true);
    EXPECT_EQ(overlay->message(), QStringLiteral("Not Find Useful Device."));
}

