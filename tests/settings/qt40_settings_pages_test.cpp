// The first family's settings pages against the virtual QT-40: what they show of the device's settings
// record and what a change sends (and the device keeps).
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/controls/expanding_level_bar.h"
#include "app/controls/family_controls.h"
#include "app/controls/rounded_text_button.h"
#include "app/settings/qt40_display_picture.h"
#include "app/settings/qt40_setting_controls.h"
#include "app/settings/qt40_settings_pages.h"
#include "app/settings/system_settings.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/recording_ui_port.h"
#include "virtual_devices/virtual_qt40.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;
using Kind = virtual_devices::VirtualRequest::Kind;
using Pairs = QList<QPair<int, int>>;

namespace {

// Record offsets of the blocks in the virtual device's 59-byte settings.
constexpr int kTrimAt = 1, kEqAt = 8, kConsoleAt = 20, kGeneralAt = 35;

// Puts one settings page in a real window on top of a virtual device, its controller and a virtual
// clock. The window is a member while the controller sits in the base, so at the end the page goes
// first and never outlives the controller whose commands it holds.
struct PageRig : testkit::SettingsRig<virtual_devices::VirtualQt40, control::Qt40Controller> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    QWidget window;
    QWidget *form = nullptr;

    // Device bytes set before the record is read; no read at all leaves the controller without settings.
    explicit PageRig(const QList<QPair<int, int>> &deviceBytes, bool read = true) {
        // The bytes have to be in place before the fetch below, since the pages show the
        // controller's copy of the record and not the device's memory.
        for (const auto &[at, value] : deviceBytes) device.settings[at] = char(value);
        if (read) {
            auto reading = controller.commands().fetchSystemSettings();
            control::Qt40StateSeam::setSettings(controller, std::move(*testkit::awaitTask(reading)));
        }
        // Drops the requests made by the read, so the first sent() reports just what building the
        // page and the test's own actions caused.
        device.clearRequests();
        window.resize(1090, 855);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, Qt::black);
        window.setPalette(dark);
        window.setAutoFillBackground(true);
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
    }
    // Adding the page to the layout makes the window its owner. The search looks among the page's
    // descendants, not at the page itself, and gives null when there is no such panel, which is
    // why the tests assert the result first.
    template <class Panel> Panel *show(QWidget *page) {
        form = page;
        window.layout()->addWidget(page);
        window.show();
        // Lets the pending show and layout events run, because later checks rely on visibility,
        // widget sizes and mouse positions.
        QCoreApplication::processEvents();
        return page->findChild<Panel *>();
    }
    // Returns the control changes since the last call, in the order they arrived, as {controller,
    // value}. It first moves virtual time on by 300 ms, which lets delayed sends out and is also
    // longer than the 200 ms drag limit, so the next drag starts with a free slot. Other kinds of
    // request are left out of the result but cleared with the rest.
    Pairs sent() {
        vt.advanceBy(300);
        Pairs out;
        for (const auto &r : device.requests())
            if (r.kind == Kind::controlChange) out.append({r.controller, r.value});
        device.clearRequests();
        return out;
    }
    // Reads the device's own byte, not the controller's copy. The cast keeps values above 127 from
    // coming out negative where char is signed.
    int at(int offset) const { return quint8(device.settings[offset]); }
    // Moves virtual time on by 600 ms before the picture is taken, so a test that counts
    // milliseconds should not call this in the middle of its timing.
    void shot(const char *name) {
        vt.advanceBy(600);
        QCoreApplication::processEvents();
        testkit::saveScreenshot(&window, QString::fromLatin1(name));
    }
};

// One move and one release. A fader that sends on both therefore yields the same pair of messages
// twice. Position 0 is the top and 1 the bottom, so 0.25 on a 0 to 100 strip means 75.
void drag(SettingsFader *fader, double position) {
    fader->dragTo(position);
    fader->release();
}

} // namespace

// ---------------------------------------------------------------- global EQ

TEST(Qt40GlobalEqPage, ShowsTheDevicesEqAndSendsEachStripUnderItsCode) {
    // Offsets 0 to 9 of the block belong to the faders of the same index, and 10 and 11 to the two
    // filter switches. On a gain band 0, 50 and 100 read as -12dB, 0dB and 12dB.
    PageRig rig({{kEqAt + 0, 100}, {kEqAt + 1, 50}, {kEqAt + 2, 0}, {kEqAt + 3, 100}, {kEqAt + 8, 0}, {kEqAt + 9, 50}, {kEqAt + 10, 1}});
    auto *eq = rig.show<Qt40GlobalEqPanel>(newQt40GlobalEqPage(&rig.controller.commands()));
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->fader(0)->shownText(), "1KHz");
    EXPECT_EQ(eq->fader(1)->shownText(), "0dB");
    EXPECT_EQ(eq->fader(2)->shownText(), "-12dB");
    EXPECT_EQ(eq->fader(3)->shownText(), "12dB");
    EXPECT_EQ(eq->fader(8)->shownText(), "5000.0Hz");
    EXPECT_EQ(eq->fader(9)->name(), "LEVEL");
    EXPECT_EQ(eq->filterButton(false)->text(), "ON");
    EXPECT_EQ(eq->filterButton(true)->text(), "OFF");
    rig.shot("qt40_global_eq_page");

    drag(eq->fader(2), 0); // band "200" to the top
    // A change travels as two messages: controller 86 names the setting and 87 carries its value,
    // so their order matters. In this block the code is 16 plus the byte's offset, which gives 18
    // for offset 2 and 26 for the switch at offset 10.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 18}, {87, 100}, {86, 18}, {87, 100}}));
    EXPECT_EQ(rig.at(kEqAt + 2), 100);
    EXPECT_EQ(eq->fader(2)->shownText(), "12dB");

    drag(eq->fader(0), 0.5); // HPF: the whole position
    EXPECT_EQ(rig.sent(), (Pairs{{86, 16}, {87, 50}, {86, 16}, {87, 50}}));
    // The frequency scale is logarithmic: 0 stands for 20 Hz and 100 for 1 kHz, so 50 gives 20
    // times the square root of 50, or 141.4 Hz, and not the 510 Hz of a linear scale.
    EXPECT_EQ(eq->fader(0)->shownText(), "141.4Hz");

    eq->filterButton(false)->click(); // HPF on: off now
    // A button has no release step, so its pair goes out once. The value is the new state, here 0
    // because the byte was 1.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 26}, {87, 0}}));
    EXPECT_EQ(rig.at(kEqAt + 10), 0);
    EXPECT_EQ(eq->filterButton(false)->text(), "OFF");
    eq->filterButton(true)->click();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 27}, {87, 1}}));
    EXPECT_EQ(eq->filterButton(true)->text(), "ON");
}

TEST(Qt40GlobalEqPage, ADragSendsAtMostEvery200msAndTheReleaseOnceMore) {
    PageRig rig({});
    auto *eq = rig.show<Qt40GlobalEqPanel>(newQt40GlobalEqTab(&rig.controller.commands()));
    ASSERT_TRUE(eq);
    auto *band = eq->fader(5);
    band->dragTo(0.5);
    band->dragTo(0.4); // within 200 ms: dropped
    rig.vt.advanceBy(250);
    band->dragTo(0.3);
    band->release();
    // The move to 0.5 goes out at once as 50. The one to 0.4 would be 60 and never appears. After
    // 250 ms the move to 0.3 goes out as 70, and the release repeats 70 so that the final position
    // reaches the device even if the last move was dropped.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 21}, {87, 50}, {86, 21}, {87, 70}, {86, 21}, {87, 70}}));
}

TEST(Qt40GlobalEqPage, TheResetWritesTheFlatValues100msApartBehindTheOverlay) {
    // Moves a few bytes away from their flat values, among them a frequency, a band and the second
    // filter switch, so that the reset has something to undo in each kind of control.
    PageRig rig({{kEqAt + 0, 33}, {kEqAt + 4, 90}, {kEqAt + 8, 12}, {kEqAt + 11, 1}});
    auto *eq = rig.show<Qt40GlobalEqPanel>(newQt40GlobalEqPage(&rig.controller.commands()));
    ASSERT_TRUE(eq);
    QTest::mouseClick(eq->resetButton(), Qt::LeftButton);
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    // Twelve writes with 100 ms between them need at least 1100 ms, so at 550 ms the overlay still
    // has to be up. The further 1000 ms brings the total to 1550 ms, enough for the last write and
    // the closing.
    rig.vt.advanceBy(550);
    EXPECT_EQ(rig.ui.loadings.count("close "), 0); // still writing
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    // Compares the device's bytes and not the panel's texts, so a write that was shown but never
    // arrived would fail here, with the offset printed.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rig.at(kEqAt + i), kFlatGlobalEq[i]) << i;
    EXPECT_EQ(eq->fader(0)->shownText(), "20.0Hz");
    EXPECT_EQ(eq->fader(4)->shownText(), "0dB");
    EXPECT_EQ(eq->filterButton(true)->text(), "OFF");
}

TEST(Qt40GlobalEqPage, WithoutARecordEverythingStandsAtTheBottomAndSendsStillGoOut) {
    // With read set to false the controller holds no record. The panel then treats the missing
    // bytes as 0: the lowest frequency, -12dB and a filter that is off, so the first click sends
    // 1.
    PageRig rig({}, false);
    auto *eq = rig.show<Qt40GlobalEqPanel>(newQt40GlobalEqPage(&rig.controller.commands()));
    ASSERT_TRUE(eq);
    EXPECT_EQ(eq->fader(0)->shownText(), "20.0Hz");
    EXPECT_EQ(eq->fader(1)->shownText(), "-12dB");
    EXPECT_EQ(eq->filterButton(false)->text(), "OFF");
    eq->filterButton(false)->click();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 26}, {87, 1}}));
}

// ---------------------------------------------------------------- console

TEST(Qt40ConsolePage, StripsMutesAndTheUsbSectionFollowTheConsoleBytes) {
    // Strip s has its level at offset 2s and its mute at 2s + 1, and the mix follows at offset 10.
    // Hence offset 6 feeds fader 3 and offset 9 lights mute 4. Strips that are not set here show
    // the virtual device's own starting values.
    PageRig rig({{kConsoleAt + 0, 70}, {kConsoleAt + 6, 50}, {kConsoleAt + 8, 100}, {kConsoleAt + 9, 1}, {kConsoleAt + 10, 40}});
    auto *console = rig.show<Qt40ConsolePanel>(newQt40ConsolePage(&rig.controller.commands()));
    ASSERT_TRUE(console);
    EXPECT_EQ(console->fader(0)->shownText(), "70");
    // Strips do not share one scale: the value 50 reads as a plain 50 on this strip but as 0.0dB
    // on strip 3.
    EXPECT_EQ(console->fader(3)->shownText(), "0.0dB");
    EXPECT_EQ(console->fader(4)->shownText(), "12.0dB");
    EXPECT_EQ(console->fader(1)->shownText(), "50");
    EXPECT_TRUE(console->muteButton(4)->property("lit").toBool());
    EXPECT_FALSE(console->muteButton(0)->property("lit").toBool());
    EXPECT_FALSE(console->showsReampPicture());
    EXPECT_TRUE(console->usbModeSwitch()->isOn());
    EXPECT_EQ(console->mixStep(), 40);
    EXPECT_EQ(console->mixValue()->text(), "40");
    EXPECT_EQ(console->mixValue()->parentWidget(), console->mixBar()); // the value text trails the bar
    rig.shot("qt40_console_page");

    drag(console->fader(1), 0.25); // strip 2: the whole value
    // Codes in this block are 32 plus the offset: strip 1 has its level at offset 2, so 34, and
    // its mute at offset 3, so 35. The position 0.25 from the top gives 75.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 34}, {87, 75}, {86, 34}, {87, 75}}));
    drag(console->fader(4), 0); // "USB IN 3/4" to the top
    EXPECT_EQ(rig.sent(), (Pairs{{86, 40}, {87, 100}, {86, 40}, {87, 100}}));
    console->muteButton(1)->click();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 35}, {87, 1}}));
    console->muteButton(4)->click();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 41}, {87, 0}}));
    EXPECT_EQ(rig.at(kConsoleAt + 9), 0);
    // The mix is sent when its whole step changes and again when the bar is let go; a move within a step sends nothing.
    auto *mix = console->mixBar();
    mix->press();
    // The full length covers 100 steps, so 0.004 of it is 0.4 of a step. The mix stays at 40 and
    // nothing is sent.
    mix->dragBy(mix->usableLength() * 0.004);
    EXPECT_EQ(rig.sent(), Pairs{});
    // Together with the first move this makes 0.25 of the length, or 25 steps, which takes the mix
    // from 40 to 65. The bar has to stay held between the two moves for them to belong to one
    // drag.
    mix->dragBy(mix->usableLength() * 0.246);
    EXPECT_EQ(rig.sent(), (Pairs{{86, 42}, {87, 65}}));
    EXPECT_EQ(console->mixValue()->text(), "65");
    mix->release();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 42}, {87, 65}}));
    EXPECT_EQ(rig.at(kConsoleAt + 10), 65);
    EXPECT_EQ(console->mixStep(), 65);
    console->usbPairSwitch()->toggle()->tap();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 44}, {87, 1}}));
    console->thirdSwitch()->toggle()->tap();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 46}, {87, 1}}));

    // This switch reads the other way round from its byte: on stands for 0. Turning it off
    // therefore sends 1, and the page swaps the mix bar for the re-amp picture.
    console->usbModeSwitch()->toggle()->tap(); // normal off: re-amp
    EXPECT_EQ(rig.sent(), (Pairs{{86, 45}, {87, 1}}));
    EXPECT_EQ(rig.at(kConsoleAt + 13), 1);
    EXPECT_TRUE(console->showsReampPicture());
    EXPECT_FALSE(console->mixBar()->isVisible());
    rig.shot("qt40_console_page_reamp");
}

TEST(Qt40ConsolePage, WithoutARecordTheMutesShowUnmutedAndAPressSendsOne) {
    PageRig rig({}, false);
    auto *console = rig.show<Qt40ConsolePanel>(newQt40ConsoleTab(&rig.controller.commands()));
    ASSERT_TRUE(console);
    for (int s = 0; s < 5; ++s) EXPECT_FALSE(console->muteButton(s)->property("lit").toBool()) << s;
    // A missing level counts as 0, and the bottom of this strip's scale is shown as minus infinity
    // instead of a number of dB.
    EXPECT_EQ(console->fader(3)->shownText(), QString::fromUtf8("-∞"));
    console->muteButton(2)->click();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 37}, {87, 1}}));
}

// ---------------------------------------------------------------- input trim

TEST(Qt40InputTrimPage, TheActiveInputIsLitAndTapsAndTrimsSendTheirCodes) {
    // Offset 0 holds the active input, counted from 0, and offsets 1 to 4 hold the trims of rows 0
    // to 3. A trim runs from 0 to 24 with 12 as the middle, so 15 reads as +3dB and 0 as -12dB.
    PageRig rig({{kTrimAt + 0, 1}, {kTrimAt + 1, 12}, {kTrimAt + 2, 24}, {kTrimAt + 3, 0}, {kTrimAt + 4, 15}});
    auto *trim = rig.show<Qt40InputTrimPanel>(newQt40InputTrimPage(&rig.controller.commands()));
    ASSERT_TRUE(trim);
    EXPECT_EQ(trim->activeInput(), 1);
    EXPECT_EQ(trim->valueLabel(0)->text(), "0dB");
    EXPECT_EQ(trim->valueLabel(1)->text(), "+12dB");
    EXPECT_EQ(trim->valueLabel(2)->text(), "-12dB");
    EXPECT_EQ(trim->valueLabel(3)->text(), "+3dB");
    EXPECT_DOUBLE_EQ(trim->sliderOpacity(1), 1.0);
    EXPECT_NEAR(trim->sliderOpacity(0), 0.2, 1e-9);
    rig.shot("qt40_input_trim_page");

    QTest::mouseClick(trim->row(3), Qt::LeftButton, {}, QPoint(5, 5)); // row 4
    // In this block the code equals the offset: 0 selects the input, and row 1 trims under code 2.
    // The value is the row's index, so row 4 sends 3.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 0}, {87, 3}}));
    EXPECT_EQ(trim->activeInput(), 3);
    EXPECT_DOUBLE_EQ(trim->sliderOpacity(3), 1.0);
    EXPECT_NEAR(trim->sliderOpacity(1), 0.2, 1e-9);

    // A trim is sent on every whole step it reaches, nothing more on release.
    auto *bar = trim->trimBar(1);
    const QPoint mid(int(bar->barRect().center().x()), bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, mid);
    // The event is built by hand to carry a held left button: no button changes in a move, so the
    // first argument is NoButton while the second lists the left one. sendEvent delivers it
    // directly, so the label can be checked on the next line.
    QMouseEvent left(QEvent::MouseMove, QPointF(mid) - QPointF(2 * bar->usableLength(), 0), bar->mapToGlobal(QPointF(mid)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &left); // INST.2 past its left end
    EXPECT_EQ(trim->valueLabel(1)->text(), "-12dB");
    // Both moves overshoot on purpose. Going left by two lengths stops at step 0, and going right
    // by three stops at step 24, so the sent values never leave the range 0 to 24.
    bar->dragBy(bar->usableLength() * 3); // and past its right end
    EXPECT_EQ(trim->valueLabel(1)->text(), "+12dB");
    QTest::mouseRelease(bar, Qt::LeftButton, {}, mid);
    // No virtual time passes between the two moves, yet both values are sent, so a trim has no 200
    // ms limit like that of the EQ faders.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 2}, {87, 0}, {86, 2}, {87, 24}}));
    EXPECT_EQ(rig.at(kTrimAt + 2), 24);
    EXPECT_EQ(trim->trimStep(1), 24);
    EXPECT_FALSE(bar->isHeld());
}

// ---------------------------------------------------------------- EXP

TEST(Qt40ExpTab, TheSwitchSendsItsSettingAddressThenTheState) {
    PageRig rig({});
    auto *exp = rig.show<Qt40ExpPanel>(newQt40ExpTab(&rig.controller.commands()));
    ASSERT_TRUE(exp);
    EXPECT_TRUE(rig.log.contains(QStringLiteral("expset [0, 0, 0]")));
    EXPECT_FALSE(exp->expSwitch()->isOn());
    exp->expSwitch()->toggle()->tap();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 80}, {87, 1}}));
    // The same setting is checked in two places: offset 58 is the last byte of the device's
    // record, and index 2 of the EXP block is the controller's copy. A change has to reach both,
    // or the page would show an old state when it is next drawn.
    EXPECT_EQ(rig.at(58), 1);
    EXPECT_EQ(qt40SettingByte(&rig.controller, kQt40Exp, 2), 1);
    rig.shot("qt40_exp_page");
}

// ---------------------------------------------------------------- other settings

TEST(Qt40OtherSettingsPage, RowsStandLeftForZeroAndSendTheirCodes) {
    // The five rows read offsets 5, 6, 7, 9 and 11 of the block, and a row's value is true when
    // its byte is 0. The 2 at offset 7 checks that any value other than 0 puts the row on the
    // right.
    PageRig rig({{kGeneralAt + 5, 0}, {kGeneralAt + 6, 1}, {kGeneralAt + 7, 2}, {kGeneralAt + 9, 0}, {kGeneralAt + 11, 0}});
    control::Qt40StateSeam::setFirmwareVersion(rig.controller, QStringLiteral("V1.0.5"));
    auto *other = rig.show<Qt40OtherSettingsPanel>(newQt40OtherSettingsPage(&rig.controller.commands()));
    ASSERT_TRUE(other);
    const bool expected[5] = {true, false, false, true, true};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(other->row(i)->value(), expected[i]) << i;
    EXPECT_TRUE(other->row(0)->caption().startsWith("S3 ("));
    EXPECT_EQ(other->row(2)->rightText(), "XLR");
    const QStringList lines = other->versionLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("App "));
    EXPECT_TRUE(lines[1].endsWith(": v1.1.1"));
    // The firmware text was set with a capital V and is shown with a small one. With a known
    // firmware there are four lines, this one last.
    EXPECT_EQ(lines[3], "v1.0.5");
    rig.shot("qt40_other_page");

    // The language list opens below the chooser while the chooser sits in the window's upper half, else
    // above it.
    QWidget *list = other->openLanguageList();
    ASSERT_TRUE(list);
    // Both positions are taken in screen coordinates, because the list need not share a parent
    // with the chooser. The expected side is worked out from where the chooser really stands, so
    // the check holds for either half of the window.
    const QPoint chooser = other->languageButton()->mapToGlobal(QPoint(0, 0));
    const QWidget *win = other->window();
    const bool upper = chooser.y() - win->mapToGlobal(QPoint(0, 0)).y() < win->height() / 2.0;
    EXPECT_EQ(list->mapToGlobal(QPoint(0, 0)).y() > chooser.y(), upper) << chooser.y() << " in " << win->height();
    list->close();

    other->row(2)->toggle()->tap(); // row C to the left
    EXPECT_EQ(rig.sent(), (Pairs{{86, 55}, {87, 0}}));
    EXPECT_EQ(rig.at(kGeneralAt + 7), 0);
    other->row(2)->toggle()->tap(); // and back to the right
    // Codes here are 48 plus the offset, so offset 7 has code 55. The row started from 2 but comes
    // back as 1: a tap writes 0 or 1 and does not restore another earlier value.
    EXPECT_EQ(rig.sent(), (Pairs{{86, 55}, {87, 1}}));
    other->row(4)->toggle()->tap(); // row E off
    EXPECT_EQ(rig.sent(), (Pairs{{86, 59}, {87, 1}}));
    EXPECT_EQ(rig.at(kGeneralAt + 11), 1);
}

TEST(Qt40OtherSettingsPage, WithoutSettingsOrFirmwareEveryRowStandsRightAndTheFirmwareIsNotConnected) {
    PageRig rig({}, false);
    auto *other = rig.show<Qt40OtherSettingsPanel>(newQt40OtherSettingsTab(&rig.controller.commands()));
    ASSERT_TRUE(other);
    // Here a missing record is not read as zeros: a byte of 0 would put the row on the left, yet
    // each row stands on the right. The first tap therefore moves to the left and sends 0.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(other->row(i)->value()) << i;
    const QStringList lines = other->versionLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(")"));
    other->row(1)->toggle()->tap();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 54}, {87, 0}}));
    // Looks at the last eight characters alone, so the check does not depend on the words before
    // the version. The text 2.0.1 has to come out as v2.0.1+0.
    EXPECT_EQ(Qt40OtherSettingsPanel::versionLinesFor("2.0.1", std::nullopt, QStringLiteral("1.2"))[0].right(8), "v2.0.1+0");
}

// ---------------------------------------------------------------- PARA

TEST(Qt40ParaPage, TheSecondSwitchComesWithFirmware103AndReadsInverted) {
    // Both bytes are 1 but read in opposite ways: offset 4 turns the first switch on, while offset
    // 10 leaves the second row off.
    PageRig rig({{kGeneralAt + 4, 1}, {kGeneralAt + 10, 1}});
    control::Qt40StateSeam::setFirmwareVersion(rig.controller, QStringLiteral("1.0.2"));
    auto *para = rig.show<Qt40ParaPanel>(newQt40ParaPage(&rig.controller.commands()));
    ASSERT_TRUE(para);
    EXPECT_TRUE(para->firstSwitch()->isOn());
    EXPECT_FALSE(para->showsSecondSwitch());
    control::Qt40StateSeam::setFirmwareVersion(rig.controller, QStringLiteral("1.0.3"));
    // The page is already open, so it has to pick up the new version from the controller's change
    // notice and add the second switch without being built again.
    rig.controller.notifyUnlessDisposed();
    QCoreApplication::processEvents();
    EXPECT_TRUE(para->showsSecondSwitch());
    EXPECT_FALSE(para->secondRow()->value());
    rig.shot("qt40_para_page");

    para->firstSwitch()->toggle()->tap();
    EXPECT_EQ(rig.sent(), (Pairs{{86, 52}, {87, 0}}));
    para->secondRow()->toggle()->tap(); // on: 0
    EXPECT_EQ(rig.sent(), (Pairs{{86, 58}, {87, 0}}));
    EXPECT_EQ(rig.at(kGeneralAt + 10), 0);
}

// ---------------------------------------------------------------- display picture

namespace {
// Writes a PNG of one colour and returns its path. The file lasts as long as the temporary
// directory, so dir has to outlive each use of the path.
QString writePicture(const QTemporaryDir &dir, const char *name, QSize size, QColor colour) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = dir.filePath(QString::fromLatin1(name));
    img.save(path, "PNG");
    return path;
}
} // namespace

TEST(Qt40DisplayPage, TilesMarkTheDevicesChoicesAndATapSendsUnderTheOverlay) {
    // The first tile index is the group and the second the choice within it. Group 0 follows
    // offset 0 and group 1 offset 1, so these bytes mark tiles (0, 1) and (1, 0).
    PageRig rig({{kGeneralAt + 0, 1}, {kGeneralAt + 1, 0}});
    auto *display = rig.show<Qt40DisplayPicturePanel>(newQt40DisplayPage(&rig.controller.commands()));
    ASSERT_TRUE(display);
    EXPECT_TRUE(display->tileSelected(0, 1));
    EXPECT_FALSE(display->tileSelected(0, 0));
    EXPECT_TRUE(display->tileSelected(1, 0));
    EXPECT_TRUE(display->uploadButton()->isVisible());
    rig.shot("qt40_display_page");

    QTest::mouseClick(display->tile(1, 1), Qt::LeftButton);
    EXPECT_EQ(rig.sent(), (Pairs{{86, 49}, {87, 1}}));
    // The overlay opens and closes within the 300 ms that sent() lets pass, so both counts are
    // already 1 here.
    EXPECT_EQ(rig.ui.loadings.count("show "), 1);
    EXPECT_EQ(rig.ui.loadings.count("close "), 1);
    EXPECT_TRUE(display->tileSelected(1, 1));
    QTest::mouseClick(display->tile(0, 1), Qt::LeftButton); // already chosen: sent again
    EXPECT_EQ(rig.sent(), (Pairs{{86, 48}, {87, 1}}));

    // The upload is not offered over a BLE MIDI link. The source is a function that the page asks,
    // so a refresh is needed before the button goes.
    rig.controller.setBleMidiLinkSource([] { return true; });
    display->refresh();
    EXPECT_FALSE(display->uploadButton()->isVisible());
}

TEST(Qt40DisplayPage, AnUploadSendsTheWholeFrameInPackagesWithProgress) {
    PageRig rig({});
    QTemporaryDir dir;
    const QString path = writePicture(dir, "wide.png", QSize(1000, 300), QColor(0, 0, 255));
    auto *display = rig.show<Qt40DisplayPicturePanel>(newQt40DisplayPage(&rig.controller.commands()));
    ASSERT_TRUE(display);
    int progressCalls = 0, lastPackage = 0, packageCount = 0;
    QStringList messages;
    QSize cropped;
    DisplayUploadHooks hooks;
    hooks.pickFile = [path] { return std::optional<QString>(path); };
    // Builds the real crop dialog without showing it and takes its starting frame, so the default
    // crop is tested too. The hooks capture local variables by reference, so those must live until
    // the upload task has ended.
    hooks.cropPicture = [&cropped](const QImage &picture) -> std::optional<QImage> {
        DevicePictureCropDialog dialog(picture);
        cropped = dialog.result().size();
        return dialog.result();
    };
    hooks.showMessage = [&messages](const QString &text) { messages << text; };
    hooks.onProgress = [&](int package, int count) {
        ++progressCalls;
        lastPackage = package;
        packageCount = count;
    };
    display->setUploadHooks(hooks);
    auto uploading = display->startUpload();
    // Allows up to 600 seconds of virtual time in steps of 50 ms, since the frame goes out in
    // thousands of packages. The wait is bounded, so a stuck upload fails the test instead of
    // hanging it.
    ASSERT_TRUE(rig.runFor(uploading, 600000, 50));
    EXPECT_TRUE(QCoro::waitFor(uploading));
    EXPECT_EQ(cropped, QSize(534, 300)); // the display's proportion, cut from the middle
    EXPECT_EQ(rig.device.displayPictureWrites, 1);
    ASSERT_EQ(rig.device.displayPicture.size(), 819840);
    // The picture is pure blue, for which RGB565 with the low byte first gives 0x1F as the first
    // byte. Swapped bytes or swapped colours would show up here.
    EXPECT_EQ(quint8(rig.device.displayPicture[0]), 0x1F);
    // Rounds up: 136 goes into 819840 6028 times with 32 bytes left over, so there are 6029
    // packages. The progress count starts at 1, which is why the last package equals the count.
    EXPECT_EQ(packageCount, (819840 + 135) / 136);
    EXPECT_EQ(lastPackage, packageCount);
    EXPECT_GT(progressCalls, 1);
    EXPECT_EQ(display->progressBar()->value(), 100);
    EXPECT_EQ(messages.size(), 1);
    rig.shot("qt40_display_page_uploaded");
}

TEST(Qt40DisplayPage, AnUnreadablePictureFileSaysSoAndSendsNothing) {
    PageRig rig({});
    QTemporaryDir dir;
    const QString junk = dir.filePath("broken.png");
    {
        // The inner scope destroys the file object, which closes it, so the text is on disk before
        // the upload opens the same path.
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a picture");
    }
    for (const QString &path : {junk, dir.filePath("missing.png")}) {
        QStringList messages;
        DisplayUploadHooks hooks;
        hooks.pickFile = [path] { return std::optional<QString>(path); };
        // Passes the picture through unchanged, so a failure here cannot come from the crop step.
        hooks.cropPicture = [](const QImage &p) { return std::optional<QImage>(p); };
        hooks.showMessage = [&messages](const QString &text) { messages << text; };
        auto uploading = uploadDisplayPicture(&rig.controller.commands(), hooks);
        ASSERT_TRUE(rig.runFor(uploading));
        EXPECT_FALSE(QCoro::waitFor(uploading));
        ASSERT_EQ(messages.size(), 1) << path.toStdString();
        EXPECT_TRUE(messages[0].contains("could not be read")) << messages[0].toStdString();
    }
    // The request list has not been cleared since the rig was built, so this covers both bad files
    // at once.
    for (const auto &r : rig.device.requests()) EXPECT_NE(r.command, 97);
    EXPECT_EQ(rig.device.displayPictureWrites, 0);

    // Cancelling the picker or the crop ends quietly.
    const QString good = writePicture(dir, "good.png", QSize(20, 20), Qt::white);
    QStringList messages;
    DisplayUploadHooks cancel;
    cancel.pickFile = [good] { return std::optional<QString>(good); };
    // The picker hands over a readable file, so it is the empty answer from the crop that ends the
    // upload: the result is false, as with a bad file, but no message appears.
    cancel.cropPicture = [](const QImage &) { return std::optional<QImage>(); };
    cancel.showMessage = [&messages](const QString &text) { messages << text; };
    auto cancelled = uploadDisplayPicture(&rig.controller.commands(), cancel);
    ASSERT_TRUE(rig.runFor(cancelled));
    EXPECT_FALSE(QCoro::waitFor(cancelled));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(rig.device.displayPictureWrites, 0);
}

TEST(Qt40DisplayPage, TheCropDialogTurnsMirrorsAndKeepsItsFrameInsideThePicture) {
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // A red column at the left edge marks the side, so a mirrored picture can be told from an
    // unchanged one.
    for (int y = 0; y < 400; ++y) picture.setPixel(0, y, qRgb(255, 0, 0));
    DevicePictureCropDialog dialog(picture);
    EXPECT_EQ(dialog.cropRect().size(), QSize(712, 400));
    dialog.setCropRect(dialog.cropRect().translated(500, 500));
    // The frame is pushed back inside the picture instead of being refused: it is 712 wide in a
    // picture of 800, so the left edge stops at 88, and at full height the top can only be 0.
    EXPECT_EQ(dialog.cropRect().topLeft(), QPoint(88, 0));
    dialog.flip();
    EXPECT_EQ(dialog.picture().pixel(799, 10), qRgb(255, 0, 0));
    // The frame is mirrored with the picture. It touched the right edge, so it now touches the
    // left one: 800 - 88 - 712 = 0.
    EXPECT_EQ(dialog.cropRect().left(), 0);
    dialog.rotate();
    EXPECT_EQ(dialog.picture().size(), QSize(400, 800));
    // After the turn the picture is tall, so the frame is fitted anew in the same wide proportion:
    // the full width of 400 and a height of 225.
    EXPECT_EQ(dialog.cropRect().size(), QSize(400, 225));
    EXPECT_EQ(dialog.result().size(), QSize(400, 225));
}

TEST(Qt40OtherSettingsPage, ATapOnTheVersionsAsksTheDeviceAgainOnlyForAnUnreadableFirmwareText) {
    PageRig rig({});
    auto *other = rig.show<Qt40OtherSettingsPanel>(newQt40OtherSettingsPage(&rig.controller.commands()));
    ASSERT_TRUE(other);
    // Counts from the same growing request list on each call, so the zero after the first tap has
    // to be checked before the second tap is made.
    auto versionRequests = [&rig] {
        int n = 0;
        for (const auto &r : rig.device.requests())
            if (r.kind == Kind::raw && r.command == 0x00) ++n;
        return n;
    };
    control::Qt40StateSeam::setFirmwareVersion(rig.controller, QStringLiteral("1.0.5"));
    QTest::mouseClick(other->versionBlock(), Qt::LeftButton);
    rig.vt.advanceBy(2000);
    EXPECT_EQ(versionRequests(), 0);

    // Two numbers instead of three count as unreadable, so this tap asks the device, and its
    // answer replaces the text in the controller and on the page.
    control::Qt40StateSeam::setFirmwareVersion(rig.controller, QStringLiteral("1.2"));
    QTest::mouseClick(other->versionBlock(), Qt::LeftButton);
    rig.vt.advanceBy(2000);
    EXPECT_GE(versionRequests(), 1);
    EXPECT_EQ(rig.controller.firmwareVersion(), std::optional<QString>(QStringLiteral("1.1.1")));
    QCoreApplication::processEvents();
    EXPECT_EQ(other->versionLines().last(), "v1.1.1");
}
