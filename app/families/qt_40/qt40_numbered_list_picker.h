#pragma once

#include "app/controls/dialog_layer.h"

#include <QList>
#include <QSize>
#include <QStringList>
#include <QWidget>

namespace zyvo::families::qt40 {

inline const QString kNumberedListPickerTag = QStringLiteral("Qt40NumberedListPicker");

// A row's text: its position counted from one, ". ", then the entry's name.
QString numberedListRowText(int index, const QString &name);

// The panel's size in a window of `window` pixels: half the height wide (a fixed 160 units when the window
// stands upright), the height less a sixth above and a sixth below.
QSize numberedListPanelSize(QSizeF window);

// The named entries of the device state as numbered rows on a rounded panel, the entry in use highlighted.
// A tap marks the row as in use and reports its index; an empty list leaves the panel blank.
class Qt40NumberedListPicker : public QWidget {
    Q_OBJECT
public:
    Qt40NumberedListPicker(QStringList names, int current, QWidget *parent = nullptr);
    int current() const { return m_current; }
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const;
    QString rowText(int index) const;
    bool isHighlighted(int index) const;
    QSize sizeHint() const override;

signals:
    void picked(int index);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void tap(int index);
    void restyle();

    QStringList m_names;
    int m_current;
    QList<QWidget *> m_rows;
};

// Opens the picker in the middle of the window; the future completes with the tapped row's index (an int),
// or none when it was closed by a tap outside.
controls::DialogFuturePtr showNumberedListPicker(const QStringList &names, int current);
// The same picker hung from `tile`: above it, or below it when the tile's top lies in the upper half of the
// window. Same tag and result.
controls::DialogFuturePtr showNumberedListPickerAt(QWidget *tile, const QStringList &names, int current);
// The alignment of that placement: below (0, 1) for a top in the upper half, else above (0, -1).
controls::Alignment numberedListPickerAlignment(double tileTop, double windowHeight);

} // namespace zyvo::families::qt40
