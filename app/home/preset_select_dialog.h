#pragma once

#include <functional>

// The second family's preset selection dialog: a header, a grid of the 99 presets (three per row, nine rows
// visible) with the current one marked, and the Cancel / OK buttons. Answers the chosen preset number.

#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QLabel;
class QScrollArea;
class QPushButton;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::home {

inline const QString kPresetSelectListDialogTag = QStringLiteral("PresetSelectListDialog");
constexpr int kRb7kPresetCount = 99;

// The grid's jump for the current preset: rows of (n / 3 - 3) when n > 14, else none.
std::optional<int> presetGridScrollRows(int currentPreset);

class PresetSelectDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    PresetSelectDialog(const control::Rb7kStateModel &model, bool closeOnTap = false, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    std::optional<double> cellHeight() const { return m_cellHeight; }
    bool scrolledOnce() const { return m_scrolledOnce; }
    QScrollArea *grid() const { return m_scroll; }
    QLabel *cell(int n) const { return n >= 0 && n < m_cells.size() ? m_cells[n] : nullptr; }
    QLabel *title() const { return m_title; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *okButton() const { return m_ok; }
    // A tap on cell n: selects it; closes with n when the dialog closes on a tap.
    void tapCell(int n);
    // Lays the cells out for the grid's current size (the grid calls it whenever it is resized).
    void layoutGrid();
    // The cells' texts from the controller's stored presets.
    void fillCells();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollStep();
    void paintSelection();
    const control::Rb7kStateModel &m_model;
    QPointer<const control::Rb7kStateModel> m_guard;
    bool m_closeOnTap;
    int m_selected = 0;
    std::optional<double> m_cellHeight;
    bool m_scrolledOnce = false;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridContent = nullptr;
    QList<QLabel *> m_cells;
    QLabel *m_title = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
};

// What the second family's list asks before it opens over a changed preset: the unsaved-changes question
// (true for yes) and the save of the current preset in place (true when the device took it).
struct Rb7kUnsavedPresetSteps {
    std::function<QCoro::Task<bool>()> askToSave;
    std::function<QCoro::Task<bool>()> saveCurrent;
};

// Shows the dialog under its tag (not a second time while it is open); an integer answer selects that
// preset on the device. Over a changed preset it first asks whether to save it: yes saves it (a failed
// save keeps the list closed) and opens the list 200 ms later; no opens the list and sends nothing.
QCoro::Task<void> openRb7kPresetSelectDialog(control::Rb7kCommands &controller, Rb7kUnsavedPresetSteps unsaved = {});

} // namespace zyvo::home
