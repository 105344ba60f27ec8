#include "app/frame/first_frame.h"
#include "app/frame/network_monitor.h"
#include "host/host_application.h"
#include "host/launch_setup.h"
#include "host/launcher/launch_screen.h"
#include "tests/host/child_process.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>


namespace {

// The network check answers at once: a test reaches no outside host, and no probe is still on its way when
// the process ends.
class ReachableProber final : public zyvo::frame::NetworkProber {
public:
    QCoro::Task<bool> probeAddress(QUrl) override { co_return true; }
};

} // namespace

namespace {
// A run closed before its first usable screen leaves what waits for that screen suspended; once the tests
// are done it is let go, so it ends before the process does.
class FirstScreenWaitsEnd : public ::testing::Environment {
public:
    void TearDown() override {
        // What starts once the wait is let go checks the network at once, as in the tests.
        zyvo::frame::NetworkStatusMonitor::instance().setProber(std::make_shared<ReachableProber>());
        zyvo::frame::resetFirstFrameForTesting();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
};
[[maybe_unused]] ::testing::Environment *const firstScreenWaitsEnd = ::testing::AddGlobalTestEnvironment(new FirstScreenWaitsEnd);
} // namespace

TEST(HostStart, opensTitledWindowWithPluginsAndClosesCleanly) {
    zyvo::frame::NetworkStatusMonitor::instance().setProber(std::make_shared<ReachableProber>());
    zyvo::host::HostApplication host;
    ASSERT_TRUE(host.start());
    QMainWindow *window = host.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Zyvo Audio");
    EXPECT_TRUE(window->isVisible());
    const QStringList plugins = host.engine().pluginNames();
    for (const char *name : {"audiofile_plugin", "audio_device_plugin", "zyvo_audio/app", "helper_plugin"}) {
        EXPECT_TRUE(plugins.contains(name)) << name;
    }
    // The application logic starts on the event loop: the root view appears once start-up is through.
    QWidget *root = nullptr;
    zyvo::testkit::awaitCondition([&] { return (root = window->findChild<QWidget *>("rootView")) != nullptr; });
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(window->centralWidget(), root);
    QApplication::processEvents();
    zyvo::testkit::saveScreenshot(window, "host_start_window");

    // Closing the last window ends the event loop with exit code 0.
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(60000, qApp, [] { QApplication::exit(2); }); // guard: never hang the suite
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
}

TEST(HostStart, takesOverAGivenWindowAsItIsAndItsStartPageLooksLikeTheLaunchScreen) {
    zyvo::frame::NetworkStatusMonitor::instance().setProber(std::make_shared<ReachableProber>());
    // The start page holds for a time counted from the run's start mark, which a launcher shown by an
    // earlier test left on the application long ago: this window starts its own hold.
    qApp->setProperty("zyvoRunStartedAtMs", QVariant());
    auto *window = new QMainWindow;
    zyvo::host::setUpMainWindow(*window);
    window->setWindowTitle("Launching"); // whatever the launcher left is kept until the app sets its own
    QPointer<zyvo::host::LaunchScreen> launch = new zyvo::host::LaunchScreen;
    window->setCentralWidget(launch);
    window->show();
    QApplication::processEvents();
    const QImage launchImage = launch->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QPointer<QMainWindow> guardWindow(window);
    {
        zyvo::host::HostSession session;
        ASSERT_EQ(session.start(window), 0);
        ASSERT_NE(session.host(), nullptr);
        EXPECT_EQ(session.host()->mainWindow(), window);
        EXPECT_EQ(session.host()->engine().mainWindow(), window);
        QWidget *root = nullptr, *splash = nullptr;
        zyvo::testkit::awaitCondition([&] {
            root = window->findChild<QWidget *>("rootView");
            return root && (splash = root->findChild<QWidget *>("splash"));
        });
        ASSERT_NE(root, nullptr);
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(window->centralWidget(), root);
        // The replaced launch screen is off the window at once and deleted on the event loop.
        EXPECT_TRUE(launch.isNull() || !launch->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(launch.isNull());
        EXPECT_EQ(window->objectName(), "mainWindow");
        EXPECT_EQ(window->windowTitle(), "Zyvo Audio");
        EXPECT_EQ(window->size(), QSize(1090, 855));
        EXPECT_TRUE(window->isVisible());
        // The app's start page takes the launch screen's place without a visible change.
        QApplication::processEvents();
        const QImage appImage = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        zyvo::testkit::saveScreenshot(window, "host_start_given_window");
        launchImage.save(zyvo::testkit::screenshotDir() + "/host_start_launch_screen.png");
        ASSERT_EQ(appImage.size(), launchImage.size());
        int differing = 0;
        for (int y = 0; y < appImage.height(); ++y)
            for (int x = 0; x < appImage.width(); ++x) differing += appImage.pixel(x, y) != launchImage.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
    // The session owned the window from the start and closed it with the host.
    EXPECT_TRUE(guardWindow.isNull());
}

TEST(HostStart, zyvoAudioPrintsItsHelpWithoutADisplayAndRefusesABadDeviceWithExitCodeTwo) {
    QTemporaryDir home;
    struct Case {
        QStringList args;
        int exitCode;
        const char *inOutput;
        bool display;
        const char *notInOutput = nullptr;
    };
    for (const Case &c : {Case{{"--help"}, 0, "Usage: zyvo-audio [options]", false},
                          // The devices it serves; no page of the editor serves a ZP-16.
                          Case{{"--help"}, 0, "for the QT-40, ZRB-7K, ZVK-5A and ZVK-5M devices", false, "ZP-16"},
                          Case{{"-h"}, 0, "--virtual-device=MODEL", false},
                          Case{{"--version"}, 0, "zyvo-audio v" ZYVO_VERSION, false},
                          Case{{"--virtual-device=NOPE"}, 2, "unknown virtual device \"NOPE\"", true},
                          Case{{"--virtual-device=QT-40", "--virtual-firmware=2.0.x"}, 2, "2.0.x", true}}) {
        QProcess child;
        QProcessEnvironment env = zyvo::testkit::childEnvironmentIn(home);
        env.remove("DISPLAY");
        // Without a display the platform plugin cannot start: a help run must not need it.
        env.insert("QT_QPA_PLATFORM", c.display ? "offscreen" : "xcb");
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(ZYVO_BINARY_DIR "/bin/zyvo-audio"), c.args);
        ASSERT_TRUE(child.waitForFinished(60000)) << c.args.join(' ').toStdString();
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.args.join(' ').toStdString();
        EXPECT_EQ(child.exitCode(), c.exitCode) << c.args.join(' ').toStdString() << out.toStdString();
        EXPECT_TRUE(out.contains(c.inOutput)) << c.args.join(' ').toStdString() << out.toStdString();
        if (c.notInOutput) {
            EXPECT_FALSE(out.contains(c.notInOutput)) << c.args.join(' ').toStdString() << out.toStdString();
        }
    }
}
