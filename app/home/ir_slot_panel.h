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

class QLabel;
class QLineEdit;
class QStackedWidget;


namespace zyvo::home {

enum class IrSelectorKind { none, microphone, pickup };
enum class IrKnob { level, lowCut, highCut, pan };

// What one side shows, read from the family controller.
struct IrSideState {
    QString caption;        // "L-IR:", "R-IR:", "IR:"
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
};

struct IrPanelActions {
    std::function<IrSideState()> read;
    // The side's slot list as the list pop-up shows it (slot n at row n).
    std::function<QStringList()> slotNames;
    std::function<void(int slot)> chooseSlot;
    // The family's response view with its own slot list (none: no response button); completes with the
    // chosen slot, or none when closed.
    std::function<controls::DialogFuturePtr()> showResponseList;
    // The side's editable name: the controller's text holder.
    control::TextHolder *nameHolder = nullptr;
    // The field was submitted or left.
    std::function<void()> rename;
    std::function<void()> importIr, exportIr, resetIr;
    std::function<void(int index)> chooseSelector;
    std::function<void(int position)> setPosition;
    std::function<void(IrKnob knob, int value, bool dragEnded)> setKnob;
};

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
    bool isOpen() const { return m_open; }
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
    bool m_open = false;
    bool m_editable = false;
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

private:
    Icon m_icon;
    bool m_hovered = false;
};

// The microphone (picture and name) or pickup (name) box; a tap opens its list.
class MicSelectorBox : public QWidget {
    Q_OBJECT
public:
    explicit MicSelectorBox(QWidget *parent = nullptr);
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

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QPointer<QWidget> m_current;
    QString m_key;
};

class IrSlotPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGreyMs = 160;
    IrSlotPanel(control::FamilyController *notifier, IrPanelActions actions, IrPanelStyle style = {}, QWidget *parent = nullptr);
    const IrSideState &state() const { return m_state; }
    QLabel *caption() const { return m_caption; }
    SlotNameChooser *chooser() const { return m_chooser; }
    CrossFadeSlot *headingEnd() const { return m_end; }
    QList<IrIconButton *> buttons() const;
    MicSelectorBox *selectorBox() const;
    MicPositionGrid *grid() const { return m_grid; }
    QStackedWidget *pages() const { return m_pages; }
    QWidget *pageIndicator() const { return m_indicator; }
    controls::LabelledPreviewKnob *knob(IrKnob which) const;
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
    void setGreyed(bool greyed);
    QWidget *buildButtonGroup();
    QWidget *buildSelector();

    QPointer<control::FamilyController> m_notifier;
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
    double m_opacity = 1.0;
    QPointer<QVariantAnimation> m_greyAnimation;
    engine::TimerHandle m_greyEnd;
    bool m_listOpen = false;
};

} // namespace zyvo::home
