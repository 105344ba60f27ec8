/*
 * Works from the inside out: first the function that turns a product into a widget, then the host
 * that shows this widget for the service's current product, then the index page around the host.
 * Page ownership runs through all of it: a version entry keeps its built page in cachedPage, a
 * host only borrows it, and clearing the selection lets it go. Time is virtual and deferred
 * deletes are flushed by hand, so a test can look at the state just before and just after a step.
 */
#include "app/cloud/views/app_title_bar.h"
#include "app/home/account_header.h"
// The product home host: what it shows for a product (none, no version entries, version entries with their
// cached page and request callback, the key), how it follows the device-model service, the processor set-up
// it waits for, and the index page that switches to it once a device's product is current — against the
// virtual QT-40, whose family root then starts its controller.
#include "app/control/device_model_service.h"
#include "app/control/link_page_model.h"
#include "app/control/product_pages.h"
#include "app/controls/animated_stack.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/frame/service_registry.h"
#include "app/home/app_shell_model.h"
#include "app/home/index_page.h"
#include "app/home/product_home_host.h"
#include "app/links/connection_manager.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"

#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_qt40.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <QLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zyvo;
using home::ProductHomeHost;
using home::productHomeContent;

namespace {

// A product whose builders count their calls.
struct CountingProduct {
    int builds = 0;
    int requests = 0;
    links::ProductPtr product = std::make_shared<links::ProductDefinition>();
    // With `versions` the product gets one version entry with a page builder and a request
    // callback; without it only the product's own page builder. The builders capture `this`, so
    // the object must stay where it is and live for as long as they can be called.
    CountingProduct(const QString &code, bool versions) {
        product->name = QStringLiteral("Test ") + code;
        product->code = code;
        if (versions) {
            control::ProductVersionEntry entry;
            entry.homePage = [this] {
                ++builds;
                return new QLabel(QStringLiteral("version page"));
            };
            entry.onHomePageRequest = [this] { ++requests; };
            // The list holds its own copy of the entry. The cached page is stored in that copy,
            // which is why cached() and the destructor read it from the list.
            control::productPages(*product).versions.push_back(entry);
        } else {
            control::productPages(*product).homePage = [this] {
                ++builds;
                return new QLabel(QStringLiteral("own page"));
            };
        }
    }
    // Frees the page the entry still keeps; deleting a null one does nothing. A page that is still
    // inside a host leaves its parent when it is deleted, so a product may be destroyed before the
    // host that shows it.
    ~CountingProduct() {
        for (auto &e : control::productPages(*product).versions) delete e.cachedPage;
    }
    QWidget *cached() const { return control::productPages(*product).versions.empty() ? nullptr : control::productPages(*product).versions.front().cachedPage; }
};

// processEvents does not run deferred deletes, so a test that asks whether a page is gone must
// send them itself. The null receiver means every object of this thread.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The set-up function is process-wide. Leaving the scope installs an empty one, so later tests run
// without a set-up.
struct ProcessorHook {
    explicit ProcessorHook(control::ProductProcessorSetUp setUp) { control::setProductProcessorSetUp(std::move(setUp)); }
    ~ProcessorHook() { control::setProductProcessorSetUp({}); }
};

} // namespace

TEST(ProductHomeContent, showsAnEmptyColumnTheOwnPageOrTheCachedVersionPage) {
    std::unique_ptr<QWidget> none(productHomeContent(nullptr));
    EXPECT_EQ(none->objectName(), "productHomeEmpty");
    // The placeholder takes the free height, so the column keeps its shape while there is no
    // product.
    EXPECT_EQ(none->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    CountingProduct own(QStringLiteral("OWN"), false);
    // Pages of a product without version entries belong to the caller, hence the unique_ptr. The
    // version page below stays with its entry and is held by a plain pointer; owning it here would
    // delete it twice.
    std::unique_ptr<QWidget> a(productHomeContent(own.product));
    std::unique_ptr<QWidget> b(productHomeContent(own.product));
    EXPECT_NE(a.get(), b.get()) << "a product without version entries builds its own page every time";
    EXPECT_EQ(own.builds, 2);

    CountingProduct versioned(QStringLiteral("V1"), true);
    QWidget *first = productHomeContent(versioned.product);
    QWidget *second = productHomeContent(versioned.product);
    EXPECT_EQ(first, second);
    EXPECT_EQ(versioned.builds, 1);
    EXPECT_EQ(versioned.requests, 2) << "the request runs on every build";
}

TEST(ProductHomeContent, keysThePageByTheProductCodeOnlyWhenThereIsOne) {
    struct Case {
        QString code;
        bool versions;
    };
    for (const Case &c : {Case{"ZQT-40", true}, Case{"", true}, Case{"ZQT-40", false}, Case{"", false}}) {
        CountingProduct p(c.code, c.versions);
        QWidget *page = productHomeContent(p.product);
        // The test owns the page only in the cases without versions; in the others CountingProduct
        // deletes the cached one.
        std::unique_ptr<QWidget> own(c.versions ? nullptr : page);
        const QVariant key = page->property("productKey");
        // Without a code the property is not set at all. An empty string would still be a valid
        // QVariant and fail here.
        if (c.code.isEmpty()) EXPECT_FALSE(key.isValid()) << "versions " << c.versions;
        else EXPECT_EQ(key.toString(), c.code) << "versions " << c.versions;
    }
}

TEST(ProductHomeHost, twoHostsOfOneProductShowTheSamePageObjectAndRequestItTwice) {
    testkit::ScopedVirtualTime vt;
    control::DeviceModelSelection service(nullptr);
    CountingProduct p(QStringLiteral("ZQT-40"), true);
    // The product is selected before any host exists, so each host has to pick it up while it is
    // being constructed and not from a notification.
    service.selectDeviceModel(p.product, true);

    QPointer<QWidget> shown;
    {
        ProductHomeHost host(&service);
        shown = host.content();
        EXPECT_EQ(shown.data(), p.cached());
        EXPECT_EQ(host.shownProduct(), p.product);
    }
    // Runs a delete that the host may have put off; otherwise the QPointer could still look alive
    // although the page was about to go.
    flushDeletes();
    ASSERT_TRUE(shown) << "the entry's page outlives the host";
    // Qt deletes a widget's children along with it, so the host must have taken the page out of
    // itself before it was destroyed.
    EXPECT_EQ(shown->parent(), nullptr);

    ProductHomeHost again(&service);
    EXPECT_EQ(again.content(), shown.data());
    // The second host reuses the page, so the builder has run once, while the request callback has
    // run once for each host.
    EXPECT_EQ(p.builds, 1);
    EXPECT_EQ(p.requests, 2);
    EXPECT_EQ(again.content()->property("productKey").toString(), "ZQT-40");
}

TEST(ProductHomeHost, followsTheServiceFromNoneToTheProductAndBackAndLetsTheClearedPageGo) {
    testkit::ScopedVirtualTime vt;
    control::DeviceModelSelection service(nullptr);
    ProductHomeHost host(&service);
    host.resize(400, 300);
    EXPECT_EQ(host.content()->objectName(), "productHomeEmpty");
    EXPECT_EQ(host.shownProduct(), nullptr);

    CountingProduct p(QStringLiteral("ZQT-40"), true);
    int changes = 0;
    // Connected after the host has shown its empty column, so the two changes counted below are
    // the selection and the clear.
    QObject::connect(&host, &ProductHomeHost::contentChanged, [&changes] { ++changes; });
    service.selectDeviceModel(p.product, true);
    QPointer<QWidget> page = host.content();
    EXPECT_EQ(page.data(), p.cached());
    EXPECT_EQ(page->parentWidget(), &host);
    EXPECT_TRUE(page->isVisibleTo(&host));

    service.clearSelectedDeviceModel(); // the notification comes after the next frame
    // Right after the clear the old page is still shown; only the next step of the clock brings
    // the change.
    EXPECT_EQ(host.content(), page.data());
    vt.advanceBy(1);
    EXPECT_EQ(host.content()->objectName(), "productHomeEmpty");
    flushDeletes();
    EXPECT_FALSE(page) << "a page no entry keeps any more is closed (its family view disposes its objects)";
    EXPECT_EQ(changes, 2);

    // Selected again after the clear: a new page, and the host shows it (the service reports the new product).
    service.selectDeviceModel(p.product, true);
    ASSERT_NE(p.cached(), nullptr);
    EXPECT_EQ(host.content(), p.cached());
    // The clear dropped the cached page, so selecting the same product again has to call the
    // builder a second time.
    EXPECT_EQ(p.builds, 2);
}

TEST(ProductHomeHost, waitsForTheProcessorSetUpOfAProductWithVersionsAndAProcessor) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    int setUps = 0;
    bool fail = false;
    // The captures of a coroutine lambda live in the lambda object and not in the coroutine, so
    // the hook must stay installed until the last sleeping set-up has read them.
    ProcessorHook hook([&setUps, &fail](links::ProductPtr) -> QCoro::Task<bool> {
        ++setUps;
        co_await engine::timers().sleep(500);
        // `fail` is read after the sleep. The set-up that the content starts at 500 ms therefore
        // ends at 1000 ms with the value set in between, just like the second host's own.
        if (fail) throw std::runtime_error("data file missing");
        co_return true;
    });
    control::DeviceModelSelection service(nullptr);
    CountingProduct p(QStringLiteral("ZP-16"), true);
    // A filled processor map together with a version entry is what makes the host wait. The hook
    // ignores the product it is given, so no data file is read.
    p.product->processor = QVariantMap{{"data", "packages/product_zp16/assets/json/data.json"}};
    service.selectDeviceModel(p.product, true);

    ProductHomeHost host(&service);
    EXPECT_EQ(host.content()->objectName(), "productHomeEmpty") << "nothing while the set-up runs";
    // The builder has not run either: the page is first built after the set-up and not merely
    // hidden until then.
    EXPECT_EQ(p.builds, 0);
    vt.advanceBy(500);
    EXPECT_EQ(host.content(), p.cached());
    EXPECT_EQ(setUps, 2) << "awaited by the host, then started again (not awaited) by the content";

    // A failing set-up is logged; the page still shows what it has.
    fail = true;
    ProductHomeHost second(&service);
    // Long enough for the awaited set-up of 500 ms and for another one of 500 ms that the content
    // starts after it.
    vt.advanceBy(1000);
    EXPECT_EQ(second.content(), p.cached());
    EXPECT_TRUE(log.contains("product processor error: data file missing"));

    // Without a processor nothing is awaited.
    CountingProduct plain(QStringLiteral("PLAIN"), true);
    service.selectDeviceModel(plain.product, true);
    // Checked without moving the clock, so a wait of any length would fail here.
    EXPECT_EQ(second.content(), plain.cached());
}

// Covers both orders of creation: first the service is provided before the manager is looked up,
// then the manager exists already. In either case leaving through the manager must reach the
// service, or its current product would stay set.
TEST(DeviceModelService, theConnectionManagerOfTheRegistryWorksOnTheService) {
    frame::ServiceRegistry registry;
    links::registerLinkServices(registry);
    control::provideDeviceModelService(registry);
    auto &service = registry.lookup<control::DeviceModelSelection>();
    CountingProduct p(QStringLiteral("ZQT-40"), true);
    service.selectDeviceModel(p.product, true);
    ASSERT_EQ(service.currentProduct(), p.product);
    // Leaving the device model through the manager leaves the service's product.
    registry.lookup<links::ConnectionManager>().leaveDeviceModel();
    EXPECT_EQ(service.currentProduct(), nullptr);

    // A manager created before the service is handed it too.
    frame::ServiceRegistry early;
    links::registerLinkServices(early);
    auto &manager = early.lookup<links::ConnectionManager>();
    control::provideDeviceModelService(early);
    auto &second = early.lookup<control::DeviceModelSelection>();
    second.selectDeviceModel(p.product, true);
    manager.leaveDeviceModel();
    EXPECT_EQ(second.currentProduct(), nullptr);
}

namespace {

// A link model that never scans and whose actions finish at once. Its two products give the device
// list something to show.
class NoLinks final : public control::LinkPageModel {
public:
    bool scanning() const override { return false; }
    QCoro::Task<void> toggleScan() override { co_return; }
    QList<control::OfferedProduct> offeredProducts() const override {
        return {{"QT-40", "QT_40", "assets/image/logo/effects/qt40.png", 16},
                {"ZRB-7K", "ZRB_7K", "assets/image/logo/effects/zrb_7k.png", 16}};
    }
    QCoro::Task<void> switchToProduct(control::OfferedProduct) override { co_return; }
};

// The manager takes the link manager's address, so linkManager must be declared first. The link
// comes from the test and has to outlive this object; transports and registry are the shared ones.
struct ManagerOver {
    links::LinkManager linkManager;
    links::ConnectionManager manager;
    explicit ManagerOver(links::ProtocolLink &link)
        : linkManager(&link, &links::DeviceTransports::shared()), manager(&linkManager, &links::ProductRegistry::shared()) {}
};

} // namespace

// The device list, the product page sliding in over it and back; in another language `language` names the
// screenshots.
static void walkTheIndexPage(const QString &language) {
    // "de" gives names ending in "_de"; without a language the screenshot names stay as they are.
    const QString suffix = language.isEmpty() ? QString() : QLatin1Char('_') + language;
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    // The scaler is shared by the whole process, so its window size is kept here and put back at
    // the end of the walk.
    const QSizeF scaleBefore = controls::ScreenScaler::instance().windowSize();
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));

    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    link.setVidBytes(links::kDefaultIdentifier);
    link.bindTransports(&transport);
    transport.link = &link;
    virtual_devices::VirtualQt40 device;
    device.attach(transport);
    ManagerOver m(link);
    links::DeviceEventDispatcher hub;

    // The product as the first family's descriptor describes it, its page the family root over the test's link.
    auto product = std::make_shared<links::ProductDefinition>();
    product->name = "QT-40";
    product->code = "ZQT-40";
    product->usbNames = {".*QT-40.*"};
    control::ProductVersionEntry entry;
    // The builder captures the function's locals by reference. The page and the family root it
    // builds must be gone before those locals are, which the inner block further down ensures.
    entry.homePage = [&] {
        families::qt40::Qt40RootConfig config;
        config.controller.link = &link;
        config.controller.hub = &hub;
        links::ConnectionManager *manager = &m.manager;
        // The manager is handed over as a function, so the controller asks for it when it needs
        // it.
        config.controller.manager = [manager] { return manager; };
        // The root shows a plain label as its pages; the walk looks at the root and its
        // controller, not at the pages themselves.
        config.pageBuilder = [] {
            auto *pages = new QLabel(QStringLiteral("QT-40 pages"));
            pages->setAlignment(Qt::AlignCenter);
            pages->setStyleSheet("background: #202020; color: white; font-size: 28px;");
            return pages;
        };
        return families::qt40::buildQt40Root(config);
    };
    control::productPages(*product).versions.push_back(entry);

    links::XDeviceInfo linked;
    linked.type = links::XDeviceType::usbMidi;
    // The name matches the product's pattern ".*QT-40.*". That is how selectDeviceModel() without
    // an argument finds the product from the linked device.
    linked.name = "QT-40";
    linked.id = "virtual:QT-40";
    linked.connected = true;
    // The service matches against this registry with its single product, so the outcome does not
    // depend on what the shared registry holds.
    links::ProductRegistry registry;
    registry.registerProduct(product);
    control::DeviceModelSelection::Hooks hooks;
    hooks.linkedDevice = [linked] { return links::XDeviceOpt(linked); };
    hooks.connect = [](links::XDeviceInfo) -> QCoro::Task<bool> { co_return true; };
    control::DeviceModelSelection service(&registry, hooks);
    NoLinks links;

    {
        // The inner block ends the page's life before the device is detached and before the link,
        // hub and manager go.
        home::IndexPage page(&service, &links);
        page.resize(1090, 855);
        page.show();
        QApplication::processEvents();
        // Index 0 is the device list and index 1 the product page.
        EXPECT_EQ(page.pageIndex(), 0);
        auto *panel = page.homeLayout()->findChild<QWidget *>("productHomeLeftPanel");
        ASSERT_TRUE(panel);
        // The account header heads the panel's column after its 24-unit gap, showing the account badge.
        auto *header = panel->findChild<home::AccountHeader *>("accountHeader");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(panel->layout()->itemAt(0)->widget(), header);
        // The window is half the design size, so 24 units come to 12 pixels and the lower bound of
        // 4 does not apply.
        EXPECT_EQ(header->y(), qMax(4, controls::wi(24)));
        EXPECT_NE(header->findChild<cloud::AccountBadge *>(), nullptr);
        testkit::saveScreenshot(&page, QStringLiteral("home_index_no_device") + suffix);

        // The connect router's success: the product is matched from the linked device.
        service.selectDeviceModel();
        QApplication::processEvents();
        EXPECT_EQ(page.pageIndex(), 1);
        auto *root = qobject_cast<controls::FamilyAppView *>(page.host()->content());
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->objectName(), "qt40Root");
        // The product's page slides in from the right over 200 ms; half-way both pages show a part.
        EXPECT_TRUE(page.stack()->isSwitching());
        vt.advanceBy(100);
        EXPECT_TRUE(page.homeLayout()->isVisible());
        EXPECT_TRUE(page.host()->isVisible());
        // Half-way the list has moved out to the left, and the host's left edge lies between 0 and
        // the page width.
        EXPECT_LT(page.homeLayout()->x(), 0);
        EXPECT_GT(page.host()->x(), 0);
        EXPECT_LT(page.host()->x(), page.width());
        testkit::saveScreenshot(&page, QStringLiteral("home_index_switch_mid") + suffix);
        // The second 100 ms complete the slide: the list is hidden and the host fills the stack.
        vt.advanceBy(100);
        EXPECT_FALSE(page.stack()->isSwitching());
        EXPECT_FALSE(page.homeLayout()->isVisible());
        EXPECT_EQ(page.host()->geometry(), page.stack()->rect());
        // Only 200 ms have passed since the root was built, so the controller has not joined yet.
        EXPECT_EQ(m.manager.listener(), nullptr);
        vt.advanceBy(1000); // the controller joins the hub and becomes the router's listener after 1 s
        EXPECT_NE(m.manager.listener(), nullptr);
        EXPECT_TRUE(log.contains("setlistener "));
        vt.advanceBy(1000);
        QApplication::processEvents();
        EXPECT_TRUE(root->pagesShown());
        testkit::saveScreenshot(&page, QStringLiteral("home_index_family_root") + suffix);

        // The home button goes back to the device list; the device stays connected and its page comes back.
        home::appShellModel().showDeviceListPage();
        QApplication::processEvents();
        EXPECT_EQ(page.pageIndex(), 0);
        vt.advanceBy(100); // the device list comes back from the left
        EXPECT_LT(page.homeLayout()->x(), 0);
        // The way back is the mirror image: the list is still left of its place while the host
        // moves out to the right.
        EXPECT_GT(page.host()->x(), 0);
        vt.advanceBy(100);
        EXPECT_EQ(page.homeLayout()->pos(), QPoint(0, 0));
        EXPECT_FALSE(page.host()->isVisible());
        // The hidden host keeps the same root and the listener stays. Going back to the list does
        // not end the connection, and the page can return without a new build.
        EXPECT_EQ(page.host()->content(), root);
        EXPECT_NE(m.manager.listener(), nullptr);
        home::appShellModel().showProductPage();
        QApplication::processEvents();
        EXPECT_EQ(page.pageIndex(), 1);
        EXPECT_EQ(page.host()->content(), root);

        // The device goes: the service clears its product, the family root closes with its controller.
        QPointer<QWidget> closing = root;
        service.clearSelectedDeviceModel();
        // No time has passed since the product page was called back, so the device goes away
        // before its slide could finish.
        vt.advanceBy(1);
        // The root is deleted later, not at once; without the flush the QPointer would still hold
        // it.
        flushDeletes();
        EXPECT_EQ(page.pageIndex(), 0);
        EXPECT_FALSE(closing);
        // The listener goes with the root, so the manager is not left pointing at a destroyed
        // controller.
        EXPECT_EQ(m.manager.listener(), nullptr);
    }
    device.detach();
    controls::ScreenScaler::instance().setWindowSize(scaleBefore);
}

TEST(IndexPage, showsTheHomeLayoutUntilADeviceProductIsCurrentThenTheFamilyRootWhichStartsItsController) { walkTheIndexPage({}); }

// The same walk in the other languages: every text of the device list and the family root is in the tables.
class IndexPageTextsInTables : public ::testing::TestWithParam<const char *> {};

TEST_P(IndexPageTextsInTables, theDeviceListWalkLooksUpNoTextThatNoTableHolds) {
    // The walk object must exist before the page is built, because it gathers the look-ups made
    // from then on.
    testkit::LanguageWalk walk(GetParam());
    walkTheIndexPage(GetParam());
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The language code becomes part of the test name, so each one must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, IndexPageTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });

TEST(IndexPageCategories, allComesFirstThenEachTypeOnceAndASingleTypeIsOnlyAll) {
    using T = frame::ZyvoProductType;
    // Builds products that differ only in their type, the one property these checks vary.
    auto offered = [](std::initializer_list<T> types) {
        QList<control::OfferedProduct> out;
        for (T t : types) out << control::OfferedProduct{QStringLiteral("p"), QStringLiteral("c"), QString(), frame::enumCode(t)};
        return out;
    };
    const int all = frame::enumCode(T::all);
    EXPECT_EQ(home::productCategoryCodes({}), QList<int>{all});
    // Two products of one type add no category of their own, since it would list the same products
    // as "all".
    EXPECT_EQ(home::productCategoryCodes(offered({T::stompCompactEffects, T::stompCompactEffects})), QList<int>{all});
    // Four products with three types give four codes: "all" first, then each type once, in the
    // order of first appearance here.
    EXPECT_EQ(home::productCategoryCodes(offered({T::stompCompactEffects, T::stompAmpModelerEffects, T::stompCompactEffects,
                                                  T::pianosKeyboards})),
              (QList<int>{all, frame::enumCode(T::stompCompactEffects), frame::enumCode(T::stompAmpModelerEffects),
                          frame::enumCode(T::pianosKeyboards)}));
}
