#pragma once

// The family home page's editor of the selected block: the same controls as the device home page's panel
// set, laid out in rows of nine with the power-amp section after them, the EQ bands four a page, and the
// cabinet block as the editor of one IR side (microphone lattice, microphone or pickup, level and cuts,
// pan, and for user IRs the import and export buttons). Every value goes through the controller.

#include "app/catalog/catalog_records.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace zyvo::control {
class Qt40BlockParams;
class Qt40Commands;
struct Qt40IrSide;
} // namespace zyvo::control
namespace zyvo::controls {
class PercentSlider;
class PressableArea;
class RotaryKnob;
class TextInputBox;
} // namespace zyvo::controls

namespace zyvo::families::qt40 {

class PanelOptionTile;
class PanelSliderRow;
class Qt40MicLattice;

// ---- layout numbers ----

struct HomePanelLayout {
    int perRow = 9;
    int rows = 0;
    double knob = 100;
    double gap = 30;
    int columns = 3;
    double itemWidth = 0;
    double itemHeight = 0;
    bool operator==(const HomePanelLayout &) const = default;
};
// From the panel's width and height (design units), the parameter count and the model's name.
HomePanelLayout homePanelLayout(double width, double height, int paramCount, const QString &modelName);

// ---- power amplifier ----

QStringList powerTubeNames();
QStringList powerTubePictures();

class Qt40PowerAmpSection : public QWidget {
    Q_OBJECT
public:
    Qt40PowerAmpSection(control::Qt40BlockParams &params, int slot, QWidget *parent = nullptr);
    PanelOptionTile *tubeSelector() const { return m_tubes; }
    QList<PanelSliderRow *> sliders() const;

private:
    void rebuildSliders();
    control::Qt40BlockParams &m_params;
    int m_slot;
    int m_tube = -1;
    PanelOptionTile *m_tubes = nullptr;
    QWidget *m_sliderColumn = nullptr;
};

// ---- paged EQ ----

inline constexpr int kEqBandsPerPage = 4;
int eqPageCount(int paramCount);
// The bands on page p.
int eqBandsOnPage(int paramCount, int page);
bool eqRightArrowEnabled(int pages, int current);
bool eqLeftArrowEnabled(int pages, int current);
// Byte 0 shows the top of the range, byte 100 the bottom (15 .. -15 without a range).
double eqBandShownValue(int byte, std::optional<catalog::ZYVORange> range);

class EqPageArrow : public QWidget {
    Q_OBJECT
public:
    EqPageArrow(bool right, QWidget *parent = nullptr);
    bool isOn() const { return m_on; }
    void setOn(bool on);
    QSize sizeHint() const override;
signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_right;
    bool m_on = true;
};

class Qt40PagedEq : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageEaseMs = 300;
    Qt40PagedEq(control::Qt40BlockParams &params, QPointer<control::Qt40Commands> controller, int slot,
                QList<catalog::ModelParam> bands, double height, int startPage = 0, QWidget *parent = nullptr);
    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    QWidget *page(int index) const { return m_pages.value(index); }
    EqPageArrow *leftArrow() const { return m_left; }
    EqPageArrow *rightArrow() const { return m_right; }
    // An arrow's tap: one page on or back, eased there.
    void step(int delta);
    std::function<void(int page)> onPageChanged;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void placePages();
    QWidget *m_viewport = nullptr;
    QList<QWidget *> m_pages;
    EqPageArrow *m_left = nullptr;
    EqPageArrow *m_right = nullptr;
    int m_current = 0;
    double m_offset = 0;
    quint64 m_slide = 0;
};

// ---- IR side ----

// What one IR side of the cabinet block offers, from its model byte, list length and slot name.
struct IrSideOffer {
    int listIndex = -1;  // the model byte cut down to the list's last place, -1 for an empty list
    bool lattice = false;
    bool picker = false;
    bool pickups = false; // the picker offers the pickups (acoustic bodies), else the microphones
    bool transferButtons = false;
    bool operator==(const IrSideOffer &) const = default;
};
IrSideOffer irSideOffer(int modelByte, int listLength, const QString &name);
// The lattice cell of a stored position for a list index.
int irSideLatticeCell(int position, int listIndex);

// The import, export or delete button of a user IR side; taps closer than 300 ms count once.
class Qt40IrTransferButton : public QWidget {
    Q_OBJECT
public:
    enum class Kind { importIr, exportIr, deleteIr };
    Qt40IrTransferButton(Kind kind, std::function<void()> onTap, QWidget *parent = nullptr);
    Kind kind() const { return m_kind; }
    QString label() const;
    controls::PressableArea *area() const { return m_area; }
    // A tap as the mouse makes it.
    void tap();

private:
    Kind m_kind;
    controls::PressableArea *m_area = nullptr;
};
QString irTransferButtonLabel(Qt40IrTransferButton::Kind kind);

class Qt40IrSidePanel : public QWidget {
    Q_OBJECT
public:
    Qt40IrSidePanel(control::Qt40Commands &controller, const control::Qt40StateModel &model, bool secondSide,
                    QWidget *parent = nullptr);
    bool secondSide() const { return m_second; }
    const IrSideOffer &offer() const { return m_offer; }
    QString slotName() const { return m_name; }
    Qt40MicLattice *lattice() const { return m_lattice; }
    PanelOptionTile *picker() const { return m_picker; }
    PanelOptionTile *slotTile() const { return m_slotTile; }
    // The user IR's name, typed to rename the slot (none on a factory cabinet).
    controls::TextInputBox *nameField() const { return m_nameField; }
    QList<Qt40IrTransferButton *> transferButtons() const;
    controls::PercentSlider *slider(int which) const { return m_sliders[which]; } // level, low cut, high cut
    controls::RotaryKnob *panKnob() const { return m_pan; }
    QLabel *valueLabel(int which) const { return m_valueLabels[which]; }
    void refresh();

private:
    QString shapeKey() const;
    void rebuild();
    void buildSideRow(const control::Qt40IrSide &side, bool first);
    QWidget *buildPickerCell(const control::Qt40IrSide &side, bool first);
    QWidget *buildUserIrCell(bool first);
    void buildLevelsAndPan(QVBoxLayout *col, QHBoxLayout *top, bool first);
    void showValues();
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    bool m_second;
    QString m_key;
    IrSideOffer m_offer;
    QString m_name;
    QWidget *m_body = nullptr;
    QWidget *m_sideChooser = nullptr;
    Qt40MicLattice *m_lattice = nullptr;
    PanelOptionTile *m_picker = nullptr;
    PanelOptionTile *m_slotTile = nullptr;
    controls::TextInputBox *m_nameField = nullptr;
    controls::PercentSlider *m_sliders[3] = {};
    QLabel *m_valueLabels[4] = {};
    controls::RotaryKnob *m_pan = nullptr;
};

// ---- the panel set ----

class BlockEditorPanelQt40Home : public BlockEditorPanelQt40 {
    Q_OBJECT
public:
    BlockEditorPanelQt40Home(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    Qt40PagedEq *pagedEq() const;
    Qt40IrSidePanel *irSidePanel() const;
    Qt40PowerAmpSection *powerAmpSection() const;
    HomePanelLayout layoutNumbers() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class BlockEditorPanelQt40;
    HomePanelLayout m_layout;
    int m_eqPage = 0;
    QString m_eqFor;
};

} // namespace zyvo::families::qt40
