#include "app/shell/root_view.h"
#include "app/frame/route_helpers.h"
#include "app/frame/space_key.h"

#include "tests/support/screenshot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using namespace zyvo::shell;

namespace {

// A focusable control that leaves every key to its parents.
class KeyIgnoringTile : public QWidget {
public:
    explicit KeyIgnoringTile(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
};

struct MountedRoot {
    QMainWindow window;
    RootView *root = nullptr;
    QLineEdit *field = nullptr;
    KeyIgnoringTile *tile = nullptr;
    MountedRoot() {
        window.resize(1090, 855);
        root = mountRootView(&window);
        field = new QLineEdit(root);
        field->setGeometry(40, 40, 300, 32);
        tile = new KeyIgnoringTile(root);
        tile->setGeometry(40, 90, 60, 60);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    ~MountedRoot() { delete root; }
};

} // namespace

TEST(RootViewSpace, spaceCallsTheActionOnceAndStillReachesTheFocusedField) {
    MountedRoot m;
    int spaces = 0;
    m.root->setSpaceAction([&] { ++spaces; });
    m.field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), m.field);

    QTest::keyClick(m.field, Qt::Key_Space);
    EXPECT_EQ(spaces, 1);
    EXPECT_EQ(m.field->text(), " "); // the key was not taken from the field

    // A control that ignores the key hands it up to its parents: the action still runs once per press.
    m.tile->setFocus();
    QTest::keyClick(m.tile, Qt::Key_Space);
    EXPECT_EQ(spaces, 2);

    // Other keys and held-down repeats are not Space presses.
    QTest::keyClick(m.tile, Qt::Key_A);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QApplication::sendEvent(m.tile, &repeat);
    EXPECT_EQ(spaces, 2);
    zyvo::testkit::saveScreenshot(&m.window, "frame_root_view_space");
}

TEST(RootViewSpace, withoutAnActionSpaceIsNotHandledAndEscapeStillIs) {
    MountedRoot m;
    EXPECT_FALSE(m.root->handleSpace());
    m.field->setFocus();
    QTest::keyClick(m.field, Qt::Key_Space);
    EXPECT_EQ(m.field->text(), " ");

    int spaces = 0;
    m.root->setSpaceAction([&] { ++spaces; });
    EXPECT_FALSE(m.root->handleSpace());
    EXPECT_EQ(spaces, 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(m.field, &esc) || esc.isAccepted());
    EXPECT_EQ(spaces, 1);
}

TEST(RootViewSpace, theMountedRootRunsTheActionOfTheNewestPageThatClaimedSpace) {
    MountedRoot m;
    m.tile->setFocus();
    int first = 0, second = 0;
    auto *older = new QObject;
    auto *newer = new QObject;
    pushSpaceKeyAction(older, [&] { ++first; });
    pushSpaceKeyAction(newer, [&] { ++second; });
    QTest::keyClick(m.tile, Qt::Key_Space);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    // The newer page goes: Space is the older one's again; with none left it does nothing.
    delete newer;
    QTest::keyClick(m.tile, Qt::Key_Space);
    EXPECT_EQ(first, 1);
    withdrawSpaceKeyAction(older);
    EXPECT_FALSE(runSpaceKeyAction());
    QTest::keyClick(m.tile, Qt::Key_Space);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    delete older;
}
