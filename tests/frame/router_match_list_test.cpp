/*
 * Checks how locations are built from path patterns and taken apart again, and how a match is
 * removed from a router's stack. buildLocation and Router::go are run against each other, so
 * encoded parameters have to survive the round trip. removeRouteMatch computes a shortened match
 * list from a given one, while Router::removeMatch carries out a removal on a live router, closing
 * pages and completing the pushes that wait on them. Both take a match id, which the tests look up
 * by route name.
 */
#include "app/frame/router.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace zyvo::frame;

namespace {

QWidget *label(const RouteState &s) { return new QLabel(s.name + " " + s.location); }

// shell > mini_a > preset/:id > scene/:scene, plus a page-less group and a page-less top-level route.
std::vector<RouteDef> tree() {
    RouteDef shell;
    RouteDef miniA{"mini_a", "/indexEdit", label};
    RouteDef preset{"preset", "preset/:id", label};
    preset.children.push_back(RouteDef{"scene", "scene/:scene", label});
    RouteDef group{"group", "group/:g"}; // builds no page
    group.children.push_back(RouteDef{"item", "item", label});
    miniA.children.push_back(preset);
    miniA.children.push_back(group);
    shell.children.push_back(miniA);
    shell.children.push_back(RouteDef{"mini_b", "/indexOtg", label});
    RouteDef bare{"bare", "/bare"}; // builds no page
    bare.children.push_back(RouteDef{"leaf", "x", label});
    return {shell, bare};
}

QStringList names(const NavigationState &state) {
    QStringList out;
    for (const auto &m : state) out << (m.route->isShell() ? QString("shell") : m.route->name);
    return out;
}

// Searches from the bottom of the stack; 0 stands for a name that is not there.
quint64 idOf(const NavigationState &state, const QString &name) {
    for (const auto &m : state)
        if (m.route && m.route->name == name) return m.id;
    return 0;
}

} // namespace

TEST(BuildLocation, fillsPathParametersAndAppendsQueryOnlyWhenGiven) {
    struct Case {
        QString path;
        QMap<QString, QString> params, query;
        QString expected;
    };
    // A slash inside a value becomes %2F, so it stays within one segment: "a b/c" gives
    // /p/a%20b%2Fc. A parameter the pattern does not name is dropped, as unused is in the third
    // case.
    const Case cases[] = {
        {"/indexEdit", {}, {}, "/indexEdit"},
        {"/indexEdit/preset/:id", {{"id", "7"}}, {}, "/indexEdit/preset/7"},
        {"/indexEdit/preset/:id", {{"id", "7"}, {"unused", "x"}}, {{"tab", "2"}}, "/indexEdit/preset/7?tab=2"},
        {"/p/:id/scene/:scene", {{"id", "1"}, {"scene", "3"}}, {}, "/p/1/scene/3"},
        {"/p/:id", {{"id", "a b/c"}}, {}, "/p/a%20b%2Fc"},
        {"/p", {}, {{"q", "a&b"}}, "/p?q=a%26b"},
    };
    for (const auto &c : cases) EXPECT_EQ(buildLocation(c.path, c.params, c.query), c.expected) << c.path.toStdString();
    EXPECT_EQ(pathParameterNames("/p/:id/scene/:scene"), (QStringList{"id", "scene"}));
}

TEST(BuildLocation, refusesAMissingOrEmptyPathParameter) {
    EXPECT_THROW(buildLocation("/p/:id", {}), std::invalid_argument);
    // An empty value would leave /p/ with an empty segment, which fills no parameter when matched.
    EXPECT_THROW(buildLocation("/p/:id", {{"id", ""}}), std::invalid_argument);
}

TEST(RouterPathParameters, locationsMatchParameterSegmentsAndDecodeThem) {
    Router r{tree(), "/indexEdit"};
    r.go(buildLocation("/indexEdit/preset/:id/scene/:scene", {{"id", "a b/c"}, {"scene", "2"}}, {{"tab", "x"}}));
    EXPECT_EQ(names(r.matches()), (QStringList{"shell", "mini_a", "preset", "scene"}));
    const auto &top = r.matches().back();
    EXPECT_EQ(top.pathParameters, (QMap<QString, QString>{{"id", "a b/c"}, {"scene", "2"}}));
    EXPECT_EQ(top.queryParameters.value("tab"), "x");
    // Match 2 is preset, after the shell and mini_a. Its location stops at its own segment, still
    // encoded, without scene or the query, whereas pathParameters hold the decoded value.
    EXPECT_EQ(r.matches()[2].location, "/indexEdit/preset/a%20b%2Fc");
    EXPECT_EQ(r.namedLocationWith("scene", top.pathParameters), "/indexEdit/preset/a%20b%2Fc/scene/2");
    // An empty segment does not fill a parameter.
    EXPECT_THROW(r.go("/indexEdit/preset//scene/2"), std::invalid_argument);
}

TEST(RemoveRouteMatch, dropsTheMatchAndWhatFollowsThenRebuildsTheLocation) {
    struct Case {
        const char *what;
        QString location;
        QString removed;
        QStringList remaining;
        QString expectedLocation;
        QMap<QString, QString> expectedParams;
    };
    // In the first case /scene/2 goes from the path and scene from the parameters, but ?tab=x
    // stays. In the third, removing item leaves group on top, which builds no page, so it goes as
    // well and the location falls back to /indexEdit. In the last, bare builds no page either but
    // stays because it is the only match left.
    const Case cases[] = {
        {"top page", "/indexEdit/preset/7/scene/2?tab=x", "scene", {"shell", "mini_a", "preset"},
         "/indexEdit/preset/7?tab=x", {{"id", "7"}}},
        {"middle page takes the pages above", "/indexEdit/preset/7/scene/2", "preset", {"shell", "mini_a"},
         "/indexEdit", {}},
        {"trailing page-less route goes too", "/indexEdit/group/3/item", "item", {"shell", "mini_a"}, "/indexEdit",
         {}},
        {"one page-less route remains", "/bare/x", "leaf", {"bare"}, "/bare", {}},
    };
    for (const auto &c : cases) {
        Router r{tree(), c.location};
        const RouteMatchList list = removeRouteMatch(r.matchList(), idOf(r.matches(), c.removed));
        EXPECT_EQ(names(list.matches), c.remaining) << c.what;
        EXPECT_EQ(list.location, c.expectedLocation) << c.what;
        EXPECT_EQ(list.pathParameters, c.expectedParams) << c.what;
    }
}

TEST(RemoveRouteMatch, aShellMatchLeavesTheLocationAsItWasAndAnUnknownIdChangesNothing) {
    Router r{tree(), "/indexEdit/preset/7"};
    const RouteMatchList before = r.matchList();
    const quint64 shellId = r.matches().front().id;
    const RouteMatchList afterShell = removeRouteMatch(before, shellId);
    // The shell is the first match, so removing it takes everything above it too.
    EXPECT_TRUE(afterShell.matches.empty());
    EXPECT_EQ(afterShell.location, before.location);
    EXPECT_EQ(afterShell.pathParameters, before.pathParameters);

    const RouteMatchList same = removeRouteMatch(before, 999999);
    EXPECT_EQ(names(same.matches), names(before.matches));
    EXPECT_EQ(same.location, "/indexEdit/preset/7");
}

TEST(RouterRemoveMatch, closesThePagesAboveInOneStepAndEndsTheirWaits) {
    Router r{tree(), "/indexEdit"};
    auto preset = r.push("/indexEdit/preset/4");
    auto scene = r.push("/indexEdit/preset/4/scene/1");
    int changes = 0;
    QObject::connect(&r, &Router::changed, [&] { ++changes; });
    // Preset has scene above it, so one call closes two pages, reports one change and completes
    // both pushes.
    ASSERT_TRUE(r.removeMatch(idOf(r.matches(), "preset")));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names(r.matches()), (QStringList{"shell", "mini_a"}));
    EXPECT_EQ(r.matchList().location, "/indexEdit");
    EXPECT_TRUE(preset.isReady());
    EXPECT_TRUE(scene.isReady());
    EXPECT_EQ(r.topRouteName(), "mini_a");
    // The page builder sets no object name, so this one comes from the router.
    EXPECT_EQ(r.currentPage()->objectName(), "mini_a");
    // The last named page stays, and a match that is gone is refused.
    EXPECT_FALSE(r.removeMatch(idOf(r.matches(), "mini_a")));
    EXPECT_FALSE(r.removeMatch(999999));
    EXPECT_EQ(names(r.matches()), (QStringList{"shell", "mini_a"}));
}
