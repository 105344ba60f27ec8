// Leaving every page of the three families' route trees again: by the page's own back control, by Escape, by
// the mouse's back button and, for the pages inside a tab, by tapping that tab once more. Offscreen, on the
// virtual devices and on virtual time.
#include "app/controls/interaction_wrappers.h"
#include "app/catalog/family_providers.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/titled_page.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/back_navigation.h"
#include "app/frame/service_registry.h"
#include "app/shell/root_view.h"
#include "app/tools/quick_block_page.h"
#include "app/tools/tuner_page.h"

#include "tests/families/rb7k_family_fixture.h"
#include "tests/families/stomp_home_fixture.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tuner_rigs.h"

#include "app/controls/network_needed_page.h"
#include "app/controls/rounded_text_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

enum class Way { BackControl, Escape, MouseBack, TabAgain };

const char *wayName(Way way) {
    switch (way) {
    case Way::BackControl: return "back control";
    case Way::Escape: return "Escape";
    case Way::MouseBack: return "mouse back button";
    case Way::TabAgain: return "tab tapped again";
    }
    return "";
}

// The back control the user sees on the page: the page frame's back button (or the looper's back picture).
QWidget *visibleBackControl(QWidget *page) {
    for (QWidget *w : page->findChildren<QWidget *>(QStringLiteral("backButton")))
        if (w->isVisibleTo(page) && w->width() > 0 && w->height() > 0) return w;
    return nullptr;
}

// The innermost widget under the page's centre: where a click of the mouse's back button lands.
QWidget *widgetUnderCentre(QWidget *page) {
    QWidget *under = page->childAt(page->rect().center());
    return under ? under : page;
}

// What a family's host offers the table below.
struct HostUnderTest {
    QWidget *host = nullptr;
    // The screenshot of each route, as it opens the first time, is saved as "route_<family>_<route>".
    QString family;
    QString shotSuffix; // "" in English, "_de" and so on in the other languages
    std::function<QWidget *()> visiblePage;
    std::function<QString()> topRoute;
    std::function<void(int)> goBranch;
    std::function<void(const QString &)> open;
    std::function<QAbstractButton *(int)> tabButton;
    std::function<void()> settle;
    std::function<void()> back;
};

struct RouteCase {
    int tab = 0;
    QString name;
    bool overTabs = false;
};

// Opens each route from its tab's root and leaves it each way; returns what went wrong, one line each.
// Every clickable control of a page has the library's desktop click behaviour: a hand cursor that a page
// set by itself, without it, is a second copy of it.
QStringList ownHandCursors(QWidget *page) {
    QStringList found;
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->testAttribute(Qt::WA_SetCursor) || w->cursor().shape() != Qt::PointingHandCursor) continue;
        if (!controls::ClickRegion::of(w)) found << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName();
    }
    return found;
}

QStringList leaveEveryRoute(const HostUnderTest &h, const std::vector<RouteCase> &routes, const QStringList &tabRoots) {
    QStringList faults;
    for (const RouteCase &route : routes) {
        for (Way way : {Way::BackControl, Way::Escape, Way::MouseBack, Way::TabAgain}) {
            if (way == Way::TabAgain && route.overTabs) continue; // the tab bar lies under the page
            const QString where = route.name + QStringLiteral(" by ") + QString::fromLatin1(wayName(way));
            h.goBranch(route.tab);
            h.settle();
            h.open(route.name);
            h.settle();
            QWidget *page = h.visiblePage();
            if (!page || page->objectName() != route.name) {
                faults << where + QStringLiteral(": did not open");
                continue;
            }
            if (way == Way::BackControl && !h.family.isEmpty())
                testkit::saveScreenshot(h.host->window(), QStringLiteral("route_%1_%2%3").arg(h.family, route.name, h.shotSuffix));
            if (way == Way::BackControl) {
                const QStringList own = ownHandCursors(page);
                if (!own.isEmpty()) faults << route.name + QStringLiteral(": a hand cursor without the click region: ") + own.join(", ");
            }
            switch (way) {
            case Way::BackControl: {
                QWidget *back = visibleBackControl(page);
                if (!back) {
                    faults << where + QStringLiteral(": no back control");
                    h.back();
                    continue;
                }
                QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
                break;
            }
            case Way::Escape: QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, Qt::Key_Escape); break;
            case Way::MouseBack: {
                QWidget *under = widgetUnderCentre(page);
                QTest::mouseClick(under, Qt::BackButton, {}, under->rect().center());
                break;
            }
            case Way::TabAgain: QTest::mouseClick(h.tabButton(route.tab), Qt::LeftButton); break;
            }
            h.settle();
            const QString root = tabRoots[route.tab];
            if (h.topRoute() != root || !h.visiblePage() || h.visiblePage()->objectName() != root)
                faults << where + QStringLiteral(": still on ") + h.topRoute();
        }
    }
    return faults;
}

// Escape and the back button on a tab's root close nothing: there is nothing under it.
QStringList rootsStay(const HostUnderTest &h, const QStringList &tabRoots, std::initializer_list<int> tabs) {
    QStringList faults;
    for (int tab : tabs) {
        h.goBranch(tab);
        h.settle();
        QWidget *page = h.visiblePage();
        QTest::keyClick(page, Qt::Key_Escape);
        QTest::mouseClick(widgetUnderCentre(page), Qt::BackButton);
        QTest::mouseClick(h.tabButton(tab), Qt::LeftButton);
        h.settle();
        if (h.topRoute() != tabRoots[tab]) faults << tabRoots[tab] + QStringLiteral(" left for ") + h.topRoute();
    }
    return faults;
}

const QStringList kTabRoots{"mini_a", "mini_b", "mini_c", "mini_d", "mini_e"};

QAbstractButton *tabBarButton(QWidget *host, const QString &barName, int index) {
    auto *bar = host->findChild<QWidget *>(barName);
    if (!bar) return nullptr;
    // Buttons carry their tab's index as their id: a tab left out of the bar leaves no gap in the numbering.
    auto *group = bar->findChild<QButtonGroup *>();
    return group ? group->button(index) : nullptr;
}

// The texts of the tab bar's buttons, in their order.
QStringList tabBarTexts(QWidget *bar) {
    QStringList out;
    if (!bar) return out;
    for (auto *b : bar->findChildren<QToolButton *>()) out << b->text();
    return out;
}

int tabIndex(const QString &tab) { return int(kTabRoots.indexOf(tab)); }

// The QT-40's tree over the virtual QT-40.
struct Qt40Rig : tools::test::Qt40TunerRig {
    frame::ServiceRegistry registry;
    std::unique_ptr<families::qt40::Qt40RouteHost> host;
    Qt40Rig() {
        registry.provideUnowned<control::Qt40Controller>(controller.get());
        registry.provide<catalog::FamilyTheme>(std::make_shared<catalog::FamilyTheme>());
        host = std::make_unique<families::qt40::Qt40RouteHost>(&registry);
        host->resize(1090, 855);
        host->show();
        QCoreApplication::processEvents();
    }
    ~Qt40Rig() { host.reset(); }
    HostUnderTest underTest() {
        HostUnderTest h;
        h.host = host.get();
        h.family = QStringLiteral("qt40");
        h.visiblePage = [this] { return host->visiblePage(); };
        h.topRoute = [this] { return host->router()->topRouteName(); };
        h.goBranch = [this](int i) { host->goBranch(i); };
        h.open = [this](const QString &name) { host->open(name); };
        h.back = [this] { host->back(); };
        h.tabButton = [this](int i) { return host->findChild<QAbstractButton *>(QStringLiteral("qt40Tab%1").arg(i)); };
        h.settle = [this] {
            for (int i = 0; i < 5; ++i) {
                vt.advanceBy(20);
                QCoreApplication::processEvents();
            }
        };
        return h;
    }
};

// The third family's tree with a controller after the initial read of the virtual ZVK-5A.
struct StompRig : test::StompHomeRig {
    frame::ServiceRegistry registry;
    frame::ServiceRegistry *previous = frame::savedFamilyContext(frame::FamilySlot::Third);
    std::unique_ptr<families::vantor_stomp::StompRouteHost> host;
    StompRig() {
        registry.provideUnowned<control::StompController>(&controller);
        registry.provideUnowned<catalog::StompCatalogueState>(state.get());
        registry.provide<catalog::FamilyTheme>(std::make_shared<catalog::FamilyTheme>());
        frame::saveFamilyContext(frame::FamilySlot::Third, &registry);
        host = std::make_unique<families::vantor_stomp::StompRouteHost>();
        host->resize(1090, 855);
        host->show();
        controls::DialogLayer::instance().setHost(host.get());
        QCoreApplication::processEvents();
    }
    ~StompRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(&window);
        host.reset();
        frame::saveFamilyContext(frame::FamilySlot::Third, previous);
    }
    HostUnderTest underTest() {
        HostUnderTest h;
        h.host = host.get();
        h.family = QStringLiteral("zvk5a");
        h.visiblePage = [this] { return host->visiblePage(); };
        h.topRoute = [this] { return host->router()->topRouteName(); };
        h.goBranch = [this](int i) { host->goBranch(i); };
        h.open = [this](const QString &name) { auto task = host->router()->pushNamed(name); };
        h.back = [this] { host->back(); };
        h.tabButton = [this](int i) { return tabBarButton(host.get(), QStringLiteral("stompTabBar"), i); };
        h.settle = [this] { settle(100); };
        return h;
    }
};

template <class Config>
std::vector<RouteCase> routesOf(const Config &config) {
    std::vector<RouteCase> out;
    for (int b = 0; b < int(config.branches.size()); ++b)
        for (const auto &child : config.branches[std::size_t(b)].children) out.push_back({b, child.name, child.overTabs});
    return out;
}

} // namespace

// The walks below run in English and, for the language tables, in the other walk languages.
static QString suffixOf(const QString &language) { return language.isEmpty() ? QString() : QLatin1Char('_') + language; }

static void walkEveryQt40Page(const QString &language) {
    Qt40Rig rig;
    HostUnderTest h = rig.underTest();
    h.shotSuffix = suffixOf(language);
    std::vector<RouteCase> routes;
    QStringList faults;
    for (const auto &e : families::qt40::qt40RouteTable()) {
        if (e.tab.isEmpty() || e.lazyPage) continue;
        routes.push_back({tabIndex(e.tab), e.name, e.onRootNavigator});
    }
    const QStringList noControlYet{"saveAsPresetPage_qt_40", "test_qt_40"}; // pages still to be built
    for (const QString &fault : leaveEveryRoute(h, routes, kTabRoots)) {
        const QString route = fault.section(QLatin1Char(' '), 0, 0);
        if (fault.endsWith(QStringLiteral(": no back control")) && noControlYet.contains(route)) continue;
        faults << fault;
    }
    faults << rootsStay(h, kTabRoots, {0, 4});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

    // One of the pages that had no way back, as it looks now.
    rig.host->goBranch(4);
    rig.host->open("consolePage_qt_40");
    h.settle();
    ASSERT_TRUE(visibleBackControl(rig.host->visiblePage()));
    testkit::saveScreenshot(rig.host.get(), "families_back_qt40_console_frame" + h.shotSuffix);
    rig.host->open("midiPage_qt_40");
    h.settle();
    testkit::saveScreenshot(rig.host.get(), "families_back_qt40_midi" + h.shotSuffix);
    rig.host->goBranch(0);
    rig.host->open("tunerPage_qt_40");
    h.settle();
    testkit::saveScreenshot(rig.host.get(), "families_back_qt40_tuner" + h.shotSuffix);
    rig.vt.advanceBy(2000);
}

TEST(BackNavigation, everyQt40PageIsLeftByItsBackControlEscapeTheMouseBackButtonAndItsTab) { walkEveryQt40Page({}); }

static void walkEveryRb7kPage(const QString &language) {
    test::Rb7kFamilyRig rig;
    ASSERT_TRUE(rig.open());
    families::rb7k::Rb7kRouteHost *host = rig.host();
    ASSERT_TRUE(host);
    HostUnderTest h;
    h.host = host;
    h.family = QStringLiteral("rb7k");
    h.shotSuffix = suffixOf(language);
    h.visiblePage = [host] { return host->visiblePage(); };
    h.topRoute = [host] { return host->router()->topRouteName(); };
    h.goBranch = [host](int i) { host->goBranch(i); };
    h.open = [host](const QString &name) { auto task = host->router()->pushNamed(name); };
    h.back = [host] { host->back(); };
    h.tabButton = [host](int i) { return tabBarButton(host, QStringLiteral("rb7kTabBar"), i); };
    h.settle = [&rig] { rig.settle(); };
    // The family's settings pages come with its settings screens: until then they have no frame of their own.
    QStringList settingsPages;
    const auto config = families::rb7k::rb7kRouterConfig(0, 0);
    for (const auto &child : config.branches.back().children) settingsPages << child.name;
    QStringList faults;
    for (const QString &fault : leaveEveryRoute(h, routesOf(config), kTabRoots)) {
        const QString route = fault.section(QLatin1Char(' '), 0, 0);
        if (fault.endsWith(QStringLiteral(": no back control")) && settingsPages.contains(route)) continue;
        faults << fault;
    }
    faults << rootsStay(h, kTabRoots, {0, 4});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    auto tuner = host->router()->pushNamed("tunerPage_rb7k");
    rig.settle();
    testkit::saveScreenshot(rig.root.get(), "families_back_rb7k_tuner" + h.shotSuffix);
}

TEST(BackNavigation, everyRb7kPageIsLeftByItsBackControlEscapeTheMouseBackButtonAndItsTab) { walkEveryRb7kPage({}); }

static void walkEveryZvk5aPage(const QString &language) {
    StompRig rig;
    ASSERT_TRUE(rig.read());
    HostUnderTest h = rig.underTest();
    h.shotSuffix = suffixOf(language);
    QStringList faults = leaveEveryRoute(h, routesOf(rig.host->routerConfig()), kTabRoots);
    // The settings pages whose controls are still to come open in the family's settings frame.
    rig.host->goBranch(4);
    auto level = rig.host->router()->pushNamed("levelPage_vk5a");
    rig.settle(100);
    auto *frame = rig.host->visiblePage()->findChild<families::vantor_stomp::StompSettingsPageFrame *>();
    if (!frame) frame = qobject_cast<families::vantor_stomp::StompSettingsPageFrame *>(rig.host->visiblePage());
    ASSERT_TRUE(frame);
    if (language.isEmpty()) { EXPECT_EQ(frame->titleText(), "Level"); }
    testkit::saveScreenshot(rig.host.get(), "families_back_zvk5a_level_frame" + h.shotSuffix);
    rig.host->back();
    rig.settle(100);
    faults << rootsStay(h, kTabRoots, {0, 4});
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST(BackNavigation, everyZvk5aPageIsLeftByItsBackControlEscapeTheMouseBackButtonAndItsTab) { walkEveryZvk5aPage({}); }

// The same walks in the other languages: every text a page looks up is in its module's table.
class FamilyTextsInTables : public ::testing::TestWithParam<const char *> {};

TEST_P(FamilyTextsInTables, theQt40RouteWalkLooksUpNoTextThatNoTableHolds) {
    testkit::LanguageWalk walk(GetParam());
    walkEveryQt40Page(GetParam());
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

TEST_P(FamilyTextsInTables, theRb7kRouteWalkLooksUpNoTextThatNoTableHolds) {
    testkit::LanguageWalk walk(GetParam());
    walkEveryRb7kPage(GetParam());
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

TEST_P(FamilyTextsInTables, theZvk5aRouteWalkLooksUpNoTextThatNoTableHolds) {
    testkit::LanguageWalk walk(GetParam());
    walkEveryZvk5aPage(GetParam());
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// The tab bar is built once, under a settings page that changes the language: it follows the choice.
TEST_P(FamilyTextsInTables, theQt40TabBarFollowsALanguageChosenAfterItWasBuilt) {
    Qt40Rig rig;
    auto *bar = rig.host->findChild<QWidget *>(QStringLiteral("qt40TabBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(tabBarTexts(bar), (QStringList{"Edit", "OTG", "Cloud", "Settings"}));
    testkit::LanguageWalk walk(GetParam());
    frame::appLocaleHolder().notifyChanged();
    EXPECT_EQ(testkit::englishTextsShown(bar, QStringLiteral("QT40L10n")), QStringList()) << tabBarTexts(bar).join('|').toStdString();
    EXPECT_NE(tabBarTexts(bar).first(), "Edit");
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
    testkit::saveScreenshot(bar, QStringLiteral("families_qt40_tab_bar_") + GetParam());
    frame::appLocaleHolder().setLocaleSilently(std::nullopt);
    frame::appLocaleHolder().notifyChanged();
}

INSTANTIATE_TEST_SUITE_P(Languages, FamilyTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });

// The menu tab opens an empty view in every family: no family offers it, and the other tabs keep their order.
TEST(BackNavigation, noFamilyOffersTheEmptyMenuTab) {
    {
        Qt40Rig rig;
        auto *bar = rig.host->findChild<QWidget *>(QStringLiteral("qt40TabBar"));
        EXPECT_EQ(tabBarTexts(bar), (QStringList{"Edit", "OTG", "Cloud", "Settings"}));
        EXPECT_EQ(rig.host->findChild<QAbstractButton *>(QStringLiteral("qt40Tab2")), nullptr);
        QTest::mouseClick(rig.host->findChild<QAbstractButton *>(QStringLiteral("qt40Tab3")), Qt::LeftButton);
        EXPECT_EQ(rig.host->currentIndex(), 3) << "a button still opens its own tab";
        rig.underTest().settle();
        // Offline, the QT-40's Cloud tab says what the other families' say, with their retry.
        auto *cloud = rig.host->findChild<controls::NetworkNeededPage *>();
        ASSERT_NE(cloud, nullptr);
        EXPECT_TRUE(cloud->isVisible());
        EXPECT_TRUE(cloud->showsNotice()) << "no check has found the network in a test";
        EXPECT_EQ(cloud->messageText(), "Please check your network connection.");
        EXPECT_TRUE(cloud->retryButton()->isVisible());
        EXPECT_GT(cloud->height(), 100) << "the notice has the tab's room";
        testkit::saveScreenshot(cloud, "families_tabs_qt40_cloud_offline");
    }
    {
        test::Rb7kFamilyRig rig;
        ASSERT_TRUE(rig.open());
        auto *bar = rig.host()->findChild<QWidget *>(QStringLiteral("rb7kTabBar"));
        EXPECT_EQ(tabBarTexts(bar), (QStringList{"Edit", "OTG", "Cloud", "Setting"}));
        EXPECT_EQ(tabBarButton(rig.host(), QStringLiteral("rb7kTabBar"), 2), nullptr);
    }
    {
        StompRig rig;
        ASSERT_TRUE(rig.read());
        auto *bar = rig.host->findChild<QWidget *>(QStringLiteral("stompTabBar"));
        EXPECT_EQ(tabBarTexts(bar), (QStringList{"Edit", "OTG", "Cloud", "Setting"}));
        QTest::mouseClick(tabBarButton(rig.host.get(), QStringLiteral("stompTabBar"), 4), Qt::LeftButton);
        rig.settle(100);
        EXPECT_EQ(rig.host->router()->topRouteName(), "mini_e");
    }
}

// Quick Block: after a block was put in a slot the page still leaves by its back control.
TEST(BackNavigation, theZvk5aQuickBlockPageLeavesAfterABlockWasChosen) {
    StompRig rig;
    ASSERT_TRUE(rig.read());
    rig.host->goBranch(4);
    auto quick = rig.host->router()->pushNamed("quickBlockPage_vk5a");
    rig.settle(100);
    QWidget *page = rig.host->visiblePage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->objectName(), "quickBlockPage_vk5a");
    // A tap on the first slot opens the choice popup; its second choice goes into the slot and is written.
    auto *cell = page->findChild<tools::QuickBlockCell *>(QStringLiteral("quickBlockCell0"));
    ASSERT_TRUE(cell);
    QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    rig.settle(100);
    tools::QuickBlockPicker *picker = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<tools::QuickBlockPicker *>(w)) picker = p;
    ASSERT_TRUE(picker);
    picker->pick(1);
    rig.settle(600);
    EXPECT_EQ(cell->value(), tools::quickBlockChoices().at(1).value) << "the block is in the slot";
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());
    QWidget *back = visibleBackControl(page);
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton, {}, back->rect().center());
    rig.settle(100);
    EXPECT_EQ(rig.host->router()->topRouteName(), "mini_e");
    EXPECT_EQ(rig.host->visiblePage()->objectName(), "mini_e");
}

// Under the root view an open overlay closes first; only then does Escape (or the back button) leave the page.
TEST(BackNavigation, theRootViewClosesAnOpenDialogBeforeItLeavesThePage) {
    StompRig rig;
    QMainWindow window;
    window.resize(1090, 855);
    shell::RootView *root = shell::mountRootView(&window);
    window.show();
    rig.host->setParent(root);
    rig.host->setGeometry(0, 0, 1090, 855);
    rig.host->show();
    rig.host->raise();
    rig.host->goBranch(4);
    auto midi = rig.host->router()->pushNamed("midiPage_vk5a");
    rig.settle(100);
    ASSERT_EQ(rig.host->visiblePage()->objectName(), "midiPage_vk5a");

    for (Qt::MouseButton viaMouse : {Qt::NoButton, Qt::BackButton}) {
        controls::DialogOptions options;
        auto dialog = controls::DialogLayer::instance().showCustom(new QLabel(QStringLiteral("a dialog")), options);
        rig.settle(100);
        ASSERT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}));
        auto press = [&] {
            QWidget *page = rig.host->visiblePage();
            if (viaMouse == Qt::BackButton) QTest::mouseClick(widgetUnderCentre(page), Qt::BackButton);
            else QTest::keyClick(page, Qt::Key_Escape);
            rig.settle(100);
        };
        press();
        EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}));
        EXPECT_EQ(rig.host->router()->topRouteName(), "midiPage_vk5a") << "the dialog went, the page stays";
        press();
        EXPECT_EQ(rig.host->router()->topRouteName(), "mini_e");
        auto again = rig.host->router()->pushNamed("midiPage_vk5a");
        rig.settle(100);
    }
    rig.host->setParent(nullptr);
    controls::DialogLayer::instance().clearAll();
}
