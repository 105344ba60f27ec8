// The second family's small shared pieces: its texts, the picture cycle switch's state and its switches.
#include "app/controls/family_controls.h"
#include "app/controls/fitting_text.h"
#include "app/controls/rotary_knob.h"

#include <QLabel>
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/frame/helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using families::rb7k::PictureCycleState;

TEST(Rb7kTexts, withoutAProvidedTableTheEnglishTableAnswersAndInlineTextsFollowTheLanguage) {
    const frame::L10nTexts english = families::rb7k::rb7kTextsOf();
    EXPECT_FALSE(english.isSimplifiedChinese());
    EXPECT_FALSE(english.isTraditionalChinese());
    const auto module = frame::L10nModule::named("ZRB7KL10n");
    const frame::L10nTexts hans(module, "zh"), hant(module, "zh_Hant");
    EXPECT_EQ(families::rb7k::rb7kTextsOf(hans).languageKey(), "zh");
    struct Case {
        frame::L10nTexts texts;
        std::optional<QString> traditional;
        QString shown;
    };
    // The rows cover the choice of text: English takes the last argument, zh the first and zh_Hant
    // the traditional one. Without a traditional text zh_Hant falls back to the English "E", not
    // to the simplified "A".
    const Case cases[] = {{english, "B", "E"}, {hans, "B", "A"}, {hant, "B", "B"}, {hant, std::nullopt, "E"}};
    for (const auto &c : cases) EXPECT_EQ(families::rb7k::rb7kText(c.texts, "A", c.traditional, "E"), c.shown);
}

TEST(Rb7kLayoutScale, aLengthIsUnchangedBeforeTheScalerKnowsTheScreen) {
    // `auto` makes a copy of the shared record; it is written back at the end so that later tests
    // don't inherit the width of 720.
    const auto saved = frame::screenScaleRecord();
    frame::screenScaleRecord().screenWidth = 0;
    EXPECT_DOUBLE_EQ(frame::scaleByDesignWidth(10), 10);
    frame::screenScaleRecord().screenWidth = 720;
    EXPECT_DOUBLE_EQ(frame::scaleByDesignWidth(10), 20);
    frame::screenScaleRecord() = saved;
}

TEST(Rb7kPictureCycle, theGivenIndexIsClampedAndAutoCycleAdvancesEvery800msWithoutReporting) {
    testkit::ScopedVirtualTime vt;
    int reported = 0;
    // Three pictures allow the indices 0 to 2, so the given 7 becomes 2.
    PictureCycleState state({"a", "b", "c"}, 7, false, [&](int) { ++reported; });
    EXPECT_EQ(state.index(), 2);

    state.update({"a", "b", "c"}, 0, true);
    EXPECT_EQ(state.index(), 0) << "turning the cycle on advances once at once: after the last picture the first";
    // 799 ms and then 1 ms more pin the step to exactly 800 ms after the cycle was turned on.
    vt.advanceBy(799);
    EXPECT_EQ(state.index(), 0);
    vt.advanceBy(1);
    EXPECT_EQ(state.index(), 1);
    vt.advanceBy(800);
    EXPECT_EQ(state.index(), 2);
    // The index passed here, 0, differs from the running 2, so a state that took it over at once
    // would fail the next check.
    state.update({"a", "b", "c"}, 0, true);
    EXPECT_EQ(state.index(), 2) << "a new index waits while the cycle runs";
    EXPECT_EQ(reported, 0);

    state.update({"a", "b", "c"}, 2, false);
    EXPECT_EQ(state.index(), 2) << "off: the given index";
    // 2000 ms would hold two steps of 800 ms, so a timer left running after the cycle was turned
    // off would move the index.
    vt.advanceBy(2000);
    EXPECT_EQ(state.index(), 2);
    state.tap();
    EXPECT_EQ(state.index(), 0);
    EXPECT_EQ(reported, 1) << "a tap reports";
}

TEST(Rb7kSwitches, theRowSwitchReportsTheInverse) {
    // Starts empty so that a missing report can be told from a reported 0.
    std::optional<int> row;
    families::rb7k::ParamRowSwitch stored1("Title", "GLOBAL", 1, [&](int v) { row = v; });
    EXPECT_FALSE(stored1.toggle()->shownValue()) << "a stored 1 shows on the right";
    stored1.toggle()->tap();
    EXPECT_EQ(row, std::optional<int>(0));
}

TEST(Rb7kLayoutScaler, valuesStayUnchangedUntilTheScalerIsSetUpAndThenFollowTheScreenWidth) {
    auto &scaler = families::rb7k::rb7kLayoutScaler();
    // `scaler` refers to the shared object while `saved` is a copy, which is put back at the end.
    const auto saved = scaler;
    scaler = {};
    EXPECT_DOUBLE_EQ(families::rb7k::scaleByLayoutRatio(10), 10);
    families::rb7k::setUpRb7kLayoutScaler(QSizeF(1090, 855), 1, true);
    EXPECT_DOUBLE_EQ(families::rb7k::scaleByLayoutRatio(2180), 1090);
    // 1242 coming out as 600 means a ratio of 600 / 1242, taken from the height because it is the
    // smaller side here.
    families::rb7k::setUpRb7kLayoutScaler(QSizeF(1242, 600), 2, false, true);
    EXPECT_DOUBLE_EQ(families::rb7k::scaleByLayoutRatio(1242), 600) << "the smaller side when asked";
    scaler = saved;
}

TEST(Rb7kFamilyKnob, showsItsValueAndCutsALongCaptionToTwoLines) {
    testkit::ScopedVirtualTime vt;
    families::rb7k::FamilyKnobConfig c;
    c.value = 0.5;
    c.caption = "A very long caption that goes on and on well past what two short lines under a knob can hold";
    families::rb7k::FamilyKnob knob(c);
    knob.show();
    ASSERT_TRUE(knob.caption());
    // A caption that doesn't fit is shown by a replacement label; the checks below read that
    // label's lines, and its tool tip keeps the full text.
    ASSERT_TRUE(knob.caption()->showsReplacement());
    const auto *cut = qobject_cast<controls::ElidedLabel *>(knob.caption()->replacementWidget());
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->isVisible());
    ASSERT_EQ(cut->visibleLines().size(), 2);
    EXPECT_TRUE(cut->visibleLines().last().endsWith(QStringLiteral("…")));
    EXPECT_EQ(cut->toolTip(), c.caption);
    testkit::saveScreenshot(&knob, "families_rb7k_knob_long_caption");
    EXPECT_EQ(knob.knob()->labelText(), "50");
    families::rb7k::FamilyKnobConfig plain;
    // The temporary knob lives until the end of this statement, so its result is only compared
    // with null and not kept.
    EXPECT_EQ(families::rb7k::FamilyKnob(plain).caption(), nullptr);
}
