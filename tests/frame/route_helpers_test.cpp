/*
 * Runs free-standing navigation helpers against two routers: a family router, whose tabs sit under
 * a shell, and a flat root router. The fixture builds both and registers them as the current ones,
 * because the helpers look a router up there when they are given none. The tests then push, open
 * or pop routes, compare the names left in the stack, and check that the future of a pushed page
 * completes when that page closes.
 */
#include "app/frame/route_helpers.h"

#include <QLabel>
#include <QStackedWidget>

#include <gtest/gtest.h>

using namespace zyvo::frame;

namespace {

// The text holds the route name and location the page was built from, so a test can read both back
// from the widget.
QWidget *label(const RouteState &s) { return new QLabel(s.name + " " + s.location); }

std::vector<RouteDef> familyTree() {
    // Left without name, path or page, this route acts as the shell; it is match 0, so a tab is
    // match 1 and a page inside a tab is match 2.
    RouteDef shell;
    const char *tabs[][2] = {{"mini_a", "/indexEdit"}, {"mini_b", "/indexOtg"}, {"mini_c", "/indexMenu"},
                             {"mini_d", "/indexCloud"}, {"mini_e", "/indexSetting"}};
    for (auto &t : tabs) {
        RouteDef tab{t[0], t[1], label};
        if (QString(t[0]) == "mini_a") {
            tab.children.push_back(RouteDef{"stompPage_qt_40", "stompPage", label});
            tab.children.push_back(RouteDef{"loopPage_qt_40", "loopPage", label});
        }
        shell.children.push_back(tab);
    }
    return {shell};
}

std::vector<RouteDef> rootTree() {
    return {RouteDef{"splash", "/", label}, RouteDef{"index", "/index", label},
            RouteDef{"cloudUserAccountSecurity", "/index/home/Cloud/cloudUserAccountSecurity", label},
            RouteDef{"cloudUserInfo", "/index/home/Cloud/cloudUserInfo", label},
            RouteDef{"appGlobalSetting", "/index/home/Cloud/appGlobalSetting", label}};
}

QStringList names(const Router &r) {
    QStringList out;
    for (const auto &m : r.matches()) out << (m.route->isShell() ? QString("shell") : m.route->name);
    return out;
}

struct RouteHelpers : ::testing::Test {
    Router family{familyTree(), "/indexEdit"};
    Router root{rootTree(), "/index"};
    void SetUp() override {
        setActiveFamilyRouter(&family);
        setRootRouter(&root);
    }
    void TearDown() override {
        // The routers are registered by address and die with the fixture, so both registrations
        // are cleared first.
        setActiveFamilyRouter(nullptr);
        setRootRouter(nullptr);
    }
};

} // namespace

TEST_F(RouteHelpers, stackIndexAndPopToHome) {
    EXPECT_EQ(names(family), (QStringList{"shell", "mini_a"}));
    auto pushed = family.push("/indexEdit/stompPage");
    EXPECT_EQ(names(family), (QStringList{"shell", "mini_a", "stompPage_qt_40"}));
    EXPECT_EQ(routeStackIndex("stompPage_qt_40"), 2);
    EXPECT_EQ(routeStackIndex("loopPage_qt_40"), -1);
    popToHome();
    EXPECT_EQ(names(family), (QStringList{"shell", "mini_a"}));
    EXPECT_TRUE(pushed.isReady()); // the closed page's future completes (with null)

    family.go("/indexMenu");
    // Ids identify single matches, so an equal id later shows that the tab's match was kept and
    // not built anew.
    const auto before = family.matches();
    popToHome();
    EXPECT_EQ(names(family), (QStringList{"shell", "mini_c"}));
    EXPECT_EQ(family.matches().back().id, before.back().id); // nothing changed
}

TEST_F(RouteHelpers, popUntilNamedRouteOnTheRootRouterInOneStep) {
    auto a = root.push("/index/home/Cloud/cloudUserInfo");
    auto b = root.push("/index/home/Cloud/cloudUserAccountSecurity");
    int changes = 0;
    // Counted from here on, so the two pushes above are left out and closing both pages must give
    // one signal.
    QObject::connect(&root, &Router::changed, [&] { ++changes; });
    popUntilRoute(QString("index"));
    EXPECT_EQ(names(root), QStringList{"index"});
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(a.isReady());
    EXPECT_TRUE(b.isReady());
}

TEST_F(RouteHelpers, popUntilWithoutNameOrPredicateDoesNothingAndNeverEmptiesTheStack) {
    auto a = root.push("/index/home/Cloud/cloudUserInfo");
    popUntilRoute(std::nullopt, {}, &root);
    EXPECT_EQ(names(root), (QStringList{"index", "cloudUserInfo"}));
    popUntilRoute(QString("nowhere"));
    EXPECT_EQ(names(root), QStringList{"index"}); // down to one named route, no further
}

TEST_F(RouteHelpers, pushRouteUnlessOpenPushesOnceAndCompletesWhenThePageCloses) {
    auto first = pushRouteUnlessOpen("stompPage_qt_40", {}, &family);
    EXPECT_FALSE(first.isReady());
    auto second = pushRouteUnlessOpen("stompPage_qt_40", {}, &family);
    EXPECT_TRUE(second.isReady()); // already open: null at once, nothing pushed
    EXPECT_EQ(names(family).size(), 3);
    // Closes the page with a result, which the first push, still waiting, hands to its caller.
    family.pop(QVariant(42));
    ASSERT_TRUE(first.isReady());
    EXPECT_EQ(QCoro::waitFor(std::move(first)), QVariant(42));
}

TEST_F(RouteHelpers, openRoutePutsArgumentsIntoTheQuery) {
    // The child path stompPage is joined to its parent's /indexEdit, and the argument follows as
    // ?isAuto=true.
    auto opened = openRoute("stompPage_qt_40", {{"isAuto", "true"}});
    ASSERT_EQ(names(family).size(), 3);
    const auto &top = family.matches().back();
    EXPECT_EQ(top.location, "/indexEdit/stompPage?isAuto=true");
    EXPECT_EQ(top.queryParameters.value("isAuto"), "true");
    auto *page = qobject_cast<QLabel *>(family.currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), "stompPage_qt_40 /indexEdit/stompPage?isAuto=true");
    EXPECT_EQ(family.namedLocation("loopPage_qt_40"), "/indexEdit/loopPage");

    setActiveFamilyRouter(nullptr);
    auto none = openRoute("stompPage_qt_40");
    ASSERT_TRUE(none.isReady());
    EXPECT_FALSE(QCoro::waitFor(std::move(none)).isValid());
    // With no router the answer tests false; the -1 for a route that is not open would test true.
    EXPECT_FALSE(routeStackIndex("mini_a"));
}

TEST_F(RouteHelpers, aPushWithoutRouterGoesOnTheRootRouterWithTheExtraValue) {
    auto opened = pushRouteUnlessOpen("appGlobalSetting", {{"ignored", "1"}}, nullptr, QVariant("extra"));
    EXPECT_EQ(root.topRouteName(), "appGlobalSetting");
    // The argument map leaves no query here, unlike in openRoute; the extra value travels on the
    // match instead.
    EXPECT_EQ(root.matches().back().location, "/index/home/Cloud/appGlobalSetting");
    EXPECT_EQ(root.matches().back().extra, QVariant("extra"));
    EXPECT_THROW(root.namedLocation("noSuchRoute"), std::invalid_argument);
}
