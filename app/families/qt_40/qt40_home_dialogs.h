#pragma once

#include "app/controls/fitting_text.h"

// The dialogs and pop-ups of the family home page: preset and IR select pop-ups, the model and IR pick
// lists, scene copy, the chain layout picker, the edit/delete pair, the action menu and the IR side
// selector. Each closes through the dialog
// layer with its answer; the page (or the controller's flow) applies it.

#include "app/controls/dialog_layer.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QScrollArea;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class SectionHeaderPins;
class ToggleSwitch;
}

namespace zyvo::families::qt40 {

inline const QString kPresetSelectPopupTag = QStringLiteral("Qt40PresetSelectPopup");
inline const QString kIrSelectPopupTag = QStringLiteral("Qt40IrSelectPopup");
inline const QString kModelPickListTag = QStringLiteral("Qt40ModelPickList");
inline const QString kIrPickListTag = QStringLiteral("Qt40IrPickList");
inline const QString kSceneCopyDialogTag = QStringLiteral("Qt40SceneCopyDialog");
inline const QString kChainLayoutPickerTag = QStringLiteral("Qt40ChainLayoutPicker");
inline const QString kIrSideSelectorTag = QStringLiteral("IrSideSelector");

// One tappable row of a pick list: its text (an optional fixed-width label column, a thin divider, then the
// name), drawn highlighted when it is the current one.
class PickRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString label; // the fixed-width column; none: the text alone
        QString text;
        bool highlighted = false;
        QColor text_colour = QColor(0xBB, 0xBB, 0xBB);
        QColor highlight_text = QColor(0xFF, 0xD9, 0x06);
        QColor highlight_fill = QColor(0x55, 0x55, 0x55);
        int height = 70;      // design units
        int labelWidth = 300; // design units
        int fontSize = 40;    // design units
    };
    PickRow(Look look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    QString shownText() const;
    QSize sizeHint() const override;
signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    Look m_look;
    bool m_pressed = false;
};

// A rounded panel holding sections of rows (a heading bar, then its rows) in a scrolling column.
class Qt40SelectPanel : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        QString text;
        int value = 0; // what a tap answers, and what the selection compares with
    };
    struct Section {
        QString heading; // none: no heading bar
        QList<Row> rows;
        QString placeholder; // shown three rows high in place of an empty section's rows
    };
    Qt40SelectPanel(QList<Section> sections, std::optional<int> selected, double radius, QWidget *parent = nullptr);
    QList<PickRow *> rows() const { return m_rows; }
    PickRow *rowFor(int value) const;
    QStringList headings() const;
    QScrollArea *scrollArea() const { return m_scroll; }
    // The section whose heading is pinned at the top now, or -1.
    int pinnedSection() const;
    // Brings the row of a value into sight, a third of the way down.
    void scrollToValue(int value);
signals:
    void chosen(int value);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<PickRow *> m_rows;
    QList<int> m_values;
    QStringList m_headings;
    QScrollArea *m_scroll = nullptr;
    controls::SectionHeaderPins *m_pins = nullptr;
    double m_radius;
};

// ---- preset and IR select pop-ups ----

// "F" or "U", the bank from 1, then A..C: the label of row d of its section.
QString presetSelectLabel(bool factory, int d);
// The sections: "Facotry Preset" (list entries 27 and on) then "User Preset" (entries 0..26); each row
// answers the preset number it stands for.
QList<Qt40SelectPanel::Section> presetSelectSections(const control::Qt40StateModel &controller);
// The factory IR slots, then "User IR" with the user slots from 61 ("Waiting..." while none is known).
QList<Qt40SelectPanel::Section> irSelectSections(const control::Qt40StateModel &controller);
// Shown in the middle of the window, a third of its width wide; the future completes with the preset number.
controls::DialogFuturePtr showQt40PresetSelectPopup(const control::Qt40StateModel &controller,
                                                    const QString &tag = kPresetSelectPopupTag);
// The same for the IR slots; completes with the slot number.
controls::DialogFuturePtr showQt40IrSelectPopup(const control::Qt40StateModel &controller, std::optional<int> selectedSlot,
                                                const QString &tag = kIrSelectPopupTag);

// ---- model and IR pick lists ----

// "n. name" rows of the models in a drop-down under the anchor; completes with the tapped row.
controls::DialogFuturePtr showQt40ModelPickList(QWidget *anchor, const QStringList &names, int current);
// The factory IRs ("n. name") beside the user IRs ("U61. name" ...), selection by slot number; completes with
// the tapped slot. `right` picks the right side's user list (the device keeps one user list for both).
controls::DialogFuturePtr showQt40IrPickList(QWidget *anchor, const control::Qt40StateModel &controller, bool right,
                                             int selectedSlot);
// The two columns' texts.
QStringList irPickFactoryRows(const control::Qt40StateModel &controller);
QStringList irPickUserRows(const control::Qt40StateModel &controller);

// ---- scene copy ----

// "Scene n" for each other scene (the third as an empty gap when it is switched off) and the last button;
// completes with the scene index or 10.
class Qt40SceneCopyDialog : public QWidget {
    Q_OBJECT
public:
    Qt40SceneCopyDialog(int currentScene, bool thirdSceneEnabled, QWidget *parent = nullptr);
    QList<QWidget *> buttons() const { return m_buttons; }
    QStringList buttonTexts() const;
signals:
    void chosen(int value);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QWidget *> m_buttons;
};
controls::DialogFuturePtr showQt40SceneCopyDialog(QWidget *context, int currentScene, bool thirdSceneEnabled);

// ---- chain layout picker, edit/delete pair, action menu ----

// The picture of each row in order (2.png, 4.png, 3.png), the layout mode each answers (0, 2, 1) and
// whether it is in colour for the current layout count (3, 1, 2).
struct ChainLayoutChoice {
    QString picture;
    int answer;
    bool current;
};
QList<ChainLayoutChoice> chainLayoutChoices(int layoutCount);
controls::DialogFuturePtr showQt40ChainLayoutPicker(QWidget *context, int layoutCount);

// The edit and delete icons beside a tile; answers 1 (edit: change the model) or 0 (delete: clear the place).
controls::DialogFuturePtr showQt40EditDeletePair(QWidget *context);

// Five bold rows; rows 1 to 3 follow the page's flags, 4 and 5 are always enabled. A disabled row is drawn
// at 40 % and ignores taps. A tap reports the row.
class Qt40ActionMenu : public QWidget {
    Q_OBJECT
public:
    Qt40ActionMenu(QStringList texts, std::array<bool, 3> flags, QWidget *parent = nullptr);
    QList<QWidget *> rows() const { return m_rows; }
    bool rowEnabled(int i) const;
signals:
    void chosen(int row);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QWidget *> m_rows;
};

// ---- IR side selector ----

// Writes the cabinet's mono (0) or stereo (1) byte: the block is selected on the device again, the byte is
// stored and sent with the model control change, and the edit flags are refreshed. False without a cabinet.
bool setCabMonoStereo(control::Qt40Commands &controller, int value);

// "L-IR" and "R-IR" (disabled in mono) over the Mono/Stereo switch. A side tap stores the side and closes
// with it; the switch does not close the pop-up.
class Qt40CabSidePopup : public QWidget {
    Q_OBJECT
public:
    Qt40CabSidePopup(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    void refresh();
    QWidget *sideButton(int side) const { return m_sides[side]; }
    controls::ToggleSwitch *modeSwitch() const { return m_switch; }
    void tapSide(int side);
    void toggleMode();
signals:
    void chosen(int side);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    QWidget *m_sides[2] = {nullptr, nullptr};
    QWidget *m_switchRow = nullptr;
    controls::ToggleSwitch *m_switch = nullptr;
};
controls::DialogFuturePtr showIrSideSelector(QWidget *anchor, control::Qt40Commands &controller);

// Hands the controller's flows the designed dialogs (preset list, scene copy, chain layout, block
// operation); done once when the library loads.
// One picture of a picture picker (cabinet and microphone pictures): the picture, and below it its name (the
// part of the file name after the first "_", ".png" removed) in a box as wide as the sample "DYN421"; the
// current entry's label in the family's accent colour. A tap reports the entry's index.
class Qt40PictureGridItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPictureSide = 160;
    Qt40PictureGridItem(const QString &picture, int index, bool current, QWidget *parent = nullptr);
    QString label() const;
    bool isCurrent() const { return m_current; }
    QColor labelColour() const;
    QSize sizeHint() const override;

signals:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_picture;
    int m_index;
    bool m_current;
};

// The placeholder panel: a large circled build symbol (240 units) over the localised "In progress" text and
// " ...", one line that scrolls when it is wider than the panel.
class Qt40PlaceholderPanel : public QWidget {
    Q_OBJECT
public:
    explicit Qt40PlaceholderPanel(QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QWidget *symbol() const { return m_symbol; }
    controls::MarqueeText *line() const { return m_line; }

private:
    QString m_text;
    QWidget *m_symbol = nullptr;
    controls::MarqueeText *m_line = nullptr;
};

void registerQt40HomeDialogs();

} // namespace zyvo::families::qt40
