// The first family's MIDI control chart: its 83 rows in the device's order, the PC/CC cell form, the rules.
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/home/midi_chart_page.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QScrollArea>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

// Compares the chart's cell texts and rules with fixed expectations, then opens the same page
// through the dialog layer and checks its size. Rows are addressed from 0 while the printed ID
// starts at 1, so row 82 shows "83", and row -1 addresses the header. The dialog test needs a host
// set on the shared layer before it opens the chart, and afterwards dismisses the chart, clears
// the host and restores the window size.
TEST(MidiChart, theRowsTheirCellsAndTheirRules) {
    const auto &rows = midiChartRows();
    ASSERT_EQ(rows.size(), 83);
    MidiChartPage page;
    EXPECT_EQ(page.cellTexts(-1), (QStringList{"ID", "Function", "MIDI PC/CC", "Value"}));
    struct Case {
        int row;
        QStringList cells;
    };
    // The third cell gives the controller in hex and decimal, as in 0x14=20. Controller 0x0e
    // appears for both COMP1 ON and DIV-BOTH; their values 2 and 62 tell them apart.
    for (const Case &c : {Case{0, {"1", "Preset 01A ~42C", "PC:Program Change", "0 - 125"}},
                          Case{2, {"3", "Preset 85A ~99C", "PC:Program Change", "0 - 44"}},
                          Case{3, {"4", "Scene1, Scene2, Scene3", "0x03=3", "0 - 2"}},
                          Case{14, {"15", "XLR VOLUME", "0x09=9", "0-100"}},
                          Case{15, {"16", "Loop Volume", "0x0b=11", "0-100"}},
                          Case{16, {"17", "COMP1 ON", "0x0e=14", "2"}},
                          Case{76, {"77", "DIV-BOTH", "0x0e=14", "62"}},
                          Case{78, {"79", "DIV B Level", "0x10=16", "0 - 100"}},
                          Case{82, {"83", "MIX B Pan", "0x14=20", "0 - 100"}}}) {
        EXPECT_EQ(page.cellTexts(c.row), c.cells) << c.row;
    }
    for (int i = 0; i < 82; ++i) EXPECT_TRUE(page.hasBottomRule(i)) << i;
    EXPECT_FALSE(page.hasBottomRule(82)) << "the last row has no bottom rule";
    EXPECT_EQ(page.list()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST(MidiChart, opensAsADialogOfItsFixedSize) {
    auto &scaler = controls::ScreenScaler::instance();
    const QSizeF before = scaler.windowSize();
    scaler.setDesignSize(controls::ScreenScaler::desktopDesignSize());
    scaler.setWindowSize(QSizeF(1090, 855));
    QWidget host;
    host.resize(1090, 855);
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&host);
    host.show();
    showMidiChartDialog();
    QApplication::processEvents();
    const auto open = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1);
    // The cast yields null if the open content is another widget, which the assertion catches
    // before the size is read.
    auto *chart = qobject_cast<MidiChartPage *>(open.front());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->size(), QSize(700, 720));
    testkit::saveScreenshot(chart, "home_midi_chart");
    // Dismissed by its tag while the host is still set, so no chart stays open for later tests.
    layer.dismiss("MidiChartDialog", true, controls::CloseKind::All);
    layer.setHost(nullptr);
    scaler.setWindowSize(before);
}
