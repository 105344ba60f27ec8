#pragma once

// Five small popups that offer one option text out of a list the opener gives, show the current one and
// close with the index of the tapped option (an int; a popup closed any other way gives no int). Two grids
// (nine or seven cells a row), two single-column lists (plain, and with the current row filled) and a grid
// of columns filled top to bottom for long numbered lists.

#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"

#include <QColor>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace zyvo::controls {

inline const QString kOptionPickerTag = QStringLiteral("optionPicker");

namespace option_picker {
inline const QColor kGridOutline{0x98, 0xE8, 0xE8};
inline const QColor kListCurrent{0x6F, 0xF5, 0xF0};
inline const QColor kRowLine{0x22, 0x22, 0x22};
inline const QColor kColumnCurrent{0xFF, 0xD9, 0x06};
inline const QColor kColumnCurrentFill{0x66, 0x66, 0x66};
// What every picker sits on: an opaque dark panel, so nothing of the page shows through the cells.
inline const QColor kPanel{0x2E, 0x2E, 0x2E};
constexpr double kGridGap = 16;

// The cells of a wrapping grid of `perRow` cells a row with 16 units between cells both ways, inside the
// given paddings (design units). The cell side is (width - (perRow - 1) x 16) / perRow of the inner width;
// a short last row starts at the left, or sits in the middle when `centred`.
struct GridGeometry {
    double cellSide = 0;
    QVector<QRectF> cells;
    QSizeF size; // the whole picker, paddings included
};
GridGeometry gridGeometry(int count, double width, int perRow, bool centred, double padSide, double padTop,
                          double padBottom);

// The column grid's layout (design units): 14 rows a column (15 from 91 options on), columns enough for
// every option, the last holding what is left.
struct ColumnGridGeometry {
    int rowsPerColumn = 14;
    int columns = 0;
    double fontSize = 44;
    double rowHeight = 0;
    double gridWidth = 0;
    double gridHeight = 0;
    QVector<int> columnCounts;
    // Option index -> (column, row).
    QPoint placeOf(int index) const { return {index / rowsPerColumn, index % rowsPerColumn}; }
};
ColumnGridGeometry columnGridGeometry(int count, double columnWidth, double availableHeight);
} // namespace option_picker

// What the opener gives every picker.
struct OptionPickerParams {
    QStringList options;
    // The current option: by its index when given (two options may share a text), else by its text.
    QString currentText;
    std::optional<int> currentIndex;
    double width = 600;     // design units: the popup's width (a column's width for the column grid)
    double rowHeight = 100; // design units: the list pickers' rows
    std::optional<double> fontSize; // the plain list's labels (default 30); the others keep their own
    // A tap outside closes the popup without a choice; a modal popup dims the page behind it.
    bool dismissible = true;
    bool modal = false;
    QString tag = kOptionPickerTag;
    // Any object with a changed() signal (a family theme): the grids rebuild when it fires.
    QObject *themeNotifier = nullptr;
};

// The common part: the current option, the tap and the close.
class OptionPicker : public TaggedDialogView {
    Q_OBJECT
public:
    const OptionPickerParams &params() const { return m_params; }
    // The index of the option shown as current, -1 for none.
    int currentIndex() const;
    QString currentText() const { return m_current; }
    int optionCount() const { return int(m_params.options.size()); }
    // The cell or row widget of an option (null outside the list).
    QWidget *item(int index) const { return index >= 0 && index < m_items.size() ? m_items[index] : nullptr; }
    // Option i becomes current, the picker shows it, and the popup closes with i (after the layer's short
    // wait); tapping the current option closes with its index as well.
    void tap(int index);
    int tapCount() const { return m_taps; }

public slots:
    // Shows the current option again (after a tap, or when the theme the picker follows changes).
    void rebuild();

protected:
    explicit OptionPicker(OptionPickerParams params, QWidget *parent);
    virtual void build() = 0;
    void clearItems();
    OptionPickerParams m_params;
    QString m_current;
    std::optional<int> m_currentIndex;
    QList<QWidget *> m_items;
    QWidget *m_body = nullptr;
    int m_taps = 0;
};

// Nine cells a row, rows from the left, the current cell ringed in cyan (radius 32); labels 32.
class OptionGridPicker9 : public OptionPicker {
    Q_OBJECT
public:
    explicit OptionGridPicker9(OptionPickerParams params, QWidget *parent = nullptr);
    const option_picker::GridGeometry &geometry() const { return m_geometry; }
    // The ring around the current cell, in picker coordinates (empty for none).
    QRectF outlineRect() const;

protected:
    OptionGridPicker9(OptionPickerParams params, int perRow, QWidget *parent);
    void build() override;
    void paintEvent(QPaintEvent *) override;
    int m_perRow;
    bool m_centred = false;
    double m_padTop = 20, m_padSide = 20, m_radius = 32, m_font = 32;
    option_picker::GridGeometry m_geometry;
};

// Seven cells a row, rows centred, ring radius 16, labels 48, 30 units above the first row.
class OptionGridPicker7 : public OptionGridPicker9 {
    Q_OBJECT
public:
    explicit OptionGridPicker7(OptionPickerParams params, QWidget *parent = nullptr);
};

// One column of rows (popup width x row height) with a dark line under each, scrolling when taller than
// the room it is given; the current label in cyan.
class OptionListPicker : public OptionPicker {
    Q_OBJECT
public:
    explicit OptionListPicker(OptionPickerParams params, QWidget *parent = nullptr);
    QScrollArea *scrollArea() const { return m_scroll; }
    double labelFontSize() const;
    // The picker is no taller than this (pixels); the rows scroll inside.
    void setMaximumListHeight(int pixels);
    bool marked() const { return m_marked; }

protected:
    OptionListPicker(OptionPickerParams params, bool marked, QWidget *parent);
    void build() override;
    void paintEvent(QPaintEvent *) override;
    bool m_marked = false;
    QScrollArea *m_scroll = nullptr;
};

// The list whose current row is filled with cyan (the others with a faint white), labels 42. It opens one
// row height lower than the plain list, under its anchor.
class OptionListPickerMarked : public OptionListPicker {
    Q_OBJECT
public:
    explicit OptionListPickerMarked(OptionPickerParams params, QWidget *parent = nullptr);
};

// Columns of rows filled top to bottom, then left to right; the current option in yellow on grey, the
// opener's marked option with a yellow line along its top edge.
struct OptionColumnGridParams {
    OptionPickerParams base;       // base.width is one column's width
    double availableHeight = 1200; // design units the rows share
    std::optional<int> markedIndex;
    // (option, index) -> the label shown; default the option itself.
    std::function<QString(const QString &, int)> label;
};
class OptionColumnGrid : public OptionPicker {
    Q_OBJECT
public:
    explicit OptionColumnGrid(OptionColumnGridParams params, QWidget *parent = nullptr);
    const option_picker::ColumnGridGeometry &geometry() const { return m_geometry; }
    QString labelOf(int index) const;
    std::optional<int> markedIndex() const { return m_grid.markedIndex; }

protected:
    void build() override;
    void paintEvent(QPaintEvent *) override;

private:
    OptionColumnGridParams m_grid;
    option_picker::ColumnGridGeometry m_geometry;
};

// Where an opened picker hangs from its anchor.
enum class PickerPlacement { below, above, centred };
// Shows the picker (taking it) attached to the anchor, or centred over the page; the future completes with
// the tapped index, or none when it was closed without a choice.
DialogFuturePtr showOptionPicker(QWidget *anchor, OptionPicker *picker, PickerPlacement placement = PickerPlacement::below,
                                 double attachShift = 0);
// The picker open under a tag, if any (for the openers' tests and the app's keyboard handling).
OptionPicker *openOptionPicker(const QString &tag = {});

} // namespace zyvo::controls
