#pragma once

#include "app/controls/tagged_dialog.h"
#include "app/families/rb7k/home/rb7k_face_button.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::control {
class BlockParamBinding;
}

namespace zyvo::families::rb7k {

// The eight microphones in front of a built-in cabinet, index 0 first, and the caption of a picture: its
// file name between the first "_" and ".png" ("assets/image/mic/mic_SM57.png" -> "SM57").
const QStringList &rb7kMicPictures();
QString rb7kMicCaption(const QString &picture);

// The microphone pop-up: a column of the eight pictures with their captions, the selected one on a cyan
// fill; a tap closes it at once with the cell's index.
class MicPicker : public controls::TaggedDialogView {
    Q_OBJECT
public:
    MicPicker(int selected, QSize cell, std::optional<double> captionSize = std::nullopt,
              std::optional<QColor> background = std::nullopt, QWidget *parent = nullptr);
    int selected() const { return m_selected; }
    QWidget *cell(int index) const { return m_cells.value(index); }
    void tapCell(int index);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_selected;
    QColor m_background;
    double m_captionPx = 13;
    QList<QWidget *> m_cells;
};

inline const QString kRb7kMicPickerTag = QStringLiteral("rb7kMicPicker");

// The microphone choice of the IR panel: a square frame showing the selected microphone (the byte held to
// 0..7) with its caption; a sideways drag or the wheel moves to the neighbour, a tap opens the pop-up. Either
// way the new index is written through the binding (stored, sent, notified).
class Rb7kMicCarousel : public QWidget {
    Q_OBJECT
public:
    Rb7kMicCarousel(control::BlockParamBinding *binding, QWidget *parent = nullptr);
    int shown() const;
    void step(int by);
    void openPicker();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    control::BlockParamBinding *m_binding;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// Which marker of the position picture a position selects: 0 EDGE, 1 MIDDLE, 2 CENTER, none otherwise; the
// name of a position; the position a tap leads to (one down, 0 to 2: EDGE -> CENTER -> MIDDLE -> EDGE; from a
// value outside the three, to 2).
std::optional<int> rb7kMicMarker(int position);
QString rb7kMicPositionName(int position);
int rb7kNextMicPosition(int position);
// Where the three markers stand, as fractions of the picture's width and height.
QList<QPointF> rb7kMicMarkerSpots();

// The microphone position selector: the speaker picture with its three markers, the selected one drawn lit
// and its name fading in beside it (160 ms). A tap steps the position and writes it through the binding.
class Rb7kMicPositionSelector : public Rb7kFaceButton {
    Q_OBJECT
public:
    static constexpr int kNameFadeMs = 160;
    explicit Rb7kMicPositionSelector(control::BlockParamBinding *binding, QWidget *parent = nullptr);
    std::optional<int> marker() const;
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void follow();
    void stepFade();
    control::BlockParamBinding *m_binding;
    std::optional<int> m_lastMarker;
    double m_nameOpacity = 1;
    qint64 m_fadeStart = 0;
    engine::TimerHandle m_fade;
};

// The IR panel's file button ("Import IR", "Export IR"): black with a thin mid-grey border and round corners,
// the picture tinted light grey over the bold caption; its face dims to 0.6 pressed and 0.4 hovered.
class Rb7kIrFileButton : public Rb7kFaceButton {
    Q_OBJECT
public:
    Rb7kIrFileButton(const QString &text, const QString &picture, QSize box, std::function<void()> onTap, QWidget *parent = nullptr);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

} // namespace zyvo::families::rb7k
