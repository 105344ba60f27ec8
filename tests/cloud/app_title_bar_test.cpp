/*
 * Exercises the title bar's language menu on a full home page and the account badge on its own.
 * The menu tests go from the pure placement calculation to real clicks, following a choice through
 * the locale holder and saved preference back to the visible labels. The badge tests cover the
 * signed-out state, the fading of the cloud button under virtual time, and a picture fetched from
 * a fake server. Helpers supply a fixed window scale and a device list that needs no hardware. The
 * screen scaler, dialog layer, locale and preferences are shared by the whole process, so changes
 * to them outlast a test unless they are undone.
 */
#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_user_info.h"
#include "app/cloud/views/app_title_bar.h"
#include "app/control/link_page_model.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/frame/preferences.h"
#include "app/frame/service_registry.h"
#include "app/home/index_page.h"
#include "app/home/product_selection_parts.h"

#include "tests/cloud/cloud_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QLabel>
#include <QTemporaryDir>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// Sets a fixed window size for the life of the object. The initializer of "before" runs ahead of
// the constructor body, so it captures the size that was in force before, and the destructor
// restores it even when a failed ASSERT leaves the test early.
struct HalfScale {
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    HalfScale() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    ~HalfScale() { controls::ScreenScaler::instance().setWindowSize(before); }
};

// A link model with fixed answers: three offered products and two found devices, one connected and
// one not. Its two coroutines finish at once without changing anything.
class TwoDevices final : public control::LinkPageModel {
public:
    bool scanning() const override { return false; }
    QCoro::Task<void> toggleScan() override { co_return; }
    QList<control::OfferedProduct> offeredProducts() const override {
        return {{"QT-40", "QT_40", "assets/image/logo/effects/qt40.png", 16},
                {"ZVK-5A", "ZVK_5A", "assets/image/logo/effects/vk5a.png", 18},
                {"ZRB-7K", "ZRB_7K", "assets/image/logo/effects/zrb_7k.png", 16}};
    }
    QCoro::Task<void> switchToProduct(control::OfferedProduct) override { co_return; }
    QList<control::FoundDevice> foundDevices() const override {
        control::FoundDevice qt;
        qt.name = "QT-40";
        qt.id = "virtual:QT-40";
        qt.connected = true;
        qt.hasProduct = true;
        qt.logo = "assets/image/logo/effects/qt40.png";
        // Starts as a copy, so hasProduct stays true for both devices; the fields that must differ
        // are overwritten below.
        control::FoundDevice rb = qt;
        rb.name = "ZRB-7K";
        rb.id = "virtual:ZRB-7K";
        rb.connected = false;
        rb.kind = control::FoundDevice::Kind::bleMidi;
        rb.bluetooth = true;
        rb.signal = -58;
        rb.logo = "assets/image/logo/effects/zrb_7k.png";
        return {rb, qt};
    }
};

// Function statics keep both objects alive for every page that gets the pointer. The registry is
// declared first because the service holds its address, and statics are destroyed in reverse
// order.
control::DeviceModelSelection &noProducts() {
    static links::ProductRegistry registry;
    static control::DeviceModelSelection service(&registry, {});
    return service;
}

// Finds the language list among the open attached dialogs. The content may be the list itself or a
// wrapper around it, so both are tried; the result is null when no list is open.
LanguageList *openList() {
    const auto lists = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    for (QWidget *w : lists) {
        if (auto *l = qobject_cast<LanguageList *>(w)) return l;
        if (auto *l = w->findChild<LanguageList *>()) return l;
    }
    return nullptr;
}

} // namespace

// The switch happens exactly at half the screen: a top of 499 out of 1000 opens below, 500 opens
// above. Below, the height is screen - top - 24 - 20, so 499 gives 457; above, it is top - 24, so
// 900 gives 876. In the last row 20 - 5 - 24 - 20 is -29, which is raised to 0.
TEST(LanguageMenu, opensBelowInTheUpperHalfAndAboveInTheLowerWithTheHeightThatIsLeft) {
    struct Case {
        double top, screen;
        bool below;
        double shift, maxHeight;
    } cases[] = {
        {100, 1000, true, 24, 856},  // 1000 - 100 - 24, minus 20
        {499, 1000, true, 24, 457},
        {500, 1000, false, -20, 476}, // 500 - 24
        {900, 1000, false, -20, 876},
        {5, 20, true, 24, 0}, // no room left: never negative
    };
    for (const auto &c : cases) {
        const auto p = languageListPlacement(c.top, 40, c.screen);
        EXPECT_EQ(p.below, c.below) << c.top;
        EXPECT_DOUBLE_EQ(p.shift, c.shift) << c.top;
        EXPECT_DOUBLE_EQ(p.maxHeight, c.maxHeight) << c.top;
    }
    // The position is matched without needing the country, so "pt" with "BR" finds row 8. An
    // unknown language gives 0, the same row as English.
    EXPECT_EQ(languageListPosition({"zh", "Hant", "TW"}), 2);
    EXPECT_EQ(languageListPosition({"ja", "", ""}), 0);
    EXPECT_EQ(languageListPosition({"pt", "", "BR"}), 8);
}

TEST(LanguageMenu, switchesTheHomePageToGermanAndBack) {
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    QTemporaryDir dir;
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    const auto before = frame::appLocaleHolder().locale();
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    // Declared before the page, which keeps a pointer to it, so that the page is destroyed first.
    TwoDevices links;
    home::IndexPage page(&noProducts(), &links);
    page.resize(1090, 855);
    // The page is its own dialog host. The list therefore becomes a descendant of the page, which
    // mapTo(&page, ...) further down requires.
    controls::DialogLayer::instance().setHost(&page);
    page.show();
    QApplication::processEvents();

    auto *button = page.titleBar()->languageButton();
    EXPECT_EQ(button->shownName(), "English");
    EXPECT_EQ(button->size(), QSize(controls::wi(220) + controls::wi(4) + controls::wi(60), controls::wi(64)));
    auto *scan = page.leftPanel()->findChild<home::ScanRow *>();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->labelText(), "Nearby Devices:");
    testkit::saveScreenshot(&page, "home_title_bar_two_devices");

    button->openMenu();
    QApplication::processEvents();
    EXPECT_TRUE(button->isOpen());
    // Half of the 250 ms turn. The midpoint between 0 and 0.5 is 0.25, and the wide bounds leave
    // room for an easing curve.
    vt.advanceBy(125);
    EXPECT_GT(button->caretTurn(), 0.1); // turning over 250 ms
    EXPECT_LT(button->caretTurn(), 0.4);
    // 125 + 200 = 325 ms is past the end of the turn, so the final value can be compared exactly.
    vt.advanceBy(200);
    EXPECT_DOUBLE_EQ(button->caretTurn(), 0.5);
    LanguageList *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rowNames(), (QStringList{"English", QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文"),
                                             QString::fromUtf8("Español"), QString::fromUtf8("Français"),
                                             QString::fromUtf8("Русский"), "Deutsch", "Italiano",
                                             QString::fromUtf8("Português"), QString::fromUtf8("한국어")}));
    EXPECT_EQ(list->selectedRow(), 0);
    EXPECT_EQ(list->width(), button->width());
    // The button sits in the upper half: the list hangs below it.
    EXPECT_GT(list->mapTo(&page, QPoint(0, 0)).y(), button->mapTo(&page, QPoint(0, 0)).y());
    testkit::saveScreenshot(&page, "home_language_menu_open");

    // This choice goes through a real click, so the row geometry and the hit test are covered too;
    // the way back to English calls choose() directly.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->rowRect(6).center());
    vt.advanceBy(500);
    QApplication::processEvents();
    EXPECT_FALSE(button->isOpen());
    EXPECT_DOUBLE_EQ(button->caretTurn(), 0.0);
    // The locale is optional, so it is asserted before the next line dereferences it.
    ASSERT_TRUE(frame::appLocaleHolder().locale());
    EXPECT_EQ(frame::appLocaleHolder().locale()->languageCode, "de");
    EXPECT_EQ(frame::readSavedLocale()->languageCode, "de");
    EXPECT_EQ(button->shownName(), "Deutsch");
    // Looked up again rather than reusing the old pointer, because a language change may rebuild
    // the row.
    scan = page.leftPanel()->findChild<home::ScanRow *>();
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(scan->labelText(), QString::fromUtf8("Geräte in der Nähe:"));
    testkit::saveScreenshot(&page, "home_in_german");

    // Back to English through the same menu.
    button->openMenu();
    list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selectedRow(), 6);
    list->choose(0);
    vt.advanceBy(500);
    QApplication::processEvents();
    EXPECT_EQ(button->shownName(), "English");
    EXPECT_EQ(page.leftPanel()->findChild<home::ScanRow *>()->labelText(), "Nearby Devices:");

    // The dialogs are cleared and the host detached while the page still exists, since the page is
    // a local that is destroyed only when the test returns.
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
    frame::appLocaleHolder().setLocaleSilently(before);
    frame::installPreferences(nullptr);
}

// With a null account model the badge shows the signed-out text. Two counters record which
// callback each click reaches; they are compared only after several clicks, so a click that ran
// the wrong callback would show up.
TEST(AccountBadge, showsTheSignedOutTextAndTheCloudButtonWithItsOpacities) {
    testkit::ScopedVirtualTime vt;
    HalfScale scale;
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    QWidget panel;
    panel.setObjectName("badgePanel");
    // The id selector limits the dark background to the panel, so the badge inside does not
    // inherit the rule.
    panel.setStyleSheet("#badgePanel { background: #181818; }");
    panel.setAttribute(Qt::WA_StyledBackground);
    auto *badge = new AccountBadge(nullptr, &panel);
    int profiles = 0, libraries = 0;
    badge->openProfile = [&] { ++profiles; };
    badge->openLibrary = [&] { ++libraries; };
    panel.resize(285, 80);
    badge->setGeometry(0, 10, 285, badge->height());
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(badge->nameText(), "Not logged in");
    EXPECT_EQ(badge->avatar()->size(), QSize(controls::wi(70), controls::wi(70)));
    testkit::saveScreenshot(&panel, "home_account_badge_signed_out");
    QTest::mouseClick(badge->avatar(), Qt::LeftButton);
    QTest::mouseClick(badge->nameLabel(), Qt::LeftButton);
    // Hovered, the cloud button fades to 50 % over 160 ms; pressed, to 80 %.
    EXPECT_DOUBLE_EQ(badge->cloudButtonShownOpacity(), 1.0);
    // The enter event is sent by hand because no real pointer moves here. Going from 1.0 to 0.5 in
    // 160 ms, the opacity is near 0.75 after 80 ms.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), badge->cloudButton()->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(badge->cloudButton(), &enter);
    vt.advanceBy(80);
    EXPECT_NEAR(badge->cloudButtonShownOpacity(), 0.75, 0.02);
    testkit::saveScreenshot(&panel, "home_account_badge_cloud_fading");
    vt.advanceBy(80);
    EXPECT_DOUBLE_EQ(badge->cloudButtonShownOpacity(), 0.5);
    // The button is still hovered while pressed, and the pressed value 0.8 wins over the hovered
    // 0.5.
    QTest::mousePress(badge->cloudButton(), Qt::LeftButton);
    vt.advanceBy(160);
    EXPECT_DOUBLE_EQ(badge->cloudButtonShownOpacity(), 0.8);
    QTest::mouseRelease(badge->cloudButton(), Qt::LeftButton);
    EXPECT_EQ(libraries, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(badge->cloudButton(), &leave);
    vt.advanceBy(160);
    EXPECT_DOUBLE_EQ(badge->cloudButtonShownOpacity(), 1.0);
    QTest::mouseClick(badge->cloudButton(), Qt::LeftButton);
    // The two profile calls come from the avatar and the name label; the cloud button's clicks
    // added none.
    EXPECT_EQ(profiles, 2);
    EXPECT_EQ(libraries, 2);
    // The first argument is the pressed state and the second the hovered state, with pressed
    // taking precedence.
    EXPECT_DOUBLE_EQ(cloudButtonOpacity(true, true), 0.8);
    EXPECT_DOUBLE_EQ(cloudButtonOpacity(false, true), 0.5);
    EXPECT_DOUBLE_EQ(cloudButtonOpacity(false, false), 1.0);
}

class AccountBadgePicture : public cloudtest::CloudFixture {};

TEST_F(AccountBadgePicture, showsTheUsersPictureFromTheCloudOnceItArrivesAndThePlaceholderWithoutAKey) {
    HalfScale scale;
    QImage face(64, 64, QImage::Format_RGB32);
    face.fill(QColor(0xE0, 0x80, 0x30));
    QByteArray png;
    // The buffer writes straight into "png", so the byte array is declared first and has to
    // outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    face.save(&buffer, "PNG");
    // The route exists before the badge does, so the zero count below comes from the empty picture
    // key and not from a missing route.
    server.route("GET", cloudApi("/upload/pic/get"), testkit::FakeHttpReply::bytes(png).withHeader("Content-Type", "image/png"));
    CloudAccountModel model(core());
    AccountBadge badge(&model);
    badge.resize(285, badge.height());
    badge.show();
    EXPECT_FALSE(badge.showsUserPicture());
    EXPECT_EQ(server.countTo(cloudApi("/upload/pic/get")), 0); // no key, no request

    CloudUserInfo info;
    info.name = "Ada Lovelace";
    info.avatar = "pic-1";
    // The spy is connected before the user is set, so the signal cannot slip past it.
    QSignalSpy loaded(&badge, &AccountBadge::pictureLoaded);
    model.setUserInfo(info);
    // The name changes at once, without waiting for the picture.
    EXPECT_EQ(badge.nameText(), "Ada Lovelace");
    ASSERT_TRUE(loaded.wait(5000));
    EXPECT_TRUE(badge.showsUserPicture());
    // Asserted, not just expected, because the next line indexes the first request.
    ASSERT_EQ(server.countTo(cloudApi("/upload/pic/get")), 1);
    EXPECT_EQ(server.requestsTo(cloudApi("/upload/pic/get"))[0].query.queryItemValue("key"), "pic-1");
    testkit::saveScreenshot(&badge, "home_account_badge_picture");
}
