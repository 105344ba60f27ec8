#include "app/frame/optional_library.h"
#include "app/home/index_page.h"
#include "app/multimedia/qt_media_players.h"
#include "app/record/camera_backend.h"
#include "app/record/media_players.h"
#include "app/shell/root_view.h"

#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>

#include <chrono>

#include <gtest/gtest.h>

using namespace zyvo;
using zyvo::testkit::ScopedVirtualTime;

namespace {

qint64 steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The launcher's mark of when the run began, for one test.
struct RunStartedAt {
    explicit RunStartedAt(qint64 ms) { qApp->setProperty(home::StartPage::kRunStartedAtProperty, ms); }
    ~RunStartedAt() { qApp->setProperty(home::StartPage::kRunStartedAtProperty, QVariant()); }
};

} // namespace

TEST(StartHold, whatIsLeftOfTheHoldCountsFromTheRunsStart) {
    struct Case {
        qint64 startedAt, now;
        int left;
    } cases[] = {
        {1000, 1000, 300}, // just started
        {1000, 1040, 260}, // the launcher's page and the editor's loading took 40 ms
        {1000, 1300, 0},   // the hold is over
        {1000, 5000, 0},   // long over: at once, never a negative wait
        {1000, 900, 300},  // a clock before the mark: never longer than the hold
    };
    for (const Case &c : cases)
        EXPECT_EQ(home::StartPage::remainingHoldMs(c.startedAt, c.now), c.left) << c.startedAt << " " << c.now;
}

TEST(StartHold, theDeviceListIsBuiltDuringTheHoldAndShownWhenItEnds) {
    ScopedVirtualTime time;
    // The run began 100 ms ago: 200 ms of the hold are left.
    RunStartedAt mark(steadyNowMs() - 100);
    QMainWindow window;
    window.resize(1090, 855);
    shell::RootView *root = shell::mountRootView(&window);
    window.show();
    ASSERT_EQ(root->router().topRouteName(), "splash");
    time.advanceBy(0);
    // Built, hidden, while the start page is up.
    auto *prepared = window.findChild<home::ProductHomePage *>();
    ASSERT_NE(prepared, nullptr);
    EXPECT_FALSE(prepared->isVisible());
    QWidget *list = prepared->findChild<QWidget *>(QStringLiteral("homeLayout"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(root->router().currentPage()->objectName(), QStringLiteral("splash"));
    EXPECT_EQ(root->router().topRouteName(), "splash");
    time.advanceBy(150);
    EXPECT_EQ(root->router().topRouteName(), "splash");
    time.advanceBy(60);
    EXPECT_EQ(root->router().topRouteName(), "index");
    list = window.findChild<QWidget *>(QStringLiteral("homeLayout"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(root->router().currentPage(), prepared); // the page built during the hold is the one shown
    EXPECT_EQ(home::takePreparedIndexPage(), nullptr);
    testkit::saveScreenshot(&window, "shell_device_list_after_the_hold");
    delete root;
}

TEST(OptionalLibraries, anEntryComesFromItsLibraryBesideTheAppAndAMissingOneIsNull) {
    EXPECT_NE(frame::optionalLibraryEntry(QString::fromUtf8(record::kMediaLibrary), record::kMakeMusicPlayerEntry),
              nullptr);
    EXPECT_EQ(frame::optionalLibraryEntry(QStringLiteral("zyvo_no_such_part"), "zyvo_nothing"), nullptr);
    EXPECT_EQ(frame::optionalLibraryEntry(QString::fromUtf8(record::kMediaLibrary), "zyvo_no_such_entry"), nullptr);
}

TEST(OptionalLibraries, thePagesPlayersAndCameraComeFromTheMediaLibrary) {
    const auto music = record::musicPlayerFactory()();
    EXPECT_NE(dynamic_cast<record::QtMusicPlayer *>(music.get()), nullptr);
    const auto video = record::videoPlayerFactory()(QStringLiteral("/nonexistent.mp4"));
    EXPECT_NE(dynamic_cast<record::QtVideoPlayer *>(video.get()), nullptr);
    record::setCameraBackendFactory({});
    EXPECT_NE(record::makeCameraBackend(), nullptr);
}

TEST(OptionalLibraries, theApplicationLogicLinksNoneOfTheirLibraries) {
    // Linked into app_logic, any of them would be loaded, with all it links, before the first screen.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(ZYVO_BINARY_DIR "/app/libapp_logic.so")});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    const QString dynamic = QString::fromLocal8Bit(readelf.readAllStandardOutput());
    ASSERT_TRUE(dynamic.contains(QStringLiteral("libQt6Widgets"))) << dynamic.toStdString();
    for (const char *optional : {"libQt6WebEngine", "libQt6Multimedia", "libqt6keychain", "libarchive", "libQt6HttpServer"})
        EXPECT_FALSE(dynamic.contains(QString::fromUtf8(optional))) << optional;
}
