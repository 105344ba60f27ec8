// The second family's route tree: the tabs and routes a user meets once the family's pages open, built
// from the family's saved root context, against the virtual ZRB-7K on virtual time.
#include "tests/families/rb7k_family_fixture.h"
#include "app/controls/network_needed_page.h"
#include "app/controls/rounded_text_button.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/frame/route_helpers.h"
#include "app/tools/tuner_page.h"
#include "tests/support/screenshot.h"

#include <QApplication>

#include <map>

#include <gtest/gtest.h>

using namespace zyvo;
using families::rb7k::Rb7kPageContext;
using families::rb7k::Rb7kRouteHost;
using test::Rb7kFamilyRig;

namespace {

// Puts each route into one string, name=path with a trailing ^ when it covers the tab bar, such as
// loopPage_rb7k=loopPage^. A single list comparison then checks names, paths, flags and order
// together.
QStringList namesOf(const std::vector<frame::TabRouteEntry> &entries) {
    QStringList out;
    for (const auto &e : entries) out << e.name + QLatin1Char('=') + e.path + (e.overTabs ? "^" : "");
    return out;
}

} // namespace

TEST(Rb7kRouteHost, theRouteTableHasTheEditToolsTheEmptyTabsAndTheSixSettingsPages) {
    testkit::ScopedVirtualTime vt;
    Rb7kRouteHost host;
    const auto &config = host.routerConfig();
    EXPECT_EQ(config.initialLocation, "/indexEdit");
    EXPECT_EQ(config.rootNavigatorKey, host.rootNavigatorKey());
    EXPECT_EQ(config.observerCount, 1);
    ASSERT_EQ(config.branches.size(), 5u);
    // Branch order matters as much as the names: goBranch takes the position in this list, so 0 is
    // the edit tab and 4 the settings tab throughout these tests.
    QStringList tabs;
    for (const auto &b : config.branches) tabs << b.tab.path + QLatin1Char(':') + b.tab.name;
    EXPECT_EQ(tabs, (QStringList{"/indexEdit:mini_a", "/indexOtg:mini_b", "/indexMenu:mini_c", "/indexCloud:mini_d",
                                 "/indexSetting:mini_e"}));
    EXPECT_EQ(config.branches[0].navigatorKey, host.editTabNavigatorKey());
    EXPECT_EQ(namesOf(config.branches[0].children),
              (QStringList{"loopPage_rb7k=loopPage^", "tunerPage_rb7k=tunerPage^", "exportPresetPage_rb7k=exportPresetPage^",
                           "importPresetPage_rb7k=importPresetPage^"}));
    EXPECT_EQ(namesOf(config.branches[4].children),
              (QStringList{"globalEqPage_rb7k=globalEqPage", "paraPage_rb7k=paraPage", "tempoPage_rb7k=tempoPage",
                           "usbRoutingPage_rb7k=usbRoutingPage", "micPodOutPage_rb7k=micPodOutPage",
                           "settingFactoryPage_rb7k=settingFactoryPage"}));
    // A set drops duplicates, so the root key and the five branch keys give six entries only when
    // no two are equal. A shared key would bring the size down to five or less.
    std::set<int> keys{host.rootNavigatorKey()};
    for (const auto &b : config.branches) keys.insert(b.navigatorKey);
    EXPECT_EQ(keys.size(), 6u) << "the root and each branch have their own navigator key";
    for (int i = 1; i <= 2; ++i) EXPECT_TRUE(config.branches[size_t(i)].tab.emptyPage);
    EXPECT_FALSE(config.branches[3].tab.emptyPage) << "the Cloud tab says what it needs without a network";
    EXPECT_EQ(host.router()->topRouteName(), "mini_a") << "the first location is the edit page";
    // The host has its table as soon as it is constructed, as the checks above rely on, so asking
    // it to initialise again must throw rather than replace the table.
    EXPECT_THROW(host.initRouterConfig(), std::logic_error);
}

TEST(Rb7kRouteHost, theImportPageTakesIsOnlyResultAndTitleFromTheExtrasAndTheExportPageItsFlag) {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    // Filled by the recording builders below through a reference. Its size tells how often a
    // builder ran, and each entry holds the parameters that the route passed on.
    QList<QVariantMap> seen;
    // The family's own pages come back when the test is done.
    std::map<QString, families::rb7k::Rb7kPageBuilder> own;
    // The builders in use must be read before the next loop replaces them, or there would be
    // nothing left to put back at the end.
    for (const char *name : {"importPresetPage_rb7k", "exportPresetPage_rb7k"}) own[name] = families::rb7k::rb7kPageBuilder(name);
    for (const char *name : {"importPresetPage_rb7k", "exportPresetPage_rb7k"})
        families::rb7k::setRb7kPageBuilder(name, [&seen](const Rb7kPageContext &c) -> QWidget * {
            seen << c.parameters;
            return nullptr;
        });
    // The host comes after the replacement, so whichever moment it looks a builder up, it finds
    // the recording one.
    Rb7kRouteHost host;
    struct Case {
        QVariant extra;
        QVariant isOnlyResult;
        QVariant title;
    };
    const Case cases[] = {
        {QVariant(), false, QVariant()},
        {QVariantMap{{"data", QVariant()}, {"isOnlyResult", true}, {"title", "Preset Save As"}}, true, "Preset Save As"},
        {QVariantMap{{"isOnlyResult", 1}}, false, QVariant()}, // not a truth value: logged, the page still opens
    };
    // Without extras isOnlyResult falls back to false and the title stays an invalid QVariant,
    // which is also what value() returns for a missing key. The integer 1 is not converted to
    // true: it gives false as well, and leaves the error line that is checked after the loop.
    for (const auto &c : cases) {
        seen.clear();
        auto pushed = host.router()->pushNamed("importPresetPage_rb7k", c.extra);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].value("isOnlyResult"), c.isOnlyResult);
        EXPECT_EQ(seen[0].value("title"), c.title);
        EXPECT_TRUE(host.tabBarCovered());
        // Each pass leaves the import page again, so the next push starts from the edit tab and
        // the tab bar check is about the new page alone.
        host.router()->pop();
    }
    EXPECT_TRUE(log.contains("importPresetPage_rb7k error: "));
    seen.clear();
    auto exporting = host.router()->pushNamed("exportPresetPage_rb7k");
    ASSERT_EQ(seen.size(), 1);
    // No extras were passed here, so the flag comes from the route itself.
    EXPECT_EQ(seen[0].value("flag"), true);
    // The recording builders refer to the local list seen, so they must not stay registered once
    // this test has returned.
    for (const auto &[name, builder] : own) families::rb7k::setRb7kPageBuilder(name, builder);
}

TEST(Rb7kRouteHost, onTheVirtualDeviceTheFamilyOpensOnTheEditTabAndItsToolAndSettingsRoutesOpen) {
    Rb7kFamilyRig rig;
    ASSERT_TRUE(rig.open());
    Rb7kRouteHost *host = rig.host();
    ASSERT_TRUE(host) << "the family's pages are its route tree";
    EXPECT_EQ(host->router()->topRouteName(), "mini_a");
    EXPECT_FALSE(host->tabBarCovered());
    EXPECT_EQ(frame::activeFamilyRouter(), host->router());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_route_edit_tab");

    // The tuner route opens the family's tuner page over the tab bar, over this family's controller.
    auto tuner = frame::activeFamilyRouter()->pushNamed("tunerPage_rb7k");
    rig.settle();
    EXPECT_TRUE(host->tabBarCovered());
    ASSERT_TRUE(host->visiblePage());
    EXPECT_EQ(host->visiblePage()->objectName(), "tunerPage_rb7k");
    // The object name alone would also fit a plain widget named after the route; the cast proves
    // that the real tuner page was built.
    EXPECT_TRUE(qobject_cast<tools::TunerPage *>(host->visiblePage()));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_route_tuner");
    host->router()->pop();
    rig.settle();

    // The settings tab keeps the tab bar and opens its pages in its own stack; the edit tab comes back as it was.
    QWidget *editPage = host->visiblePage();
    host->goBranch(4);
    EXPECT_EQ(host->router()->topRouteName(), "mini_e");
    auto eq = host->router()->pushNamed("globalEqPage_rb7k");
    EXPECT_EQ(host->visiblePage()->objectName(), "globalEqPage_rb7k");
    // The settings routes carry no overTabs flag, unlike the tuner route above, so the page opens
    // inside the tab and the bar stays.
    EXPECT_FALSE(host->tabBarCovered());
    host->goBranch(2);
    EXPECT_EQ(host->visiblePage()->size(), QSize(0, 0)) << "the menu tab shows nothing of its own";
    host->goBranch(3);
    auto *cloud = qobject_cast<controls::NetworkNeededPage *>(host->visiblePage());
    ASSERT_TRUE(cloud) << "the Cloud tab is never a blank page";
    EXPECT_EQ(cloud->objectName(), "mini_d");
    EXPECT_TRUE(cloud->showsNotice()) << "no check has found the network in a test";
    EXPECT_EQ(cloud->titleText(), "ZYVO Cloud");
    rig.settle();
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_cloud_tab_offline");
    host->goBranch(0);
    // Comparing pointers shows that the edit page is the same widget as before, not a new one
    // built on return.
    EXPECT_EQ(host->visiblePage(), editPage);
    host->goBranch(4);
    // The EQ page was never popped before the tab was left, so the settings tab must come back
    // with it still on top of its own stack.
    EXPECT_EQ(host->visiblePage()->objectName(), "globalEqPage_rb7k");
}

// Every route of the family's tree opens a real page; a bare widget of the route's name would leave the user
// on a blank screen.
TEST(Rb7kRouteHost, everyRouteOfTheTreeShowsARealPage) {
    Rb7kFamilyRig rig;
    ASSERT_TRUE(rig.open());
    Rb7kRouteHost *host = rig.host();
    ASSERT_TRUE(host);
    // This second copy of the table only supplies the route names, so the two key arguments do not
    // matter; all navigation goes through the rig's own host.
    const auto config = families::rb7k::rb7kRouterConfig(0, 0);
    // Names are collected instead of failing at the first one, so a single run reports every blank
    // route.
    QStringList blank, built;
    for (int b = 0; b < int(config.branches.size()); ++b) {
        for (const auto &child : config.branches[std::size_t(b)].children) {
            // The branch is chosen before the push because a route belongs to its own tab. The pop
            // at the end of the pass brings the tab back to where it was for the next route.
            host->goBranch(b);
            rig.settle();
            auto opening = host->router()->pushNamed(child.name);
            rig.settle();
            QWidget *page = host->visiblePage();
            ASSERT_TRUE(page) << child.name.toStdString();
            // A name match is not enough, so the next line sorts the page by whether it has any
            // child widgets at any depth; a page with none counts as blank.
            EXPECT_EQ(page->objectName(), child.name);
            (page->findChildren<QWidget *>().isEmpty() ? blank : built) << child.name;
            host->router()->pop();
            rig.settle();
        }
    }
    EXPECT_TRUE(blank.isEmpty()) << blank.join(", ").toStdString() << " blank";
    // These four must also appear among the built pages, so the test cannot pass merely because
    // the table was empty or a route was dropped from it.
    for (const char *name : {"loopPage_rb7k", "tunerPage_rb7k", "exportPresetPage_rb7k", "importPresetPage_rb7k"})
        EXPECT_TRUE(built.contains(name)) << name;
}
