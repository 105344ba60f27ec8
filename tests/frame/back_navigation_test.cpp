// Where a back request goes: the page stack around the widget it came from, else the shown one of that window.
#include "app/frame/back_navigation.h"
#include "app/frame/error_zone.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace zyvo::frame;

namespace {

// A page stack of a given depth: back closes one page while more than the root is open.
struct FakeHost : BackNavigationTarget {
    // The order of these two members matters. page is a child of widget and is destroyed first,
    // which detaches it; otherwise widget would try to delete a member as its child.
    QWidget widget;
    QWidget page{&widget};
    int depth = 1;
    int closed = 0;
    explicit FakeHost(int d, QWidget *parent = nullptr) : depth(d) {
        if (parent) widget.setParent(parent);
        // The registry holds a plain pointer to this host, so the destructor has to take it out
        // again.
        addBackNavigationTarget(this);
    }
    ~FakeHost() override { removeBackNavigationTarget(this); }
    QWidget *backTargetWidget() const override { return const_cast<QWidget *>(&widget); }
    // At the root nothing counts as on top, since there is no page to go back from. Above the
    // root, the page and everything inside it count.
    bool showsOnTop(QWidget *w) const override { return depth > 1 && (w == &page || page.isAncestorOf(w)); }
    bool canGoBack() const override { return depth > 1; }
    bool goBack() override {
        if (depth <= 1) return false;
        --depth;
        ++closed;
        return true;
    }
};

} // namespace

TEST(BackNavigationTargets, aRequestGoesToTheHostAroundItsOriginElseToTheShownHostOfItsWindow) {
    // Declared before the hosts so that it is destroyed last. Otherwise it would delete their
    // widgets, which are members and not heap objects.
    QWidget window;
    window.resize(400, 300);
    FakeHost a(1, &window); // at its root: nothing to close
    FakeHost b(3, &window);
    QWidget outside(&window);
    window.show();

    EXPECT_EQ(backTargetFor(&a.page), &a) << "the host around the origin decides, even with nothing to close";
    EXPECT_FALSE(requestBack(&a.page));
    EXPECT_EQ(b.closed, 0) << "a request on one host never closes another host's page";

    EXPECT_EQ(backTargetFor(&outside), &b) << "from outside every host: the shown host that can go back";
    // The window lies inside no host, so the search falls to b, which goes from depth 3 to 2.
    EXPECT_TRUE(requestBack(&window));
    EXPECT_EQ(b.depth, 2);

    b.widget.hide();
    EXPECT_EQ(backTargetFor(&outside), nullptr) << "a hidden host is not the one the user sees";
    // Without an origin a shown host is needed as well: a is at its root and b is hidden, so
    // nothing closes.
    EXPECT_FALSE(requestBack(nullptr));

    // b is hidden but still found, because this lookup asks which host has the widget on top and
    // not whether it can be seen.
    EXPECT_EQ(backTargetShowing(&b.page), &b);
    EXPECT_EQ(backTargetShowing(&a.page), nullptr) << "a root page has no back";
}

TEST(BackNavigationTargets, theWatcherClosesThePageOnEscapeAndTheBackButtonUnlessAnOverlayIsOpen) {
    QWidget window;
    window.resize(400, 300);
    FakeHost host(4, &window);
    host.widget.resize(400, 300);
    host.page.resize(400, 300);
    BackRequestWatcher watcher(&host);
    window.show();

    auto &hooks = overlayHooks();
    // The hooks are shared by the whole process, and the new one refers to a local variable, so
    // the old set is kept and put back at the end.
    const OverlayHooks saved = hooks;
    bool dialogOpen = true;
    hooks.hasOpenDialog = [&] { return dialogOpen; };
    QTest::keyClick(&host.page, Qt::Key_Escape);
    EXPECT_EQ(host.closed, 0) << "an open overlay is the root view's to close first";

    dialogOpen = false;
    QTest::keyClick(&host.page, Qt::Key_Escape);
    EXPECT_EQ(host.closed, 1) << "one request closes one page, though the key climbs through the parents";
    QTest::mouseClick(&host.page, Qt::BackButton);
    EXPECT_EQ(host.closed, 2);
    QTest::mouseClick(&host.page, Qt::LeftButton);
    QTest::keyClick(&host.page, Qt::Key_A);
    EXPECT_EQ(host.closed, 2) << "other keys and buttons are not back requests";
    // Two of the four levels are closed by now. The first click goes from depth 2 to 1, and the
    // second finds just the root and changes nothing.
    QTest::mouseClick(&host.page, Qt::BackButton);
    QTest::mouseClick(&host.page, Qt::BackButton);
    EXPECT_EQ(host.depth, 1) << "the root stays";
    hooks = saved;
}
