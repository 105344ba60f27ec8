#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

namespace zyvo::controls {

// Gaussian-like blur of an image (three box passes) with the given sigma in pixels.
QImage blurImage(const QImage &source, double sigma);

// A rounded, dark, half-transparent box that blurs what lies behind it (pop-up content, picker lists).
class FrostedPanel : public QWidget {
    Q_OBJECT
public:
    FrostedPanel(QWidget *child, std::optional<double> radius = std::nullopt, std::optional<int> width = std::nullopt,
                 QWidget *parent = nullptr);
    double radius() const { return m_radius; }
    int blurSigma() const;
    QSize sizeHint() const override;
    QColor fill() const { return m_fill; }
    void setFill(QColor c) { m_fill = c; update(); }
    // Forgets the blurred backdrop (it is also refreshed after a move, a resize or half a second).
    void invalidateBackdrop() { m_backdrop = QImage(); }
    int backdropRenders() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *m_child;
    double m_radius;
    std::optional<int> m_width;
    QColor m_fill = QColor(0x44, 0x44, 0x44, 153);
    bool m_painting = false;
    QImage m_backdrop;
    QRect m_backdropGeometry;
    qint64 m_backdropAt = 0;
    int m_renders = 0;
};

} // namespace zyvo::controls
