/*
 * Checks how the splash wait gives way to the family's pages and how cabinet names become
 * fixed-size records. The splash tests run on virtual time: a fake window manager holds the window
 * size, a fake host supplies the flags the wait depends on, and the tests step the clock to either
 * side of a deadline. The window manager and platform are process-wide, so a scope object sets
 * them and clears them again. The cabinet tests need no clock; they compare record bytes and check
 * that the store builds its records once and keeps none after a failure.
 */
#include "app/catalog/rb7k_cab_names.h"
#include "app/catalog/rb7k_models.h"
#include "app/codec/codec_errors.h"
#include "app/families/rb7k/rb7k_root.h"
#include "app/families/rb7k/rb7k_splash.h"
#include "app/frame/l10n.h"

#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::rb7k;
using testkit::ScopedVirtualTime;

namespace {

// A window manager that keeps the window's size as the calls set it.
class SizedWindow final : public frame::WindowManager {
public:
    QSize size{1090, 700};
    int titleBar = 28;
    double aspect = -1;
    // Answers the size queries from `size` and lets the set calls change it, so a test can read
    // the fitted result directly. Methods not handled here return an invalid QVariant.
    QCoro::Task<QVariant> call(QString method, QVariantMap args) override {
        if (method == "getTitleBarHeight") co_return titleBar;
        if (method == "getBounds" || method == "getSize")
            co_return QVariantMap{{"x", 0}, {"y", 0}, {"width", size.width()}, {"height", size.height()}};
        // A call without a width, such as one that only moves the window, must leave the size as
        // it is.
        if ((method == "setBounds" || method == "setSize") && args.contains("width"))
            size = QSize(args.value("width").toInt(), args.value("height").toInt());
        if (method == "setAspectRatio") aspect = args.value("aspectRatio").toDouble();
        co_return QVariant();
    }
    QRect displayAreaUnderPointer() override { return {0, 0, 1920, 1080}; }
};

// Plays the device side of the wait. With the three flags left false no model was chosen by hand
// and no data has arrived, so the wait runs to its time limit.
class FakeHost final : public catalog::Rb7kStartHost {
public:
    Rb7kPageLocale locale;
    bool byHand = false, data = false, ble = false;
    QCoro::Task<void> useEnglishTexts() override { co_await locale.useEnglish(); }
    bool deviceModelReady() const override { return byHand; }
    bool hasFirstPresetData() const override { return data; }
    bool currentLinkIsBleMidi() const override { return ble; }
};

// Installs the window manager and a fixed platform for its lifetime. The destructor clears both,
// even when an ASSERT leaves the test early.
struct WindowScope {
    std::shared_ptr<SizedWindow> wm = std::make_shared<SizedWindow>();
    WindowScope() {
        frame::setWindowManager(wm);
        frame::setWindowPlatformForTesting(frame::WindowPlatform::OtherDesktop);
    }
    ~WindowScope() {
        frame::setWindowManager(nullptr);
        frame::setWindowPlatformForTesting(std::nullopt);
    }
};

QWidget *familyPages() {
    auto *pages = new QLabel("ZRB-7K pages");
    // The splash test recognises the opened page by this name.
    pages->setObjectName("rb7kPages");
    pages->setAlignment(Qt::AlignCenter);
    return pages;
}

} // namespace

TEST(Rb7kSplash, fitsTheWindowSpeaksEnglishAndOpensThePagesOnceTheDeviceDataIsThere) {
    ScopedVirtualTime vt;
    WindowScope window;
    auto host = std::make_shared<FakeHost>();
    host->ble = true;
    const auto savedBefore = frame::appLocaleHolder().locale();

    std::unique_ptr<controls::FamilyAppView> entry(buildRb7kRoot({"ZRB-7K", {}, host, familyPages}));
    entry->resize(545, 440);
    entry->show();
    QApplication::processEvents();
    testkit::saveScreenshot(entry.get(), "rb7k_splash_fitting");

    // 900 ms is still inside the splash's minimum of one second, yet the window fit and the switch
    // to English must already be done.
    vt.advanceBy(900);
    // The page height is 855, and the title bar adds 28 to give 883.
    EXPECT_EQ(window.wm->size, QSize(1090, 883)); // 1090 / 2180 * 1710 + 28
    ASSERT_TRUE(host->locale.locale().has_value());
    EXPECT_EQ(host->locale.locale()->languageCode, "en");
    EXPECT_EQ(frame::appLocaleHolder().locale(), savedBefore); // the user's own choice stays
    EXPECT_FALSE(entry->pagesShown());

    vt.advanceBy(2000);
    EXPECT_FALSE(entry->pagesShown()); // still waiting for the device records
    host->data = true;
    // The clock stands at 2900 ms before this step, so the one-second minimum has long passed and
    // only the data was holding the pages back.
    vt.advanceBy(100); // the next check sees them
    EXPECT_FALSE(entry->pagesShown());
    vt.advanceBy(300); // and a BLE link settles a little longer
    EXPECT_TRUE(entry->pagesShown());
    QApplication::processEvents();
    ASSERT_NE(entry->page(), nullptr);
    EXPECT_EQ(entry->page()->objectName(), "rb7kPages");
    testkit::saveScreenshot(entry.get(), "rb7k_splash_pages_open");
}

TEST(Rb7kSplash, endsAfterTenSecondsWithoutDataAndAtOnceForAModelChosenByHand) {
    struct Case {
        bool byHand;
        // The last row shows that a model chosen by hand also skips the extra settling of a BLE
        // link.
        bool ble;
        int openAfterMs; // the splash holds at least 1 s
    } cases[] = {{false, false, 10000}, {false, true, 10000}, {true, true, 1000}};
    for (const auto &c : cases) {
        // A fresh clock for each case makes openAfterMs count from zero.
        ScopedVirtualTime vt;
        auto host = std::make_shared<FakeHost>();
        host->byHand = c.byHand;
        host->ble = c.ble;
        std::unique_ptr<controls::FamilyAppView> entry(buildRb7kRoot({"ZRB-7K", {}, host, familyPages}));
        // One millisecond short of the limit and then exactly on it, so opening too early fails as
        // well as opening too late.
        vt.advanceBy(c.openAfterMs - 1);
        EXPECT_FALSE(entry->pagesShown()) << c.byHand << c.ble;
        vt.advanceBy(1);
        EXPECT_TRUE(entry->pagesShown()) << c.byHand << c.ble;
    }
}

TEST(Rb7kSplash, anEntryThatSaysNotToFitOrAMissingWindowManagerStillEndsTheWait) {
    ScopedVirtualTime vt;
    FakeHost host;
    host.byHand = true;
    {
        WindowScope window;
        auto fit = std::make_shared<frame::FitTarget>();
        // With `suppress` set the wait must still end, but the window keeps its initial 1090 x
        // 700.
        fit->suppress = true;
        auto wait = rb7kSplashWait(host, Rb7kSplashOptions{fit});
        vt.advanceBy(1000);
        ASSERT_TRUE(wait.isReady());
        EXPECT_EQ(window.wm->size, QSize(1090, 700));
    }
    // The scope above has cleared both the window manager and the platform. Setting just the
    // platform again leaves a desktop without a window manager.
    frame::setWindowPlatformForTesting(frame::WindowPlatform::OtherDesktop);
    auto wait = rb7kSplashWait(host, Rb7kSplashOptions{std::make_shared<frame::FitTarget>()});
    vt.advanceBy(1000);
    EXPECT_TRUE(wait.isReady());
    frame::setWindowPlatformForTesting(std::nullopt);
}

TEST(Rb7kCabNames, eachCabinetBecomesItsPositionAndThirtyTwoNameBytes) {
    const QStringList names = catalog::rb7kCabNames();
    ASSERT_EQ(names.size(), 50);
    const auto records = catalog::buildRb7kCabNameStructs(names);
    ASSERT_EQ(records.size(), 50u);
    // The first, second and last positions stand for the whole list.
    for (int i : {0, 1, 49}) {
        const auto &r = *records[std::size_t(i)];
        EXPECT_EQ(r.id.value(), i);
        EXPECT_EQ(r.nameText(), names[i]);
        const QByteArray bytes = r.toBytes();
        ASSERT_EQ(bytes.size(), 36);
        // The position is stored in four bytes, lowest first: 49 is hex 31, giving 31 00 00 00.
        // The name field of 32 bytes makes up the rest of the 36.
        EXPECT_EQ(bytes.left(4), QByteArray::fromHex(QByteArray::number(i, 16).rightJustified(2, '0') + "000000"));
        EXPECT_EQ(bytes.mid(4, names[i].size()), names[i].toLatin1());
        // The rest of the name field is zero; a name of 5 characters leaves 27 such bytes.
        EXPECT_EQ(bytes.mid(4 + names[i].size()), QByteArray(32 - names[i].size(), '\0'));
    }
}

TEST(Rb7kCabNames, aNameOverThirtyTwoCharactersStopsTheBuildAndTheStoreBuildsAgainLater) {
    // 32 characters fill the field completely, with no room for a closing zero, and must still
    // read back whole.
    const QString exact(32, 'X');
    EXPECT_EQ(catalog::Rb7kCabNameStruct(3, exact).nameText(), exact);
    // The bad name sits in the middle, so a good record comes before it and a partly built list
    // would be noticed.
    const QStringList tooLong{"Cab A", QString(33, 'Y'), "Cab C"};
    try {
        catalog::buildRb7kCabNameStructs(tooLong);
        FAIL() << "a 33-character name was accepted";
    } catch (const codec::LengthMismatchError &e) {
        EXPECT_TRUE(QString(e.what()).startsWith("length not match")) << e.what();
    }

    catalog::Rb7kCabNameStore store;
    EXPECT_THROW(store.records(tooLong), codec::LengthMismatchError);
    EXPECT_TRUE(store.isEmpty()); // nothing half-built is kept
    const auto &first = store.records({"Cab A", "Cab B"});
    ASSERT_EQ(first.size(), 2u);
    const auto *kept = first[0].get();
    // The new names are ignored once the store is filled; the equal pointer below proves that the
    // first records were handed out, not equal copies.
    const auto &again = store.records({"Other"}); // built once, handed out again
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].get(), kept);
}
