#pragma once

#include "app/families/vantor_stomp/home/chain_grid.h"

#include <QPointer>
#include <QStringList>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QSlider;

namespace zyvo::families::vantor_stomp {

// The four value sliders' tables (101 entries, index = slider position), built once.
const std::array<double, 101> &highCutHzTable(); // 5000 x 2^(i/50)
const std::array<double, 101> &lowCutHzTable();  // 20 x 50^(i/100)

// Value labels of a slider position 0..100.
QString irLevelDbLabel(double v);   // v x 24 / 100 - 12, one decimal, "+" above 0
QString lowCutLabel(double v);      // the table entry rounded, no decimals
QString highCutLabel(double v);     // the table entry cut at the decimal point
QString micPositionLabel(double v); // PAN: L100 .. C .. R100

// The eight microphone pictures for a cabinet (the ZVK-5M's second set for its cabinets 27 to 46).
QStringList micPicturesForCab(int cab);
// A microphone's caption: its file name after the first "_", without ".png".
QString micCaption(const QString &picture);
// The back picture of the single-row (bass) cabinets 49..59; "ir_back.png" for any other.
QString cabBackPicture(int cab);

// The microphone lattice: 5 columns and 4 rows (cone edge, cone, cap edge, cap), one row for cabinets 49..59.
bool cabIsSingleRow(int cab);
// The lattice cell (row x 5 + column) of a position word (column x 4 + row); the row is dropped for 50..60.
int latticeCellOfWord(int word, int cab);
// The position word of a tapped cell.
int latticeWordOfCell(int cell);
// What a side shows: the lattice for a built-in cabinet other than 47 and 48; the microphone choice for a
// built-in cabinet 27..46 that has a name.
bool latticeShown(bool builtIn, int cab);
bool micChoiceShown(bool builtIn, const QString &modelName, int cab);

class MicPositionLattice : public QWidget {
    Q_OBJECT
public:
    MicPositionLattice(int currentCell, int cab, std::function<void(int word)> onPosition, QWidget *parent = nullptr);
    int columns() const { return 5; }
    int rows() const { return cabIsSingleRow(m_cab) ? 1 : 4; }
    int selectedCell() const;
    QRectF cellRect(int cell) const;
    void tapCell(int cell);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    QRectF gridRect() const;
    int m_cell;
    int m_cab;
    std::function<void(int)> m_onPosition;
};

// The "Export IR" button: the export icon over the bold text, 60 % white; a press exports the side's IR.
class ExportIrButton : public QWidget {
    Q_OBJECT
public:
    ExportIrButton(std::function<void()> onPress, QWidget *parent = nullptr);
    double opacity() const { return m_opacity; }
    void press();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    QSize sizeHint() const override;

private:
    std::function<void()> m_onPress;
    double m_opacity = 1.0;
};

// One side of the cabinet block: the lattice (when shown), the microphone pictures (when shown), LEVEL,
// LOW CUT, HIGH CUT and PAN, the side's edited mark and "Export IR".
class IrCabPanel : public QWidget {
    Q_OBJECT
public:
    IrCabPanel(int side, control::StompCommands *controller, const control::StompStateModel *model, QWidget *parent = nullptr);
    MicPositionLattice *lattice() const { return m_lattice; }
    QSlider *slider(int sideByte) const;
    QLabel *valueLabel(int sideByte) const;
    ExportIrButton *exportButton() const { return m_export; }
    // A user IR's reset (none for a factory cabinet).
    QPushButton *resetButton() const { return m_reset; }
    QString modelName() const { return m_modelName; }

private:
    int m_side;
    control::StompCommands *m_controller;
    const control::StompStateModel *m_model;
    MicPositionLattice *m_lattice = nullptr;
    QWidget *m_mics = nullptr;
    ExportIrButton *m_export = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_edited = nullptr;
    QString m_modelName;
    QMap<int, QSlider *> m_sliders;
    QMap<int, QLabel *> m_values;
};

// While LEVEL, LOW CUT or HIGH CUT is dragged the side's response is shown large over the page
// ("ChartsPreviewDialog"), following the slider; a release closes it.
constexpr int kResponsePreviewHeight = 760; // design units
void attachResponsePreview(QSlider &slider, QPointer<control::StompCommands> controller, int side);

// The cabinet's name for a cabinet number: the built-in list below 60, else the user IR list; "" when none.
QString stompCabName(const control::StompStateModel &controller, int cab);

} // namespace zyvo::families::vantor_stomp
