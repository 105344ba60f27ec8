#pragma once

#include "app/controls/tagged_dialog.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::families::rb7k {

inline const QString kRb7kIrSlotPickerTag = QStringLiteral("rb7kIrSlotPicker");

// One row of the IR slot grid: the slot number it answers, its text, and whether it opens the user section.
struct Rb7kIrSlotRow {
    int slot = 0;
    QString text;
    bool firstUser = false;
};
// Device rows first ("k + 1. name", k the entry's own slot, 0 without one), then the user rows from slot 50
// ("U51. name"); a missing entry reads "--------".
QList<Rb7kIrSlotRow> rb7kIrSlotRows(const control::Rb7kStateModel &controller);
// "L-IR: " and the current slot's name (a device row below 50, else user slot slot − 50), or "--------".
QString rb7kIrSlotHeader(const control::Rb7kStateModel &controller, int slot);
// The grid: 19 rows to a column, (row count ÷ 20 + 1) columns, each a sixth of the width.
int rb7kIrSlotGridColumns(int rowCount);

// The IR slot dialog of the home page's IR row: the header strip, then the slots in columns of 19 (the
// current one yellow on grey, the first user row under a yellow line). A tap makes the row current and
// closes the dialog with its slot number, which the opener's before-close check writes into the ir block.
class IrSlotPicker : public controls::TaggedDialogView {
    Q_OBJECT
public:
    IrSlotPicker(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, int currentSlot, QWidget *parent = nullptr);
    int currentSlot() const { return m_current; }
    QString headerText() const;
    QWidget *rowFor(int slot) const;
    QStringList rowTexts() const;
    void tapRow(int slot);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    control::Rb7kCommands &m_controller;
    const control::Rb7kStateModel &m_model;
    int m_current;
    QWidget *m_grid = nullptr;
    QLabel *m_header = nullptr;
    QList<QWidget *> m_rows;
};

// Opens the dialog over the current slot; a chosen slot goes into the ir block (stored, sent) and the IR
// name follows.
controls::DialogFuturePtr openRb7kIrSlotPicker(control::Rb7kCommands &controller);

} // namespace zyvo::families::rb7k
