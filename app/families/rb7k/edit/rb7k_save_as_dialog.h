#pragma once

#include "app/controls/tagged_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zyvo::control {
class Rb7kCommands;
class Rb7kStateModel;
}

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::rb7k {

inline const QString kRb7kSaveAsDialogTag = QStringLiteral("rb7kPresetSaveAsDialog");

// Picks which of the device's 99 presets the current edit overwrites. Closes with the chosen preset index;
// CANCEL closes it without a result. After its first layout it marks the current preset and scrolls to it.
class PresetSaveAsDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    static constexpr int kCellCount = 99;

    explicit PresetSaveAsDialog(const control::Rb7kStateModel &controller, QWidget *parent = nullptr);

    std::optional<int> selectedPreset() const { return m_selected; }
    std::optional<int> rowHeight() const { return m_rowHeight; }
    bool scrolledToCurrent() const { return m_scrolledToCurrent; }
    QString cellText(int index) const;
    QPushButton *cell(int index) const { return m_cells.value(index); }
    QScrollArea *grid() const { return m_scroll; }
    QLabel *titleLabel() const { return m_title; }
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *saveAsButton() const { return m_saveAs; }

    // "Save As": the overwrite hint while nothing is chosen, otherwise closes with the choice.
    void confirm();
    void selectPreset(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    void layOutCells();
    void preselectCurrentPreset();

    QPointer<const control::Rb7kStateModel> m_controller;
    std::optional<int> m_selected;
    std::optional<int> m_rowHeight;
    bool m_scrolledToCurrent = false;
    bool m_closing = false;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QList<QPushButton *> m_cells;
    controls::RoundedTextButton *m_cancel = nullptr;
    controls::RoundedTextButton *m_saveAs = nullptr;
};

// The cell text: "P01 name", or "P01 ------" while the controller holds no preset or name for the slot.
QString rb7kSaveAsCellText(const control::Rb7kStateModel *controller, int index);

// Shows the dialog with a fade and completes with the chosen preset index, or none when it was cancelled.
QCoro::Task<std::optional<int>> pickRb7kSaveAsSlot(QPointer<control::Rb7kCommands> controller);

} // namespace zyvo::families::rb7k
