#include "app/control/support_operations.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::control;

namespace {

QWidget *label(const frame::RouteState &s) { return new QLabel(s.name); }

std::vector<frame::RouteDef> tree() {
    frame::RouteDef shell;
    frame::RouteDef miniA{"mini_a", "/indexEdit", label};
    miniA.children.push_back(frame::RouteDef{"stompPage", "stompPage", label});
    miniA.children.push_back(frame::RouteDef{"preset", "preset/:id", label});
    shell.children.push_back(miniA);
    shell.children.push_back(frame::RouteDef{"mini_b", "/indexOtg", label});
    return {shell};
}

quint64 idOf(const frame::Router &r, const QString &name) {
    for (const auto &m : r.matches())
        if (m.route && m.route->name == name) return m.id;
    return 0;
}

} // namespace

TEST(RouterStackOperations, findsPagesByNameOnTheRouterStack) {
    frame::Router r{tree(), "/indexEdit/stompPage"};
    const auto stack = routeStack(r);
    ASSERT_EQ(stack.size(), 3);
    EXPECT_FALSE(stack[0].isPage);
    struct Case {
        QString name;
        int index;
    };
    const Case cases[] = {{"mini_a", 1}, {"stompPage", 2}, {"", -1}, {"mini_b", -1}};
    for (const auto &c : cases) EXPECT_EQ(routeIndexByName(stack, c.name), c.index) << c.name.toStdString();
    EXPECT_TRUE(routeNamed(stack[0], "anything"));
    EXPECT_TRUE(isMiniRoute(stack[1]));
    EXPECT_FALSE(isMiniRoute(stack[2]));
}

TEST(RouterStackOperations, opensARouteByNameWithNoParameters) {
    frame::Router r{tree(), "/indexEdit"};
    auto unknown = openRouteByName(r, "nowhere");
    EXPECT_TRUE(unknown.isReady());
    auto needsId = openRouteByName(r, "preset");
    EXPECT_TRUE(needsId.isReady());
    EXPECT_EQ(r.topRouteName(), "mini_a");

    auto opened = openRouteByName(r, "stompPage");
    EXPECT_FALSE(opened.isReady());
    EXPECT_EQ(r.topRouteName(), "stompPage");
    ASSERT_TRUE(r.pop(QVariant(5)));
    ASSERT_TRUE(opened.isReady());
}

TEST(RouterStackOperations, closesAMatchAndBuildsLocationsByName) {
    frame::Router r{tree(), "/indexEdit"};
    const auto location = routeLocation(r, "preset", {{"id", "12"}}, {{"from", "list"}});
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(*location, "/indexEdit/preset/12?from=list");
    EXPECT_FALSE(routeLocation(r, "preset").has_value());
    EXPECT_FALSE(routeLocation(r, "nowhere").has_value());

    auto page = r.push(*location);
    EXPECT_EQ(r.topRouteName(), "preset");
    EXPECT_TRUE(closeRouteMatch(r, idOf(r, "preset")));
    EXPECT_TRUE(page.isReady());
    EXPECT_EQ(routeIndexByName(routeStack(r), "preset"), -1);
    EXPECT_FALSE(closeRouteMatch(r, idOf(r, "preset")));
}
