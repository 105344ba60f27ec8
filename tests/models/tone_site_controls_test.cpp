// The tone site's shared display controls and tone cards: the text rules, what a card shows of a tone
// (with its picture fetched from the loopback fake server, or failing), and the controls' rules.

#include "app/controls/image_view.h"
#include "app/controls/screen_scaler.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site_pages/site_controls.h"
#include "app/models/site_pages/tone_cards.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using namespace zyvo::models::site;
using testkit::FakeHttpReply;

namespace {

// Checks cards and controls as real widgets by reading back what they show. SetUp opens loopback
// http, fixes the scaler's window size and empties the picture cache. A test then registers a
// picture route if it needs one, puts its widgets into a host window and lets events run before it
// reads labels, colours and sizes. The plain text rules further down run without this fixture, as
// they need neither server nor window.
class SiteViews : public ::testing::Test {
protected:
    void SetUp() override {
        // This switch is global, so TearDown turns it off again; left on, it would let later tests
        // in the same process reach http addresses that should be refused.
        setAllowLoopbackHttp(true);
        // Set before a test builds its widgets: lengths and font sizes come from this shared
        // scaler, and a size left by another test would change them.
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // Pictures held over from an earlier test are dropped, so the load states seen here come
        // from this test's own server.
        controls::ImageView::clearCache();
    }
    void TearDown() override { setAllowLoopbackHttp(false); }
    // Waits on the loopback replies, then moves virtual time on (never while a reply is on the wire).
    bool spinUntil(const std::function<bool()> &done) {
        return testkit::waitRepliesThenAdvance(server, nullptr, vt.timers, done, 20);
    }
    static QByteArray png(QColor c) {
        QImage img(64, 64, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels; the fill makes the picture one known colour.
        img.fill(c);
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // The image goes to a buffer, so there is no file name to take the format from and it has
        // to be given.
        img.save(&buf, "PNG");
        return bytes;
    }
    // Declared before the server, so virtual time starts before the server is built and ends after
    // it is gone.
    testkit::ScopedVirtualTime vt;
    testkit::FakeHttpServer server;
};

QString labelTextNamed(QWidget *root, const QString &name) {
    for (auto *l : root->findChildren<QLabel *>(name)) return l->text();
    for (auto *e : root->findChildren<ElidedLabel *>(name)) return e->text();
    return QStringLiteral("<none>");
}

// A tone with everything filled in except its pictures, whose addresses depend on the running
// server and are set by the test. The counts sit at rounding edges: 1049 shows as 1k and 999999 as
// 1000k.
ToneSummary richTone() {
    ToneSummary t;
    t.id = 1;
    t.title = "Marshall-ish Plexi, bright channel";
    t.description = "A warm\n\tcrunch   with lots\nof   air.";
    t.gear = Gear::amp;
    ToneCreator c;
    c.username = "ann";
    c.displayName = "Ann Lee";
    c.isVerified = true;
    t.creator = c;
    t.tags = {ToneTag{std::nullopt, "crunch"}, ToneTag{std::nullopt, "plexi"}, ToneTag{std::nullopt, "bright"}};
    t.downloadsCount = 1049;
    t.favoritesCount = 999999;
    t.modelsCount = 12;
    t.publishedAt = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    return t;
}

} // namespace

TEST(ToneTextRules, countsDatesNamesAndDescriptionsFollowTheCardRules) {
    // The unit is chosen before rounding to one decimal: 999999 is still counted in thousands,
    // 999.999 rounds to 1000.0 and gives "1000k", not "1m". A zero decimal is dropped (1049 is
    // 1.049, so "1k"), 1250000 is 1.25 and rounds up to "1.3m", and a negative count shows as 0.
    const QList<QPair<qint64, QString>> counts = {{0, "0"},         {999, "999"},      {1000, "1k"},   {1049, "1k"},
                                                  {1500, "1.5k"},   {999999, "1000k"}, {1000000, "1m"}, {2000000, "2m"},
                                                  {-5, "0"},        {1250000, "1.3m"}};
    for (const auto &[n, text] : counts) EXPECT_EQ(formatCount(n), text) << n;

    EXPECT_EQ(formatShortDate(QDateTime(QDate(2024, 3, 5), QTime(12, 0))), "2024-03-05");
    // Month and day are padded to two digits, the year is not padded to four.
    EXPECT_EQ(formatShortDate(QDateTime(QDate(987, 11, 20), QTime(12, 0))), "987-11-20");
    EXPECT_EQ(formatShortDate(std::nullopt), "—");
    ToneSummary undated;
    EXPECT_EQ(formatShortDate(toneShownDate(undated)), "—");

    ToneSummary t;
    // No creator at all gives "unknown", while a creator with both names empty gives an empty
    // text. A display name made of blanks counts as missing, so the user name takes its place.
    EXPECT_EQ(creatorDisplayName(t), "unknown");
    t.creator = ToneCreator{};
    EXPECT_EQ(creatorDisplayName(t), "");
    t.creator->username = "bob";
    t.creator->displayName = "   ";
    EXPECT_EQ(creatorDisplayName(t), "bob");
    t.creator->displayName = "Bob B";
    EXPECT_EQ(creatorDisplayName(t), "Bob B");

    // Runs of spaces, tabs and line ends become one space, and those at either end go away.
    EXPECT_EQ(oneLineDescription(" a\n\tb   c \r\n"), "a b c");
    EXPECT_EQ(gearIcon(std::nullopt), SiteIcon::appsGrid);
    EXPECT_EQ(gearIcon(Gear::cab), SiteIcon::speakerGroup);
    EXPECT_EQ(gearLabel(std::nullopt), "Tone");
}

TEST_F(SiteViews, aListCardShowsTheToneWithItsPictureAndRunsItsTap) {
    server.route("GET", "/img/plexi.png", FakeHttpReply::bytes(png(QColor(180, 90, 40))).withHeader("Content-Type", "image/png"));
    ToneSummary tone = richTone();
    tone.images = {server.url("/img/plexi.png").toString()};
    // Declared before the host, so it outlives the card, whose action holds a reference to it.
    int taps = 0;
    QWidget host;
    host.setObjectName("host");
    host.setStyleSheet("#host { background: #121212; }");
    auto *col = new QVBoxLayout(&host);
    auto *card = new ToneListCard(tone, [&] { ++taps; });
    // The layout puts the card under the host, which deletes it at the end of the test; the same
    // holds for the second card.
    col->addWidget(card);
    ToneSummary bare;
    bare.title = "No picture, no gear, no creator";
    // No route is registered for this path, so this picture has to end in the failed state.
    bare.images = {server.url("/img/missing.png").toString()};
    auto *plain = new ToneListCard(bare, {});
    col->addWidget(plain);
    host.resize(1000, 260);
    host.show();

    auto *thumb = card->findChild<ToneThumbnail *>();
    ASSERT_TRUE(thumb && thumb->pictureView());
    // Both pictures have to settle, one loaded and one failed, before the labels are checked and
    // the screenshot is taken.
    ASSERT_TRUE(spinUntil([&] {
        return thumb->pictureView()->state() == controls::ImageLoadState::completed &&
               plain->findChild<ToneThumbnail *>()->pictureView()->state() == controls::ImageLoadState::failed;
    }));
    EXPECT_EQ(labelTextNamed(card, "creator"), "Ann Lee");
    EXPECT_TRUE(card->findChild<SiteIconView *>("verified"));
    EXPECT_EQ(labelTextNamed(card, "date"), "2024-03-05");
    EXPECT_EQ(labelTextNamed(card, "description"), "A warm crunch with lots of air.");
    QStringList stats;
    for (auto *l : card->findChildren<QLabel *>("stat")) stats << l->text();
    // The order is downloads, favorites, models: 1049, 999999 and 12 as formatted counts.
    EXPECT_EQ(stats, (QStringList{"1k", "1000k", "12"}));
    QList<QColor> chipColours;
    for (auto *chip : card->findChildren<TagChip *>()) chipColours << chip->colour();
    EXPECT_EQ(chipColours, (QList<QColor>{kTagTan, kTagGreen, kTagTan}));
    EXPECT_EQ(card->findChild<GearBadge *>()->label(), label(Gear::amp));

    EXPECT_EQ(labelTextNamed(plain, "creator"), "unknown");
    // The initial comes from the fallback name "unknown"; a creator whose names are empty gets "?"
    // instead, as the feature card test shows.
    EXPECT_EQ(plain->findChild<CreatorAvatar *>()->initial(), "U");
    EXPECT_EQ(plain->findChild<GearBadge *>()->label(), "Tone");
    EXPECT_EQ(plain->findChild<GearBadge *>()->icon(), SiteIcon::appsGrid);
    EXPECT_EQ(labelTextNamed(plain, "date"), "—");
    // Without tags the strip is not built at all, rather than built empty.
    EXPECT_FALSE(plain->findChild<QWidget *>("tagStrip"));

    card->tap();
    plain->tap(); // no action: nothing happens
    EXPECT_EQ(taps, 1);
    testkit::saveScreenshot(&host, "models_tone_list_cards");
}

TEST_F(SiteViews, aFeatureCardCutsItsDescriptionToTwoLines) {
    ToneSummary tone = richTone();
    // 11 characters 40 times over make 440, too much for two lines in a window 1000 wide.
    tone.description = QString("Long words ").repeated(40);
    tone.creator = ToneCreator{};
    QWidget host;
    host.setObjectName("host");
    host.setStyleSheet("#host { background: #121212; }");
    auto *col = new QVBoxLayout(&host);
    auto *card = new ToneFeatureCard(tone, {});
    col->addWidget(card);
    host.resize(1000, 240);
    host.show();
    // Lets the layout give the card its real width first; the line breaks read below depend on it.
    QApplication::processEvents();
    auto *desc = card->findChild<ElidedLabel *>("description");
    ASSERT_TRUE(desc);
    const QStringList lines = desc->visibleLines();
    ASSERT_EQ(lines.size(), 2);
    // The character is the ellipsis: the cut shows at the end of the second line.
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_EQ(card->findChild<CreatorAvatar *>()->initial(), "?");
    testkit::saveScreenshot(&host, "models_tone_feature_card");
}

TEST_F(SiteViews, controlsFollowTheirRules) {
    QWidget host;
    host.setObjectName("host");
    host.setStyleSheet("#host { background: #121212; }");
    auto *col = new QVBoxLayout(&host);

    // A button text alone makes no button. The action is empty here, and the same message with an
    // action gets one.
    StateMessageView noAction(StateMessageConfig{"No tones found", "Try another keyword or architecture.", SiteIcon::searchOff,
                                                 QString("Clear filters"), {}, false, 1.0});
    EXPECT_FALSE(noAction.hasActionButton());
    int cleared = 0;
    auto *withAction = new StateMessageView(StateMessageConfig{"No tones found", "Try another keyword or architecture.",
                                                               SiteIcon::searchOff, QString("Clear filters"), [&] { ++cleared; }, false, 1.0});
    ASSERT_TRUE(withAction->hasActionButton());
    // The press runs the action directly, so the count can be checked without running events.
    static_cast<SiteButton *>(withAction->actionButton())->press();
    EXPECT_EQ(cleared, 1);
    col->addWidget(withAction);

    // A section without entries takes no room: it is hidden, hints at a size of 0 by 0 and does
    // not even build its title label.
    ChipSection empty("Tags", {}, "#", SiteIcon::none);
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(empty.isHidden());
    EXPECT_TRUE(empty.findChildren<QLabel *>().isEmpty());
    auto *tags = new ChipSection("Tags", {"crunch", "a very long tag name that goes on and on and on and on and on and on"}, "#", SiteIcon::none);
    EXPECT_EQ(tags->pillTexts().first(), "#crunch");
    col->addWidget(tags);

    int taps = 0;
    // The first flag after the icon decides whether a tap counts. With false the action stays
    // unrun and the number is drawn muted; with true, as below, one tap runs it once.
    PageNumberButton disabled(QString("3"), SiteIcon::none, false, false, [&] { ++taps; }, 64);
    disabled.tap();
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(disabled.textColour(), kMuted);
    PageNumberButton enabled(QString("4"), SiteIcon::none, true, false, [&] { ++taps; }, 64);
    enabled.tap();
    EXPECT_EQ(taps, 1);

    // Scale shrinks the design size before the screen scaling: 100 units at 0.8 are 80 units.
    SiteIconButton full(SiteIcon::close, [] {}, "Close", 100, 1.0);
    SiteIconButton small(SiteIcon::close, [] {}, "Close", 100, 0.8);
    EXPECT_EQ(full.width(), len(100));
    EXPECT_EQ(small.width(), len(80));
    EXPECT_EQ(small.toolTip(), "Close");
    CountPill pill1("24", 1.0), pill08("24", 0.8);
    EXPECT_LT(pill08.width(), pill1.width());
    // 30 times 0.8 is 24, and the screen scaling is applied to that result.
    EXPECT_EQ(siteFont(30, 0.8).pixelSize(), controls::sp(24));

    int retried = 0;
    auto *banner = new ErrorBanner("Too many requests (429). Try again later.", [&] { ++retried; });
    col->addWidget(banner);
    // Nothing in this row is checked; it is laid out for the screenshot. Its widgets have no
    // parent until addLayout below puts the row under the host's layout, and from then on the host
    // owns them.
    auto *row = new QHBoxLayout;
    row->addWidget(new InfoChip("2 × A2", SiteIcon::layers, true));
    row->addWidget(new InfoChip("Other", SiteIcon::document, false));
    row->addWidget(new TagPill(".nam", false));
    row->addWidget(new TagPill("Trained", true));
    row->addWidget(new MetaRow(SiteIcon::download, "Downloads", "1.5k"));
    row->addWidget(new SiteButton("Load into device", [] {}, SiteIcon::usb, true));
    row->addWidget(new SiteButton("Cancel", [] {}, SiteIcon::none, false));
    row->addWidget(new PageNumberButton(QString("1"), SiteIcon::none, true, true, [] {}, 64));
    row->addWidget(new PageNumberButton(std::nullopt, SiteIcon::chevronRight, true, false, [] {}, 64));
    row->addStretch(1);
    col->addLayout(row);
    col->addWidget(new SectionCard("A2 models", new QLabel("rows"), new CountPill("3")));
    host.resize(1000, 700);
    host.show();
    QApplication::processEvents();
    testkit::saveScreenshot(&host, "models_site_controls");
}
