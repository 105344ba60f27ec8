// The tuner pages of the three families offscreen, on virtual time against the virtual devices.
#include "app/tools/tool_dialogs.h"
#include "tests/support/qt40_state_seam.h"
#include "app/tools/tuner_meter.h"
#include "app/tools/tuner_page.h"
#include "app/tools/tuner_widgets.h"

#include "tests/support/stomp_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/tools/tuner_rigs.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::tools::test;
using tools::TunerPage;

namespace {
// Drives the tuner page of each family against its virtual device, from opening to closing. A page
// reads the tuner record first, sends it back with the first byte set to 1 after a settle time of
// 300 ms, and sends it with 0 when it closes. Tests advance virtual time for the traffic and pump
// Qt events for the widgets, then compare requests, pictures and texts. Rigs are declared before
// their pages, so a page is destroyed while its controller still exists. The dialog test reaches
// the same page through device reports instead.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
using Traffic = QList<std::pair<int, QByteArray>>;

template <typename Rig>
std::unique_ptr<TunerPage> openPage(Rig &rig) {
    auto page = std::make_unique<TunerPage>(rig.tuner());
    page->resize(700, 900);
    page->show();
    return page;
}

// Delivers Qt events without moving the virtual clock; timers and device replies need advanceBy.
void pump() { QCoreApplication::processEvents(); }
} // namespace

// ---------------------------------------------------------------- start and close

template <typename Rig>
void expectCloseWithinSettleNeverSwitchesOn(const char *family) {
    Rig rig;
    // Mode 2, pitch 5 and mute 1 differ from zero, so the closing write shows that the values read
    // from the device are kept.
    rig.deviceTuner() = hex("0002050100");
    auto page = openPage(rig);
    rig.vt.advanceBy(100);
    // At 100 ms the read is done but the switch-on is still waiting for the settle time.
    EXPECT_TRUE(page->startPending()) << family;
    page.reset(); // closed 100 ms after opening
    rig.vt.advanceBy(2000);
    const auto traffic = tunerTraffic(rig);
    // The read and the "off" value; never the "on" value.
    ASSERT_EQ(traffic.size(), 2) << family;
    EXPECT_EQ(traffic[0], (std::pair<int, QByteArray>{0, {}})) << family;
    EXPECT_EQ(traffic[1], (std::pair<int, QByteArray>{1, hex("0002050100")})) << family;
}

TEST(TunerPage, closingWithinTheSettleTimeSendsTheReadAndOffButNeverOn) {
    expectCloseWithinSettleNeverSwitchesOn<Qt40TunerRig>("first");
    expectCloseWithinSettleNeverSwitchesOn<Rb7kTunerRig>("second");
    expectCloseWithinSettleNeverSwitchesOn<StompTunerRig>("third");
}

template <typename Rig>
void expectOnAfterSettleThenOffWithReadingCleared(const char *family) {
    Rig rig;
    rig.deviceTuner() = hex("0001030000");
    auto page = openPage(rig);
    // One millisecond short of the settle time: the read is out and nothing else.
    rig.vt.advanceBy(299);
    EXPECT_EQ(rig.tunerRequests().size(), 1) << family;
    rig.vt.advanceBy(50);
    auto traffic = tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 2) << family;
    // The switch-on is the record as read, with just its first byte changed from 00 to 01.
    EXPECT_EQ(traffic[1], (std::pair<int, QByteArray>{1, hex("0101030000")})) << family;
    EXPECT_GE(rig.tunerRequests()[1].at - rig.tunerRequests()[0].at, 300) << family;
    EXPECT_TRUE(page->isReady()) << family;
    // Leaves a reading behind, so that the comparison with an empty TunerReading below proves that
    // closing clears it.
    setReading(*rig.controller, {1, 3, 2, 7});
    page->dispose();
    rig.vt.advanceBy(1000);
    traffic = tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 3) << family;
    EXPECT_EQ(traffic[2], (std::pair<int, QByteArray>{1, hex("0001030000")})) << family;
    EXPECT_EQ(tools::tunerReading(*rig.controller), tools::TunerReading{}) << family;
    page.reset(); // the destructor after an explicit close sends nothing more
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.tunerRequests().size(), 3) << family;
}

TEST(TunerPage, switchesTheTunerOnAfterTheSettleTimeAndOffWhenClosed) {
    expectOnAfterSettleThenOffWithReadingCleared<Qt40TunerRig>("first");
    expectOnAfterSettleThenOffWithReadingCleared<Rb7kTunerRig>("second");
    expectOnAfterSettleThenOffWithReadingCleared<StompTunerRig>("third");
}

TEST(TunerPage, noAnswerToTheReadShowsTheDefaultsAndSendsNoSwitchOn) {
    Qt40TunerRig rig;
    rig.device.silence(111);
    // If this record were used, the page would show mode 3, 430 + 12 = 442Hz and the other mute
    // picture, so each check below tells it from the defaults.
    control::Qt40StateSeam::setTunerRecord(*rig.controller, {0, 3, 12, 1, 2}); // left over from before
    auto page = openPage(rig);
    rig.vt.advanceBy(5000);
    pump();
    // Only the read went out (with its re-sends); nothing was sent from the stale record.
    for (const auto &r : rig.tunerRequests()) EXPECT_EQ(r.dir, 0);
    EXPECT_EQ(page->modeSelector()->shownText(), QStringLiteral("Chromatic"));
    EXPECT_EQ(page->referenceSelector()->shownText(), QStringLiteral("430Hz"));
    // The muteOn picture belongs to mute field 0, the default; field 1 shows muteOff.
    EXPECT_EQ(page->muteButton()->picture(), page->pictures().muteOn);
    EXPECT_FALSE(page->flatButton()->isVisible());
}

// ---------------------------------------------------------------- what it shows

TEST(TunerPage, theNoteDisplayFollowsTheModeAndTheStringRules) {
    StompTunerRig rig;
    auto page = openPage(rig);
    rig.vt.advanceBy(400);
    struct Case {
        int mode, state, note, string;
        const char *number; // file name, "" for none
        const char *note_;
        bool dashes;
    };
    // Notes count semitones from A: 0 is A, 4 is C#, 7 is E, 11 is G#, and 12 lies outside and has
    // no picture. The string limit depends on the mode: mode 3 shows 5 as L and drops 6, while
    // mode 1 shows 6 and drops 7. String 0 has no number.
    const Case cases[] = {
        {3, 1, 0, 5, "Tuner_Number_L.png", "A.png", false},
        {3, 1, 7, 6, "", "E.png", false},
        {3, 1, 7, 4, "4.png", "E.png", false},
        {1, 1, 10, 6, "6.png", "G.png", false},
        {1, 1, 11, 7, "", "G#.png", false},
        {0, 1, 4, 0, "", "C#.png", false},
        {0, 1, 12, 1, "1.png", "", false},
        {1, 0, 5, 3, "3.png", "D.png", true}, // no note heard: a stale note becomes the dashes
    };
    for (const auto &c : cases) {
        testkit::StompStateSeam::setTunerField(*rig.controller, 1, char(c.mode));
        setReading(*rig.controller, {c.state, c.note, c.string, 0});
        // The display is read without pumping events, so it must have followed the new reading at
        // once.
        const auto *notes = page->noteDisplay();
        // Compares the last part of the path, so the test does not depend on the asset folder; an
        // empty path means no picture.
        auto fileOf = [](const QString &p) { return p.isEmpty() ? QString() : p.section('/', -1); };
        EXPECT_EQ(fileOf(notes->numberPicture()), QString::fromLatin1(c.number)) << c.mode << " " << c.string;
        EXPECT_EQ(fileOf(notes->notePicture()), QString::fromLatin1(c.note_)) << c.note;
        EXPECT_EQ(notes->showsDashes(), c.dashes);
    }
}

TEST(TunerPage, theFlatButtonIsAbsentInChromaticAndDimmedWhileOff) {
    StompTunerRig rig;
    rig.deviceTuner() = hex("0000000000");
    auto page = openPage(rig);
    rig.vt.advanceBy(400);
    pump();
    EXPECT_FALSE(page->flatButton()->isVisible());
    testkit::StompStateSeam::setTunerField(*rig.controller, 1, 3); // Bass
    // The field was written behind the page's back; raising the revision makes the page look at
    // the state again.
    rig.controller->commands().bumpRevision();
    EXPECT_TRUE(page->flatButton()->isVisible());
    EXPECT_DOUBLE_EQ(page->flatButton()->opacity(), 0.4);
    EXPECT_TRUE(page->flatButton()->picture().endsWith(QStringLiteral("/flat.png")));
    // Three taps from 0 send 1, 2, 0.
    rig.device.clearRequests();
    for (int i = 0; i < 3; ++i) {
        page->flatButton()->tap();
        // Time between the taps lets each go out as a write of its own, with the value counted on
        // from the last one.
        rig.vt.advanceBy(200);
    }
    QList<int> sent;
    // Byte 4 of the record holds the flat tuning: 0 off, 1 and 2 the two steps.
    for (const auto &r : rig.tunerRequests()) sent << quint8(r.payload.at(4));
    EXPECT_EQ(sent, (QList<int>{1, 2, 0}));
    // The taps ended at 0 again, so the second step is set directly to see its picture and full
    // opacity.
    testkit::StompStateSeam::setTunerField(*rig.controller, 4, 2);
    rig.controller->commands().bumpRevision();
    EXPECT_TRUE(page->flatButton()->picture().endsWith(QStringLiteral("/flat2.png")));
    EXPECT_DOUBLE_EQ(page->flatButton()->opacity(), 1.0);
}

TEST(TunerPage, theMuteButtonShowsAndTogglesTheMuteField) {
    Rb7kTunerRig rig;
    // The fourth byte is the mute field, set to 1 here.
    rig.deviceTuner() = hex("0000000100");
    auto page = openPage(rig);
    rig.vt.advanceBy(400);
    EXPECT_EQ(page->muteButton()->picture(), page->pictures().muteOff);
    EXPECT_EQ(page->flatButton(), nullptr); // the second family has no flat tuning
    rig.device.clearRequests();
    page->muteButton()->tap();
    rig.vt.advanceBy(200);
    ASSERT_EQ(rig.tunerRequests().size(), 1);
    // The first byte is 01 because the page has switched the tuner on by now; the tap clears the
    // mute byte.
    EXPECT_EQ(rig.tunerRequests()[0].payload, hex("0100000000"));
    EXPECT_EQ(page->muteButton()->picture(), page->pictures().muteOn);
}

TEST(TunerPage, theFirstFamilysSettingsGoOutAsControlChangePairs) {
    Qt40TunerRig rig;
    control::Qt40StateSeam::setSettings(*rig.controller, std::make_unique<codec::SystemSettingsQt40>());
    rig.deviceTuner() = hex("0001000000");
    auto page = openPage(rig);
    rig.vt.advanceBy(400);
    rig.device.clearRequests();
    page->muteButton()->tap();
    rig.vt.advanceBy(100);
    QList<std::pair<int, int>> ccs;
    for (const auto &r : rig.device.controlChanges()) ccs.append({r.controller, r.value});
    // Controller 90 names the field and 91 carries its new value. Mute is the fourth byte of the
    // record, index 3, and goes out as number 4, which is also its place in tunerFields.
    EXPECT_EQ(ccs, (QList<std::pair<int, int>>{{90, 4}, {91, 1}}));
    EXPECT_EQ(rig.device.tunerFields[4], 1);
}

TEST(TunerPage, theFirstFamilysNeedleStripFollowsTheDeviceValue) {
    struct Case {
        double v;
        int state;
        std::optional<int> needle;
        bool accurate;
    };
    // The cases fit a needle of v / 2 rounded down, plus 1: 50 gives 26, 47 gives 24, 100.9 gives
    // 51. Values 0 and 140 fall outside and have no needle, nor does any value with state 0.
    // Accurate runs from 48 to 52, so 53 is not accurate although it shares needle 27 with 52.
    const Case cases[] = {{50, 1, 26, true}, {48, 1, 25, true}, {52, 1, 27, true}, {47, 1, 24, false},
                          {53, 1, 27, false}, {0, 1, std::nullopt, false}, {1, 1, 1, false}, {101, 1, 51, false},
                          {100.9, 1, 51, false}, {50, 0, std::nullopt, false}, {140, 1, std::nullopt, false}};
    for (const auto &c : cases) {
        const auto look = tools::needleLook(c.v, c.state);
        EXPECT_EQ(look.needle, c.needle) << c.v;
        EXPECT_EQ(look.accurate, c.accurate) << c.v;
    }
}

TEST(TunerPage, theReferenceSelectorShowsTheIndexedPitch) {
    Rb7kTunerRig rig;
    // Index 0a is 10, and 430 + 10 gives 440Hz; 14 below is 20 and gives 450Hz.
    rig.deviceTuner() = hex("00000a0000");
    auto page = openPage(rig);
    rig.vt.advanceBy(400);
    EXPECT_EQ(page->referenceSelector()->shownText(), QStringLiteral("440Hz"));
    page->dispose();
    // Gives the first page's switch-off time to go out before the device gets the next record.
    rig.vt.advanceBy(500);
    rig.deviceTuner() = hex("0000140000");
    auto again = openPage(rig);
    rig.vt.advanceBy(400);
    EXPECT_EQ(again->referenceSelector()->shownText(), QStringLiteral("450Hz"));
    const QStringList options = tools::tunerReferenceOptions();
    // Steps of 1 Hz from 430 to 450, both ends included, make 21 entries.
    EXPECT_EQ(options.size(), 21);
    EXPECT_EQ(options.first(), QStringLiteral("430Hz"));
    EXPECT_EQ(options.indexOf(QStringLiteral("445Hz")), 15);
}

TEST(TunerPage, theOptionListOpensWithTheSelectedRowFourth) {
    // The offset is row height times (index - 3), held between 0 and the maximum: 60 * 7 = 420.
    // Index 1 would be negative and gives 0, index 20 would be 1020 and stops at 600, and a
    // negative maximum gives 0.
    EXPECT_EQ(controls::optionListScrollOffset(60, 10, 10000), 420); // 440 Hz: 7 rows down
    EXPECT_EQ(controls::optionListScrollOffset(60, 1, 10000), 0);
    EXPECT_EQ(controls::optionListScrollOffset(60, 20, 600), 600);
    EXPECT_EQ(controls::optionListScrollOffset(60, 5, -3), 0);

    QWidget host;
    host.resize(600, 900);
    host.show();
    std::unique_ptr<controls::OptionListPopup> list(
        tools::tunerOptionList(tools::tunerReferenceOptions(), 10, 300, 240, QColor(111, 245, 240)));
    // Qt hides a widget when its parent changes, so show comes after. The list is declared after
    // the host and is deleted first, which takes it out of the host's children before the host
    // deletes those.
    list->setParent(&host);
    list->show();
    pump();
    const int row = list->rowHeight();
    EXPECT_EQ(row, tools::tunerOptionRowHeight());
    // Selected index 10 less the three rows above it puts row 7 at the top, now measured on the
    // real scroll bar.
    EXPECT_EQ(list->scrollArea()->verticalScrollBar()->value(), 7 * row);
    testkit::saveScreenshot(list.get(), QStringLiteral("tuner_option_list"));
}

// ---------------------------------------------------------------- the dialog

TEST(TunerPage, theDevicesTunerReportOpensAndClosesTheTunerDialog) {
    QWidget host;
    host.resize(1000, 1000);
    host.show();
    // The layer and the registry table keep pointers to this test's local objects, so the end of
    // the test takes them back.
    controls::DialogLayer::instance().setHost(&host);
    Rb7kTunerRig rig;
    frame::ServiceRegistry registry;
    registry.provide<control::Rb7kController>(rig.controller);
    tools::setToolDialogRegistry(frame::FamilySlot::Second, &registry);
    auto reports = tools::attachTunerReports(frame::FamilySlot::Second, rig.controller->commands());
    ASSERT_NE(reports, nullptr);
    const QString tag = tools::tunerDialogTag();

    // The first payload byte is the switch: 2 does nothing, 1 opens and 0 closes.
    rig.device.sendUnsolicited(rig.device.frame(111, 2, hex("020000")));
    rig.vt.advanceBy(50);
    pump();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));

    rig.device.sendUnsolicited(rig.device.frame(111, 2, hex("010000")));
    rig.vt.advanceBy(50);
    pump();
    EXPECT_TRUE(tools::isToolDialogOpen(tag));
    const auto pages = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_NE(qobject_cast<TunerPage *>(pages[0]), nullptr);
    rig.vt.advanceBy(400); // read, then on
    EXPECT_EQ(rig.tunerRequests().size(), 2);

    rig.device.sendUnsolicited(rig.device.frame(111, 2, hex("000000")));
    rig.vt.advanceBy(500);
    pump();
    EXPECT_FALSE(tools::isToolDialogOpen(tag));
    // processEvents leaves deferred deletes waiting when no event loop is running, so the closed
    // dialog's widgets are destroyed here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Gives the switch-off write time to reach the device before the traffic is counted.
    rig.vt.advanceBy(500);
    // The closed page switched the tuner off.
    const auto traffic = tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 3);
    EXPECT_EQ(quint8(traffic[2].second.at(0)), 0);

    reports->detach();
    rig.device.sendUnsolicited(rig.device.frame(111, 2, hex("010000")));
    rig.vt.advanceBy(50);
    pump();
    EXPECT_FALSE(tools::isToolDialogOpen(tag)); // detached: the family is closed
    tools::setToolDialogRegistry(frame::FamilySlot::Second, nullptr);
    // Dialogs go before the host is withdrawn, while their parent widget still exists.
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

// ---------------------------------------------------------------- screenshots

TEST(TunerPage, screenshotsOfTheTwoFamiliesPages) {
    {
        // Each family has its own block, so the first page and its rig are gone before the second
        // rig starts.
        Qt40TunerRig rig;
        rig.deviceTuner() = hex("00010a0001");
        auto page = openPage(rig);
        rig.vt.advanceBy(400);
        // The last number is the value the needle strip follows, with its centre at 50: 50 / 2 + 1
        // = 26.
        setReading(*rig.controller, {1, 7, 6, 50});
        pump();
        EXPECT_EQ(page->needleStrip()->look().needle, 26);
        EXPECT_TRUE(page->needleStrip()->look().accurate);
        testkit::saveScreenshot(page.get(), QStringLiteral("tuner_page_first_family"));
    }
    {
        Rb7kTunerRig rig;
        rig.deviceTuner() = hex("0003050000");
        auto page = openPage(rig);
        rig.vt.advanceBy(400);
        // For this family the last number is a signed deviation around 0, and -12 is beyond the 3
        // cents that count as in tune.
        setReading(*rig.controller, {1, 2, 5, -12});
        pump();
        EXPECT_EQ(page->meter()->picture(), tools::MeterPicture::flat);
        testkit::saveScreenshot(page.get(), QStringLiteral("tuner_page_second_family"));
    }
}

