#include "app/frame/network_monitor.h"
#include "host/host_application.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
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
    QElapsedTimer guard;
    guard.start();
    QWidget *root = nullptr;
    while (!(root = window->findChild<QWidget *>("rootView")) && guard.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(window->centralWidget(), root);
    QApplication::processEvents();
    zyvo::testkit::saveScreenshot(window, "host_start_window");

    // Closing the last window ends the event loop with exit code 0.
    QApplication::setQuitOnLastWindowClosed(true);
    QTimer::singleShot(0, window, [window] { window->close(); });
    QTimer::singleShot(5000, qApp, [] { QApplication::exit(2); }); // guard: never hang the suite
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
}
