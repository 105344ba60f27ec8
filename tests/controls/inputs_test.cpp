/*
 * Exercises the input controls and interaction wrappers by sending them events or calling their
 * entry points, then reading back their state and the callbacks they made. Tests that depend on
 * time create a ScopedVirtualTime before the widget, so that the widget's timers run on it and it
 * outlives them. Focus tests need an active window and a processed event queue before the result
 * can be read. The dialog layer and the quit action are shared by the whole process, so the test
 * that changes them restores them.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rich_text.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/section_views.h"
#include "app/controls/text_input_box.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace zyvo::controls;
using namespace zyvo::controls::testing;
using zyvo::testkit::ScopedVirtualTime;

namespace {
// Wraps one PressableArea with counters for its taps and a log of the looks it built. The
// callbacks capture this, so a rig has to stay where it was constructed.
struct TapRig {
    // Declared first so that it is destroyed last: the area goes while virtual time is still in
    // place.
    ScopedVirtualTime vt;
    int taps = 0, doubles = 0;
    // One (pressed, hovered) pair per build; the last entry is the look now shown.
    QList<QPair<bool, bool>> builds;
    std::unique_ptr<PressableArea> area;
    explicit TapRig(PressableAreaConfig c) {
        // Replaces whatever onTap the caller set, so taps counts the single taps in each test.
        c.onTap = [this] { ++taps; };
        // The double-tap counter is wired only for immediate double taps, and a handler given by
        // the caller is kept.
        if (!c.onDoubleTap && c.immediateDoubleTap) c.onDoubleTap = [this] { ++doubles; };
        c.stateBuilder = [this](bool pressed, bool hovered) {
            builds << qMakePair(pressed, hovered);
            auto *l = new QLabel(pressed ? "pressed" : "idle");
            return l;
        };
        area = std::make_unique<PressableArea>(c);
        area->resize(100, 40);
        area->show();
    }
    // Returns right at the release, without moving time on, so a test can tell a tap made at the
    // release from one that comes later.
    void click(qint64 holdMs) {
        press(area.get(), {10, 10});
        vt.advanceBy(holdMs);
        release(area.get(), {10, 10});
    }
};
} // namespace

TEST(PressableAreaView, ShortClickKeepsThePressedLookFor80Ms) {
    TapRig rig({});
    // Released at 20 ms. The 80 ms run from the release, so the look ends and the tap fires at 100
    // ms, not at 80.
    rig.click(20);
    EXPECT_TRUE(rig.area->isPressed());
    EXPECT_EQ(rig.taps, 0);
    rig.vt.advanceBy(79);
    EXPECT_TRUE(rig.area->isPressed());
    rig.vt.advanceBy(1);
    EXPECT_FALSE(rig.area->isPressed());
    EXPECT_EQ(rig.taps, 1);
    // Leaves the repeat guard far behind, so the next click is judged by its hold time alone.
    rig.vt.advanceBy(1000);
    rig.click(200);
    EXPECT_FALSE(rig.area->isPressed());
    EXPECT_EQ(rig.taps, 2) << "a long press taps at the release";
}

TEST(PressableAreaView, RepeatGuardAndImmediateDoubleTap) {
    {
        TapRig rig({});
        rig.click(100);
        rig.vt.advanceBy(100);
        rig.click(100); // 200 ms after the first tap
        EXPECT_EQ(rig.taps, 1);
        // The releases fall at 100, 300 and 650 ms. The second is 200 ms after the accepted tap
        // and is dropped; the third is 550 ms after it and counts.
        rig.vt.advanceBy(250);
        rig.click(100);
        EXPECT_EQ(rig.taps, 2);
    }
    {
        PressableAreaConfig c;
        c.immediateDoubleTap = true;
        // With the guard on, a second click 200 ms after the first would be dropped, as the block
        // above shows, so it is turned off here.
        c.guardRepeatTaps = false;
        TapRig rig(c);
        rig.click(100);
        EXPECT_EQ(rig.taps, 1);
        rig.vt.advanceBy(100);
        // This release is 200 ms after the first and makes the double tap; the first tap had
        // already been reported without waiting for it.
        rig.click(100);
        EXPECT_EQ(rig.doubles, 1);
        rig.vt.advanceBy(100);
        rig.click(100);
        EXPECT_EQ(rig.taps, 2) << "a third click is a new first tap";
        EXPECT_EQ(rig.doubles, 1);
    }
}

TEST(PressableAreaView, DisabledAreaOnlyTracksHover) {
    PressableAreaConfig c;
    c.enabled = false;
    TapRig rig(c);
    rig.click(100);
    // Long enough for a delayed tap, such as the one after a short click, to have shown up.
    rig.vt.advanceBy(500);
    EXPECT_EQ(rig.taps, 0);
    EXPECT_FALSE(rig.area->isPressed());
    hover(rig.area.get(), true);
    EXPECT_TRUE(rig.area->isHovered());
    EXPECT_EQ(rig.builds.last(), qMakePair(false, true));
}

// A tap that opens a window over the area (a file dialog) leaves no leave behind: the area must not stay
// in its hovered look, which the pages draw dimmed as if it could not be used.
TEST(PressableAreaView, aTapEndsTheHoverAndThePointersNextMoveBringsItBack) {
    TapRig rig({});
    hover(rig.area.get(), true);
    ASSERT_TRUE(rig.area->isHovered());
    rig.click(100);
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.taps, 1);
    EXPECT_FALSE(rig.area->isHovered());
    EXPECT_EQ(rig.builds.last(), qMakePair(false, false));
    // A hover move and not an enter event: the pointer never left the widget, so no new enter
    // would arrive. The variable hides the helper of the same name in this test.
    QHoverEvent move(QEvent::HoverMove, QPointF(12, 12), QPointF(12, 12), QPointF(11, 11));
    QApplication::sendEvent(rig.area.get(), &move);
    EXPECT_TRUE(rig.area->isHovered());
    EXPECT_EQ(rig.builds.last(), qMakePair(false, true));
}

TEST(TextInputBoxView, BorderFollowsFocusAndKeyboardKinds) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QWidget page;
    page.setStyleSheet("background: #151515;");
    auto *col = new QVBoxLayout(&page);
    TextInputBoxConfig c;
    c.hintText = "Preset name";
    c.background = QColor(40, 40, 40);
    QList<bool> focusChanges;
    c.onFocusChange = [&](bool f) { focusChanges << f; };
    auto *focused = new TextInputBox(c);
    TextInputBoxConfig c2 = c;
    // The other boxes report nothing, so focusChanges holds the changes of the first box alone.
    c2.onFocusChange = {};
    c2.initialText = "Clean Tone";
    auto *other = new TextInputBox(c2);
    TextInputBoxConfig plain = c2;
    plain.bordered = false;
    auto *borderless = new TextInputBox(plain);
    col->addWidget(focused);
    col->addWidget(other);
    col->addWidget(borderless);
    page.resize(500, 260);
    page.show();
    // Qt gives keyboard focus only inside the active window, so without this the setFocus() below
    // would not take effect yet.
    QApplication::setActiveWindow(&page);
    focused->lineEdit()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(focused->editorHasFocus());
    EXPECT_EQ(focused->currentBorder()->colour, QColor(0x21, 0x96, 0xF3));
    // White at alpha 26 of 255, about a tenth opaque, is the border without focus.
    EXPECT_EQ(other->currentBorder()->colour, QColor(255, 255, 255, 26));
    // A borderless box has no border value at all, rather than a transparent one.
    EXPECT_FALSE(borderless->currentBorder().has_value());
    EXPECT_EQ(focusChanges, QList<bool>{true});
    zyvo::testkit::saveScreenshot(&page, "controls_text_inputs");
    // Moving focus inside the same window is a real loss for the first box: it reports false and
    // its border falls back.
    other->lineEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(focused->currentBorder()->colour, QColor(255, 255, 255, 26));
    EXPECT_EQ(focusChanges, (QList<bool>{true, false}));

    EXPECT_EQ(focused->keyboardKind(), KeyboardKind::text);
    TextInputBoxConfig two;
    two.maxLines = 2;
    TextInputBox multi(two);
    EXPECT_EQ(multi.keyboardKind(), KeyboardKind::multiline);
    TextInputBoxConfig limited;
    limited.maxLength = 4;
    TextInputBox lim(limited);
    // Text set from code is cut to the limit as well: eight letters go in and the first four
    // remain.
    lim.lineEdit()->setText("abcdefgh");
    EXPECT_EQ(lim.text(), "abcd");
}

TEST(TextInputBoxView, AWindowThatIsClosedOrTornDownReportsNoFocusLoss) {
    // A focus-out from a window on its way out is not an edit the user finished (a field committing on
    // it would send a write from a window being torn down).
    for (const bool destroy : {false, true}) {
        auto window = std::make_unique<QWidget>();
        auto *col = new QVBoxLayout(window.get());
        TextInputBoxConfig c;
        QList<bool> focusChanges;
        c.onFocusChange = [&focusChanges](bool f) { focusChanges << f; };
        auto *box = new TextInputBox(c);
        col->addWidget(box);
        window->show();
        QApplication::setActiveWindow(window.get());
        box->lineEdit()->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(focusChanges, QList<bool>{true}) << destroy;
        // Destroying the window deletes the box while it holds focus, whereas closing leaves the
        // box alive but hidden. Neither may add a false to the list, and box must not be touched
        // after the reset.
        if (destroy) window.reset();
        else window->close();
        QApplication::processEvents();
        EXPECT_EQ(focusChanges, QList<bool>{true}) << destroy;
    }
}

TEST(InteractionWrappers, SizeReportingRebuildsOncePerSizeChange) {
    QList<std::optional<QSize>> seen;
    SizeReportingBuilder b([&](std::optional<QSize> s) {
        seen << s;
        return new QWidget;
    });
    // The first build happens in the constructor, before there is a size to report, hence the
    // empty optional.
    EXPECT_EQ(seen.size(), 1);
    EXPECT_FALSE(seen[0].has_value());
    b.resize(100, 50);
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(seen.last(), QSize(100, 50));
    // Counts are compared from here on, because showing the widget may already have caused more
    // than one build.
    const int n = seen.size();
    b.resize(100, 50);
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), n);
    b.resize(120, 50);
    QApplication::processEvents();
    EXPECT_EQ(seen.size(), n + 1);
}

TEST(InteractionWrappers, ToggleDropZoneUnfocusAndPageSettle) {
    ToggleBuilder t([](bool on, std::function<void()>) { return new QLabel(on ? "on" : "off"); });
    t.toggle();
    EXPECT_TRUE(t.isOn());
    t.setBuilder([](bool on, std::function<void()>) { return new QLabel(on ? "ON" : "OFF"); });
    EXPECT_TRUE(t.isOn()) << "a new configuration keeps the flag";
    // A builder that hands back the view it showed keeps it, in the wrapper's layout.
    QPointer<QLabel> mark = new QLabel("v");
    mark->setFixedSize(40, 30);
    ToggleBuilder same([&mark](bool on, std::function<void()>) {
        mark->setText(on ? "^" : "v");
        return mark.data();
    });
    same.toggle();
    // Carries out pending deleteLater() calls now; if toggling had scheduled the reused label for
    // deletion, it would be gone after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(mark);
    EXPECT_EQ(same.child(), mark.data());
    EXPECT_EQ(mark->text(), "^");
    // The hint matches the label's fixed 40 by 30 only while the label still sits in the wrapper's
    // layout.
    EXPECT_EQ(same.sizeHint(), QSize(40, 30));

    DroppedFiles got;
    FileDropZone zone([](bool dragging) { return new QLabel(dragging ? "drop here" : "files"); },
                      [&](const DroppedFiles &f) { got = f; });
    zone.setDragging(true);
    // The drop ends the dragging look by itself; no setDragging(false) is needed. The name is the
    // part of the path after the last slash, spaces included.
    zone.dropPaths({"/home/u/irs/Cab 1.wav", "/tmp/b.wav"});
    EXPECT_FALSE(zone.isDragging());
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].name, "Cab 1.wav");
    EXPECT_EQ(got[1].path, "/tmp/b.wav");

    auto *field = new QLineEdit;
    UnfocusOnTap area(field);
    area.show();
    area.handleTap(); // nothing has focus: nothing happens
    EXPECT_FALSE(field->hasFocus());

    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 400);
    bar.setValue(200);
    QList<int> pages;
    // With pages 100 wide, the bar's value of 200 is page 2 and the later 300 is page 3.
    PageSettleListener pl(&bar, 100, [&](int p) { pages << p; });
    bar.setValue(300);
    pl.scrollEnded(true);
    EXPECT_TRUE(pages.isEmpty()) << "the end of the user's drag is not a settle";
    pl.scrollEnded(false);
    EXPECT_EQ(pages, QList<int>{3});
    // Settling again on the page last reported does not call back a second time.
    pl.scrollEnded(false);
    EXPECT_EQ(pages.size(), 1);
}

TEST(InteractionWrappers, BackHandlerConsumesThenQuitsOnASecondPress) {
    ScopedVirtualTime vt;
    QWidget host;
    host.resize(400, 300);
    host.show();
    DialogLayer::instance().setHost(&host);
    int quits = 0;
    // quitAction() hands out a reference to shared state. The replacement captures a local of this
    // test, so the saved action must be back before the test ends.
    const auto savedQuit = BackHandler::quitAction();
    BackHandler::quitAction() = [&] { ++quits; };
    bool consume = true;
    BackHandler h(new QLabel("page"), [&] { return consume; });
    // The page consumes this request, so it neither quits nor counts as a first press.
    h.requestBack();
    EXPECT_EQ(quits, 0);
    consume = false;
    // This is the first press that counts: it shows the hint and opens a window of one second for
    // the second.
    h.requestBack();
    EXPECT_TRUE(DialogLayer::instance().currentToast());
    vt.advanceBy(1200);
    h.requestBack();
    EXPECT_EQ(quits, 0) << "more than 1 s later counts as a first press again";
    // The late press at 1200 ms opened a new window, so this one, 500 ms after it, is the second
    // press and quits.
    vt.advanceBy(500);
    h.requestBack();
    EXPECT_EQ(quits, 1);
    // A held Escape is one request: its repeats do not count as the second press.
    vt.advanceBy(1500);
    // After the 1500 ms pause this is a first press again.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&h, &press);
    vt.advanceBy(30);
    // The final true marks the event as an auto-repeat. It comes 30 ms after the press, so
    // counting it would raise quits to 2.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&h, &held);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(BackHandler::hintText(), "Press again to exit");
    BackHandler::quitAction() = savedQuit;
    // The toast and the layer's link to host must go before host, a local of this test, is
    // destroyed.
    DialogLayer::instance().clearAll();
    DialogLayer::instance().setHost(nullptr);
}

TEST(InteractionWrappers, StatusPanelWaitsForLoadAndMinimumTime) {
    ScopedVirtualTime vt;
    auto *placeholder = new QLabel("loading");
    // The load completes without waiting, so the 500 ms minimum alone decides when the panel
    // replaces the placeholder.
    StatusPanel panel(placeholder, 500, []() -> QCoro::Task<std::optional<PanelStatus>> {
        co_return PanelStatus{true, "Connect your device", 0};
    }, "assets/image/icon/control_icon_back_1.png");
    EXPECT_FALSE(panel.showsPanel());
    vt.advanceBy(499);
    EXPECT_FALSE(panel.showsPanel());
    vt.advanceBy(1);
    EXPECT_TRUE(panel.showsPanel());
    EXPECT_EQ(panel.shownText(), "Connect your device");
}

TEST(InteractionWrappers, aStatusOfCode10001HighlightsOnlyTheWordsMarkedV) {
    ScopedVirtualTime vt;
    StatusPanel panel(new QLabel("loading"), 0, []() -> QCoro::Task<std::optional<PanelStatus>> {
        co_return PanelStatus{true, "Please update your device's firmware to <v>1.2.0</v> or later.", 10001};
    }, "assets/image/icon/control_icon_back_1.png");
    // The minimum time is 0 here, yet the clock is still moved one step so that a zero-length
    // timer can fire.
    vt.advanceBy(1);
    ASSERT_TRUE(panel.showsPanel());
    auto *text = panel.findChild<ColorTagText *>("statusText");
    ASSERT_TRUE(text) << "the marked text is the library's colour-tag text";
    QStringList texts;
    QList<QColor> colours;
    for (const StyledPiece &piece : text->pieces()) {
        texts << piece.text;
        colours << piece.style.colour;
    }
    // The markers split the sentence into three pieces and are themselves dropped; the spaces next
    // to them stay with the outer pieces.
    EXPECT_EQ(texts, (QStringList{"Please update your device's firmware to ", "1.2.0", " or later."}))
        << "a letter v in a word is no marker";
    EXPECT_EQ(colours, (QList<QColor>{QColor(0xEE, 0xEE, 0xEE), QColor(0x6F, 0xF5, 0xF0), QColor(0xEE, 0xEE, 0xEE)}));
}

TEST(UpdateRuleViews, CollapsibleSectionAndNativePlaceholder) {
    ScopedVirtualTime vt;
    auto *content = new QLabel("Output EQ");
    content->setFixedHeight(120);
    CollapsibleSection section(content, false);
    EXPECT_EQ(section.height(), 0);
    section.setOpen(false);
    // A repeated flag must start nothing, or every refresh with unchanged data would replay the
    // animation.
    EXPECT_EQ(section.animationRuns(), 0) << "the same flag does not restart the animation";
    section.setOpen(true);
    vt.advanceBy(100);
    // Opening takes 200 ms, so this is halfway. The wide range from 0.2 to 0.8 leaves the easing
    // curve free.
    EXPECT_GT(section.openAmount(), 0.2);
    EXPECT_LT(section.openAmount(), 0.8);
    vt.advanceBy(100);
    EXPECT_DOUBLE_EQ(section.openAmount(), 1);
    // Fully open, the section is as high as its content's fixed 120.
    EXPECT_EQ(section.height(), 120);

    QObject ctrl;
    NativeViewPlaceholder native(&ctrl);
    native.resize(200, 100);
    vt.advanceBy(1000);
    EXPECT_FALSE(native.showsText()) << "the wait starts with the first frame";
    // grab() paints the widget, which is its first frame and starts the 500 ms wait. The 1000 ms
    // that passed before it do not count.
    const QImage first = native.grab().toImage();
    EXPECT_EQ(first.pixelColor(100, 50), QColor(Qt::black));
    vt.advanceBy(499);
    EXPECT_FALSE(native.showsText());
    vt.advanceBy(1);
    EXPECT_TRUE(native.showsText());
    // Handing over the same pointer is not skipped: it still causes a redraw.
    native.setController(&ctrl);
    EXPECT_EQ(native.redraws(), 1) << "the same controller is taken again";
}

TEST(PressableAreaView, PressedAndHoveredLooksScreenshot) {
    ScopedVirtualTime vt;
    QWidget board;
    board.setStyleSheet("background: #151515;");
    auto *row = new QHBoxLayout(&board);
    PressableArea *areas[3];
    for (int i = 0; i < 3; ++i) {
        PressableAreaConfig c;
        c.onTap = [] {};
        c.stateBuilder = [](bool pressed, bool hovered) {
            // Pressed wins over hovered when both are true, in the text as well as in the
            // background below.
            auto *l = new QLabel(pressed ? "pressed" : hovered ? "hovered" : "idle");
            l->setAlignment(Qt::AlignCenter);
            l->setStyleSheet(QString("color: white; border-radius: 8px; background: %1;")
                                 .arg(pressed ? "#3d6b6b" : hovered ? "#2a4444" : "#222"));
            return l;
        };
        areas[i] = new PressableArea(c);
        areas[i]->setFixedSize(140, 60);
        row->addWidget(areas[i]);
    }
    board.resize(480, 100);
    board.show();
    areas[1]->setHovered(true);
    // There is no matching pointer-up, so the area is still pressed when the picture is taken.
    areas[2]->pointerDown();
    EXPECT_TRUE(areas[2]->isPressed());
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&board, "controls_pressable_area").isEmpty());
}

namespace {
// A press from a given kind of device with the given buttons held.
void pressFrom(QWidget *w, const QPointingDevice *device, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), button, held, Qt::NoModifier,
                  device);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST(ClickRegionBehaviour, theSecondaryMouseButtonAloneIsARightClick) {
    QWidget target;
    int rightClicks = 0, primaryPresses = 0;
    // Counts the presses that reach the widget's own handler, that is, those the region did not
    // take as right clicks.
    struct Counting : QWidget {
        int *presses;
        void mousePressEvent(QMouseEvent *) override { ++*presses; }
    };
    Counting child;
    child.presses = &primaryPresses;
    ClickRegion *region = ClickRegion::attach(&child);
    EXPECT_EQ(ClickRegion::attach(&child), region) << "one region per widget";
    EXPECT_EQ(ClickRegion::of(&child), region);
    EXPECT_EQ(child.cursor().shape(), Qt::PointingHandCursor);
    region->setOnRightClick([&](QPoint) { ++rightClicks; });
    // A pen that can report a right button, to show that the button alone does not make a right
    // click.
    const QPointingDevice stylus(QStringLiteral("stylus"), 90, QInputDevice::DeviceType::Stylus,
                                        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Position, 1, 3);
    struct Case {
        const QPointingDevice *device;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        int rightClicks;
        int passedOn;
    };
    const QPointingDevice *mouseDevice = QPointingDevice::primaryPointingDevice();
    // The first three cases rely on the primary device being a mouse, so stop here if the platform
    // says otherwise.
    ASSERT_EQ(mouseDevice->type(), QInputDevice::DeviceType::Mouse);
    // Only the first case is a right click. The second has the left button held too, the third is
    // a left press and the fourth comes from the pen; these three go on to the widget.
    for (const Case &k : {Case{mouseDevice, Qt::RightButton, Qt::RightButton, 1, 0},
                          Case{mouseDevice, Qt::RightButton, Qt::RightButton | Qt::LeftButton, 0, 1},
                          Case{mouseDevice, Qt::LeftButton, Qt::LeftButton, 0, 1},
                          Case{&stylus, Qt::RightButton, Qt::RightButton, 0, 1}}) {
        // Reset for each case, so the expected numbers are per press and not running totals.
        rightClicks = primaryPresses = 0;
        pressFrom(&child, k.device, k.button, k.held);
        EXPECT_EQ(rightClicks, k.rightClicks) << int(k.held);
        EXPECT_EQ(primaryPresses, k.passedOn) << "what is no right click reaches the control itself";
    }
}

TEST(ClickRegionBehaviour, withoutTheClickCursorThereIsNoHoverAndNoHandCursor) {
    QWidget target;
    QStringList calls;
    ClickRegion *region = ClickRegion::attach(&target);
    region->setOnEnter([&] { calls << "enter"; });
    region->setOnExit([&] { calls << "exit"; });
    region->setOnHover([&](QPoint) { calls << "hover"; });
    hover(&target, true);
    move(&target, {4, 4});
    hover(&target, false);
    EXPECT_EQ(calls, (QStringList{"enter", "hover", "exit"}));
    // Turning the click cursor off silences the callbacks as well, though they stay set.
    region->setShowClickCursor(false);
    EXPECT_NE(target.cursor().shape(), Qt::PointingHandCursor);
    calls.clear();
    hover(&target, true);
    move(&target, {4, 4});
    hover(&target, false);
    EXPECT_TRUE(calls.isEmpty());
    region->setShowClickCursor(true);
    // While the click cursor is shown, a new shape takes effect at once, without a new enter
    // event.
    region->setClickCursor(QCursor(Qt::OpenHandCursor));
    EXPECT_EQ(target.cursor().shape(), Qt::OpenHandCursor);
}

TEST(ClickRegionBehaviour, aPressableAreaShowsTheHandOnlyWhileItCanBeTapped) {
    PressableAreaConfig c;
    c.onTap = [] {};
    PressableArea area(c);
    ASSERT_TRUE(ClickRegion::of(&area));
    EXPECT_EQ(area.cursor().shape(), Qt::PointingHandCursor);
    c.enabled = false;
    // Applying the disabled config keeps the region attached and only turns its click cursor off,
    // which is why of() can still be used below.
    area.setConfig(c);
    EXPECT_FALSE(ClickRegion::of(&area)->showsClickCursor());
    EXPECT_NE(area.cursor().shape(), Qt::PointingHandCursor);
}
