#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace zyvo::home {

// One row of the first family's MIDI control chart: the control-change number (or, on a program-change row, the
// program-change range 0..2), the function text, the message text of program-change rows and the value text.
struct MidiChartRow {
    int number = 0;
    QString function;
    std::optional<QString> message;
    QString values;
};

// The 83 rows, in the device's order.
const QList<MidiChartRow> &midiChartRows();
// The MIDI PC/CC cell: the message when there is one, else "0x" + two lower-case hex digits + "=" + the number.
QString midiChartMessageCell(const MidiChartRow &row);

// The chart dialog's panel (1400 x 1440 units): a header row (ID, function, MIDI PC/CC, value) and the 83 rows
// beneath it in a list whose scroll bar is always shown. It sends nothing.
class MidiChartPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnRatio[4] = {160, 340, 300, 245};
    explicit MidiChartPage(QWidget *parent = nullptr);

    QScrollArea *list() const { return m_list; }
    // The cell texts of a data row (0-based) or of the header (-1), left to right.
    QStringList cellTexts(int row) const;
    // Whether a data row carries its bottom rule.
    bool hasBottomRule(int row) const;

private:
    QScrollArea *m_list = nullptr;
    QList<QWidget *> m_rows;
    QWidget *m_header = nullptr;
};

// Shows the chart as a dialog through the dialog layer (the first family's "more" menu entry); closed by a tap on
// the mask.
void showMidiChartDialog();

} // namespace zyvo::home
