// The third family's texts, theme, settings page frame and settings index.
#include "app/catalog/family_providers.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/settings/stomp_settings_index.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/l10n.h"
#include "app/frame/route_helpers.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::vantor_stomp;

TEST(StompTexts, aContextWithoutLocalisationGetsTheEnglishTableAndBreakMarksBecomeBlankLines) {
    // With no localisation passed in, the English table is the fallback. The module name says
    // nothing about the language, so isChineseTexts is what tells the two tables apart.
    const frame::L10nTexts texts = vk5aTextsOf();
    EXPECT_EQ(texts.moduleName(), "ZVK5AL10n");
    EXPECT_FALSE(isChineseTexts(texts));
    const auto zh = frame::L10nModule::named("ZVK5AL10n")->load(frame::AppLocale{QStringLiteral("zh")});
    EXPECT_TRUE(isChineseTexts(vk5aTextsOf(zh)));

    // Each mark turns into two newlines, because a single one would only end the line and leave no
    // blank line between the paragraphs.
    EXPECT_EQ(breakTagsToNewlines("one<br>two<br>three"), "one\n\ntwo\n\nthree");
    EXPECT_EQ(breakTagsToNewlines("no marks"), "no marks");
    EXPECT_EQ(breakTagsToNewlines("<b<br>r>"), "<b\n\nr>") << "a mark the replacement joins is not a mark of the text";
    // Neighbouring marks are replaced one by one and not merged: 2 marks give 2 x 2 = 4 newlines.
    EXPECT_EQ(breakTagsToNewlines("a<br><br>b"), "a\n\n\n\nb");
}

TEST(StompTheme, defaultColoursAreBuiltOnceAndAChangeRebuildsTheSubscriber) {
    // A null theme is allowed and yields the default colours, the same background an untouched
    // FamilyTheme gives below.
    EXPECT_EQ(vk5aThemeColors(nullptr).background, QColor(0xFF181818u));
    catalog::FamilyTheme theme;
    const ThemeColors first = theme.colors();
    EXPECT_EQ(first.background, QColor(0xFF181818u));
    EXPECT_EQ(first.accent, QColor(0xFF98E8E8u));
    EXPECT_EQ(first.highlight, QColor(0xFFF9A825u));
    // This compares addresses, not colours: both calls must return a reference to the same object,
    // so callers share one set.
    EXPECT_EQ(&catalog::FamilyTheme::defaultThemeColors(), &catalog::FamilyTheme::defaultThemeColors());

    QObject subscriber;
    int rebuilds = 0;
    // Subscribing returns the current colours and does not run the callback itself. The count is
    // still 1 after the later change, so that one change accounts for the whole of it.
    EXPECT_EQ(vk5aThemeColors(&theme, &subscriber, [&] { ++rebuilds; }), first);
    // Three colours change in one call, and the subscriber hears of it once, not once per colour.
    theme.setColors({Qt::black, Qt::red, Qt::yellow});
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(vk5aThemeColors(&theme).accent, QColor(Qt::red));
}

TEST(StompSettingsFrame, theBackgroundPictureFollowsTheConnectedModel) {
    // The model is set through a free function and not handed to the frame, so it has to be set
    // before the frame that should show it is built.
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5M);
    StompSettingsPageFrame m("Level", new QLabel("content"));
    EXPECT_EQ(m.backgroundPicture(), "plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png");
    catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    StompSettingsPageFrame a("Level", new QLabel("content"));
    EXPECT_EQ(a.backgroundPicture(), "plugins/vantor_stomp/assets/image/icon/back_picture.png");
    EXPECT_EQ(a.titleText(), "Level");
    StompTitledSection section("INPUT", new QLabel("x"));
    EXPECT_EQ(section.titleLabel()->text(), "INPUT");
    EXPECT_EQ(section.titleLabel()->font().weight(), QFont::Bold);
    a.resize(1090, 855);
    testkit::saveScreenshot(&a, "families_stomp_settings_frame");
}

TEST(StompSettingsIndex, listsTheThreeBlocksAndPushesEachRouteOnce) {
    // Declared before the host so that it is destroyed after it, and virtual time is in force for
    // the host's whole life.
    testkit::ScopedVirtualTime vt;
    StompRouteHost host;
    host.resize(1090, 855);
    host.show();
    host.goBranch(4);
    // The cast gives null when another kind of page is visible. The ASSERT then ends the test
    // before index is used.
    auto *index = qobject_cast<StompSettingsIndexPage *>(host.visiblePage());
    ASSERT_TRUE(index) << "the settings tab shows the index";

    const auto blocks = stompSettingsEntries();
    ASSERT_EQ(blocks.size(), 3);
    QStringList texts, dividers;
    // Flattening the blocks keeps their order, so the list compared below fixes both the order of
    // the blocks and the order inside each one.
    for (const auto &b : blocks)
        for (const auto &e : b) {
            texts << e.text;
            if (e.divider) dividers << e.text;
            EXPECT_TRUE(host.router()->hasRoute(e.route)) << e.route.toStdString();
            EXPECT_TRUE(index->entryRow(e.text)) << e.text.toStdString();
        }
    EXPECT_EQ(texts, QStringList({"FS", "Global EQ", "Level", "USB Routing", "I/O Mode", "Midi", "Para", "Display",
                                  "Quick Block", "Other"}));
    // Seven of the ten entries carry a divider. USB Routing, Quick Block and Other do not.
    EXPECT_EQ(dividers, QStringList({"FS", "Global EQ", "Level", "I/O Mode", "Midi", "Para", "Display"}));
    EXPECT_EQ(blocks[2].size(), 1) << "\"Other\" stands alone";
    EXPECT_EQ(index->entryRow("Other")->parentWidget()->objectName(), "settingsLoose");
    EXPECT_EQ(index->entryRow("Level")->parentWidget()->objectName(), "settingsCard1");
    testkit::saveScreenshot(&host, "families_stomp_settings_index");
    // Beside the cards and under the title the page is the family's dark ground, so the white title reads.
    const QImage shot = host.grab().toImage();
    // Lightness runs from 0 to 255. The default ground 0x181818 has 24, so the limit of 60 leaves
    // room for small differences but not for a light background.
    EXPECT_LT(QColor(shot.pixel(10, shot.height() / 2)).lightness(), 60);
    EXPECT_LT(QColor(shot.pixel(shot.width() / 4, 20)).lightness(), 60);

    // A tap on "Midi" opens its page; a second tap while it is open pushes nothing.
    QTest::mouseClick(index->entryRow("Midi"), Qt::LeftButton);
    EXPECT_EQ(host.router()->topRouteName(), "midiPage_vk5a");
    // The number of matches is taken with the page already open, so an unchanged number after the
    // second tap means that no further route was pushed.
    const auto depth = host.router()->matches().size();
    index->tapEntry("Midi");
    EXPECT_EQ(host.router()->matches().size(), depth);
}
