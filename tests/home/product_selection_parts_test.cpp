/*
 * Checks the parts of the product selection page in three settings: over a model that only records
 * calls, over the connection manager with fake BLE and MIDI clients, and, for the settings button,
 * over a router. A tap on the scan row or on a tile goes to the link page model, and the row
 * changes when the model reports back. Scaler, locale, dialog layer, preferences and root router
 * are process-wide, so small scope objects or the tests themselves put them back. Delays run on a
 * virtual clock.
 */
#include "app/control/connection_link_page_model.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/frame/preferences.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/home/product_selection_parts.h"
#include "app/shell/link_notices.h"

#include "tests/support/fake_link_stack.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QStackedWidget>
#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using control::OfferedProduct;

namespace {

// Records what the widgets ask for and does nothing else. toggleScan() counts the call but leaves
// `on` alone, so a test decides separately when the scan state changes.
class FakeLinkPage final : public control::LinkPageModel {
public:
    bool on = false;
    int toggles = 0;
    QList<OfferedProduct> switched;
    QList<OfferedProduct> products;
    bool scanning() const override { return on; }
    QCoro::Task<void> toggleScan() override {
        ++toggles;
        co_return;
    }
    QList<OfferedProduct> offeredProducts() const override { return products; }
    QCoro::Task<void> switchToProduct(OfferedProduct p) override {
        switched << p;
        co_return;
    }
    // The state is stored before the signal goes out, so a receiver that calls scanning() from its
    // slot reads the new value.
    void setScanning(bool s) {
        on = s;
        emit scanningChanged(s);
    }
};

QList<OfferedProduct> shippedProducts() {
    return {{"QT-40", "QT_40", "assets/image/logo/effects/qt40.png", 16},
            {"ZVK-5A", "ZVK_5A", "assets/image/logo/effects/vk5a.png", 18},
            {"ZVK-5M", "ZVK_5M", "assets/image/logo/effects/zvk_5m.png", 18},
            {"ZRB-7K", "ZRB_7K", "assets/image/logo/effects/zrb_7k.png", 16}};
}

// Clicks the centre unless a point is given. QPoint(0, 0) counts as null, so the top left pixel
// itself cannot be asked for.
void click(QWidget *w, QPoint at = {}) {
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at.isNull() ? w->rect().center() : at);
}

// The design scaler at half the desktop design size: w(100) is 50 px, sp(26) is 13 px.
struct HalfScale {
    // Member initialisers run before the constructor body, so this keeps the size from before the
    // change.
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    HalfScale() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    ~HalfScale() { controls::ScreenScaler::instance().setWindowSize(before); }
};

struct Locale {
    // May be empty when no locale was set; the destructor then puts back the empty value.
    std::optional<frame::AppLocale> before = frame::appLocaleHolder().locale();
    explicit Locale(const QString &code) { frame::appLocaleHolder().setLocaleSilently(frame::AppLocale::parse(code)); }
    ~Locale() { frame::appLocaleHolder().setLocaleSilently(before); }
};

// The selection page as the tests lay it out: the scan row above a row of product tiles.
struct SelectionPage {
    // The row, the tiles and the layouts are children of this widget and die with it, so the plain
    // pointers below are good for as long as the struct lives. The widgets hold the model's
    // address, so the model must be declared before the page.
    QWidget page;
    ScanRow *row;
    QList<ProductTile *> tiles;
    SelectionPage(FakeLinkPage &model, const QList<OfferedProduct> &products) {
        page.setObjectName("selectionPage");
        page.setStyleSheet("#selectionPage { background: black; }");
        page.setAttribute(Qt::WA_StyledBackground);
        auto *col = new QVBoxLayout(&page);
        col->setContentsMargins(24, 16, 24, 16);
        row = new ScanRow(&model, &page);
        col->addWidget(row);
        auto *grid = new QGridLayout;
        grid->setSpacing(22);
        for (int i = 0; i < products.size(); ++i) {
            auto *tile = new ProductTile(products[i], &model, &page);
            tile->setFixedSize(192, 192);
            grid->addWidget(tile, 0, i);
            tiles << tile;
        }
        col->addLayout(grid);
        col->addStretch(1);
        // Each tile takes 192 pixels plus 22 of spacing, which makes 214, and the side margins add
        // 24 twice. Four tiles give 48 + 856 = 904, one spacing more than the row needs.
        page.resize(24 * 2 + products.size() * 214, 300);
        page.show();
        // Lets the layout place the widgets, so that clicks and grabs find them at their final
        // size.
        QApplication::processEvents();
    }
};

} // namespace

TEST(ScanRow, showsScanWhileIdleAndADimmedStopWithTheLineWhileScanning) {
    HalfScale scale;
    Locale en("en");
    FakeLinkPage model;
    SelectionPage view(model, shippedProducts());
    ScanRow &row = *view.row;
    EXPECT_EQ(row.labelText(), "Nearby Devices:");
    EXPECT_EQ(row.buttonText(), "Scan");
    EXPECT_DOUBLE_EQ(row.buttonOpacity(), 1.0);
    EXPECT_EQ(row.lineHeight(), 0);
    EXPECT_EQ(row.button()->size(), QSize(50, 25)); // 100 by 50 design units
    testkit::saveScreenshot(&view.page, "home_scan_row_idle");

    model.setScanning(true); // the BLE link's notifier
    QApplication::processEvents();
    EXPECT_EQ(row.buttonText(), "Stop");
    EXPECT_DOUBLE_EQ(row.buttonOpacity(), 0.6);
    // The line takes up height only during a scan; idle it is 0.
    EXPECT_EQ(row.lineHeight(), 4);
    testkit::saveScreenshot(&view.page, "home_scan_row_scanning");

    click(row.button());
    // The model has counted the tap and still reports scanning. The label goes back to "Scan" only
    // after the model's own signal below, so the row follows the model and not its button.
    EXPECT_EQ(model.toggles, 1);
    model.setScanning(false);
    EXPECT_EQ(row.buttonText(), "Scan");
    EXPECT_EQ(row.lineHeight(), 0);
}

TEST(ScanRow, speaksTheAppLanguage) {
    HalfScale scale;
    const struct {
        // A null label marks a language whose words are not spelled out here; for it only the
        // shape of the texts is checked.
        const char *locale, *label, *idle, *busy;
    } cases[] = {{"zh", "附近设备:", "扫描", "停止"}, {"de", nullptr, nullptr, nullptr}};
    for (const auto &c : cases) {
        // Set before the row is built and put back at the end of each pass, so one language does
        // not leak into the next.
        Locale locale(c.locale);
        FakeLinkPage model;
        ScanRow row(&model);
        if (c.label) {
            EXPECT_EQ(row.labelText(), QString::fromUtf8(c.label));
            EXPECT_EQ(row.buttonText(), QString::fromUtf8(c.idle));
            model.setScanning(true);
            EXPECT_EQ(row.buttonText(), QString::fromUtf8(c.busy));
        } else {
            // Every language has its own words; none falls back to the English key.
            EXPECT_TRUE(row.labelText().endsWith(':'));
            EXPECT_FALSE(row.buttonText().isEmpty());
        }
    }
}

TEST(ProductTile, showsTheLogoInAGreyBorderAndSwitchesToItsProductOnTap) {
    FakeLinkPage model;
    auto products = shippedProducts();
    products << OfferedProduct{"ZP-16", "", "", 3}; // no picture: the name stands in
    SelectionPage view(model, products);
    testkit::saveScreenshot(&view.page, "home_product_tiles");

    for (int i = 0; i < 4; ++i) EXPECT_TRUE(view.tiles[i]->hasLogo()) << i;
    EXPECT_FALSE(view.tiles[4]->hasLogo());

    const QImage image = view.tiles[3]->grab().toImage();
    const QColor edge = image.pixelColor(0, image.height() / 2);
    // 0x66 is 102, so red may lie between 62 and 142, which leaves room for a blended edge. Equal
    // red and green then stand for grey.
    EXPECT_NEAR(edge.red(), 0x66, 40);
    EXPECT_EQ(edge.red(), edge.green());
    // The logo fills the tile: its dark ground reaches right up to the border.
    const QColor inside = image.pixelColor(4, image.height() / 2);
    EXPECT_LT(inside.red(), 40);

    click(view.tiles[3]);
    ASSERT_EQ(model.switched.size(), 1);
    EXPECT_EQ(model.switched[0], products[3]);
    // A press that is dragged off the tile is no tap.
    QTest::mousePress(view.tiles[1], Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // x = 400 lies well outside the 192 pixel tile, so the release does not count and the list
    // keeps its single entry.
    QTest::mouseRelease(view.tiles[1], Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    EXPECT_EQ(model.switched.size(), 1);
}

// ---------------------------------------------------------------- over the real links

namespace {

// The base classes are built before the constructor body and destroyed after the destructor body,
// so the clock, the folder and the link stack are there for both.
struct LinkedPage : testkit::TimeAndFolder, testkit::FakeLinkStack {
    QWidget host;

    LinkedPage() {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("p.ini")));
        for (const auto &p : shippedProducts()) {
            auto d = std::make_shared<links::ProductDefinition>();
            d->name = p.name;
            d->code = p.code;
            d->logo = p.logo;
            d->type = p.type;
            // "QT-40" becomes ".*QT-40.*", which also matches a longer device name such as "ZYVO
            // QT-40". USB uses the same patterns.
            d->bleNames = QStringList{".*" + p.name + ".*"};
            d->usbNames = d->bleNames;
            registry.registerProduct(d);
        }
        host.resize(600, 400);
        host.show();
        controls::DialogLayer::instance().setHost(&host);
        // Connects the manager's notices to the dialog layer over this host; the toast test
        // further down depends on it.
        shell::showLinkNotices(cm, &host);
    }
    // Dialogs go while the host still exists, and the preferences store goes before the folder
    // that holds its file.
    ~LinkedPage() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        frame::installPreferences(nullptr);
    }
};

} // namespace

TEST(LinkPageModel, scanRowFollowsTheBleLinkAndItsButtonStopsTheScanUnderTheLoadingOverlay) {
    LinkedPage f;
    Locale en("en");
    control::ConnectionLinkPageModel model(f.cm, f.registry);
    ScanRow row(&model);
    EXPECT_EQ(row.buttonText(), "Scan");

    // Nobody has tapped the row yet: the adapter coming on is enough to start the scan.
    f.ble.onAvailabilityChange(links::BleAdapterState::poweredOn);
    f.vt.advanceBy(300);
    ASSERT_TRUE(f.ble.scanning());
    EXPECT_EQ(row.buttonText(), "Stop");

    click(row.button());
    EXPECT_TRUE(controls::DialogLayer::instance().isLoadingShown());
    // Counted from the tap, the scan is off by 200 ms while the overlay stays until 600 ms, so the
    // label changes underneath it.
    f.vt.advanceBy(200);
    EXPECT_FALSE(f.ble.scanning());
    EXPECT_EQ(row.buttonText(), "Scan");
    f.vt.advanceBy(400);
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()); // up for the 600 ms

    click(row.button()); // and a new scan starts 500 ms later
    // 1100 ms is well past the 500 ms delay before the scan starts again.
    f.vt.advanceBy(1100);
    EXPECT_TRUE(f.ble.scanning());
    EXPECT_EQ(row.buttonText(), "Stop");
}

TEST(LinkPageModel, offersTheRegisteredProductsAndSwitchesToTheTappedOne) {
    LinkedPage f;
    struct Selection : links::ProductSelection {
        QStringList calls;
        links::ProductPtr current;
        links::ProductPtr currentProduct() const override { return current; }
        void selectDeviceModel(links::ProductPtr p, bool force) override {
            // Written as name and force flag, so a forced choice of ZVK-5M reads "ZVK-5M:1". A
            // null product is noted as "match", because the selection then has to find the product
            // itself.
            calls << QString("%1:%2").arg(p ? p->name : "match").arg(force);
        }
        void clearSelectedDeviceModel() override {}
        void leaveCurrentProduct() override {}
    } selection;
    f.cm.setProductSelection(&selection);
    control::ConnectionLinkPageModel model(f.cm, f.registry);
    // The model keeps the order of registration, so index 2 below is the third product.
    EXPECT_EQ(model.offeredProducts(), shippedProducts());

    ProductTile tile(model.offeredProducts()[2], &model);
    tile.resize(120, 120);
    click(&tile);
    EXPECT_EQ(selection.calls, QStringList{"ZVK-5M:1"}); // no device linked: chosen at once, by hand
}

TEST(LinkPageModel, aFailedConnectActionShowsItsToastThroughTheControlLibrary) {
    LinkedPage f;
    links::XDeviceInfo device; // a USB device without its port record cannot be disconnected
    device.type = links::XDeviceType::usbMidi;
    device.name = device.id = "ZYVO QT-40";
    // For a device already marked as connected the connect action turns into a disconnect, which
    // fails here.
    device.connected = true;
    auto run = f.cm.usbMidiConnect(device);
    f.vt.advanceBy(300);
    QApplication::processEvents();
    // The loading dialog must be gone by the time the failure is shown, or it would cover the
    // toast.
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, "loading2"));
    auto *toast = controls::DialogLayer::instance().currentToast();
    ASSERT_NE(toast, nullptr);
    // The toast can be the view itself or a widget around it, so both are tried.
    auto *view = qobject_cast<controls::ToastView *>(toast);
    if (!view) view = toast->findChild<controls::ToastView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), "operate fail !!!");
    f.vt.advanceBy(250); // faded in
    QApplication::processEvents();
    testkit::saveScreenshot(&f.host, "home_connect_action_toast");
}

// ---------------------------------------------------------------- settings button

TEST(SettingsButton, runsTheUpdateCheckFirstThenOpensTheSettingsPageOnce) {
    testkit::ScopedVirtualTime vt;
    Locale en("en");
    frame::Router root(frame::rootRouteTable(), "/index");
    // The root router is a process-wide pointer to this local object, so it is set back to null
    // before the test ends.
    frame::setRootRouter(&root);
    QStringList order;
    SettingsButtonOptions options;
    // The two entries around the sleep show that the check has run to its end and not merely
    // started.
    options.versionCheck = [&]() -> QCoro::Task<void> {
        order << "check";
        co_await engine::timers().sleep(300);
        order << "checked";
    };
    auto tap = openAppSettings(options);
    // One millisecond short of the 300 ms check, so a page that opened early would be seen.
    vt.advanceBy(299);
    EXPECT_EQ(root.topRouteName(), "index"); // the page waits for the check
    vt.advanceBy(1);
    QApplication::processEvents();
    EXPECT_EQ(root.topRouteName(), "appGlobalSetting");
    EXPECT_EQ(order, (QStringList{"check", "checked"}));

    // A second tap while the settings page is on top; the count of matching routes below stays at
    // one.
    auto again = openAppSettings(options);
    vt.advanceBy(300);
    int settingsPages = 0;
    // The comparison adds 1 for each match with that route name and 0 for the others.
    for (const auto &m : root.matches()) settingsPages += m.route->name == "appGlobalSetting";
    EXPECT_EQ(settingsPages, 1);

    QWidget *view = root.view();
    view->resize(768, 675);
    view->show();
    QApplication::processEvents();
    ASSERT_NE(root.currentPage(), nullptr);
    EXPECT_EQ(root.currentPage()->objectName(), "appGlobalSetting");
    testkit::saveScreenshot(view, "home_settings_button_opens_settings");
    frame::setRootRouter(nullptr);
}

TEST(SettingsButton, withoutTheRootNavigatorOnlyTheCheckRunsAndAFailingCheckStillOpensThePage) {
    testkit::ScopedVirtualTime vt;
    int checks = 0;
    SettingsButtonOptions options;
    options.versionCheck = [&]() -> QCoro::Task<void> {
        ++checks;
        co_return;
    };
    // No root router is set yet. The check never suspends and there is no page to open, so the
    // task is finished when the call returns.
    auto tap = openAppSettings(options);
    EXPECT_TRUE(tap.isReady());
    EXPECT_EQ(checks, 1);

    frame::Router root(frame::rootRouteTable(), "/index");
    frame::setRootRouter(&root);
    options.versionCheck = []() -> QCoro::Task<void> {
        throw std::runtime_error("offline");
        // Never reached, but it makes the lambda a coroutine. The exception is then kept in the
        // task until it is awaited; a plain function would throw at the call.
        co_return;
    };
    auto failing = openAppSettings(options);
    // No clock step is needed, since the check fails without sleeping.
    QApplication::processEvents();
    EXPECT_EQ(root.topRouteName(), "appGlobalSetting");
    frame::setRootRouter(nullptr);
}
