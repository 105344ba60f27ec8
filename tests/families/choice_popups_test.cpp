/*
 * Drives the choice popup through real widgets: a list is opened against a button in a host window
 * and rows are clicked with the mouse. Two tests go through pickFromList and watch its callback
 * and its task, while the third calls showChoicePopup directly and refills the list while it is
 * open. The DialogLayer and ScreenScaler instances outlive a single test, so the fixture points
 * both at its own window first and empties the layer afterwards. Timers run on virtual time that a
 * test advances by hand.
 */
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/families/zp16/list_picker.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/see_through.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using controls::ChoiceListView;
using controls::DialogLayer;

namespace {

class ChoicePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        QPalette p = host->palette();
        p.setColor(QPalette::Window, QColor(20, 20, 20));
        host->setPalette(p);
        host->setAutoFillBackground(true);
        host->resize(1090, 855);
        control = new QPushButton("Mic: SM57", host.get());
        // Centred on the host (445 + 100 = 545, half of 1090) and low down: 700 pixels are free
        // above it and only 95 below.
        control->setGeometry(445, 700, 200, 60);
        host->show();
        DialogLayer::instance().setHost(host.get());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        QApplication::processEvents();
    }
    void TearDown() override {
        // Order matters: open dialogs go while their host still exists, pending events run next,
        // and the layer lets go of the host before the fixture destroys it.
        DialogLayer::instance().clearAll();
        QApplication::processEvents();
        DialogLayer::instance().setHost(nullptr);
    }
    // Null means either that nothing is attached or that the newest attached content is not a
    // choice list.
    ChoiceListView *openList() const {
        const auto open = DialogLayer::instance().openContents(controls::DialogKind::Attach);
        return open.isEmpty() ? nullptr : qobject_cast<ChoiceListView *>(open.last());
    }
    // A failed ASSERT leaves only this helper, so the calling test runs on after it.
    void tapRow(int index) {
        ChoiceListView *list = openList();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->row(index), nullptr);
        QTest::mouseClick(list->row(index), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Host coordinates make the popup and the button comparable whatever their parents are; the
    // widget must be a descendant of the host.
    QRect inHost(QWidget *w) const { return QRect(w->mapTo(host.get(), QPoint(0, 0)), w->size()); }

    // Declared first so that it is destroyed last, after the widgets.
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
    QPushButton *control = nullptr;
    const QStringList mics{"SM57", "MD421", "R121"};
};

} // namespace

TEST_F(ChoicePopupTest, listPickerOpensAboveTheControlAndReportsOnlyAChangedPick) {
    // Shared by all three rounds, so the list staying at {2} shows that the later two add nothing.
    QList<int> changes;
    auto onChanged = [&changes](int v) { changes << v; };

    auto first = families::zp16::pickFromList(control, mics, 1, onChanged);
    ChoiceListView *list = openList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->items(), mics);
    EXPECT_EQ(list->current(), 1);
    vt.advanceBy(200);
    QApplication::processEvents();
    const QRect popup = inHost(list);
    const QRect field = inHost(control);
    EXPECT_LE(popup.bottom(), field.top());
    // The button covers x 445 to 644, centre 544 in whole pixels, so 542 to 546 passes.
    EXPECT_NEAR(popup.center().x(), field.center().x(), 2);
    EXPECT_TRUE(static_cast<QLabel *>(list->row(1))->styleSheet().contains(controls::theme::kAccent.name()));
    testkit::saveScreenshot(host.get(), "families_list_picker_open");
    tapRow(2);
    ASSERT_TRUE(testkit::awaitDone(first));
    EXPECT_EQ(changes, QList<int>{2});
    EXPECT_EQ(openList(), nullptr);

    // The task must still finish although the callback stays silent.
    auto same = families::zp16::pickFromList(control, mics, 1, onChanged);
    tapRow(1);
    ASSERT_TRUE(testkit::awaitDone(same));
    EXPECT_EQ(changes, QList<int>{2}); // the current row again changes nothing

    auto dismissed = families::zp16::pickFromList(control, mics, 0, onChanged);
    DialogLayer::instance().dismiss({}, false, controls::CloseKind::Attach);
    ASSERT_TRUE(testkit::awaitDone(dismissed));
    EXPECT_EQ(changes, QList<int>{2});
}

TEST_F(ChoicePopupTest, listPickerWithTheCurrentIndexPastTheItemsOpensNothing) {
    int calls = 0;
    // Valid indexes are 0 to 2, so 3 is the first one past the end; in the empty list below even 0
    // is past it.
    auto task = families::zp16::pickFromList(control, mics, 3, [&calls](int) { ++calls; });
    EXPECT_TRUE(task.isReady());
    EXPECT_EQ(openList(), nullptr);
    auto empty = families::zp16::pickFromList(control, {}, 0, [&calls](int) { ++calls; });
    EXPECT_TRUE(empty.isReady());
    EXPECT_EQ(calls, 0);
}

// A list whose options are still being read opens with one stand-in row that cannot be chosen, takes the
// options in place when they arrive and grows with them; it covers what lies behind it either way.
TEST_F(ChoicePopupTest, anEmptyListShowsItsStandInRowUntilTheOptionsArrive) {
    controls::ChoicePopupOptions o;
    o.alignment = {0, 1};
    o.emptyText = QStringLiteral("Loading...");
    auto future = controls::showChoicePopup(control, {}, 0, o);
    QApplication::processEvents();
    ChoiceListView *list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->placeholderRow(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel *>(list->placeholderRow())->text(), "Loading...");
    EXPECT_EQ(list->row(0), nullptr);
    const int emptyHeight = list->height();
    EXPECT_GT(emptyHeight, 0);
    EXPECT_EQ(testkit::seeThroughShare(list, 12), 0.0);
    QTest::mouseClick(list->placeholderRow(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(future->isDone());
    testkit::saveScreenshot(host.get(), "choice_popup_loading");

    list->setItems(mics, 1);
    QApplication::processEvents();
    EXPECT_EQ(list->placeholderRow(), nullptr);
    EXPECT_EQ(list->items(), mics);
    EXPECT_GT(list->height(), emptyHeight);
    EXPECT_EQ(testkit::seeThroughShare(list, 12), 0.0);
    testkit::saveScreenshot(host.get(), "choice_popup_loaded");
    tapRow(2);
    ASSERT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toInt(), 2);

    // Without a stand-in text an empty list stays empty, as before.
    ChoiceListView bare({}, 0);
    EXPECT_EQ(bare.placeholderRow(), nullptr);
}
