// The second family's home page over its real controller: the descriptor opens it, and against the virtual
// ZRB-7K its start screen shows the descriptor's text until the controller holds its first preset data.
#include "app/control/product_descriptors.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/families/rb7k/rb7k_home_page.h"
#include "app/families/rb7k/rb7k_splash.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

// Writes *ok when the read has ended, so an empty optional means it is still running. Both
// pointers must stay valid until then.
QCoro::Task<void> runRead(control::Rb7kController *c, std::optional<bool> *ok) {
    auto reading = c->runInitialRead();
    const auto r = co_await reading;
    *ok = r.success;
}

// Looks for a label with exactly this text. Visibility is taken relative to root, so a label on a
// hidden page does not count.
bool showsText(QWidget *root, const QString &text) {
    for (auto *label : root->findChildren<QLabel *>())
        if (label->isVisibleTo(root) && label->text() == text) return true;
    return false;
}

} // namespace

TEST(Rb7kHomePage, theDescriptorsHomePageIsTheSecondFamilysRoot) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    const auto &definition = control::rb7kDescriptor().definition;
    ASSERT_TRUE(definition);
    ASSERT_FALSE(control::productPages(*definition).versions.empty());
    ASSERT_TRUE(control::productPages(*definition).versions.front().homePage);
    // The builder hands over a bare pointer; the unique_ptr owns the page, as it has no parent
    // here.
    std::unique_ptr<QWidget> page(control::productPages(*definition).versions.front().homePage());
    auto *root = qobject_cast<controls::FamilyAppView *>(page.get());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->objectName(), "rb7kRoot");
    EXPECT_TRUE(root->registry()->has<control::Rb7kController>());
    EXPECT_TRUE(root->registry()->has<families::rb7k::Rb7kPageLocale>());
    EXPECT_TRUE(root->registry()->has<catalog::FamilyTheme>());
    // Destroyed before the time moves on: start steps that outlived the page would run in the next
    // line against freed objects.
    page.reset();
    vt.advanceBy(1500); // the controller's pending start steps went with it
}

TEST(Rb7kHomePage, againstTheVirtualDeviceThePagesOpenOnceTheFirstPresetDataIsRead) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    // The link takes the queue, and link and transport point at each other, so the pieces are
    // built in this order before the device is attached.
    links::ProtocolLink link{&queue};
    link.setVidBytes(links::kDefaultIdentifier);
    link.bindTransports(&transport);
    transport.link = &link;
    virtual_devices::VirtualRb7k device;
    device.attach(transport);
    device.selectPreset(4);
    links::DeviceEventDispatcher hub;
    QTemporaryDir cache;

    families::rb7k::Rb7kHomePageOptions options;
    options.controller.link = &link;
    options.controller.hub = &hub;
    options.controller.manager = [] { return nullptr; };
    options.startHooks.deviceModelReady = [] { return false; };
    // A plain label stands in for the real pages, so the test can recognise the switch from the
    // start screen by one text.
    options.pageBuilder = [] { return new QLabel(QStringLiteral("ZRB-7K pages")); };
    std::unique_ptr<controls::FamilyAppView> root(families::rb7k::buildRb7kHomePage(std::move(options)));
    root->resize(800, 600);
    root->show();
    auto *controller = root->registry()->find<control::Rb7kController>();
    ASSERT_TRUE(controller);
    const QString folder = cache.path();
    controller->commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };

    EXPECT_TRUE(showsText(root.get(), "TARNEL"));
    // 1.5 s pass with no read running, to show that time alone does not open the pages.
    vt.advanceBy(1500);
    QApplication::processEvents();
    EXPECT_FALSE(root->pagesShown()) << "no preset data yet";
    testkit::saveScreenshot(root.get(), "families_rb7k_home_page_waiting");
    EXPECT_EQ(root->registry()->find<families::rb7k::Rb7kPageLocale>()->locale(), frame::AppLocale::parse("en"));

    // The connect router would run the initial read; here the test does.
    std::optional<bool> ok;
    auto read = runRead(controller, &ok);
    // The virtual time at which preset, system settings and device state were first all present.
    std::optional<qint64> dataAt;
    for (int i = 0; i < 2000 && !root->pagesShown(); ++i) {
        vt.advanceBy(10);
        QApplication::processEvents();
        if (!dataAt && controller->currentChainPreset() && controller->systemSettings() && controller->deviceState())
            dataAt = engine::timers().now();
    }
    ASSERT_TRUE(dataAt);
    ASSERT_TRUE(root->pagesShown());
    // Ties the opening to the data and not to the end of the read: with data at 3000 ms the pages
    // must be open by 3150 ms.
    EXPECT_LE(engine::timers().now(), *dataAt + 150);
    EXPECT_TRUE(showsText(root.get(), "ZRB-7K pages"));
    EXPECT_EQ(controller->presetNumber(), 4);
    testkit::saveScreenshot(root.get(), "families_rb7k_home_page_pages");
    // The read goes on after the pages have opened, so it gets up to 500 s more of virtual time to
    // finish.
    for (int i = 0; i < 10000 && !ok; ++i) vt.advanceBy(50);
    // Compared with a filled optional, so a read that failed and one that did not end both fail
    // here.
    EXPECT_EQ(ok, std::optional<bool>(true));
}
