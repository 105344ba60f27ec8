/*
 * Drives the dialog layer with its toasts, loading boxes and popups, then some shared view helpers
 * and the titled page, through their public calls. The layer tests run on a fixture that gives the
 * process-wide DialogLayer a host widget and sets the process-wide ScreenScaler; tests without it
 * set the scaler themselves where sizes matter. Showing a dialog returns a handle whose isDone()
 * and result() tell whether and how it was closed. Timed behaviour is checked on a virtual clock
 * stepped with advanceBy, so a close due at 200 ms can be tested at 199 and at 200.
 */
#include "app/control/ui_port.h"
#include "app/controls/control_layer.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/controls/view_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo::controls;
using zyvo::testkit::ScopedVirtualTime;

namespace {

// A main-window stand-in for the dialog layer: 1090 x 855, the scaler at half the design size.
class LayerFixture : public ::testing::Test {
protected:
    // The host and the scaler get the same size, because the placement tests compute their
    // expected pixels from 1090 and 855.
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->setStyleSheet("background: #202020;");
        host->resize(1090, 855);
        host->show();
        DialogLayer::instance().setHost(host.get());
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    }
    // The order matters: what a test left open is closed while the host still exists, pending
    // events then run, and the layer lets go of the host last. The layer outlives the fixture, so
    // it would otherwise keep pointing at a widget that is destroyed with it.
    void TearDown() override {
        DialogLayer::instance().clearAll();
        QApplication::processEvents();
        DialogLayer::instance().setHost(nullptr);
    }
    // Declared before the host so that virtual time is in place before the widget is created and
    // ends only after it is destroyed.
    ScopedVirtualTime vt;
    std::unique_ptr<QWidget> host;
};

// qobject_cast passes null through, so no toast gives an empty string. Tests that need to know
// that a toast is gone compare currentToast() with nullptr instead.
QString toastText() {
    auto *t = qobject_cast<ToastView *>(DialogLayer::instance().currentToast());
    return t ? t->text() : QString();
}

} // namespace

TEST_F(LayerFixture, ATaggedDialogIsOpenedFoundAndClosedByItsTag) {
    auto &layer = DialogLayer::instance();
    auto *a = new QLabel("first");
    auto *b = new QLabel("second");
    DialogOptions oa;
    oa.tag = "presetSelect";
    auto fa = layer.showCustom(a, oa);
    DialogOptions ob;
    ob.tag = "other";
    auto fb = layer.showCustom(b, ob);
    EXPECT_TRUE(isCustomOrAttachedDialogOpen());
    EXPECT_TRUE(isCustomOrAttachedDialogOpen("presetSelect"));
    EXPECT_FALSE(isCustomOrAttachedDialogOpen("nope"));

    // The dialog to close was opened first and lies under the other one, so this shows that the
    // tag picks the dialog and not the stacking order. The 7 comes back as the result of its
    // handle.
    dismissDialog("presetSelect", false, CloseKind::Smart, 7);
    EXPECT_TRUE(fa->isDone());
    EXPECT_EQ(fa->result().toInt(), 7);
    EXPECT_FALSE(fb->isDone()) << "closing by tag leaves the other dialog open";
    EXPECT_FALSE(isCustomOrAttachedDialogOpen("presetSelect"));
    EXPECT_TRUE(isCustomOrAttachedDialogOpen("other"));
}

// Both shows use the default tag, and the second returns the handle of the first. One isDone()
// check further down therefore covers both. Plain closes, even with CloseKind::All, leave this
// dialog open; dismissTaggedLoading() closes it.
TEST_F(LayerFixture, KeepSingleAndPermanentDialogs) {
    auto &layer = DialogLayer::instance();
    auto f1 = showTaggedLoading({});
    auto f2 = showTaggedLoading({});
    EXPECT_EQ(f1, f2);
    EXPECT_EQ(layer.openCount(DialogKind::Custom), 1) << "a second show under the same tag does not stack";
    dismissDialog();
    dismissDialog({}, false, CloseKind::All);
    EXPECT_EQ(layer.openCount(DialogKind::Custom), 1) << "a permanent dialog survives plain closes";

    // With a tag of its own this loading dialog opens beside the default one, and its button has
    // to name the same tag to close it.
    TaggedLoadingOptions o3;
    o3.tag = "loading3";
    o3.showButton = true;
    o3.onButton = [] { dismissTaggedLoading("loading3"); };
    auto f3 = showTaggedLoading(o3);
    dismissTaggedLoading();
    EXPECT_TRUE(f1->isDone());
    EXPECT_FALSE(f3->isDone()) << "the default tag does not close loading3";
    // The default loading dialog is closed by now, so the single entry must be loading3. The size
    // check also guards the access to views[0].
    auto views = layer.openContents(DialogKind::Custom);
    ASSERT_EQ(views.size(), 1);
    auto *lv = qobject_cast<LoadingView *>(views[0]);
    ASSERT_TRUE(lv && lv->button());
    QTest::mouseClick(lv->button(), Qt::LeftButton);
    EXPECT_TRUE(f3->isDone());
}

// Only the horizontally centred requests move: no alignment becomes (0, 0.25), the top edge goes
// from -1 to -0.25 and the bottom edge from 1 to 0.5. A corner such as (1, 1) or a point such as
// (0.5, 0) comes back unchanged.
TEST_F(LayerFixture, ToastPlacementFollowsTheAdjustments) {
    struct Case {
        std::optional<Alignment> in;
        // Each flag governs its own edge: with top false, (0, -1) stays at the edge although
        // bottom is true, and the other way round for (0, 1).
        bool top, bottom;
        Alignment out;
    };
    const Case cases[] = {
        {std::nullopt, true, true, {0, 0.25}}, {Alignment{0, -1}, true, true, {0, -0.25}},
        {Alignment{0, -1}, false, true, {0, -1}}, {Alignment{0, 1}, true, true, {0, 0.5}},
        {Alignment{0, 1}, true, false, {0, 1}},   {Alignment{1, 1}, true, true, {1, 1}},
        {Alignment{0.5, 0}, true, true, {0.5, 0}},
    };
    for (const Case &c : cases) {
        const Alignment a = adjustedToastAlignment(c.in, c.top, c.bottom);
        EXPECT_EQ(a.x, c.out.x);
        EXPECT_EQ(a.y, c.out.y);
    }

    showToast("Complete!");
    QWidget *t = DialogLayer::instance().currentToast();
    ASSERT_TRUE(t);
    QApplication::processEvents();
    const QRect r = t->geometry();
    // (0, 0.25): centre line of the box at 5/8 of the height, in the middle horizontally.
    EXPECT_NEAR(r.center().x(), 1090 / 2, 2);
    // An alignment y stands for (y + 1) / 2 of the height the box leaves free, so 0.25 gives
    // 0.625. A box 55 high would leave 800 and have its top at 500.
    EXPECT_NEAR(r.top(), 0.625 * (855 - r.height()), 1);
    EXPECT_LE(r.width(), 1090 * 3 / 5);
    vt.advanceBy(200); // faded in
    zyvo::testkit::saveScreenshot(host.get(), "controls_toast");
}

// Three fifths of 1090 is 654, which leaves 218 on each side; the extra pixel in the checks
// absorbs rounding.
TEST_F(LayerFixture, LongToastsStayInsideThreeFifthsUnlessBottomRight) {
    const QString longText = QString("Failed to export! ").repeated(30);
    showToast(longText);
    QWidget *t = DialogLayer::instance().currentToast();
    ASSERT_TRUE(t);
    EXPECT_LE(t->width(), 1090 * 3 / 5 + 1);
    EXPECT_GE(t->x(), 1090 / 5 - 1);
    ToastOptions br;
    br.alignment = Alignment{1, 1};
    // Without replacing, the second toast would queue behind the first and currentToast() would
    // still be the centred one.
    br.replaceShown = true;
    showToast(longText, br);
    t = DialogLayer::instance().currentToast();
    ASSERT_TRUE(t);
    // QRect::right() is left + width - 1, so 1089 is the last pixel column of a host 1090 wide.
    EXPECT_EQ(t->geometry().right(), 1089) << "no side margin at the bottom right";
}

TEST_F(LayerFixture, BlankToastShowsNothingAndErrorIsRed) {
    // Text made only of spaces counts as blank, yet the leading spaces of a real text are kept as
    // given.
    showToast("   ");
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);
    showToast("  lead");
    EXPECT_EQ(toastText(), "  lead");
    ToastOptions o;
    o.isError = true;
    o.background = Qt::blue;
    // The error colour wins over a background the caller has set.
    EXPECT_EQ(toastBoxColour(o), QColor(204, 19, 0));
    EXPECT_EQ(toastBoxColour({}), QColor(0, 0, 0, 128));
}

TEST_F(LayerFixture, ToastModesQueueReplaceAndRefresh) {
    showToast("one");
    showToast("two");
    showToast("three");
    EXPECT_EQ(toastText(), "one");
    vt.advanceBy(3000);
    EXPECT_EQ(toastText(), "two");
    vt.advanceBy(3000);
    EXPECT_EQ(toastText(), "three");
    vt.advanceBy(3000);
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);

    showToast("a");
    showToast("b");
    // Replacing drops the waiting "b" as well as the shown "a", so nothing follows "now" once its
    // 3000 ms are over.
    ToastOptions rep;
    rep.replaceShown = true;
    showToast("now", rep);
    EXPECT_EQ(toastText(), "now");
    EXPECT_EQ(DialogLayer::instance().queuedToastCount(), 0);
    vt.advanceBy(3000);
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);

    // Refreshing swaps the text and starts a new 3000 ms. The second call comes at 2000, so the
    // toast is still there at 4999 and gone at 5000.
    ToastOptions ref;
    ref.refreshInPlace = true;
    showToast("first", ref);
    vt.advanceBy(2000);
    showToast("second", ref);
    EXPECT_EQ(toastText(), "second");
    vt.advanceBy(2999);
    EXPECT_EQ(toastText(), "second") << "display time restarts with the second";
    vt.advanceBy(1);
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);
}

TEST_F(LayerFixture, LoadingWithMinimumHoldsTheCloseBack) {
    auto &layer = DialogLayer::instance();
    // The default minimum is 200 ms. A dismissal before that is remembered and carried out when
    // the minimum is reached.
    showLoadingWithMinimum();
    dismissLoading();
    EXPECT_TRUE(layer.isLoadingShown());
    vt.advanceBy(199);
    EXPECT_TRUE(layer.isLoadingShown());
    vt.advanceBy(1);
    EXPECT_FALSE(layer.isLoadingShown());

    // The minimum counts from the show, not from the dismissal: dismissed at 400, the loading box
    // is still there at 999 and closes at 1000.
    showLoadingWithMinimum(1000);
    vt.advanceBy(400);
    dismissLoading();
    vt.advanceBy(599);
    EXPECT_TRUE(layer.isLoadingShown());
    vt.advanceBy(1);
    EXPECT_FALSE(layer.isLoadingShown());

    // The controllers ask for the same through the app's port.
    zyvo::control::uiPort().showLoadingWithMinimum(1000);
    zyvo::control::uiPort().dismissLoading();
    vt.advanceBy(999);
    EXPECT_TRUE(layer.isLoadingShown());
    vt.advanceBy(1);
    EXPECT_FALSE(layer.isLoadingShown());

    // A plain loading box must not inherit the 1000 ms of the call before it, so it closes at
    // once.
    showLoading();
    EXPECT_EQ(layer.loadingSettings().minimumDisplayMs, 0);
    dismissLoading();
    EXPECT_FALSE(layer.isLoadingShown());
    dismissLoading(); // nothing open: nothing happens
}

TEST_F(LayerFixture, BackPressHonoursBlockedLoading) {
    auto &layer = DialogLayer::instance();
    // The minimum is 0 here, so only the blocked back behaviour can be what keeps the box open.
    // handleBack() returns true in both halves of the test, so its return value does not tell
    // whether anything closed.
    showLoadingWithMinimum(0, BackBehaviour::Blocked);
    EXPECT_TRUE(layer.handleBack());
    EXPECT_TRUE(layer.isLoadingShown());
    layer.clearAll();
    showLoading();
    EXPECT_TRUE(layer.handleBack());
    EXPECT_FALSE(layer.isLoadingShown());
}

TEST_F(LayerFixture, CloseWithResultAsksBeforeClose) {
    auto &layer = DialogLayer::instance();
    struct Case {
        std::optional<bool> answer;
        bool wait;
        bool closes;
    };
    // The answer of the callback decides: false keeps the dialog open, while true or no answer
    // lets it close. With wait set, the dialog is still open right after the call and the outcome
    // is read 250 ms later; without it the close is immediate.
    for (const Case c : {Case{std::nullopt, true, true}, Case{false, true, false}, Case{true, false, true}}) {
        auto *view = new TaggedDialogView("picker");
        view->setBeforeClose([c](std::optional<int>, const QVariantMap &v) {
            EXPECT_EQ(v.value("result").toInt(), 3);
            return c.answer;
        });
        auto fut = showTaggedDialog(view);
        auto task = closeDialogWithResult(view, 1, 3, c.wait);
        if (c.wait) {
            EXPECT_FALSE(fut->isDone());
            vt.advanceBy(250);
        }
        EXPECT_EQ(fut->isDone(), c.closes);
        if (c.closes) { EXPECT_EQ(fut->result().toInt(), 3); }
        // The round that answers false leaves its dialog open, and it must be gone before the next
        // one is shown.
        layer.clearAll();
    }
}

TEST_F(LayerFixture, ALateSecondTapClosesNoUnrelatedDialog) {
    auto *picker = new TaggedDialogView("modelPicker");
    auto pf = showTaggedDialog(picker);
    auto first = closeDialogWithResult(picker, 0, 1);
    // The second close starts while the first is still pending. When it comes due the picker is
    // already closed, and it must neither change the result 1 nor fall on the dialog opened at 100
    // ms.
    auto second = closeDialogWithResult(picker, 0, 2);
    vt.advanceBy(100);
    // Meanwhile another screen opened its own dialog on top.
    auto other = DialogLayer::instance().showCustom(new QLabel("other"), DialogOptions{});
    vt.advanceBy(200);
    EXPECT_TRUE(pf->isDone());
    EXPECT_EQ(pf->result().toInt(), 1);
    EXPECT_FALSE(other->isDone());
}

TEST_F(LayerFixture, AttachedPopupOpensBelowOrAboveItsTarget) {
    auto *target = new QPushButton("Box", host.get());
    target->setGeometry(400, 100, 200, 40);
    target->show();
    AttachedPopupOptions o;
    o.dimMask = true;
    o.maskColour = Qt::red;
    // With dimMask set, the caller's mask colour is ignored in favour of a translucent black.
    EXPECT_EQ(popupMaskColour(o), QColor(0, 0, 0, 117));
    std::optional<int> seenWidth;
    auto fut = showAttachedPopup(
        target,
        [&](const PopupTargetInfo &info) {
            seenWidth = info.width;
            auto *l = new QLabel("menu");
            l->setFixedSize(120, 80);
            return l;
        },
        [](const QRectF &r) { return QPointF(r.center().x(), r.bottom() + 5); }, o);
    // The builder has already run when showAttachedPopup returns, and it was given the target's
    // width.
    EXPECT_EQ(seenWidth, 200);
    auto popups = DialogLayer::instance().openContents(DialogKind::Attach);
    ASSERT_EQ(popups.size(), 1);
    // The returned point is where the popup's top centre goes. The target's centre is x 500 and
    // its bottom y 140, so the point is (500, 145), and a popup 120 wide starts at 440.
    EXPECT_EQ(popups[0]->geometry(), QRect(440, 145, 120, 80));
    dismissDialog({}, false, CloseKind::Attach, 2);
    EXPECT_EQ(fut->result().toInt(), 2);

    // A target near the top of the 855 high window gets its list below, with a positive shift; one
    // at 600 gets it above, with a negative shift.
    const auto upper = dropDownPlacement(100, 855);
    EXPECT_EQ(upper.alignment.y, 1);
    EXPECT_GT(upper.attachShift, 0);
    const auto lower = dropDownPlacement(600, 855);
    EXPECT_EQ(lower.alignment.y, -1);
    EXPECT_LT(lower.attachShift, 0);
}

TEST_F(LayerFixture, OneSliderBubbleAtATime) {
    auto &reg = CustomSliderOverlayEntry::registry();
    // The registry is shared by the whole process, so entries left by earlier tests are removed
    // before counting.
    reg.clear();
    QWidget s1(host.get()), s2(host.get());
    s1.show();
    s2.show();
    QLabel b1("1", host.get()), b2("2", host.get());
    showSliderBubble(&s1, &b1, true);
    EXPECT_TRUE(reg.isRegistered(&b1));
    showSliderBubble(&s2, &b2, true);
    EXPECT_FALSE(reg.isRegistered(&b1));
    EXPECT_FALSE(b1.isVisible());
    EXPECT_TRUE(reg.isRegistered(&b2));
    QLabel never("n");
    // Hiding a bubble that was never registered must leave the one on show alone.
    showSliderBubble(&s1, &never, false);
    EXPECT_EQ(reg.count(), 1);
    // The labels live on the stack, so this last hide also leaves no entry for them when the test
    // ends.
    showSliderBubble(&s2, &b2, false);
    EXPECT_EQ(reg.count(), 0);
}

// --- shared helpers --------------------------------------------------------------------------------

TEST(ViewHelpers, PickersMeasuresAndScrolling) {
    // For these inputs the last size given wins, but a lone size yields 0, whereas
    // pickAdaptiveValue returns a lone value as it is.
    EXPECT_EQ(pickAdaptiveSize(10), 0);
    EXPECT_EQ(pickAdaptiveSize(10, 20), 20);
    EXPECT_EQ(pickAdaptiveSize(10, 20, 30), 30);
    EXPECT_EQ(pickAdaptiveSizeOr(5, 9), 5);
    EXPECT_EQ(pickAdaptiveValue<int>(1, 2), 2);
    EXPECT_EQ(pickAdaptiveValue<int>(1), 1);

    TextStyle st{Qt::white, 20, 400};
    // One line at most: the text up to the first break is what is measured.
    EXPECT_DOUBLE_EQ(measureTextWidth("ab<br>cd", st), measureTextWidth("ab", st));
    EXPECT_LE(measureTextWidth(QString("x").repeated(2000), st), 999);

    // The scaler is process-wide, so its size is set here instead of being taken from whichever
    // test ran before. Early indices need no scrolling, and index 500 stops at the maximum of
    // 5000.
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    EXPECT_EQ(scrollOffsetForIndex(0, 0, 5000), 0);
    EXPECT_EQ(scrollOffsetForIndex(3, 0, 5000), 0);
    EXPECT_EQ(scrollOffsetForIndex(5, 0, 5000), 264);
    EXPECT_EQ(scrollOffsetForIndex(500, 0, 5000), 5000);

    QLineEdit field;
    field.setText("old");
    // Selecting first lets the check below show that setting the text drops the selection.
    field.selectAll();
    setTextFieldText(&field, "new");
    EXPECT_EQ(field.text(), "new");
    EXPECT_FALSE(field.hasSelectedText());
    clearTextField(&field);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(field.cursorPosition(), 0);
}

TEST(ViewHelpers, DisabledRoundedButtonShowsGreyLabel) {
    RoundedTextButton b("Save");
    b.setEnabled(false);
    EXPECT_EQ(b.currentLabelStyle().colour, QColor(153, 153, 153));
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    b.setEnabled(true);
    EXPECT_EQ(b.currentLabelStyle().colour, QColor(Qt::white));
    EXPECT_EQ(b.cursor().shape(), Qt::PointingHandCursor);
}

// --- titled page -----------------------------------------------------------------------------------

TEST(TitledPageView, ShowsTitleBackButtonAndBody) {
    // The bar height of 132 and the 27 pixel font expected below belong to this window size.
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    auto *body = new QLabel("Page body");
    body->setStyleSheet("color: white;");
    body->setAlignment(Qt::AlignCenter);
    int backs = 0;
    TitledPageConfig cfg;
    cfg.title = "Global Settings";
    cfg.showBack = true;
    cfg.onBack = [&] { ++backs; };
    cfg.body = body;
    auto *trailing = new QLabel("More");
    trailing->setStyleSheet("color: white;");
    cfg.trailing = trailing;
    TitledPage page(cfg);
    page.resize(1090, 855);
    page.show();
    QApplication::processEvents();
    EXPECT_EQ(page.titleLabel()->text(), "Global Settings");
    EXPECT_EQ(page.titleBar()->height(), 132);
    EXPECT_EQ(page.titleLabel()->font().pixelSize(), 27);
    ASSERT_TRUE(page.backButton());
    EXPECT_EQ(page.backButton()->x(), 0);
    EXPECT_EQ(trailing->height(), 132);
    EXPECT_EQ(trailing->geometry().right(), 1089);
    EXPECT_GE(body->y(), 132);
    zyvo::testkit::saveScreenshot(&page, "controls_titled_page");
    QTest::mouseClick(page.backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

TEST(TitledPageView, DefaultBackPopsOnlyAPageAboveAnother) {
    QStackedWidget stack;
    auto *first = new TitledPage(TitledPageConfig{.showBack = true});
    stack.addWidget(first);
    // No onBack is set, so the default applies: a page leaves the stack only when another one
    // remains.
    first->goBack();
    EXPECT_EQ(stack.count(), 1) << "the first page stays";
    TitledPageConfig cfg;
    cfg.showBack = true;
    cfg.barHeight = 50;
    cfg.leading = new QLabel("L");
    auto *second = new TitledPage(cfg);
    stack.addWidget(second);
    stack.setCurrentWidget(second);
    // The config copy still holds the raw pointer to the label, so it shows that the page
    // stretched it to the custom bar height.
    EXPECT_EQ(cfg.leading->height(), 50);
    EXPECT_TRUE(second->titleLabel()->text().isEmpty());
    second->goBack();
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(stack.currentWidget(), first);
}

TEST(ControlLayer, InstallingOnTheCentralAreaHostsTheOverlays) {
    ScopedVirtualTime vt;
    QWidget central;
    central.resize(1300, 1000);
    central.show();
    installControlLayer(&central);
    // Installing again must not add a second ScreenScalerInit.
    installControlLayer(&central);
    EXPECT_EQ(central.findChildren<ScreenScalerInit *>().size(), 1);
    EXPECT_EQ(DialogLayer::instance().host(), &central);
    EXPECT_EQ(ScreenScaler::instance().windowSize(), QSizeF(1300, 1000));
    showToast("hello");
    ASSERT_TRUE(DialogLayer::instance().currentToast());
    // The toast lives inside the central widget and is not a top-level window of its own.
    EXPECT_EQ(DialogLayer::instance().currentToast()->window(), &central);
    DialogLayer::instance().clearAll();
    // The central widget is on the stack, so the layer has to let go of it before the test
    // returns; the scaler then gets back the size the other tests work with.
    DialogLayer::instance().setHost(nullptr);
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
}
