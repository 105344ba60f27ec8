#pragma once

#include "app/controls/tagged_dialog.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include <QLabel>
class QGridLayout;
class QScrollArea;

namespace zyvo::control {
class FamilyController;
}
namespace zyvo::controls {
class RoundedTextButton;
}

class QVBoxLayout;

namespace zyvo::models {

// What one family's capture slot dialog shows and does. The dialog itself only keeps the selected slot; the
// names come from the family controller and every action goes back to the family.
struct CaptureSlotDialogSpec {
    QString tag = QStringLiteral("CaptureSlotDialog");
    QString title = QStringLiteral("Image");
    int columns = 3;
    // Column-major: slot = column x rows + row (the second family's two columns of ten); else row by row.
    bool columnMajor = false;
    int rows = 10;             // rows a column-major grid holds; the rows shown at a time otherwise
    bool scrollBar = false;
    QSize designSize{1700, 1150};
    int titleHeight = 240;     // design units
    int fontSize = 30, selectedFontSize = 32;
    std::function<int()> slotCount;
    // The slot's name, or none for an empty slot (shown as "--").
    std::function<std::optional<QString>(int slot)> slotName;
    // Notifies when the names may have changed.
    QPointer<const control::FamilyController> controller;
    // The toast when DELETE, IMPORT or the pick button is pressed with no slot chosen ("!" is added).
    QString selectSlotText = QStringLiteral("Please select an IMAGE to import");
    QString cancelLabel = QStringLiteral("CANCEL"), deleteLabel = QStringLiteral("DELETE"),
            importLabel = QStringLiteral("IMPORT");
    std::function<void(int slot)> onDelete;
    std::function<void(int slot)> onImport;
    // A button at the row's start that opens the tone-model site, where models for the slots are found
    // (none without an action, and none in pick mode).
    QString siteLabel = QStringLiteral("TONE3000");
    std::function<void()> onOpenSite;
    // Pick mode: one button, closing the dialog with the chosen slot.
    bool pickMode = false;
    QString pickLabel = QStringLiteral("OK");
    std::function<void(const QString &)> toast; // default: the control library's toast
};

// One slot of the grid: its label on one line, centred, cut with an ellipsis when the cell is too narrow.
class CaptureSlotCell : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    void setLook(bool selected, int fontPx);
    bool isSelected() const { return m_selected; }
    QColor textColour() const;
    // The text as drawn in the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

// "n. name" for a slot with a name, "n. --" for an empty one (n counted from 1).
QString captureSlotLabel(int slot, const std::optional<QString> &name);

// The capture dialogs' colours and their button: a rounded label of 32 in dark grey on `fill`.
inline const QColor kCaptureTeal{0x44, 0xD5, 0xB4};
inline const QColor kCapturePink{0xFD, 0x83, 0xAC};
controls::RoundedTextButton *captureDialogButton(const QString &label, const QString &name, const QColor &fill,
                                                 QWidget *parent);

// The capture dialogs' panel on `dialog` (whose object name its style names): `size` bounded by the window it
// covers, opaque dark grey with rounded corners, and a title band of `bandHeight` in `bandBackground` (a style
// sheet colour) with `title` in white. Returns the panel's column, the band already in it.
QVBoxLayout *buildCaptureDialogPanel(QWidget *dialog, QSize size, const QString &title, const QString &bandBackground,
                                     int bandHeight);

// The capture slot dialog of the three families: a title band, the slot grid and the button row.
class CaptureSlotDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit CaptureSlotDialog(CaptureSlotDialogSpec spec, QWidget *parent = nullptr);

    int selectedSlot() const { return m_selected; }
    void tapSlot(int slot);
    int cellCount() const { return int(m_cells.size()); }
    CaptureSlotCell *cell(int slot) const { return m_cells.value(slot); }
    QString cellText(int slot) const;
    // The grid position of a slot: (row, column).
    QPoint cellPosition(int slot) const;
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *deleteButton() const { return m_delete; }
    controls::RoundedTextButton *importButton() const { return m_import; }
    controls::RoundedTextButton *pickButton() const { return m_pick; }
    controls::RoundedTextButton *siteButton() const { return m_site; }
    QScrollArea *scrollArea() const { return m_scroll; }

public slots:
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool guardSelection();
    void layoutCells();
    CaptureSlotDialogSpec m_spec;
    int m_selected = -1;
    QList<CaptureSlotCell *> m_cells;
    QWidget *m_grid = nullptr;
    QGridLayout *m_gridLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    controls::RoundedTextButton *m_cancel = nullptr, *m_delete = nullptr, *m_import = nullptr, *m_pick = nullptr,
                                 *m_site = nullptr;
};

// Opens the dialog on the control library's layer (faded in, modal, dimmed mask).
controls::DialogFuturePtr showCaptureSlotDialog(CaptureSlotDialogSpec spec);

} // namespace zyvo::models
