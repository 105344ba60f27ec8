#pragma once

// The read-only chart of the control-change numbers the device answers to: 120 rows, one per controller
// number, with the parameter and its values. On a ZVK-5M the model-select rows of the effect, amplifier and
// modulation blocks open the list of values that select each model.

#include "app/catalog/effect_block_type.h"
#include "app/catalog/stomp_models.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::catalog {
class StompCatalogueState;
}

namespace zyvo::families::vantor_stomp {

struct MidiChartRow {
    QString name;
    QString range;
    // The block whose value list the row's search button opens (ZVK-5M model-select rows only).
    std::optional<catalog::EffectBlockType> valueListButton;
};

// "0" for 0 or 1 models, else "0-" and count - 1.
QString modelRangeText(int count);
// An integer in hexadecimal, upper case, without prefix or leading zeros.
QString hexText(int value);
// "0x" + two hex digits + "=" + decimal: 16 -> "0x10=16", 10 -> "0x0A=10".
QString ccCellText(int cc);

// The model lists the chart sizes its rows with, per block kind.
using ChartModelLists = std::function<QList<catalog::StompEffectModel>(catalog::EffectBlockType)>;
// From the family's catalogue state; the product's tables where the state has no set of that kind.
ChartModelLists chartModelListsOf(const catalog::StompCatalogueState *state);

// The 120 rows, controller number = position.
QList<MidiChartRow> midiChartRows(const ChartModelLists &lists, bool zvk5m);

// The base positions of the value lists and the controller of each block's model select (base + 2).
int modelSelectCc(catalog::EffectBlockType type);
// The values that select each model of a block on a ZVK-5M, in catalogue order.
QList<int> modelValueList(catalog::EffectBlockType type, const ChartModelLists &lists);

class MidiChartPage : public QWidget {
    Q_OBJECT
public:
    explicit MidiChartPage(const catalog::StompCatalogueState *state = nullptr, QWidget *parent = nullptr);
    const QList<MidiChartRow> &rows() const { return m_rows; }
    QWidget *rowWidget(int cc) const { return m_rowWidgets.value(cc); }
    // The search button of a model-select row; none on a ZVK-5A and on other rows.
    QWidget *valueListButton(int cc) const;
    QWidget *list() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ChartModelLists m_lists;
    QList<MidiChartRow> m_rows;
    QList<QWidget *> m_rowWidgets;
    QWidget *m_list = nullptr;
};

// The value list of one block kind as its own dialog (ZVK-5M).
class ModelValueListView : public QWidget {
    Q_OBJECT
public:
    ModelValueListView(catalog::EffectBlockType type, const ChartModelLists &lists, QWidget *parent = nullptr);
    int rowCount() const { return int(m_values.size()); }
    QStringList rowTexts(int row) const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<catalog::StompEffectModel> m_models;
    QList<int> m_values;
    int m_cc = 0;
};

void showModelValueList(catalog::EffectBlockType type, const ChartModelLists &lists);
// Opens the chart as a dialog over the main window.
void showMidiChart(const catalog::StompCatalogueState *state);

} // namespace zyvo::families::vantor_stomp
