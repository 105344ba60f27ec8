#pragma once

// The family's preset export and import pages in the slot pickers' form: a rounded box with a header (icon
// and title), the grid of user slots three to a row and nine rows in view, and a row of a cancel and an
// action button. The export page chooses the presets that go to files (several at once, or all of them); the
// import page chooses the slot a preset read from a file is written into.

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/preset_export_actions.h"
#include "app/families/qt_40/qt40_slot_pickers.h"
#include "app/presets/preset_pages.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace zyvo::tools {
class SelectAllRow;
}

namespace zyvo::families::qt40 {

inline const QString kQt40ExportPageIcon = QStringLiteral("assets/image/more_icon/more_icon_export_2.png");
inline const QString kQt40ImportPageIcon = QStringLiteral("assets/image/more_icon/more_icon_import_2.png");

// The box the pages share: header, grid, an optional row under the grid, and the two buttons.
class Qt40PresetGridFrame : public QWidget {
    Q_OBJECT
public:
    Qt40PresetGridFrame(const QString &iconPath, const QString &title, Qt40SlotGrid *grid, const QString &actionLabel,
                        QWidget *parent = nullptr);
    Qt40SlotGrid *grid() const { return m_grid; }
    QLabel *titleLabel() const { return m_title; }
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *actionButton() const { return m_action; }
    // A row between the grid and the buttons (the export page's select-all switch).
    void setExtraRow(QWidget *row);

private:
    Qt40SlotGrid *m_grid;
    QLabel *m_title = nullptr;
    QWidget *m_extraHolder = nullptr;
    controls::RoundedTextButton *m_cancel = nullptr;
    controls::RoundedTextButton *m_action = nullptr;
};

struct Qt40ExportGridHooks {
    // Default: the controller's own answer.
    std::function<bool()> isBleMidiLink;
    // Leaves the page (cancel, or after the export); default: the router's pop.
    std::function<void()> closePage;
    // The opener's single-selection flag and its label for the export button.
    bool singleSelection = false;
    std::optional<QString> exportLabel;
};

// The preset export page: every user preset of the device, a tap toggles one (one at a time over Bluetooth
// LE MIDI or when the opener asked for one), the select-all switch, and EXPORT, which writes the chosen
// presets to files (all of them as one bundle) through the export host.
class Qt40ExportGridPage : public QWidget {
    Q_OBJECT
public:
    // The page only reads the model; the export goes through the host.
    Qt40ExportGridPage(const control::Qt40StateModel *model, std::shared_ptr<controls::PresetExportHost> host,
                       Qt40ExportGridHooks hooks = {}, QWidget *parent = nullptr);
    const controls::PresetListState &state() const { return *m_state; }
    Qt40PresetGridFrame *frame() const { return m_frame; }
    Qt40SlotGrid *grid() const { return m_frame->grid(); }
    tools::SelectAllRow *selectAllRow() const { return m_selectAll; } // null when one at a time
    bool busy() const { return *m_busy; }
    int presetCount() const;
    void tapCell(int index);
    void tapSelectAll();
    void pressExport();
    void pressCancel();

public slots:
    void refresh();

private:
    bool oneAtATime() const;
    QPointer<const control::Qt40StateModel> m_model;
    std::shared_ptr<controls::PresetExportHost> m_host;
    Qt40ExportGridHooks m_hooks;
    std::shared_ptr<controls::PresetListState> m_state = std::make_shared<controls::PresetListState>();
    std::shared_ptr<bool> m_busy = std::make_shared<bool>(false);
    Qt40PresetGridFrame *m_frame = nullptr;
    tools::SelectAllRow *m_selectAll = nullptr;
};

struct Qt40ImportGridHooks {
    // Closes the page with its result (the slot); default: the router's pop.
    std::function<void(QVariant)> closeWithResult;
};

// The preset import page: one cell per preset of the device, opened on the device's current preset; a tap
// chooses the target locally (the device stays on its preset), IMPORT answers it.
class Qt40ImportGridPage : public QWidget {
    Q_OBJECT
public:
    // The page only reads the model; the choice goes back through the config.
    Qt40ImportGridPage(const control::Qt40StateModel *model, presets::SlotPickerConfig config, Qt40ImportGridHooks hooks = {},
                       QWidget *parent = nullptr);
    Qt40PresetGridFrame *frame() const { return m_frame; }
    Qt40SlotGrid *grid() const { return m_frame->grid(); }
    std::optional<int> selectedSlot() const { return m_frame->grid()->selected(); }
    bool busy() const { return m_busy; }
    void tapCell(int index);
    void pressImport();
    void pressCancel();

private:
    void close(QVariant result);
    presets::SlotPickerConfig m_config;
    Qt40ImportGridHooks m_hooks;
    Qt40PresetGridFrame *m_frame = nullptr;
    bool m_busy = false;
};

// The slot dialog as the chooser of a single-preset file's target slot: opened on the slot the preset came
// from; none when the user cancelled.
QCoro::Task<std::optional<int>> chooseQt40ImportSlot(QPointer<control::Qt40Commands> controller, int suggested);

} // namespace zyvo::families::qt40
