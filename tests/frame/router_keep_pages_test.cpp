// Pages kept out of sight across a navigation step (a tabbed family keeps each tab's stack).
#include "app/frame/router.h"

#include "tests/support/virtual_timers.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace zyvo::frame;

namespace {
std::vector<RouteDef> tabs() {
    auto page = [](const RouteState &s) -> QWidget * { return new QLabel(s.name); };
    RouteDef shell;
    shell.path = "/";
    shell.children.push_back(RouteDef{"a", "/a", page, PageKind::Plain, 0, false, {RouteDef{"a1", "one", page}}});
    shell.children.push_back(RouteDef{"b", "/b", page});
    return {shell};
}
} // namespace

TEST(RouterKeepPages, keptPagesComeBackAsTheyWereAndTheirPushStaysPending) {
    zyvo::testkit::ScopedVirtualTime vt;
    Router router(tabs(), "/a");
    std::optional<QVariant> result;
    auto wait = [](Router *r, std::optional<QVariant> *out) -> QCoro::Task<void> {
        auto pushed = r->pushNamed("a1");
        *out = co_await pushed;
    };
    auto w = wait(&router, &result);
    QPointer<QWidget> a1 = router.currentPage();
    ASSERT_TRUE(a1);
    const NavigationState left = router.matches();

    std::vector<quint64> ids;
    for (size_t i = 1; i < left.size(); ++i) ids.push_back(left[i].id);
    router.keepPagesOnNextStep(ids);
    router.go("/b");
    EXPECT_EQ(router.topRouteName(), "b");
    EXPECT_TRUE(a1) << "kept, not closed";
    EXPECT_FALSE(result) << "its push still waits";

    // Coming back shows the same page; without keeping, a step closes the pages as before.
    router.restore(left);
    EXPECT_EQ(router.currentPage(), a1.data());
    router.go("/b");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(a1);
    EXPECT_TRUE(result);
}
