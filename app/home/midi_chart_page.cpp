/*
 * Builds the dialog that shows a fixed table of MIDI messages. The table is a static list of rows.
 * The page constructor passes the header texts and then each row's four cell texts through one
 * shared row builder, so header and data use the same column ratios. The header stands above a
 * scroll area and stays in place while the rows move under it. No value comes from a device and
 * nothing is refreshed after construction. Row positions tie the parts together: list index,
 * widget index and shown ID (index plus one) must stay in step.
 */
#include "app/home/midi_chart_page.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::home {

// Built on the first call and kept until the program ends, so the returned reference and
// references to its rows stay valid. The order here is the order on screen, and inserting a row
// shifts the shown ID of the rows after it. The value texts are only displayed, never parsed. For
// presets they count three letters per number: 01A to 42C is 42 x 3 = 126 presets, so "0 - 125",
// and 85A to 99C is 15 x 3 = 45, so "0 - 44".
const QList<MidiChartRow> &midiChartRows() {
    static const QList<MidiChartRow> rows = {
        {0, QStringLiteral("Preset 01A ~42C"), QStringLiteral("PC:Program Change"), QStringLiteral("0 - 125")},
        {1, QStringLiteral("Preset 43A ~84C"), QStringLiteral("PC:Program Change"), QStringLiteral("0 - 125")},
        {2, QStringLiteral("Preset 85A ~99C"), QStringLiteral("PC:Program Change"), QStringLiteral("0 - 44")},
        {3, QStringLiteral("Scene1, Scene2, Scene3"), std::nullopt, QStringLiteral("0 - 2")},
        {6, QStringLiteral("INPUT TRIM Inst.1~6"), std::nullopt, QStringLiteral("0 - 5")},
        {6, QStringLiteral("LCD brightness 0~10"), std::nullopt, QStringLiteral("20 - 30")},
        {6, QStringLiteral("Footswitch brightness 0~4"), std::nullopt, QStringLiteral("31 - 35")},
        {6, QStringLiteral("BlueTooth ON/OFF"), std::nullopt, QStringLiteral("36")},
        {6, QStringLiteral("Tuner ON/OFF"), std::nullopt, QStringLiteral("37")},
        {6, QStringLiteral("PHONES MUTE"), std::nullopt, QStringLiteral("40")},
        {6, QStringLiteral("OUTPUT MUTE"), std::nullopt, QStringLiteral("41")},
        {6, QStringLiteral("XLR MUTE"), std::nullopt, QStringLiteral("42")},
        {7, QStringLiteral("PHONES VOLUME"), std::nullopt, QStringLiteral("0 - 100")},
        {8, QStringLiteral("OUTPUT VOLUME"), std::nullopt, QStringLiteral("0 - 100")},
        {9, QStringLiteral("XLR VOLUME"), std::nullopt, QStringLiteral("0-100")},
        {11, QStringLiteral("Loop Volume"), std::nullopt, QStringLiteral("0-100")},
        {14, QStringLiteral("COMP1 ON"), std::nullopt, QStringLiteral("2")},
        {14, QStringLiteral("COMP1 OFF"), std::nullopt, QStringLiteral("3")},
        {14, QStringLiteral("COMP2 ON"), std::nullopt, QStringLiteral("4")},
        {14, QStringLiteral("COMP2 OFF"), std::nullopt, QStringLiteral("5")},
        {14, QStringLiteral("GATE1 ON"), std::nullopt, QStringLiteral("6")},
        {14, QStringLiteral("GATE1 OFF"), std::nullopt, QStringLiteral("7")},
        {14, QStringLiteral("GATE2 ON"), std::nullopt, QStringLiteral("8")},
        {14, QStringLiteral("GATE2 OFF"), std::nullopt, QStringLiteral("9")},
        {14, QStringLiteral("GATE3 ON"), std::nullopt, QStringLiteral("10")},
        {14, QStringLiteral("GATE3 OFF"), std::nullopt, QStringLiteral("11")},
        {14, QStringLiteral("GATE4 ON"), std::nullopt, QStringLiteral("12")},
        {14, QStringLiteral("GATE4 OFF"), std::nullopt, QStringLiteral("13")},
        {14, QStringLiteral("EFX1 ON"), std::nullopt, QStringLiteral("14")},
        {14, QStringLiteral("EFX1 OFF"), std::nullopt, QStringLiteral("15")},
        {14, QStringLiteral("EFX2 ON"), std::nullopt, QStringLiteral("16")},
        {14, QStringLiteral("EFX2 OFF"), std::nullopt, QStringLiteral("17")},
        {14, QStringLiteral("EFX3 ON"), std::nullopt, QStringLiteral("18")},
        {14, QStringLiteral("EFX3 OFF"), std::nullopt, QStringLiteral("19")},
        {14, QStringLiteral("EFX4 ON"), std::nullopt, QStringLiteral("20")},
        {14, QStringLiteral("EFX4 OFF"), std::nullopt, QStringLiteral("21")},
        {14, QStringLiteral("AMP1 ON"), std::nullopt, QStringLiteral("22")},
        {14, QStringLiteral("AMP1 OFF"), std::nullopt, QStringLiteral("23")},
        {14, QStringLiteral("AMP2 ON"), std::nullopt, QStringLiteral("24")},
        {14, QStringLiteral("AMP2 OFF"), std::nullopt, QStringLiteral("25")},
        {14, QStringLiteral("IR1 ON"), std::nullopt, QStringLiteral("26")},
        {14, QStringLiteral("IR1 OFF"), std::nullopt, QStringLiteral("27")},
        {14, QStringLiteral("IR2 ON"), std::nullopt, QStringLiteral("28")},
        {14, QStringLiteral("IR2 OFF"), std::nullopt, QStringLiteral("29")},
        {14, QStringLiteral("EQ1 ON"), std::nullopt, QStringLiteral("30")},
        {14, QStringLiteral("EQ1 OFF"), std::nullopt, QStringLiteral("31")},
        {14, QStringLiteral("EQ2 ON"), std::nullopt, QStringLiteral("32")},
        {14, QStringLiteral("EQ2 OFF"), std::nullopt, QStringLiteral("33")},
        {14, QStringLiteral("EQ3 ON"), std::nullopt, QStringLiteral("34")},
        {14, QStringLiteral("EQ3 OFF"), std::nullopt, QStringLiteral("35")},
        {14, QStringLiteral("EQ4 ON"), std::nullopt, QStringLiteral("36")},
        {14, QStringLiteral("EQ4 OFF"), std::nullopt, QStringLiteral("37")},
        {14, QStringLiteral("S/R1 ON"), std::nullopt, QStringLiteral("38")},
        {14, QStringLiteral("S/R1 OFF"), std::nullopt, QStringLiteral("39")},
        {14, QStringLiteral("S/R2 ON"), std::nullopt, QStringLiteral("40")},
        {14, QStringLiteral("S/R2 OFF"), std::nullopt, QStringLiteral("41")},
        {14, QStringLiteral("MOD1 ON"), std::nullopt, QStringLiteral("42")},
        {14, QStringLiteral("MOD1 OFF"), std::nullopt, QStringLiteral("43")},
        {14, QStringLiteral("MOD2 ON"), std::nullopt, QStringLiteral("44")},
        {14, QStringLiteral("MOD2 OFF"), std::nullopt, QStringLiteral("45")},
        {14, QStringLiteral("DLY1 ON"), std::nullopt, QStringLiteral("46")},
        {14, QStringLiteral("DLY1 OFF"), std::nullopt, QStringLiteral("47")},
        {14, QStringLiteral("DLY2 ON"), std::nullopt, QStringLiteral("48")},
        {14, QStringLiteral("DLY2 OFF"), std::nullopt, QStringLiteral("49")},
        {14, QStringLiteral("DLY3 ON"), std::nullopt, QStringLiteral("50")},
        {14, QStringLiteral("DLY3 OFF"), std::nullopt, QStringLiteral("51")},
        {14, QStringLiteral("RVB1 ON"), std::nullopt, QStringLiteral("52")},
        {14, QStringLiteral("RVB1 OFF"), std::nullopt, QStringLiteral("53")},
        {14, QStringLiteral("RVB2 ON"), std::nullopt, QStringLiteral("54")},
        {14, QStringLiteral("RVB2 OFF"), std::nullopt, QStringLiteral("55")},
        {14, QStringLiteral("PL1 ON"), std::nullopt, QStringLiteral("56")},
        {14, QStringLiteral("PL1 OFF"), std::nullopt, QStringLiteral("57")},
        {14, QStringLiteral("PL2 ON"), std::nullopt, QStringLiteral("58")},
        {14, QStringLiteral("PL2 OFF"), std::nullopt, QStringLiteral("59")},
        {14, QStringLiteral("DIV-A"), std::nullopt, QStringLiteral("60")},
        {14, QStringLiteral("DIV-B"), std::nullopt, QStringLiteral("61")},
        {14, QStringLiteral("DIV-BOTH"), std::nullopt, QStringLiteral("62")},
        {15, QStringLiteral("DIV A Level"), std::nullopt, QStringLiteral("0 - 100")},
        {16, QStringLiteral("DIV B Level"), std::nullopt, QStringLiteral("0 - 100")},
        {17, QStringLiteral("MIX A Level"), std::nullopt, QStringLiteral("0 - 100")},
        {18, QStringLiteral("MIX A Pan"), std::nullopt, QStringLiteral("0 - 100")},
        {19, QStringLiteral("MIX B Level"), std::nullopt, QStringLiteral("0 - 100")},
        {20, QStringLiteral("MIX B Pan"), std::nullopt, QStringLiteral("0 - 100")},
    };
    return rows;
}

// For a control-change row the number appears twice, in hex and in decimal: 11 gives "0x0b=11" and
// 20 gives "0x14=20". The width of 2 with a '0' fill is what keeps the leading zero.
QString midiChartMessageCell(const MidiChartRow &row) {
    // Presence decides, not content: a message that is set but empty would still be shown instead
    // of the number. The row's number stays hidden on this path.
    if (row.message) return *row.message;
    return QStringLiteral("0x") + QStringLiteral("%1").arg(row.number, 2, 16, QLatin1Char('0')) + QStringLiteral("=") +
           QString::number(row.number);
}

namespace {

// Uses the application's current texts when they exist and otherwise the English table of the
// QT40L10n module, so the page can also be built before the application texts are set up.
QString chartText(const QString &key) {
    if (const auto texts = frame::appTextsOrNull()) return texts->text(key);
    return frame::L10nModule::named(QStringLiteral("QT40L10n"))->english().text(key);
}

// Makes one table line without a parent; the layout it is added to gives it one. The texts may
// hold at most four entries, because each index also picks an entry of kColumnRatio.
QWidget *rowWidget(const QStringList &texts, bool header, bool bottomRule) {
    auto *row = new QWidget;
    // The name must be set before the style sheet is put together, since the sheet selects the row
    // by it. The "#name" selector keeps the background and bottom rule on the row itself and off
    // the labels inside.
    row->setObjectName(header ? QStringLiteral("midiChartHeader") : QStringLiteral("midiChartRow"));
    // Makes the widget paint the background and border that its style sheet describes.
    row->setAttribute(Qt::WA_StyledBackground);
    const QString back = header ? QStringLiteral("rgba(255,255,255,20)") : QStringLiteral("transparent");
    const QString rule = bottomRule ? QStringLiteral("border-bottom: 1px solid #444444;") : QString();
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; %3 }").arg(row->objectName(), back, rule));
    // Keeps the choice as a property so that hasBottomRule can read it back without searching the
    // style sheet text.
    row->setProperty("bottomRule", bottomRule);
    // Heights are scaled design units with a floor of 16 pixels, so a row does not collapse on a
    // very small screen.
    row->setFixedHeight(qMax(16, controls::wi(header ? 100 : 80)));
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(0);
    for (int i = 0; i < texts.size(); ++i) {
        auto *cell = new QLabel(texts[i]);
        // Shows the text literally; the default format would let Qt treat a text that looks like
        // markup as rich text.
        cell->setTextFormat(Qt::PlainText);
        cell->setAlignment(Qt::AlignCenter);
        QFont f = cell->font();
        f.setBold(true);
        f.setPixelSize(qMax(9, controls::sp(header ? 30 : 26)));
        cell->setFont(f);
        const QString colour = header ? QStringLiteral("white") : QStringLiteral("#C8C8C8");
        // Only cells with a neighbour to the right draw a separator, so four cells get three lines
        // and the last one ends at the row's edge.
        const QString separator = i + 1 < texts.size() ? QStringLiteral("border-right: 1px solid #444444;") : QString();
        cell->setStyleSheet(QStringLiteral("color: %1; background: transparent; %2").arg(colour, separator));
        // The ratios act as stretch factors. They add up to 1045, so the first column gets 160 /
        // 1045, about 15 % of the width, as long as no label needs more than its share.
        cells->addWidget(cell, MidiChartPage::kColumnRatio[i]);
    }
    return row;
}

// The index is 0-based and must lie inside the list, because at() does not handle a bad one. The
// first cell is the ID, one higher than the index: index 0 is shown as "1".
QStringList dataCells(int index) {
    const MidiChartRow &r = midiChartRows().at(index);
    return {QString::number(index + 1), r.function, midiChartMessageCell(r), r.values};
}

} // namespace

MidiChartPage::MidiChartPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("midiChartPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#midiChartPage { background: #1C1C1C; border-radius: 8px; }"));
    // The panel has a fixed size, so a chart taller than that is reached by scrolling and not by
    // growing the dialog.
    setFixedSize(qMax(200, controls::wi(1400)), qMax(200, controls::wi(1440)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Row -1 asks cellTexts for the header texts, so the widget and the public accessor cannot
    // differ.
    m_header = rowWidget(cellTexts(-1), true, false);
    column->addWidget(m_header);

    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("midiChartRows"));
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    // Without spacing the bottom rules and column separators of neighbouring rows meet and form an
    // unbroken grid.
    rows->setSpacing(0);
    const int count = int(midiChartRows().size());
    for (int i = 0; i < count; ++i) {
        // The last row gets no bottom rule: with i at count - 1 the comparison is false.
        QWidget *row = rowWidget(dataCells(i), false, i + 1 < count);
        // Appended in chart order, so an index into m_rows is also an index into midiChartRows.
        // The list only points at the widgets; their parent owns them.
        m_rows << row;
        rows->addWidget(row);
    }
    m_list = new QScrollArea;
    m_list->setObjectName(QStringLiteral("midiChartList"));
    // The scroll area takes ownership of the body. Qt wants the body's layout in place before this
    // call, which is why the rows are added first.
    m_list->setWidget(body);
    // Lets the body follow the width of the visible area. The columns then share exactly that
    // width, which matters because the horizontal scroll bar is switched off.
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the area and its body are made transparent so that the page's own dark background shows
    // behind the rows.
    m_list->setStyleSheet(QStringLiteral("QScrollArea, #midiChartRows { background: transparent; }"));
    // The stretch gives the list the whole height left under the fixed-height header.
    column->addWidget(m_list, 1);
    // The header's columns line up with the rows beside the always-shown scroll bar.
    m_header->layout()->setContentsMargins(0, 0, m_list->verticalScrollBar()->sizeHint().width(), 0);
}

// Any negative row means the header. Other values go to dataCells unchecked, so the caller must
// keep them below the number of chart rows.
QStringList MidiChartPage::cellTexts(int row) const {
    // The order must match dataCells, as both fill the same columns. "ID" and "MIDI PC/CC" are the
    // same in every language; the other two are looked up.
    if (row < 0) return {QStringLiteral("ID"), chartText(QStringLiteral("Function")), QStringLiteral("MIDI PC/CC"),
                         chartText(QStringLiteral("Value"))};
    return dataCells(row);
}

// The range test comes first, so the header's -1 and any index past the end answer false instead
// of reaching into the list.
bool MidiChartPage::hasBottomRule(int row) const {
    return row >= 0 && row < m_rows.size() && m_rows[row]->property("bottomRule").toBool();
}

void showMidiChartDialog() {
    controls::DialogOptions options;
    options.tag = QStringLiteral("MidiChartDialog");
    options.keepSingle = true;
    // The page has no close control of its own, so the tap beside it is what dismisses the dialog.
    options.closeOnMaskTap = true;
    // Black at alpha 117 of 255, about 46 %, dims what lies behind the dialog and leaves it
    // visible.
    options.maskColour = QColor(0, 0, 0, 117);
    controls::DialogLayer::instance().showCustom(new MidiChartPage, options);
}

} // namespace zyvo::home
