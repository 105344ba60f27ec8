#pragma once

#include "app/controls/dialog_layer.h"
#include "app/families/vantor_stomp/home/chain_grid.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::vantor_stomp {

class ParamToggle;

// The family's small modal pickers: each closes at the first tap and hands the tapped position (from 0, in
// the full option list) back to its opener; a picker sends nothing to the device.
inline const QString kStompPickerTag = QStringLiteral("stompOptionPicker");
inline const QString kIrSideDialogTag = QStringLiteral("IrSideDialog");

// The list picker members: A and D select by the current position when one is given, the others by the text.
enum class ListPickerKind { A, B, C, D, Keyed };

struct ListPickerConfig {
    ListPickerKind kind = ListPickerKind::A;
    QStringList options;
    QString currentValue;
    std::optional<int> currentPosition;
    double rowWidth = 600;   // design units
    double rowHeight = 120;
    std::optional<double> textSize; // the keyed member's own size
};
// The row a list picker marks as selected, or -1.
int listPickerSelectedRow(const ListPickerConfig &config);
// The label size of a member (30, 42, or the keyed member's given size).
double listPickerTextSize(const ListPickerConfig &config);

struct PictureEntry {
    QString assetPath;
    bool hidden = false;
    // Stands in for a picture the asset set lacks.
    QString caption;
};
// The entries a picture grid shows, as positions in the full list: every entry that is not hidden, and the
// first entry and the current one even when hidden.
QList<int> pictureGridVisible(const QList<PictureEntry> &entries, std::optional<int> currentPosition);
// The text grid's cell side for an available width: (W - 8 x 16) / 9.
double textGridCellSide(double availableWidth);
constexpr int kTextGridColumns = 9;

// A picker's common part: its state (current value and position, both updated by the tap just before it
// closes) and the close with the tapped position.
class StompPicker : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QString currentValue() const { return m_value; }
    std::optional<int> currentPosition() const { return m_position; }
    // The selected item's position, -1 for none.
    int selectedPosition() const { return m_selected; }
    QList<QWidget *> items() const { return m_items; }
    // The item of a position in the full list, or null when it is not shown.
    QWidget *itemAt(int position) const;
    virtual void tap(int position) = 0;

protected:
    void closeWith(int position);
    // Draws the selection frame over the picker's panel: the rectangle (picker coordinates) and its look.
    void addSelectionFrame(std::function<QRectF()> rect, double width, double radius);
    QString m_value;
    std::optional<int> m_position;
    int m_selected = -1;
    QList<QWidget *> m_items; // every shown item, its "position" property its place in the full list
};

class StompListPicker : public StompPicker {
    Q_OBJECT
public:
    explicit StompListPicker(ListPickerConfig config, QWidget *parent = nullptr);
    ListPickerConfig config() const { return m_config; }
    void tap(int position) override;

private:
    ListPickerConfig m_config;
};

class StompTextGridPicker : public StompPicker {
    Q_OBJECT
public:
    StompTextGridPicker(QStringList options, QString currentValue, double width, QWidget *parent = nullptr);
    // The line of each cell (nine to a line).
    int lineOf(int position) const { return position / kTextGridColumns; }
    void tap(int position) override;

private:
    QStringList m_options;
};

struct PictureGridConfig {
    int member = 1; // 1: fixed spacing; 2: the opener's spacing
    QList<PictureEntry> entries;
    std::optional<int> currentPosition;
    double width = 1400;
    double spacing = 100, runSpacing = 50;
};

class StompPictureGridPicker : public StompPicker {
    Q_OBJECT
public:
    explicit StompPictureGridPicker(PictureGridConfig config, QWidget *parent = nullptr);
    void tap(int position) override;

private:
    PictureGridConfig m_config;
};

// Opens a picker over the page (at the bottom centre for the lists, centred for the grids); the future
// completes with the tapped position, or none when dismissed.
controls::DialogFuturePtr showStompListPicker(const ListPickerConfig &config);
controls::DialogFuturePtr showStompTextGridPicker(const QStringList &options, const QString &currentValue, double width);
controls::DialogFuturePtr showStompPictureGridPicker(const PictureGridConfig &config);

// The IR side dialog: "L-IR", "R-IR" (only while the IR mode is not mono) and the Mono / Stereo toggle.
// The side is stored in the controller at once; the mode goes to the device at each toggle.
class IrSideDialog : public QWidget {
    Q_OBJECT
public:
    // `onChanged` rebuilds the dialog's host (the page that opened it) while it is still there.
    IrSideDialog(control::StompCommands *controller, const control::StompStateModel *model, double width, std::function<void()> onChanged = {},
                 QWidget *parent = nullptr);
    controls::RoundedTextButton *rightButton() const { return m_right; }
    ParamToggle *modeToggle() const { return m_toggle; }
    // None while there is no current preset.
    std::optional<bool> mono() const;
    void tapSide(int side);
    void toggleMode();
    void rebuild();

private:
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    std::function<void()> m_onChanged;
    controls::RoundedTextButton *m_left = nullptr;
    controls::RoundedTextButton *m_right = nullptr;
    ParamToggle *m_toggle = nullptr;
    QWidget *m_modeRow = nullptr;
    double m_width;
};

// The IR switch button's action: the IR side dialog attached to the button, 460 wide.
controls::DialogFuturePtr openIrSideDialog(QWidget *anchor, StompPageRefs page);

} // namespace zyvo::families::vantor_stomp
