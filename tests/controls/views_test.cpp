/*
 * Exercises the shared controls from pure functions up to whole dialogs, on virtual time wherever
 * something moves or waits. Widgets are driven by direct calls or by synthetic mouse events, and
 * the results are read from their state, their callbacks or a future. The screen scaler, the
 * dialog layer and the asset resolvers are shared by the whole process. Tests therefore set the
 * window size they count on, and those that change the host or a resolver put it back.
 */
#include "app/controls/decorations.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/fitting_text.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/image_view.h"
#include "app/controls/pickers.h"
#include "app/controls/pinned_section_header.h"
#include "app/controls/progress_views.h"
#include "app/controls/providers.h"
#include "app/controls/refresh_list.h"
#include "app/controls/rich_text.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/small_controls.h"
#include "app/controls/toasts.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo::controls;
using namespace zyvo::controls::testing;
using zyvo::testkit::ScopedVirtualTime;

// --- colour tags -----------------------------------------------------------------------------------

TEST(ColourText, ParsesHexFormsAndRefusesTheRest) {
    struct Case {
        const char *in;
        std::optional<QColor> out;
    };
    // Quotes around the value are dropped. Six digits give an opaque colour; with eight, the first
    // two are the alpha, so 80 becomes 128. "#abc" is not widened to six digits: it is read as the
    // plain number 0x000abc with alpha 0, which gives green 0x0a and blue 0xbc. A word or a lone
    // quote gives no colour.
    const Case cases[] = {
        {"#ff0000", QColor(255, 0, 0)},        {"ff0000", QColor(255, 0, 0)},
        {"\"#00ff00\"", QColor(0, 255, 0)},    {"'0000ff'", QColor(0, 0, 255)},
        {"#80ff0000", QColor(255, 0, 0, 128)}, {"red", std::nullopt},
        {"\"", std::nullopt},                  {"", std::nullopt},
        {"#abc", QColor(0, 0x0a, 0xbc, 0)},
    };
    for (const Case &c : cases) EXPECT_EQ(parseColourText(QString(c.in)), c.out) << c.in;
    EXPECT_EQ(parseColourText(std::nullopt), std::nullopt);
}

TEST(ColourText, TagPiecesNestedAndMalformed) {
    const TextStyle base{QColor(238, 238, 238), 14, 400};
    TextStyle bold = base;
    bold.weight = 700;
    const QMap<QString, TextStyle> tags{{"b", bold}, {"v", TextStyle{QColor(111, 245, 240), 14, 400}}};
    // Text outside the tags becomes pieces of its own, spaces included: "Press ", "Save" and "
    // now".
    auto pieces = parseColorTagText("Press <b>Save</b> now", tags, base);
    ASSERT_EQ(pieces.size(), 3);
    EXPECT_EQ(pieces[1].text, "Save");
    EXPECT_EQ(pieces[1].style.weight, 700);
    EXPECT_EQ(pieces[2].text, " now");

    // A tag counts only with its matching end. Without one, or with another tag's end as in the
    // next case, the text stays in one piece.
    pieces = parseColorTagText("open <b>never closed", tags, base);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].text, "open <b>never closed");
    pieces = parseColorTagText("<b>x</v>", tags, base);
    ASSERT_EQ(pieces.size(), 1);

    pieces = parseColorTagText("<v>a <b>in</b> b</v>", tags, base);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].text, "a <b>in</b> b") << "inner tags stay literal";
    EXPECT_EQ(pieces[0].style.colour, QColor(111, 245, 240));

    pieces = parseColorTagText("<v color=\"#ff0000\" size=3>red</v>", tags, base);
    EXPECT_EQ(pieces[0].style.colour, QColor(255, 0, 0)) << "the colour capture ends at a space";
    // "blue" is not a hex colour, so the attribute is passed over and the tag's own colour from
    // the map is used.
    pieces = parseColorTagText("<v color=blue>x</v>", tags, base);
    EXPECT_EQ(pieces[0].style.colour, QColor(111, 245, 240));
    // A name that is not in the map falls back to the base style.
    pieces = parseColorTagText("<q>unknown</q>", tags, base);
    EXPECT_EQ(pieces[0].style.colour, base.colour);
    EXPECT_TRUE(parseColorTagText("", tags, base).isEmpty());
    // Outside text never becomes markup.
    EXPECT_TRUE(piecesToHtml(parseColorTagText("<img src=x>", tags, base)).contains("&lt;img"));
}

// --- pickers ---------------------------------------------------------------------------------------

TEST(PickerMaths, LabelsSelectionsAndOffsets) {
    // Three presets share a number: index / 3 + 1 is the number and index % 3 picks A, B or C. For
    // 29 that is 9 + 1 = 10 and remainder 2, so "10C". Numbers below 10 get a leading zero.
    EXPECT_EQ(picker::presetLabel(0), "01A");
    EXPECT_EQ(picker::presetLabel(2), "01C");
    EXPECT_EQ(picker::presetLabel(3), "02A");
    EXPECT_EQ(picker::presetLabel(29), "10C");
    EXPECT_EQ(picker::presetLabel(299), "100C");
    // A name that is not known yet and a name that is known to be empty are different things: the
    // first shows "Preset", the second stays blank.
    EXPECT_EQ(picker::presetRowName(std::nullopt), "Preset");
    EXPECT_EQ(picker::presetRowName(QString()), "");
    EXPECT_EQ(picker::numberedRow(61, std::nullopt), "61. --------");
    // Twice the 1090 x 855 used elsewhere, so the expected offset is in doubled pixels. The scaler
    // is shared, so the test's last line sets the usual size again.
    ScreenScaler::instance().setWindowSize(QSizeF(2180, 1710));
    EXPECT_EQ(picker::scrollOffset(5, 10000), 264);
    EXPECT_EQ(picker::scrollOffset(1, 10000), 0);
    EXPECT_EQ(picker::scrollOffset(std::nullopt, 10000), 0);
    // The offset never goes past the scroll range: row 50 would lie further down but stops at the
    // given maximum of 300.
    EXPECT_EQ(picker::scrollOffset(50, 300), 300);
    EXPECT_EQ(picker::initialModelSelection(5, 10), 5);
    EXPECT_EQ(picker::initialModelSelection(99, 10), 12) << "user amp 99 sits at row cut + 2";
    QByteArray cab(18, 0);
    cab[10] = 70;
    // The row is held to the last user slot, which is 60 + count - 1. With 8 slots the stored 70
    // becomes 67, and with 4 slots the stored 90 becomes 63. A first argument of 2 selects
    // nothing.
    EXPECT_EQ(picker::initialCabSelection(1, cab, 60, 8), 67);
    cab[3] = 90;
    EXPECT_EQ(picker::initialCabSelection(0, cab, 60, 4), 63);
    EXPECT_EQ(picker::initialCabSelection(2, cab, 60, 4), std::nullopt);
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
}

namespace {
// Gives the picker tests a shown window of known size as the host of the dialog layer, virtual
// time, and an empty source that a test fills before or after it opens its picker.
class PickerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        host.resize(1090, 855);
        host.setObjectName("host");
        host.setAttribute(Qt::WA_StyledBackground);
        host.setStyleSheet("#host { background: #1b1b1b; }");
        auto *grid = new QGridLayout(&host);
        // Twelve coloured labels in three rows of four, so the screenshots show something behind
        // the dialogs.
        for (int i = 0; i < 12; ++i) {
            auto *l = new QLabel(QString("Block %1").arg(i));
            l->setStyleSheet("color: #74eced; font-size: 28px; background: #2a3a3a;");
            grid->addWidget(l, i / 4, i % 4);
        }
        host.show();
        DialogLayer::instance().setHost(&host);
    }
    void TearDown() override {
        // The layer outlives the fixture. Its dialogs are cleared first and the host is taken away
        // after that, while the window and the source they point to still exist.
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // Declared first, so it is destroyed last: the window and its children still go under virtual
    // time.
    ScopedVirtualTime vt;
    QWidget host;
    PickerSource source;
};
} // namespace

TEST_F(PickerFixture, PresetPickerHighlightsTheCurrentPresetAndClosesWithTheTappedRow) {
    // Preset 4 has no name yet, and preset 7 is given an empty one below, so the two fallbacks can
    // be seen in real rows.
    for (int i = 0; i < 30; ++i) source.presetNames << (i == 4 ? std::optional<QString>() : std::optional<QString>(QString("Tone %1").arg(i)));
    source.presetNames[7] = QString();
    source.currentPreset = 5;
    auto *view = new PresetPicker(&source);
    auto fut = showTaggedDialog(view);
    // Showing the dialog does not show the view in the same call. It needs a step of virtual time
    // and the event loop.
    EXPECT_FALSE(view->isShown());
    vt.advanceBy(1);
    QApplication::processEvents();
    ASSERT_TRUE(view->isShown());
    EXPECT_EQ(view->selected(), 5);
    const QStringList rows = view->rowTexts();
    EXPECT_EQ(rows[0], "01A Tone 0");
    // Index 4 is 4 / 3 + 1 = 2 with remainder 1, so "02B"; index 7 is "03B", followed by a space
    // and the empty name.
    EXPECT_EQ(rows[4], "02B Preset");
    EXPECT_EQ(rows[7], "03B ");
    // The bar's real maximum goes into the expected value, so the cut at the end of the range is
    // part of the comparison. The next check rules out that both sides are simply 0.
    EXPECT_EQ(view->scrollArea()->verticalScrollBar()->value(), picker::scrollOffset(5, view->scrollArea()->verticalScrollBar()->maximum()));
    EXPECT_GT(view->scrollArea()->verticalScrollBar()->value(), 0);
    vt.advanceBy(200);
    zyvo::testkit::saveScreenshot(&host, "controls_preset_picker");
    // A tap moves the highlight now but answers the future later. A second tap during that wait
    // cannot change the answer any more: 9 is delivered, not 10.
    view->tapRow(9);
    EXPECT_EQ(view->selected(), 9) << "highlighted at once";
    EXPECT_FALSE(fut->isDone());
    view->tapRow(10);
    vt.advanceBy(250);
    ASSERT_TRUE(fut->isDone());
    EXPECT_EQ(fut->result().toInt(), 9) << "the earlier tap's number wins";
}

TEST(PinnedSectionHeaders, aNewHeaderRebuildsOnAnotherHeightOrAnotherChildObject) {
    QWidget a, b;
    // NaN is unequal even to itself, so a height that is NaN on either side asks for a rebuild,
    // also when both are NaN.
    const double nan = std::nan("");
    struct Case {
        double previousHeight;
        QWidget *previousChild;
        double nextHeight;
        QWidget *nextChild;
        bool rebuild;
    };
    for (const Case &k : {Case{40, &a, 40, &a, false}, Case{40, &a, 40, &b, true}, Case{40, &a, 41, &a, true},
                          Case{nan, &a, 40, &a, true}, Case{40, &a, nan, &a, true}, Case{nan, &a, nan, &a, true}}) {
        EXPECT_EQ(PinnedSectionHeader::shouldRebuild(k.previousHeight, k.previousChild, k.nextHeight, k.nextChild), k.rebuild)
            << k.previousHeight << " -> " << k.nextHeight;
    }
    // The widget's own form compares the same way: the same child object keeps the content.
    auto *title = new QLabel("User IR");
    // Height and child are compared between two header objects here. The child counts by address,
    // so a second label with the same text is a different child.
    PinnedSectionHeader first(40, title);
    EXPECT_FALSE(PinnedSectionHeader::shouldRebuild(first, first));
    EXPECT_EQ(first.height(), 40);
    EXPECT_EQ(first.child(), title);
    PinnedSectionHeader lookAlike(40, new QLabel("User IR"));
    EXPECT_TRUE(PinnedSectionHeader::shouldRebuild(first, lookAlike)) << "a newly built child that looks the same";
}

TEST_F(PickerFixture, CabPickerWaitsForUserSlotsAndNumbersThemFrom61) {
    // Three named slots and one without a name; the fourth row has to read "4. --------". The user
    // slots stay unset, which is what the waiting label stands for.
    for (int i = 0; i < 3; ++i) source.factorySlots << QString("Cab %1").arg(i);
    source.factorySlots << std::nullopt;
    source.cabMode = 1;
    source.cabBlockBytes = QByteArray(18, 0);
    auto *view = new CabIrSlotPicker(&source);
    auto fut = showTaggedDialog(view);
    EXPECT_TRUE(view->findChild<QLabel *>("waiting"));
    EXPECT_EQ(view->rowTexts().last(), "4. --------");
    // Changing the source alone does not update the open view; the rows are read again on notify.
    // User rows start at 61 although there are just four factory rows above them.
    source.userSlots << QString("My IR") << std::nullopt;
    source.notify();
    EXPECT_FALSE(view->findChild<QLabel *>("waiting"));
    EXPECT_TRUE(view->rowTexts().contains("61. My IR"));
    EXPECT_TRUE(view->rowTexts().contains("62. --------"));
    vt.advanceBy(200);
    zyvo::testkit::saveScreenshot(&host, "controls_cab_ir_picker");
    EXPECT_FALSE(view->headerPinned());
    // Fills the list to 44 factory and 22 user rows, so that it is taller than the view and the
    // user header can be scrolled up to the top edge.
    for (int i = 0; i < 40; ++i) source.factorySlots << QString("Cab %1").arg(i + 4);
    for (int i = 0; i < 20; ++i) source.userSlots << QString("IR %1").arg(i + 3);
    source.notify();
    // The new rows must be laid out before the scroll bar's maximum is read, or it would still be
    // that of the short list.
    QApplication::processEvents();
    QScrollBar *bar = view->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_TRUE(view->headerPinned()) << "the header stays at the top once scrolled to";
    bar->setValue(0);
    EXPECT_FALSE(view->headerPinned());
    // The number is the slot's and not the place in the list: 60 is the first user slot, shown as
    // "61.", while the list holds 44 factory rows.
    view->tapRow(60);
    vt.advanceBy(250);
    EXPECT_EQ(fut->result().toInt(), 60);
}

TEST_F(PickerFixture, ModelPickerWithoutChoicesIsEmptyAndStaysOpen) {
    auto *view = new ModelPicker(&source);
    auto fut = showTaggedDialog(view);
    EXPECT_TRUE(view->rowTexts().isEmpty());
    // Even a full second does not end the dialog: an empty list gives no answer by itself.
    vt.advanceBy(1000);
    EXPECT_FALSE(fut->isDone());
    source.modelNames = QStringList{"Clean", "Crunch", "Lead"};
    source.selectedModelNumber = 1;
    // The names were set without a notify, so a new picker is built, which reads them in its
    // constructor. It is never handed to the dialog layer and is deleted by the test.
    auto *second = new ModelPicker(&source);
    EXPECT_EQ(second->rowTexts(), (QStringList{"1. Clean", "2. Crunch", "3. Lead"}));
    EXPECT_EQ(second->selected(), 1);
    delete second;
}

// --- family control set ----------------------------------------------------------------------------

TEST(FamilyControls, ImageButtonStepsAndBlinks) {
    ScopedVirtualTime vt;
    QList<int> reported;
    ImageToggleButtonConfig c;
    c.images = {"a.png", "b.png", "c.png"};
    c.index = 2;
    c.onChanged = [&](int i) { reported << i; };
    ImageToggleButton b(c);
    // From index 2, the last of three images, a tap wraps round to 0 and is reported once.
    b.tap();
    EXPECT_EQ(b.currentIndex(), 0);
    EXPECT_EQ(reported, QList<int>{0});
    auto blink = c;
    blink.images = {"rec1.png", "rec2.png"};
    blink.index = 0;
    blink.blinking = true;
    // Turning the blink on steps at once from 0 to 1, then again after each 800 ms.
    b.setConfig(blink);
    EXPECT_EQ(b.currentIndex(), 1) << "an immediate step";
    vt.advanceBy(800);
    EXPECT_EQ(b.currentIndex(), 0);
    auto other = blink;
    other.index = 1;
    // The blink stands at 0 when this configuration with index 1 arrives. Had the index been taken
    // over, the next step would lead from 1 to 0; it leads from 0 to 1, so the blink goes on
    // undisturbed. The index counts again once blinking is off.
    b.setConfig(other);
    vt.advanceBy(800);
    EXPECT_EQ(b.currentIndex(), 1) << "the blink, not the configured index";
    other.blinking = false;
    other.index = 0;
    b.setConfig(other);
    EXPECT_EQ(b.currentIndex(), 0);
    // The resolver is kept per family outside the button, so it is cleared again at the end;
    // otherwise later tests would get the prefixed path.
    setFamilyAssetResolver(FamilyKind::rb7k, [](const QString &p) { return "plugins/rb7k/assets/" + p; });
    ImageToggleButtonConfig r;
    r.family = FamilyKind::rb7k;
    r.images = {"x.png"};
    EXPECT_EQ(ImageToggleButton(r).currentPath(), "plugins/rb7k/assets/x.png");
    setFamilyAssetResolver(FamilyKind::rb7k, {});
}

TEST(FamilyControls, ToggleSwitchStylesTable) {
    const QColor cyan(74, 250, 247), blue(66, 143, 247), track(34, 34, 34), border(68, 68, 68);
    struct Case {
        FamilyKind family;
        int style;
        bool on;
        SwitchColours expected;
    };
    // Styles 2 and 22 mirror each other: the cyan track belongs to "off" in the first and to "on"
    // in the second. Style 4 is coloured in both states, cyan for on and blue for off. The last
    // row shows that the other family does not follow style 4.
    const Case cases[] = {
        {FamilyKind::qt40, 0, true, {kFamilyAccent, track, border}},
        {FamilyKind::qt40, 2, true, {Qt::white, track, border}},
        {FamilyKind::qt40, 2, false, {Qt::white, cyan, cyan}},
        {FamilyKind::qt40, 22, true, {Qt::white, cyan, cyan}},
        {FamilyKind::qt40, 22, false, {Qt::white, track, border}},
        {FamilyKind::qt40, 4, true, {Qt::white, cyan, cyan}},
        {FamilyKind::qt40, 4, false, {Qt::white, blue, blue}},
        {FamilyKind::rb7k, 4, false, {kFamilyAccent, track, border}},
    };
    for (const Case &c : cases) {
        ToggleSwitchConfig cfg;
        cfg.family = c.family;
        cfg.style = c.style;
        EXPECT_EQ(toggleSwitchColours(cfg, c.on), c.expected) << int(c.family) << " style " << c.style << " on " << c.on;
    }
    ToggleSwitchConfig oc;
    oc.style = 4;
    // An own "on" colour replaces the track while the switch is on; the "off" track keeps the blue
    // of style 4.
    oc.onColor = Qt::red;
    EXPECT_EQ(toggleSwitchColours(oc, true).track, QColor(Qt::red));
    EXPECT_EQ(toggleSwitchColours(oc, false).track, blue);

    ScopedVirtualTime vt;
    QList<bool> got;
    ToggleSwitchConfig t;
    t.onChanged = [&](bool v) { got << v; };
    ToggleSwitch sw(t);
    sw.tap();
    EXPECT_EQ(got, QList<bool>{true});
    // After the tap the switch shows true while the caller's configuration still says false.
    // Setting it again moves the switch back, and the callback must not run, or the caller would
    // hear its own change.
    t.value = false;
    sw.setConfig(t);
    EXPECT_FALSE(sw.shownValue());
    EXPECT_EQ(got.size(), 1) << "a new configuration moves the thumb silently";
}

TEST(FamilyControls, ModeChoiceClampsAndCallsBackOnce) {
    QList<int> got;
    ModeChoiceConfig c;
    // Out of range on purpose: the last valid index is 3, so 7 is cut to 3.
    c.index = 7;
    c.onChanged = [&](int i) { got << i; };
    ModeChoice m(c);
    EXPECT_EQ(m.selectedIndex(), 3) << "index 7 selects TALK";
    // The option rectangles are used as click targets, so the widget gets its size before they are
    // asked for.
    m.resize(m.sizeHint());
    m.show();
    // The choice acts on the release; no press is sent here. Releasing on option 3, which is
    // already selected, reports nothing, while option 1 reports once.
    release(&m, m.optionRect(3).center());
    EXPECT_TRUE(got.isEmpty());
    mouse(&m, QEvent::MouseButtonRelease, m.optionRect(1).center(), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(got, QList<int>{1});
    // The expected sizes below come from sp() and wi(), which depend on the scaler's window size.
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    ModeChoiceConfig r = c;
    r.family = FamilyKind::vk5;
    r.fontSize = 19;
    EXPECT_EQ(ModeChoice(r).fontPixelSize(), 19);
    c.fontSize = 19;
    EXPECT_EQ(ModeChoice(c).fontPixelSize(), sp(26)) << "the first family ignores the font size";
    // The marker distance differs by family too: 40 design units in the first, 20 in the other.
    EXPECT_EQ(ModeChoice(c).markerDistance(), wi(40));
    EXPECT_EQ(ModeChoice(r).markerDistance(), wi(20));
}

TEST(FamilyControls, ScreenshotPerFamily) {
    ScopedVirtualTime vt;
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QWidget board;
    board.setStyleSheet("background: #121212;");
    auto *grid = new QGridLayout(&board);
    const FamilyKind families[] = {FamilyKind::qt40, FamilyKind::rb7k, FamilyKind::vk5};
    const char *names[] = {"QT-40", "ZRB-7K", "ZVK-5A/5M"};
    for (int i = 0; i < 3; ++i) {
        auto *label = new QLabel(names[i]);
        label->setStyleSheet("color: #bbbbbb;");
        grid->addWidget(label, i, 0);
        ImageToggleButtonConfig ic;
        ic.family = families[i];
        ic.images = {"assets/image/icon/eq_slider.png"};
        ic.width = 40;
        ic.height = 60;
        grid->addWidget(new ImageToggleButton(ic), i, 1);
        grid->addWidget(new IndexSelector(IndexSelectorConfig{i % 3, {}, 60}), i, 2);
        ToggleSwitchConfig tc;
        tc.family = families[i];
        // The rows are varied so that one picture covers more states: the middle switch is off,
        // the first uses style 4, and the mode choices select 0, 1 and 2.
        tc.value = i != 1;
        tc.style = i == 0 ? 4 : 0;
        grid->addWidget(new ToggleSwitch(tc), i, 3);
        ModeChoiceConfig mc;
        mc.family = families[i];
        mc.index = i;
        mc.width = 150;
        grid->addWidget(new ModeChoice(mc), i, 4);
    }
    board.resize(700, 600);
    // Lets running animations settle, so the picture does not depend on the moment it is taken.
    vt.advanceBy(600);
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&board, "controls_family_set").isEmpty());
}

// --- texts -----------------------------------------------------------------------------------------

TEST(MarqueeTextView, PassesAndPausesOnVirtualTime) {
    ScopedVirtualTime vt;
    MarqueeText m("A rather long preset name that does not fit", TextStyle{Qt::white, 16, 400});
    // 80 px is far too narrow for this text, so it has to scroll.
    m.resize(80, 24);
    m.show();
    m.measure();
    ASSERT_TRUE(m.isScrolling());
    EXPECT_TRUE(m.isRunning());
    // One pass takes 2000 ms: the value is 0.5 after 1000 ms and exactly 1 after 2000, where the
    // run stops.
    vt.advanceBy(1000);
    EXPECT_NEAR(m.animationValue(), 0.5, 0.03);
    vt.advanceBy(1000);
    EXPECT_DOUBLE_EQ(m.animationValue(), 1);
    EXPECT_FALSE(m.isRunning());
    vt.advanceBy(799);
    EXPECT_FALSE(m.isRunning()) << "800 ms pause at the end";
    // The 800th millisecond ends the pause. The run that starts now goes backwards and is at 0
    // again after another 2000 ms.
    vt.advanceBy(1);
    EXPECT_TRUE(m.isRunning());
    vt.advanceBy(2000);
    EXPECT_DOUBLE_EQ(m.animationValue(), 0);
    // The text stops overflowing during the pause: the pending restart is dropped.
    m.setText("short");
    vt.advanceBy(1);
    EXPECT_FALSE(m.isScrolling());
    // Much longer than the 800 ms pause, so a restart left over from the long text would have
    // shown itself.
    vt.advanceBy(5000);
    EXPECT_FALSE(m.isRunning());
    EXPECT_DOUBLE_EQ(m.animationValue(), 0);

    MarqueeText edge("ab", TextStyle{Qt::white, 16, 400});
    const double textW = QFontMetricsF(TextStyle{Qt::white, 16, 400}.font()).horizontalAdvance("ab");
    // Rounding up keeps the overflow at 2 px or less: a text of 17.3 px gets a width of 16 and
    // overflows by 1.3. The text is measured with the same font the view uses.
    edge.resize(int(std::ceil(textW - 2.0)), 20);
    edge.show();
    edge.measure();
    EXPECT_FALSE(edge.isScrolling()) << "2 px or less of overflow does not scroll";
}

TEST(ExpandableTextView, FoldModes) {
    // Five characters 48 times make exactly 240, which still counts as fitting. One more character
    // folds the text, and the cut at 240 loses its trailing space.
    const QString t240 = QString("word ").repeated(48);
    EXPECT_FALSE(expandable::foldByLength(t240, 240));
    const QString t241 = t240 + "x";
    ASSERT_TRUE(expandable::foldByLength(t241, 240));
    EXPECT_EQ(*expandable::foldByLength(t241, 240), t240.trimmed());
    // Without any space to stop at, the cut is made inside the word at exactly 240.
    EXPECT_EQ(expandable::foldByLength(QString(241, 'a'), 240)->size(), 240);
    // The trailing space does not count as another word: 50 words pass, 51 are cut to 50.
    EXPECT_FALSE(expandable::foldByWords(QString("w ").repeated(50), 50));
    EXPECT_EQ(expandable::foldByWords(QString("w ").repeated(51), 50)->split(' ').size(), 50);

    ExpandableTextConfig c;
    c.text = "Short text";
    c.style = TextStyle{Qt::white, 14, 400};
    ExpandableText fits(c);
    fits.resize(400, 40);
    EXPECT_FALSE(fits.needsFold());
    EXPECT_EQ(fits.shownText(), "Short text");

    c.text = QString("A warm crunch tone for blues and rock with a touch of delay ").repeated(4);
    ExpandableText e(c);
    e.resize(300, 60);
    // Here the fold depends on the room, not on a count: four repeats do not fit in 300 x 60, and
    // the shown text makes place for the "... more" at its end.
    ASSERT_TRUE(e.needsFold());
    EXPECT_TRUE(e.shownText().endsWith("... more"));
    ScopedVirtualTime vt;
    e.tapToggle();
    EXPECT_TRUE(e.isExpanded());
    EXPECT_TRUE(e.shownText().endsWith(" less"));
    EXPECT_EQ(e.accessibleToggleLabel(), "less");
    // The text changes while unfolded, as when a description arrives in parts. The next tap must
    // then fold, which it could not do had the state been lost.
    c.text += "new ending";
    e.setConfig(c);
    EXPECT_TRUE(e.isExpanded()) << "a new text keeps the unfolded state";
    e.tapToggle();
    EXPECT_FALSE(e.isExpanded());
}

// The two below-link forms over the same texts: a text of exactly its three lines has no link in either
// form; a longer one folds to three lines ending in an ellipsis, and its link toggles it. The hand-cursor
// form keeps its link while expanded; the plain form shows it whenever the text needs more lines.
TEST(ExpandableTextView, LinkBelowTheTextInBothForms) {
    ScopedVirtualTime vt;
    const TextStyle style{Qt::white, 14, 400};
    // The height of one line; the expected heights and link positions below are whole multiples of
    // it plus the gap and the margin.
    const int step = QFontMetrics(style.font()).lineSpacing();
    const struct {
        ExpandLink form;
        bool handCursor;
        int gap, marginBelow;
    } forms[] = {{ExpandLink::below, true, 2, 0}, {ExpandLink::belowPlain, false, 6, 6}};
    for (const auto &f : forms) {
        SCOPED_TRACE(int(f.form));
        ExpandableTextConfig c;
        c.style = style;
        c.moreLabel = "Show more";
        c.lessLabel = "Show less";
        c.trimLines = 3;
        c.link = f.form;
        c.linkGap = f.gap;
        c.linkMarginBelow = f.marginBelow;
        c.text = "one\ntwo\nthree";
        ExpandableText three(c);
        three.resize(300, 100);
        three.show();
        EXPECT_EQ(three.neededLines(300), 3);
        EXPECT_FALSE(three.showsLink());
        EXPECT_EQ(three.heightForWidth(300), 3 * step);
        // The tap is called directly, without a link to click, and must leave the state alone.
        three.tapToggle();
        EXPECT_FALSE(three.isExpanded()) << "no link, nothing to toggle";

        // Lines cut by breaks: the last shown line takes the rest when it fits there; a wrapped rest that
        // does not fit ends in an ellipsis.
        c.text = "one two three four five six seven eight nine ten eleven twelve thirteen fourteen";
        ExpandableText wrapped(c);
        wrapped.resize(120, 200);
        wrapped.show();
        ASSERT_GT(wrapped.neededLines(120), 3);
        EXPECT_EQ(wrapped.visibleLines().size(), 3);
        EXPECT_TRUE(wrapped.visibleLines().last().endsWith(QChar(0x2026))) << wrapped.shownText().toStdString();
        EXPECT_TRUE(wrapped.showsLink());

        // Five short lines by breaks: the third shown line takes "three four five" together, since
        // the rest fits there. Nothing is cut off in that case, yet the link is still shown,
        // because the text needs more than three lines.
        c.text = "one\ntwo\nthree\nfour\nfive";
        ExpandableText e(c);
        e.resize(300, 200);
        e.show();
        ASSERT_TRUE(e.showsLink());
        EXPECT_EQ(e.linkText(), "Show more");
        EXPECT_EQ(e.visibleLines(), (QStringList{"one", "two", "three four five"}));
        EXPECT_EQ(e.linkWidget()->y(), 3 * step + f.gap);
        // The height is three lines, the gap, the link and the margin below it. A layout that asks
        // for the height thus leaves room for the link.
        EXPECT_EQ(e.heightForWidth(300), 3 * step + f.gap + e.linkWidget()->sizeHint().height() + f.marginBelow);
        EXPECT_EQ(ClickRegion::of(e.linkWidget()) != nullptr, f.handCursor);

        // A tap on the link: the text grows over 200 ms, then shows all five lines.
        press(e.linkWidget(), QPointF(4, 4));
        release(e.linkWidget(), QPointF(4, 4));
        EXPECT_TRUE(e.isExpanded());
        vt.advanceBy(100);
        // Taking off the gap, the link and the margin leaves the text's own height. At 100 of 200
        // ms it has to lie strictly between three and five lines, which shows that the height
        // follows the animation.
        const int midway = e.heightForWidth(300) - f.gap - e.linkWidget()->sizeHint().height() - f.marginBelow;
        EXPECT_GT(midway, 3 * step);
        EXPECT_LT(midway, 5 * step);
        // Goes 100 ms past the end of the growth, so the final lines are compared and not a step
        // on the way.
        vt.advanceBy(200);
        EXPECT_EQ(e.visibleLines(), (QStringList{"one", "two", "three", "four", "five"}));
        ASSERT_TRUE(e.showsLink()) << "the link stays while expanded in both forms";
        EXPECT_EQ(e.linkText(), "Show less");
        EXPECT_EQ(e.linkWidget()->y(), 5 * step + f.gap);

        press(e.linkWidget(), QPointF(4, 4));
        release(e.linkWidget(), QPointF(4, 4));
        // Folding is checked after 300 ms, so the link is usable in both directions and ends with
        // its first label.
        vt.advanceBy(300);
        EXPECT_FALSE(e.isExpanded());
        EXPECT_EQ(e.linkText(), "Show more");
        EXPECT_EQ(e.visibleLines().size(), 3);
    }
}

TEST(FitTextView, ReplacementWhenMoreThanTwoLines) {
    FitTextConfig c;
    c.text = "LOW CUT";
    c.style = TextStyle{Qt::white, 14, 400};
    FitText ok(c);
    ok.resize(200, 40);
    ok.show();
    EXPECT_FALSE(ok.showsReplacement());
    // Six long words cannot fit in two lines of 60 px, so the replacement takes over. With the
    // marquee asked for it is a scrolling text, and the tooltip still carries the full words.
    c.text = QString("Supercalifragilistic ").repeated(6);
    c.withTooltip = true;
    c.withMarquee = true;
    FitText over(c);
    over.resize(60, 40);
    over.show();
    ASSERT_TRUE(over.showsReplacement());
    EXPECT_TRUE(qobject_cast<MarqueeText *>(over.replacementWidget()));
    EXPECT_EQ(over.replacementWidget()->toolTip(), c.text);
    QLabel plain("x");
    // An empty tip changes nothing: the same widget comes back, without a tooltip.
    EXPECT_EQ(withTooltip(&plain, QString()), &plain);
    EXPECT_TRUE(plain.toolTip().isEmpty());
}

TEST(BoundedTextView, ANameTooLongForItsLineShowsItsReplacementCutWithAnEllipsis) {
    const TextStyle style{Qt::white, 14, 700};
    struct Case {
        const char *text;
        int width;
        bool replaced;
    } cases[] = {{"GAIN", 200, false}, {"A PARAMETER NAME FAR TOO LONG FOR ONE SHORT LINE", 120, true}};
    for (const Case &c : cases) {
        // With 14 given as both sizes there is no smaller font to try, so a text that is too wide
        // goes straight to the replacement and no font size is chosen.
        BoundedText name(c.text, style, 14, 14, 1);
        // The function refers to the case and the style by reference. Both outlive the label,
        // which is destroyed at the end of each pass.
        name.setReplacement([&] { return withTooltip(elidedReplacement(c.text, style, Qt::AlignHCenter, 1)(), c.text, style); });
        name.resize(c.width, 30);
        name.show();
        EXPECT_EQ(name.showsReplacement(), c.replaced) << c.text;
        EXPECT_EQ(name.chosenFontSize().has_value(), !c.replaced) << c.text;
        if (!c.replaced) continue;
        auto *cut = qobject_cast<ElidedLabel *>(name.replacementWidget());
        ASSERT_TRUE(cut && cut->isVisible());
        // The replacement covers the whole label, so its ellipsis falls at the label's own edge.
        EXPECT_EQ(cut->geometry(), name.rect());
        ASSERT_EQ(cut->visibleLines().size(), 1);
        EXPECT_TRUE(cut->visibleLines().first().endsWith(QStringLiteral("…")));
        EXPECT_EQ(cut->toolTip(), c.text);
        // Wide enough again, the text itself shows.
        name.resize(2000, 30);
        EXPECT_FALSE(name.showsReplacement());
        // The cut label is hidden and not deleted, since it is still asked for its visibility
        // after the change.
        EXPECT_FALSE(cut->isVisible());
    }
}

// --- image view, progress, refresh list ------------------------------------------------------------

TEST(ImageViewRules, OnlyHttpAddressesAreFetched) {
    for (const char *s : {"", "--", "/home/u/pic.png", "HTTP://x.org/a.png", "ftp://x.org/a", "file:///etc/passwd", "httpx"})
        EXPECT_FALSE(image::isWebAddress(s)) << s;
    EXPECT_TRUE(image::isWebAddress("https://cdn.example.com/a.png"));
    EXPECT_TRUE(image::isWebAddress("http://example.com/a.png"));
    // The width is cut down to whole pixels, 99.7 to 99, and a missing height becomes -1.
    EXPECT_EQ(image::decodeSize(99.7, std::nullopt), QSize(99, -1));
    ImageViewConfig c;
    c.source = "--";
    c.width = 40;
    c.height = 40;
    c.fallback = [] { return new QLabel("no picture"); };
    ImageView v(c);
    EXPECT_EQ(v.state(), ImageLoadState::fallback);
    // The address is ruled out before loading starts, so the fallback shows with a count of 0 and
    // without waiting.
    EXPECT_EQ(v.attempts(), 0) << "no request is made";
    EXPECT_TRUE(v.findChild<QLabel *>());
}

TEST(ProgressPanelView, ModesPercentAndTitle) {
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    // Declared before the window that owns the panel. Locals go in reverse order, so the panel is
    // destroyed while the state it points to is still there.
    ProgressState st;
    QWidget bg;
    bg.setStyleSheet("background: #101010;");
    bg.resize(800, 600);
    auto *panelPtr = new ProgressPanel(&st, {}, &bg);
    ProgressPanel &panel = *panelPtr;
    panel.resize(800, 600);
    bg.show();
    st.setPercent(40);
    EXPECT_TRUE(panel.percentText().isEmpty()) << "mode 0 shows no percentage";
    EXPECT_TRUE(panel.titleText().isEmpty());
    EXPECT_FALSE(panel.showsBottomSpacer());
    // The 40 percent were set in mode 0 and are kept: they appear as soon as the mode shows them,
    // with no second call.
    st.setMode(1);
    st.setTitle("Sending IRs");
    st.setDetail("Image: cab.wav / (40%)");
    EXPECT_EQ(panel.percentText(), "40%");
    EXPECT_EQ(panel.titleText(), "Sending IRs");
    EXPECT_TRUE(panel.showsBottomSpacer());
    st.setMode(2);
    EXPECT_TRUE(panel.statusText().endsWith("！"));
    // Back to mode 1, so the picture shows the percentage, the title and the detail set above.
    st.setMode(1);
    EXPECT_FALSE(zyvo::testkit::saveScreenshot(&bg, "controls_progress_panel").isEmpty());
}

TEST(RefreshListView, StatesAndPulls) {
    ScopedVirtualTime vt;
    int refreshes = 0, loads = 0, taps = 0;
    auto *content = new QLabel("rows");
    // Far taller than the 400 px list, so there is an end to scroll to in the last step.
    content->setMinimumHeight(2000);
    EmptyViewConfig e;
    e.onTap = [&] { ++taps; };
    RefreshList list(
        content,
        [&]() -> QCoro::Task<void> {
            ++refreshes;
            co_return;
        },
        [&]() -> QCoro::Task<void> {
            ++loads;
            co_return;
        },
        e);
    list.resize(300, 400);
    list.show();
    struct Case {
        ListLoadState s;
        RefreshListShows shows;
    };
    // An error takes over the view only when there is no data. With rows already loaded,
    // "refreshError" keeps showing them.
    for (const Case c : {Case{ListLoadState::refreshingFirst, RefreshListShows::loadingView},
                         Case{ListLoadState::refreshFirstNoData, RefreshListShows::emptyView},
                         Case{ListLoadState::refreshingErrorNodata, RefreshListShows::errorView},
                         Case{ListLoadState::refreshError, RefreshListShows::content},
                         Case{ListLoadState::loadSuccess, RefreshListShows::content}}) {
        list.setState(c.s);
        EXPECT_EQ(list.shows(), c.shows) << int(c.s);
    }
    list.setState(ListLoadState::refreshFirstNoData);
    QWidget *empty = list.currentView();
    // A pull of 100 px downwards, from 20 to 120, released at its lowest point, is enough to start
    // one refresh.
    press(empty, {50, 20});
    move(empty, {50, 120});
    release(empty, {50, 120});
    EXPECT_EQ(refreshes, 1) << "the empty view can be pulled to refresh";
    // Gives the pull time to finish before the state changes. The tap counter is then cleared, so
    // it counts the error view alone.
    vt.advanceBy(500);
    taps = 0;
    list.setState(ListLoadState::refreshingErrorNodata);
    press(list.currentView(), {50, 50});
    release(list.currentView(), {50, 50});
    vt.advanceBy(100);
    EXPECT_EQ(taps, 1);
    list.setState(ListLoadState::refreshSuccess);
    QApplication::processEvents();
    // Jumping to the maximum is what asks for more rows. The events are processed first, so that
    // the content is laid out and the bar has a range.
    list.scrollArea()->verticalScrollBar()->setValue(list.scrollArea()->verticalScrollBar()->maximum());
    EXPECT_EQ(loads, 1) << "the end of the list loads more";
}

// --- small controls and decorations ----------------------------------------------------------------

TEST(SmallControls, NumberFormatterFadingStackAndProviders) {
    NumberRangeFormatter f(240, true);
    // The flag decides what happens above the limit: with true, 300 becomes 240; with false, the
    // old text "12" stays. A sign or a letter is refused either way of typing, while an empty text
    // is allowed so the field can be cleared.
    EXPECT_EQ(f.apply("12", "300"), "240");
    EXPECT_EQ(f.apply("12", "-5"), "12");
    EXPECT_EQ(f.apply("12", "12a"), "12");
    EXPECT_EQ(f.apply("12", ""), "");
    EXPECT_EQ(NumberRangeFormatter(240, false).apply("12", "300"), "12");
    QLineEdit field;
    field.setValidator(new NumberRangeFormatter(240, true, &field));
    // Goes through the field's own validation, one digit at a time: "3", "30", then "300", which
    // turns into "240".
    field.setText("");
    field.insert("3");
    field.insert("0");
    field.insert("0");
    EXPECT_EQ(field.text(), "240");

    ScopedVirtualTime vt;
    FadingIndexedStack stack({new QLabel("a"), new QLabel("b"), new QLabel("c")}, 0, 200);
    stack.setIndex(1);
    // Half of the 200 ms fade has run when the second change comes, so it has to take over from a
    // fade in progress.
    vt.advanceBy(100);
    stack.setIndex(2);
    vt.advanceBy(1000);
    EXPECT_EQ(stack.shownIndex(), 2) << "two changes within 200 ms end on the last";
    EXPECT_DOUBLE_EQ(stack.visibleAmount(), 1);

    struct A {};
    struct B {};
    struct C {};
    struct D {};
    A a;
    B b;
    // The stack is declared for three types but gets two objects. Looking up the third, or a type
    // outside the list, gives null, so callers have to check the pointer.
    ProviderStack<A, B, C> two{&a, &b};
    EXPECT_EQ(two.find<A>(), &a);
    EXPECT_EQ(two.find<B>(), &b);
    EXPECT_EQ(two.find<C>(), nullptr) << "no third object was given";
    EXPECT_EQ(two.find<D>(), nullptr);
    EXPECT_EQ(two.count(), 2);
    EXPECT_DOUBLE_EQ(fadeOverlayOpacity(45), 0.75);
    EXPECT_DOUBLE_EQ(fadeOverlayOpacity(0), 1);
    EXPECT_DOUBLE_EQ(fadeOverlayOpacity(120), 0);
    SideMarginSource src;
    auto *content = new QLabel("x");
    LiveSideMargin margin(content, &src);
    // The margin object listens to the source: the layout changes with the call, without an event
    // loop.
    src.setMargin(24);
    EXPECT_EQ(margin.layout()->contentsMargins().left(), 24);

    // Two items: each typed out, held 500 ms, then the next; stopped, the text stays.
    BusyText busy({"ab", "c"}, 100);
    // The first letter shows at once and "ab" is complete at 100 ms. It is held until 100 + 500 =
    // 600, where "c" replaces it. That item is complete with its first letter, so its hold ends at
    // 1100 and the list starts over.
    const QList<std::pair<int, QString>> steps = {{0, "a"}, {100, "ab"}, {599, "ab"}, {600, "c"}, {1100, "a"}};
    int at = 0;
    for (const auto &[ms, text] : steps) {
        // The table holds absolute times, so just the difference to the last one is advanced.
        vt.advanceBy(ms - at);
        at = ms;
        EXPECT_EQ(busy.currentText(), text) << "at " << ms << " ms";
    }
    busy.setRunning(false);
    vt.advanceBy(1000);
    EXPECT_EQ(busy.currentText(), "a");
    busy.setRunning(true);
    // Starting again goes on from the text that stayed: "a" is followed at once by "ab", not by a
    // new start.
    EXPECT_EQ(busy.currentText(), "ab");
}

TEST(Decorations, GeometryEdgeCases) {
    DotRowIndicator dots;
    dots.n = 0;
    EXPECT_TRUE(dots.pills({0, 0}).isEmpty());
    dots.n = 3;
    EXPECT_EQ(dots.pills({0, 0}).size(), 3);
    EXPECT_EQ(dots.dotCentre({40, 0}), QPointF(10 + 40 - 1, 10));

    WindowBarDecoration bar;
    bar.b = 0;
    EXPECT_EQ(bar.windowRect({0, 0}, {100, 10}).width(), 0);

    WrapArrowLine line;
    line.t = 5;
    const auto g = line.geometry({50, 10}, {200, 80});
    // The second arrow is optional, so its presence is asserted before it is read. Its first point
    // must share the x of the place where the line's path ends, or the arrow would hang beside the
    // line.
    ASSERT_TRUE(g.secondArrow);
    EXPECT_EQ(g.secondArrow->at(0).x(), g.line.currentPosition().x());

    BarScaleDecoration scale;
    scale.n = 3;
    scale.g = 4;
    scale.bw = 6;
    const auto bars = scale.bars();
    EXPECT_EQ(bars[0].x(), 4);
    // The second bar starts at 4 * 3 + 6 = 18, the first at 4.
    EXPECT_EQ(bars[1].x(), 4 * 3 + 6);

    VerticalTravelIndicator ind;
    ind.n = 4;
    // With a height of 50, an offset of 50 lies exactly on an item and 75 halfway to the next,
    // where the width drops from 100 to 75.
    const QSizeF box(100, 50);
    ind.step({0, 0}, box);
    const QRectF atItem = ind.step({0, 50}, box);
    EXPECT_DOUBLE_EQ(atItem.width(), 100) << "full width at an item";
    const QRectF half = ind.step({0, 75}, box);
    EXPECT_DOUBLE_EQ(half.width(), 75) << "three quarters halfway";
}

TEST(TopToastAndFrost, OrangeAboveTheCentreAndBlurredPanel) {
    ScopedVirtualTime vt;
    ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    QWidget host;
    host.resize(1090, 855);
    host.setStyleSheet("background: #1e1e1e;");
    auto *grid = new QGridLayout(&host);
    // Bright labels under the panel give the blur something to work on in the picture.
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(QString("Preset %1").arg(i));
        l->setStyleSheet("color: #ffd906; font-size: 40px; background: #333;");
        grid->addWidget(l, i / 3, i % 3);
    }
    auto *panelContent = new QLabel("Frosted");
    panelContent->setAlignment(Qt::AlignCenter);
    panelContent->setStyleSheet("color: white; font-size: 30px; background: transparent;");
    auto *panel = new FrostedPanel(panelContent, std::nullopt, 300, &host);
    panel->setGeometry(400, 300, 300, 200);
    EXPECT_DOUBLE_EQ(panel->radius(), w(16));
    host.show();
    DialogLayer::instance().setHost(&host);
    // A text of spaces alone makes no toast, so the layer's current toast stays null.
    showTopToast("   ");
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr);
    showTopToast("Please select a preset to export.");
    showTopToast("Please select a preset to overwrite.");
    auto *t = qobject_cast<ToastView *>(DialogLayer::instance().currentToast());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->boxColour(), QColor(255, 152, 0));
    // A vertical alignment of -0.25 puts (1 - 0.25) / 2 = 0.375 of the free height above the
    // toast. A toast 55 px high would leave 800 px free and sit at 300.
    EXPECT_NEAR(t->y(), 0.375 * (855 - t->height()), 1) << "(0, -0.25)";
    vt.advanceBy(200);
    zyvo::testkit::saveScreenshot(&host, "controls_top_toast_and_frost");
    const int renders = panel->backdropRenders();
    EXPECT_GE(renders, 1);
    // Grabbing paints the window once more. The count taken before must not rise, since blurring
    // anew on each repaint would be costly.
    host.grab();
    EXPECT_EQ(panel->backdropRenders(), renders) << "a repaint soon after reuses the blurred backdrop";
    vt.advanceBy(2800);
    // The toast is fetched again instead of using the old pointer, because the layer may have
    // changed its view in the meantime. After 200 + 2800 = 3000 ms the second message is still
    // there.
    t = qobject_cast<ToastView *>(DialogLayer::instance().currentToast());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), "Please select a preset to overwrite.");
    DialogLayer::instance().clearAll();
    DialogLayer::instance().setHost(nullptr);
}
