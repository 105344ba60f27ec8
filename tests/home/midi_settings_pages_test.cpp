// The first family's MIDI settings tab and page: what they read from the controller's MIDI setting bytes, and the
// setting-code / value control-change pairs each control sends.
#include "app/codec/device_records.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/family_app_objects.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/home/midi_settings_pages.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_transport.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/unstarted_controller.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

namespace {

// Drives the MIDI settings views against a controller whose link writes into a recording
// transport. A test plants setting bytes in the controller, acts on a view, then reads the control
// changes that came out: controller 86 carries a setting code and controller 87 its value. Tab and
// page views made for the same controller show each other's changes. Timers run on virtual time,
// so tests must advance it before sent data or dialog changes are checked.
struct MidiRig {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    // Holds the queue's address, so queue is declared above it: members are built in order of
    // declaration and destroyed in reverse.
    links::ProtocolLink link{&queue};
    std::shared_ptr<control::Qt40Controller> controller;
    QSizeF before = controls::ScreenScaler::instance().windowSize();
    MidiRig() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        // The transport and the link point at each other; both directions are set before the
        // controller is made on top of the link.
        transport.link = &link;
        controller = control::newQt40Controller(testkit::unstartedOptions<control::Qt40ControllerOptions>(link));
    }
    ~MidiRig() { controls::ScreenScaler::instance().setWindowSize(before); }
    // Settings whose MIDI bytes 1..4 are channel, switch, switch, range.
    void setMidiBytes(int channel, int first, int second, int range) {
        auto s = std::make_unique<codec::SystemSettingsQt40>();
        // A zeroed record of full size gives the settings their fields first; the four bytes of
        // the block are patched afterwards, and its byte 0 stays 0.
        QByteArray bytes(codec::SystemSettingsQt40::kSize, '\0');
        s->fromBytes(bytes);
        auto *block = s->fieldAs<codec::ByteBlockField>(5);
        block->setByteAt(1, channel);
        block->setByteAt(2, first);
        block->setByteAt(3, second);
        block->setByteAt(4, range);
        // Ownership of the settings passes on here, so s and block must not be used afterwards.
        control::Qt40StateSeam::setSettings(*controller, std::move(s));
    }
    // The control-change pairs written since the last call, as (controller, value).
    QList<QPair<int, int>> sentPairs() {
        // Sending goes through the queue, so time has to move on before the transport's record is
        // read.
        vt.advanceBy(500);
        QList<QPair<int, int>> out;
        // Cuts each packet into three-byte messages and keeps those whose high nibble is 0xB, a
        // control change on any channel. The bytes B0 56 41 become (86, 65). An incomplete tail is
        // ignored, and quint8 keeps bytes from 0x80 up from turning negative.
        for (const QByteArray &p : transport.written)
            for (int i = 0; i + 2 < p.size(); i += 3)
                if ((quint8(p[i]) & 0xF0) == 0xB0) out << qMakePair(int(quint8(p[i + 1])), int(quint8(p[i + 2])));
        // Emptied so that the next call returns just the pairs sent after this one.
        transport.written.clear();
        return out;
    }
};

} // namespace

TEST(MidiSettings, channelLabelsAndThePickerResult) {
    EXPECT_EQ(midiChannelLabels().size(), 17);
    EXPECT_EQ(midiChannelLabels().last(), "OMNI");
    // Stored channels count from 0 and are shown from 1 with two digits: 0 is "01" and 15 is "16".
    // Value 16 lies past the sixteen channels and stands for OMNI.
    EXPECT_EQ(midiChannelBoxText(16), "OMNI");
    EXPECT_EQ(midiChannelBoxText(15), "16");
    EXPECT_EQ(midiChannelBoxText(0), "01");
    EXPECT_EQ(channelValueOfPick(16), 16);
    // A pick index of -1 also maps to OMNI.
    EXPECT_EQ(channelValueOfPick(-1), 16);
    EXPECT_EQ(channelValueOfPick(4), 4);
}

TEST(MidiSettings, beforeTheControllerHasSettingsEverythingReadsZero) {
    MidiRig rig;
    // setMidiBytes was not called, so the view has to cope with a controller without settings;
    // channel 0 then reads "01".
    MidiSettingsView tab(&rig.controller->commands(), rig.controller.get(), MidiSettingsView::Layout::Tab);
    EXPECT_EQ(tab.channelText(), "01");
    EXPECT_FALSE(tab.firstSwitchOn());
    EXPECT_FALSE(tab.secondSwitchOn());
    EXPECT_EQ(tab.selectedRange(), 0);
    EXPECT_TRUE(tab.rangeButton(0)->property("chosen").toBool());
}

TEST(MidiSettings, eachControlSendsTheSettingCodeThenTheValueAndBothLayoutsFollow) {
    MidiRig rig;
    rig.setMidiBytes(16, 1, 0, 2);
    MidiSettingsView tab(&rig.controller->commands(), rig.controller.get(), MidiSettingsView::Layout::Tab);
    // Created without a parent, so the test owns it and deletes it at its end, while the rig's
    // controller still exists.
    QWidget *page = midiSettingsPage(&rig.controller->commands());
    auto *full = page->findChild<MidiSettingsView *>();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(tab.channelText(), "OMNI");
    EXPECT_TRUE(tab.firstSwitchOn());
    EXPECT_EQ(tab.selectedRange(), 2);

    QVariantMap picked;
    picked.insert("result", 4);
    tab.applyPickerResult(picked);
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 65}, {87, 4}}));
    EXPECT_EQ(full->channelText(), "05") << "a value changed in one layout shows in the other";
    tab.applyPickerResult(QVariant()); // closed without a choice
    // The result is the text "4" instead of an integer, so it counts as no choice and sends
    // nothing.
    tab.applyPickerResult(QVariantMap{{"result", "4"}});
    EXPECT_TRUE(rig.sentPairs().isEmpty());

    // Switches are numbered from 1 here: switch 2 is the second one and has setting code 67.
    full->setSwitch(2, true);
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 67}, {87, 1}}));
    EXPECT_TRUE(tab.secondSwitchOn());
    QTest::mouseClick(tab.rangeButton(2), Qt::LeftButton); // already selected: sent again
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 68}, {87, 2}}));
    QTest::mouseClick(tab.rangeButton(0), Qt::LeftButton);
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 68}, {87, 0}}));
    EXPECT_TRUE(full->rangeButton(0)->property("chosen").toBool());
    delete page;
}

TEST(MidiSettings, pickerGeometryOfBothLayouts) {
    MidiRig rig;
    MidiSettingsView tab(&rig.controller->commands(), rig.controller.get(), MidiSettingsView::Layout::Tab);
    // Seventeen labels in nine columns need two rows. The width is 6 * 238 + 72 = 1500, which
    // makes the height 1372 / 9 * 2 + 32, about 336.9.
    const auto t = tab.pickerGeometry(238, 0);
    EXPECT_EQ(t.columns, 9);
    EXPECT_EQ(t.rows, 2);
    EXPECT_DOUBLE_EQ(t.width, 6 * 238 + 32 + 40);
    EXPECT_DOUBLE_EQ(t.height, (t.width - 128) / 9 * 2 + 32);
    MidiSettingsView page(&rig.controller->commands(), rig.controller.get(), MidiSettingsView::Layout::Page);
    // The page takes its width from the second argument: 1200 - 96 = 1104. Seven columns need
    // three rows, so a cell is 1008 / 7 = 144 and the height 3 * 144 + 52 = 484.
    const auto p = page.pickerGeometry(238, 1200);
    EXPECT_EQ(p.columns, 7);
    EXPECT_EQ(p.rows, 3);
    EXPECT_DOUBLE_EQ(p.width, 1200 - 96);
    EXPECT_DOUBLE_EQ(p.height, (p.width - 96) / 7 * 3 + 52);
}

TEST(MidiSettings, onlyPlainChineseShowsTheLocalisedRangeCaption) {
    MidiRig rig;
    const auto before = frame::appLocaleHolder().locale();
    struct Case {
        const char *locale;
        bool localised;
    };
    for (const Case &c : {Case{"zh", true}, Case{"zh_Hant", false}, Case{"zh_CN", false}, Case{"en", false}}) {
        // Set before the view is built, so that the view meets the locale under test from the
        // start.
        frame::appLocaleHolder().setLocaleSilently(frame::AppLocale::parse(c.locale));
        MidiSettingsView tab(&rig.controller->commands(), rig.controller.get(), MidiSettingsView::Layout::Tab);
        // The English caption is expected for the three other locales, so "zh" must match as a
        // whole and not as a prefix of zh_CN or zh_Hant.
        EXPECT_EQ(tab.rangeCaption() == "PROGRAM\nCHANGE", !c.localised) << c.locale;
    }
    frame::appLocaleHolder().setLocaleSilently(before);
}

TEST(MidiSettings, theTabAndThePickerOnScreen) {
    MidiRig rig;
    rig.setMidiBytes(3, 1, 0, 1);
    SettingsTabPage tab = midiSettingsTab(&rig.controller->commands());
    EXPECT_EQ(tab.title, "MIDI Setting:");
    QWidget host;
    host.setStyleSheet("background: #121212;");
    host.resize(1090, 500);
    auto *column = new QVBoxLayout(&host);
    auto *title = new QLabel(tab.title);
    title->setStyleSheet("color: white;");
    column->addWidget(title);
    // The layout makes host the parent of the body. Host is declared after the rig and so goes
    // first, taking the view with it while the controller is still alive.
    column->addWidget(tab.body, 1);
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    host.show();
    QApplication::processEvents();
    auto *view = static_cast<MidiSettingsView *>(tab.body);
    EXPECT_EQ(view->channelText(), "04");
    view->openChannelPicker();
    rig.vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(&host, "home_midi_settings_tab_picker");
    // The tab's picker: nine cells a row, the current channel ringed.
    auto *picker = qobject_cast<controls::OptionGridPicker9 *>(controls::openOptionPicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->objectName(), "OptionGridPicker9");
    // The cell index equals the stored channel: byte 3 is index 3 and shows as "04".
    EXPECT_EQ(picker->currentIndex(), 3);
    QWidget *omni = picker->item(16);
    ASSERT_NE(omni, nullptr);
    QTest::mouseClick(omni, Qt::LeftButton, {}, omni->rect().center());
    rig.vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 65}, {87, 16}}));
    EXPECT_EQ(view->channelText(), "OMNI");
    // Choosing a cell also closes the picker; no separate dismissal is needed.
    EXPECT_EQ(controls::openOptionPicker(), nullptr);
    layer.setHost(nullptr);
}

TEST(MidiSettings, theFullPagePicksTheChannelInSevenCellRows) {
    MidiRig rig;
    rig.setMidiBytes(0, 0, 0, 0);
    QWidget host;
    host.setStyleSheet("background: #121212;");
    host.resize(1090, 855);
    auto *column = new QVBoxLayout(&host);
    QWidget *page = midiSettingsPage(&rig.controller->commands());
    column->addWidget(page);
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    host.show();
    QApplication::processEvents();
    auto *view = page->findChild<MidiSettingsView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->channelText(), "01");
    view->openChannelPicker();
    rig.vt.advanceBy(300);
    QApplication::processEvents();
    auto *picker = qobject_cast<controls::OptionGridPicker7 *>(controls::openOptionPicker());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->currentIndex(), 0);
    // Seventeen labels in rows of seven: the third row holds 15, 16 and OMNI.
    EXPECT_EQ(picker->item(14)->y(), picker->item(16)->y());
    // Item 7 opens the second row and item 14 the third, so the third row must lie lower.
    EXPECT_GT(picker->item(14)->y(), picker->item(7)->y());
    testkit::saveScreenshot(&host, "home_midi_settings_page_picker");
    // Index 11 carries the label "12", and the value sent is the index, 11.
    QWidget *twelve = picker->item(11);
    QTest::mouseClick(twelve, Qt::LeftButton, {}, twelve->rect().center());
    rig.vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_EQ(rig.sentPairs(), (QList<QPair<int, int>>{{86, 65}, {87, 11}}));
    EXPECT_EQ(view->channelText(), "12");
    // Clears what the layer still holds before its host is taken away.
    layer.clearAll();
    layer.setHost(nullptr);
}
