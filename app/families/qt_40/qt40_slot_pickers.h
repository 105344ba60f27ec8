#pragma once

// The first family's preset slot pickers: a grid of the 297 user slots (three to a row, nine rows in view)
// under a header, in a dialog with a cancel and an action button. The save dialog picks (or, in its saving
// mode, writes the edited preset into) a slot, the slot dialog only picks one, and the preset-and-scene
// picker picks a slot and then one of its scenes.

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/tagged_dialog.h"

#include <QColor>
#include <QScrollArea>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

class QLabel;
class QVBoxLayout;

#include <functional>
#include <optional>

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::qt40 {

inline const QString kQt40SaveSlotDialogTag = QStringLiteral("Qt40SaveSlotDialog");
inline const QString kQt40SlotDialogTag = QStringLiteral("Qt40SlotDialog");
inline const QString kQt40PresetScenePickerTag = QStringLiteral("Qt40PresetScenePicker");

inline const QColor kQt40SlotSelectedColour(111, 245, 240);
inline const QColor kQt40SlotColour(187, 187, 187);
inline const QColor kQt40SlotActionColour(253, 131, 172);
inline const QColor kQt40SlotCancelColour(0x33, 0x33, 0x33);

// "U" + bank + A..C, a blank and the name; "------" for a slot without a preset or a name.
QString qt40SlotCellText(int index, const std::optional<QString> &name);
// The name the controller's stored preset at the slot carries (its first scene); none without one.
std::optional<QString> qt40SlotPresetName(const control::Qt40StateModel &controller, int index);

// Cell size for the space the grid is given: three columns less the 20-unit margin, nine rows.
QSizeF qt40SlotCellSize(QSizeF available, double margin);

// The grid of slot cells: painted cells in a vertically scrolling view; a tap anywhere on a cell selects it.
// The pickers' heading row, the icon and the title in white bold, added to `column`; answers the title.
QLabel *addSlotPickerHeader(QWidget *content, QVBoxLayout *column, const QString &iconPath, const QString &title);

class Qt40SlotGrid : public QScrollArea {
    Q_OBJECT
public:
    explicit Qt40SlotGrid(int count, std::function<std::optional<QString>(int)> nameOf, QWidget *parent = nullptr);
    int count() const { return m_count; }
    std::optional<int> selected() const { return m_selected; }
    void setSelected(std::optional<int> index);
    // Pages that choose several slots mark them all; a marked cell is drawn as a selected one.
    void setMarked(const QList<int> &indices);
    bool isMarked(int index) const { return m_selected == index || m_marked.contains(index); }
    QString cellText(int index) const;
    // The cell's place in the grid's viewport coordinates (it may lie outside the visible part).
    QRect cellRect(int index) const;
    double cellHeight() const { return m_cellHeight; }
    void scrollToCell(int index);
    void tapCell(int index);

signals:
    void cellTapped(int index);
    void cellHeightChanged(double height);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Qt40SlotGridCanvas;
    void relayout();
    int m_count;
    std::function<std::optional<QString>(int)> m_nameOf;
    std::optional<int> m_selected;
    QSet<int> m_marked;
    double m_cellHeight = 0;
    QSizeF m_cell;
    QWidget *m_canvas = nullptr;
};

enum class Qt40SlotPickerMember { save, slot, presetScene };

struct Qt40SlotPickerConfig {
    Qt40SlotPickerMember member = Qt40SlotPickerMember::save;
    QString tag;
    QString title;
    QString iconPath;
    std::optional<QString> confirmLabel; // the opener's label in place of the member's own
    int count = control::Qt40StateModel::kPresetTotal;
    std::function<std::optional<QString>(int)> nameOf;
    std::optional<int> selected;
    // Preset-and-scene picker: whether a scene of a slot can be chosen (none: every one).
    std::function<bool(int slot, int scene)> sceneAllowed;
    QString chooseSlotToast;
    // Save dialog in its saving mode: what the action button runs with the chosen slot (the dialog stays
    // open until the action closes it).
    std::function<void(class Qt40SlotPickerDialog &dialog, int slot)> save;
};

// The preset-and-scene picker's answer: {"preset": slot, "sence": scene}.
QVariant presetSceneResult(int slot, int scene);
std::optional<std::pair<int, int>> presetSceneFromResult(const QVariant &result);

class Qt40SlotPickerDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit Qt40SlotPickerDialog(Qt40SlotPickerConfig config, QWidget *parent = nullptr);
    const Qt40SlotPickerConfig &config() const { return m_config; }
    Qt40SlotGrid *grid() const { return m_grid; }
    QString titleText() const;
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *actionButton() const { return m_action; }
    // Preset-and-scene picker: the slot whose scenes are offered, and the scene cell (null for others).
    std::optional<int> openSlot() const { return m_openSlot; }
    QAbstractButton *sceneCell(int scene) const;
    void tapCell(int index);
    void tapScene(int scene);
    void pressAction();
    void pressCancel();
    // The saving mode's busy flag: a second press while it is set does nothing.
    bool busy() const { return m_busy; }
    void setBusy(bool busy);

private:
    void showScenes(int slot);
    Qt40SlotPickerConfig m_config;
    Qt40SlotGrid *m_grid = nullptr;
    QWidget *m_sceneRow = nullptr;
    QList<QAbstractButton *> m_scenes;
    controls::RoundedTextButton *m_cancel = nullptr;
    controls::RoundedTextButton *m_action = nullptr;
    std::optional<int> m_openSlot;
    bool m_busy = false;
};

// The members' outlined button: text and border in one colour on the given fill, 20-unit corners.
controls::RoundedTextButton *qt40SlotPickerButton(const QString &label, QColor text, std::optional<QColor> fill, QWidget *parent);

// Shows a picker dialog under its tag (one at a time) and completes with what it closed with.
controls::DialogFuturePtr showQt40SlotPicker(Qt40SlotPickerConfig config);

// The members as the family opens them.
Qt40SlotPickerConfig qt40SaveSlotDialogConfig(control::Qt40Commands &controller);
Qt40SlotPickerConfig qt40SlotDialogConfig(control::Qt40Commands &controller, QString title);
Qt40SlotPickerConfig qt40PresetScenePickerConfig(control::Qt40Commands &controller, int sceneCount);

// Makes "copy to another preset" of the scene copy pop-up choose its target in the preset-and-scene picker
// (the family does so when it opens).
void useQt40PresetScenePicker();

// ---- saving the edited preset into a slot ----

struct Qt40SaveHooks {
    // Asked before a slot that holds a preset is written over: true to go on (none: the overwrite dialog).
    std::function<QCoro::Task<bool>(control::Qt40Commands &, int slot)> confirmOverwrite;
    // The dialog the IR check opens for the saved group's IR slots that hold an IR of their own (none: the
    // check opens nothing).
    std::function<void(int slot, int leftIrSlot, int rightIrSlot)> openIrCover;
    std::function<void(const QString &)> toast;
};

// The overwrite dialog's one row for a save: the edited preset onto the slot's preset (cyan: in use).
controls::OverwriteDialogSettings qt40SaveOverwriteSettings(const control::Qt40StateModel &controller, int slot);

// The saving mode's confirmation: busy guard, the overwrite question for a used slot, the write, the IR
// check 300 ms later (busy until then) when the group names IR slots, the saved toast and the close with
// true after 250 ms. A refused write clears busy, says so and leaves the dialog open.
QCoro::Task<void> runQt40SaveAction(QPointer<Qt40SlotPickerDialog> dialog, QPointer<control::Qt40Commands> controller,
                                    int slot, Qt40SaveHooks hooks);

// The tool menu's "Save As": the save dialog in its saving mode; completes when it has closed.
QCoro::Task<void> saveAsThroughSlotDialog(control::Qt40Commands &controller, Qt40SaveHooks hooks = {});
// The tool menu's "Save": a preset with edits asks the save warning first; the write goes to the current slot.
QCoro::Task<void> saveCurrentWithWarning(control::Qt40Commands &controller, Qt40SaveHooks hooks = {});

} // namespace zyvo::families::qt40
