#pragma once

// One side of the home page's IR area: the heading row (caption, slot name chooser, import / export /
// reset buttons or the microphone selector), the microphone position grid and the cut and level knobs.
// The panel keeps no device data: a family fills IrPanelActions over its controller, and the panel reads
// the side's state again on every notification of the controller.

#include "app/control/family_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/labelled_preview_knob.h"
#include "engine/timers.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QLineEdit;
class QStackedWidget;

namespace zyvo::controls {
class BasicKnob;
class ChoiceListView;
class RotaryKnob;
class ToggleBuilder;
}


namespace zyvo::home {

enum class IrSelectorKind { none, microphone, pickup };
enum class IrKnob { level, lowCut, highCut, pan, volume };
// How a family lays out the panel below its heading: the first family's two pages (grid, then knobs) with
// the selector at the heading's end; the third family's response area over a selector-and-knobs row; the
// second family's single row of selector, position picker and knobs.
enum class IrPanelForm { paged, responseArea, singleRow };

// What one side shows, read from the family controller.
struct IrSideState {
    QString caption;        // "L-IR:", "R-IR:", "IR:"
    bool left = true;       // the left side (or the single one)
    int slot = 0;
    QString name;           // the slot's display name, "" when unknown
    bool userSlot = false;  // the name is editable and the buttons are shown
    bool greyed = false;    // 30 % and no input (a mono preset's right side, a missing block)
    IrSelectorKind selector = IrSelectorKind::none;
    QStringList selectorEntries; // microphone picture paths or pickup names
    int selectorIndex = 0;       // already lowered to the list
    bool grid = false;           // the microphone position grid is shown
    bool oneRowGrid = false;
    int position = 0;            // the microphone position byte
    QString cabinetPicture;
    int level = 50, lowCut = 0, highCut = 100, pan = 50;
    // Third family: the response plot stands in the upper area instead of the grid; over a BLE-MIDI link a
    // user slot has no upper area at all. The plot's samples, and the preset's stereo flag for PAN's reset.
    bool responsePlot = false;
    bool upperAreaHidden = false;
    std::vector<double> samples;
    bool stereo = false;
    // Second family: the position picker beside the microphone, and the volume knob.
    int volume = 50;
    bool operator==(const IrSideState &) const = default;
};

// The family's sizes (design units) and colours of the panel.
struct IrPanelStyle {
    QColor accent{59, 155, 193};
    QColor background{24, 24, 24};
    int topGap = 20;
    int headingHeight = 172;
    int leadGap = 68;
    int captionGap = 32;
    int chooserWidth = 848;
    int namePartWidth = 340;
    int buttonLead = 48;
    int buttonGap = 60;
    int trailingGap = 120;
    int lowerAreaHeight = 445;
    IrPanelForm form = IrPanelForm::paged;
};

// A family's sizes by its form: the first family's (paged), the third's (response area), the second's
// (single row).
IrPanelStyle irPanelStyleOf(IrPanelForm form);

struct IrPanelActions {
    std::function<IrSideState()> read;
    // The side's slot list as the list pop-up shows it (slot n at row n).
    std::function<QStringList()> slotNames;
    // The list's one row while the slot names are still being read (empty: "Loading...").
    QString slotNamesLoadingText;
    std::function<void(int slot)> chooseSlot;
    // A family whose slot list is a dialog of its own rather than the pop-up under the name: shows it for
    // the current slot and completes with the chosen slot (none: closed).
    std::function<controls::DialogFuturePtr(int currentSlot)> showSlotDialog;
    // The family's response view with its own slot list (none: no response button); completes with the
    // chosen slot, or none when closed.
    std::function<controls::DialogFuturePtr()> showResponseList;
    // The side's editable name: the controller's text holder.
    control::TextHolder *nameHolder = nullptr;
    // Or a name the field only shows (the rename gets the typed text through renameTo).
    const control::TextHolder *shownName = nullptr;
    // The field was submitted or left.
    std::function<void()> rename;
    // Without a text holder: the field's text goes to this instead.
    std::function<void(const QString &text)> renameTo;
    std::function<void()> importIr, exportIr, resetIr;
    std::function<void(int index)> chooseSelector;
    std::function<void(int position)> setPosition;
    std::function<void(IrKnob knob, int value, bool dragEnded)> setKnob;
};

// A slot's number as the slot lists show it: slot 0 is "001".
QString irSlotNumberText(int slot);
// The microphone name of a picture path: between the first "_" and ".png" ("mic_B52.png" gives "B52").
QString micNameOfPicture(const QString &path);
// The knobs' texts.
QString irLevelText(double v);   // -12.0 .. +12.0 (dB)
QString irLowCutText(double v);  // 20 x 50^(i/100) Hz, integer part
QString irHighCutText(double v); // 5000 x 4^(i/100) Hz, integer part
QString irPanText(double v);     // L100 .. C .. R100
// The name field keeps characters 32..126, at most 14.
QString filterIrNameText(const QString &text);
// Grid cells count row by row from the top left; the position byte is column x 4 + row.
int micGridCellOfPosition(int position, bool oneRow);
int micGridPositionOfCell(int cell, bool oneRow);
// The cells of a grid box (inside its margin), 5 per row with the gap both ways.
QList<QRectF> micGridCellRects(const QRectF &inner, int rows, double gap);

// The slot name and its list arrow.
class SlotNameChooser : public QWidget {
    Q_OBJECT
public:
    SlotNameChooser(const IrPanelStyle &style, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    QWidget *arrow() const { return m_arrow; }
    void setEditable(bool on);
    bool isOpen() const;
    void setOpen(bool on);
    // Takes the holder's text unless the field is being typed in.
    void showText(const QString &text);

signals:
    void arrowTapped();
    void submitted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void fitText();
    int m_fullTextSize = 12;
    QLineEdit *m_field = nullptr;
    QWidget *m_arrow = nullptr;
    bool m_editable = false;
    controls::ToggleBuilder *m_open = nullptr; // the list's open mark
};

// A tap target with a painted white icon, dimmed to 40 % while the pointer is on it.
class IrIconButton : public QWidget {
    Q_OBJECT
public:
    enum class Icon { import, exportIr, reset, response };
    IrIconButton(Icon icon, QWidget *parent = nullptr);
    Icon icon() const { return m_icon; }
    bool hovered() const { return m_hovered; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    bool event(QEvent *) override;

private:
    Icon m_icon;
    bool m_hovered = false;
};

// Our own drawing of an IR button's icon in a square.
void paintIrIconGlyph(QPainter &p, const QRectF &square, IrIconButton::Icon icon, const QColor &colour);

// The microphone (picture and name) or pickup (name) box; a tap opens its list.
class MicSelector : public QWidget {
    Q_OBJECT
public:
    explicit MicSelector(QWidget *parent = nullptr);
    // The 200 x 140 box of the third and second families: the picture over the name.
    void setStacked(bool on);
    void setState(IrSelectorKind kind, const QStringList &entries, int index);
    QString shownName() const;
    IrSelectorKind kind() const { return m_kind; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    IrSelectorKind m_kind = IrSelectorKind::none;
    QStringList m_entries;
    int m_index = 0;
    bool m_stacked = false;
};

// The cabinet picture beside the grid of microphone positions.
class MicPositionGrid : public QWidget {
    Q_OBJECT
public:
    explicit MicPositionGrid(QWidget *parent = nullptr);
    void setState(int position, bool oneRow, const QString &picture);
    int selectedCell() const { return micGridCellOfPosition(m_position, m_oneRow); }
    int rows() const { return m_oneRow ? 1 : 4; }
    // The cells in this widget's coordinates.
    QList<QRectF> cellRects() const;

signals:
    void positionChosen(int position);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QRectF pictureRect() const;
    QRectF gridBox() const;
    int m_position = 0;
    bool m_oneRow = false;
    QString m_picture;
};

// A picture of a child that has just gone, fading out.
class FadingSnapshot : public QWidget {
    Q_OBJECT
public:
    FadingSnapshot(QPixmap picture, int durationMs, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_picture;
    double m_opacity = 1.0;
};

// Shows one child and cross-fades to the next over 250 ms.
class CrossFadeSlot : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 250;
    explicit CrossFadeSlot(QWidget *parent = nullptr);
    // Makes the child the shown one (none: empty); the slot owns it from now on.
    void show(QWidget *child, const QString &key);
    QWidget *current() const { return m_current; }
    QString currentKey() const { return m_key; }
    // The shown child fills the slot instead of standing at its right end at its own size.
    void setFillsArea(bool on) { m_fill = on; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place(QWidget *child);
    QPointer<QWidget> m_current;
    QString m_key;
    bool m_fill = false;
};

class IrResponseArea;
class IrControlsRow;

class IrSlotPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGreyMs = 160;
    IrSlotPanel(const control::FamilyController *notifier, IrPanelActions actions, IrPanelStyle style = {}, QWidget *parent = nullptr);
    const IrSideState &state() const { return m_state; }
    QLabel *caption() const { return m_caption; }
    SlotNameChooser *chooser() const { return m_chooser; }
    CrossFadeSlot *headingEnd() const { return m_end; }
    QList<IrIconButton *> buttons() const;
    MicSelector *selectorBox() const;
    MicPositionGrid *grid() const { return m_grid; }
    QStackedWidget *pages() const { return m_pages; }
    QWidget *pageIndicator() const { return m_indicator; }
    controls::LabelledPreviewKnob *knob(IrKnob which) const;
    // Third family: the upper area and the empty space that stands for it over BLE-MIDI; third and second
    // family: the selector and knobs row.
    IrResponseArea *responseArea() const { return m_upper; }
    IrControlsRow *controlsRow() const { return m_controls; }
    double shownOpacity() const { return m_opacity; }
    // Opens the side's slot list (the arrow's action).
    void openSlotList();
    // Opens the family's response view (the response button's action).
    void openResponseList();
    IrIconButton *responseButton() const { return m_response; }
    void openSelectorList();
    void showPage(int page);
    // Re-reads the side's state.
    void refresh();

private:
    void buildLowerArea(QWidget *host);
    void buildRowArea(QWidget *host);
    void setGreyed(bool greyed);
    QWidget *buildButtonGroup();
    QWidget *buildSelector();

    QPointer<const control::FamilyController> m_notifier;
    IrPanelActions m_actions;
    IrPanelStyle m_style;
    IrSideState m_state;
    bool m_built = false;
    QLabel *m_caption = nullptr;
    SlotNameChooser *m_chooser = nullptr;
    IrIconButton *m_response = nullptr;
    CrossFadeSlot *m_end = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_gridPage = nullptr;
    MicPositionGrid *m_grid = nullptr;
    QWidget *m_knobPage = nullptr;
    QWidget *m_indicator = nullptr;
    QWidget *m_indicatorGap = nullptr;
    controls::LabelledPreviewKnob *m_knobs[4] = {};
    controls::LabelledPreviewKnobConfig m_knobConfigs[4];
    IrResponseArea *m_upper = nullptr;
    QWidget *m_upperSpace = nullptr;
    IrControlsRow *m_controls = nullptr;
    double m_opacity = 1.0;
    QPointer<QVariantAnimation> m_greyAnimation;
    engine::TimerHandle m_greyEnd;
    bool m_listOpen = false;
    // The open slot list, filled in when the names arrive while it is open.
    QPointer<controls::ChoiceListView> m_slotList;
};

} // namespace zyvo::home
