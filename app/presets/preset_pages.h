#pragma once

#include "app/control/family_fwd.h"
#include "app/codec/ir_records.h"
#include "app/presets/qt40_bundle_record.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QScrollArea;

namespace zyvo::controls {
class RoundedTextButton;
class TitledPage;
}

namespace zyvo::presets {

inline const QColor kSlotPickerAccent(0x6F, 0xF5, 0xF0);
inline const QColor kQt40ToastPickerAccent(0x74, 0xEC, 0xED);

// "U" + bank + A..C for the row index; "P" + two digits of index + 1.
enum class SlotLabelKind { U, P };
QString slotRowLabel(SlotLabelKind kind, int index);

// One slot row of the picker and export pages: label column, thin divider, the slot's name ("--" without
// one) and a round mark, filled with the accent colour when marked.
class SlotListRow : public QWidget {
    Q_OBJECT
public:
    SlotListRow(int index, QString label, QString name, bool marked, QColor accent, QWidget *parent = nullptr);
    int index() const { return m_index; }
    QString label() const { return m_label; }
    QString name() const { return m_name; }
    bool isMarked() const { return m_marked; }
    void setShown(const QString &name, bool marked);
    QSize sizeHint() const override;
    std::function<void(int)> onTap;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_index;
    QString m_label, m_name;
    bool m_marked, m_pressed = false;
    QColor m_accent;
};

// ---------------------------------------------------------------- import slot picker

struct SlotPickerConfig {
    enum class Action { Return, NoOp, ToastOrReturn };
    QString title;
    QString buttonLabel = QStringLiteral("IMPORT");
    int rowCount = 0;
    SlotLabelKind labels = SlotLabelKind::U;
    QColor accent = kSlotPickerAccent;
    Action action = Action::Return;
    std::function<std::optional<QString>(int row)> nameOf; // none: "--"
    std::optional<int> selectedSlot;
    QString chooseSlotToast; // ToastOrReturn with nothing marked
};

struct SlotPickerHooks {
    // Closes the page with its result (the slot index).
    std::function<void(QVariant)> closeWithResult;
    // The back button; default: the page frame's own (the router's pop).
    std::function<void()> onBack;
    double bottomInset = 0;
};

// The full-screen page on which the user marks the slot a preset from a file goes to.
class ImportSlotPickerPage : public QWidget {
    Q_OBJECT
public:
    ImportSlotPickerPage(SlotPickerConfig config, SlotPickerHooks hooks = {}, QWidget *parent = nullptr);
    std::optional<int> selectedSlot() const { return m_config.selectedSlot; }
    int rowCount() const { return int(m_rows.size()); }
    SlotListRow *row(int i) const { return m_rows.value(i); }
    controls::RoundedTextButton *importButton() const { return m_button; }
    controls::TitledPage *frame() const { return m_frame; }
    int bottomPadding() const;
    void tapRow(int index);
    void pressImport();
    void refresh();

private:
    void close(QVariant result);
    SlotPickerConfig m_config;
    SlotPickerHooks m_hooks;
    controls::TitledPage *m_frame = nullptr;
    QList<SlotListRow *> m_rows;
    controls::RoundedTextButton *m_button = nullptr;
};

// The four pages of the families.
SlotPickerConfig stompSlotPickerConfig(control::StompCommands *controller, bool pickOnly);
SlotPickerConfig rb7kSlotPickerConfig(control::Rb7kCommands *controller, bool pickOnly,
                                      std::optional<QString> title = std::nullopt);
SlotPickerConfig qt40ImportSlotPickerConfig(control::Qt40Commands *controller);
SlotPickerConfig qt40ToastSlotPickerConfig(const control::Qt40StateModel *controller);

// ---------------------------------------------------------------- export selection

// PresetExportSelectionState
struct PresetExportSelectionState {
    int presetCount = 0;
    QList<int> allIndices;
    QList<int> selectedIndices;
    bool allSelected = false;
};
void togglePresetExportSelection(PresetExportSelectionState &state, int index, bool singleSelection);
void togglePresetExportSelectAll(PresetExportSelectionState &state);

struct ExportSelectionConfig {
    QString title = QStringLiteral("Export preset");
    QString selectAllText = QStringLiteral("Select All");
    QString exportText = QStringLiteral("EXPORT");
    int presetCount = 0;
    SlotLabelKind labels = SlotLabelKind::U;
    QColor accent = kSlotPickerAccent;
    std::function<std::optional<QString>(int index)> nameOf; // none: not loaded, "--"
    std::function<bool()> singleSelection;
    QString emptySelectionToast;
    std::optional<int> currentIndex; // pre-selected and scrolled to
    // The list opens scrolled to the current preset only when its index is above this (below, the first
    // rows already hold it or are near enough to it that the list starts at the top).
    int scrollAboveIndex = -1;
    // The exports; `done` closes the page.
    std::function<void(std::function<void()> done)> exportAll;
    std::function<QCoro::Task<void>(QList<int> indices, std::function<void()> done)> exportChosen;
};

struct ExportSelectionHooks {
    std::function<void()> closePage;
    double rowHeight = 132;
};

class PresetExportSelectionPage : public QWidget {
    Q_OBJECT
public:
    PresetExportSelectionPage(ExportSelectionConfig config, ExportSelectionHooks hooks = {}, QWidget *parent = nullptr);
    PresetExportSelectionState &state() { return m_state; }
    SlotListRow *row(int i) const { return m_rows.value(i); }
    int rowCount() const { return int(m_rows.size()); }
    SlotListRow *selectAllRow() const { return m_selectAll; }
    controls::RoundedTextButton *exportButton() const { return m_button; }
    QScrollArea *list() const { return m_list; }
    void tapRow(int index);
    void tapSelectAll();
    void pressExport();
    void refresh();

private:
    QCoro::Task<void> exportSelection();
    bool single() const { return m_config.singleSelection && m_config.singleSelection(); }
    ExportSelectionConfig m_config;
    ExportSelectionHooks m_hooks;
    PresetExportSelectionState m_state;
    controls::TitledPage *m_frame = nullptr;
    QScrollArea *m_list = nullptr;
    QList<SlotListRow *> m_rows;
    SlotListRow *m_selectAll = nullptr;
    controls::RoundedTextButton *m_button = nullptr;
};

ExportSelectionConfig rb7kExportSelectionConfig(control::Rb7kCommands *controller);
ExportSelectionConfig stompExportSelectionConfig(control::StompCommands *controller);

} // namespace zyvo::presets
