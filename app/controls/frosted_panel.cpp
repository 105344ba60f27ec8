/*
 * Draws a tinted rounded box over a blurred picture of the widgets behind it in the same window.
 * paintEvent renders those widgets into an image, sends it through blurImage and keeps the result
 * with its place and time, so later paints can reuse it. The tint goes on top, and the child,
 * which fills the panel through a layout without margins, is cut to the corner radius by a mask in
 * resizeEvent.
 */
#include "app/controls/frosted_panel.h"

#include "app/controls/screen_scaler.h"
#include "engine/timers.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

namespace {
// Averages 2r+1 neighbours per row with running sums: each step drops one pixel and adds one, so
// the cost per pixel doesn't grow with r. src and dst must be separate 32-bit images of one size,
// because source pixels are still read after their output is written.
void boxBlurH(const QImage &src, QImage &dst, int r) {
    const int w = src.width(), h = src.height();
    for (int y = 0; y < h; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(dst.scanLine(y));
        long sa = 0, sr = 0, sg = 0, sb = 0;
        auto add = [&](QRgb c, int s) {
            sa += s * qAlpha(c);
            sr += s * qRed(c);
            sg += s * qGreen(c);
            sb += s * qBlue(c);
        };
        // Fills the window for x = 0, repeating the border pixel outside the row so that the
        // divisor stays n. With r = 2 it holds pixels 0,0,0,1,2; the step to x = 1 drops a 0 and
        // adds pixel 3.
        for (int i = -r; i <= r; ++i) add(in[std::clamp(i, 0, w - 1)], 1);
        const int n = 2 * r + 1;
        for (int x = 0; x < w; ++x) {
            out[x] = qRgba(int(sr / n), int(sg / n), int(sb / n), int(sa / n));
            add(in[std::clamp(x - r, 0, w - 1)], -1);
            add(in[std::clamp(x + r + 1, 0, w - 1)], 1);
        }
    }
}
} // namespace

// A null image or a sigma of zero or less comes back unchanged; otherwise the result is
// premultiplied ARGB32. A sigma of 20 gives sqrt(1601) / 2, so r = 20 and a window of 41 pixels.
QImage blurImage(const QImage &source, double sigma) {
    if (source.isNull() || sigma <= 0) return source;
    // Premultiplied colours let transparent pixels add nothing to the sums.
    QImage a = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    // Three box passes approximate a Gaussian; box radius from sigma.
    const int r = std::max(1, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurH(a, b, r);
        // A quarter turn lets the horizontal pass blur the columns too. Width and height swap, so
        // t2 takes its size from t.
        QImage t = b.transformed(QTransform().rotate(90));
        QImage t2(t.size(), t.format());
        boxBlurH(t, t2, r);
        a = t2.transformed(QTransform().rotate(-90));
    }
    return a;
}

FrostedPanel::FrostedPanel(QWidget *child, std::optional<double> radius, std::optional<int> width, QWidget *parent)
    : QWidget(parent), m_child(child), m_radius(radius.value_or(w(16))), m_width(width) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (child) l->addWidget(child);
    if (width) setFixedWidth(*width);
}

int FrostedPanel::blurSigma() const {
    return static_cast<int>(std::lround(w(20)));
}

QSize FrostedPanel::sizeHint() const {
    QSize s = m_child ? m_child->sizeHint() : QSize(100, 100);
    if (m_width) s.setWidth(*m_width);
    return s;
}

// The painter's clip doesn't reach child widgets, so the child needs its own mask at each new
// size.
void FrostedPanel::resizeEvent(QResizeEvent *) {
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    if (m_child) m_child->setMask(QRegion(clip.toFillPolygon().toPolygon()));
}

void FrostedPanel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    // What lies behind: from the window down to the panel, each level's background and the children
    // stacked below the branch that leads to the panel. Our own content and what lies above stay out.
    QWidget *under = parentWidget();
    // Hover repaints of the rows come often; the backdrop is blurred again only when it may have changed.
    const qint64 now = engine::timers().now();
    const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
    if (!m_backdrop.isNull() && m_backdropGeometry == inWindow && now - m_backdropAt < 500) {
        p.drawImage(QPoint(0, 0), m_backdrop);
    } else if (under && !m_painting) {
        // A paintEvent that arrives while the backdrop is being collected skips this branch and
        // draws just the tint.
        m_painting = true;
        QImage behind(size(), QImage::Format_ARGB32_Premultiplied);
        behind.fill(Qt::transparent);
        {
            QPainter bp(&behind);
            QList<QWidget *> path;
            // Window first, this panel last; the loop below stops one short, so the panel is never
            // rendered as a container.
            for (QWidget *w = this; w; w = w->isWindow() ? nullptr : w->parentWidget()) path.prepend(w);
            for (int level = 0; level + 1 < path.size(); ++level) {
                QWidget *container = path[level];
                QWidget *branch = path[level + 1];
                const QPoint origin = container->mapTo(window(), QPoint(0, 0));
                const QRect area = inWindow.translated(-origin); // the panel's rect in the container
                container->render(&bp, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
                for (QObject *o : container->children()) {
                    // children() runs from bottom to top in stacking order, so everything from the
                    // branch onwards is left out.
                    if (o == branch) break;
                    auto *sib = qobject_cast<QWidget *>(o);
                    if (!sib || !sib->isVisible() || sib->isWindow() || !sib->geometry().intersects(area)) continue;
                    const QRect part = sib->geometry().intersected(area);
                    // The target offset is relative to the panel, the region to the sibling. With
                    // the area at (100,50) and a sibling at (120,60), drawing starts at (20,10)
                    // from the sibling's own (0,0).
                    sib->render(&bp, part.topLeft() - area.topLeft(), QRegion(part.translated(-sib->pos())),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
                }
            }
        }
        m_backdrop = blurImage(behind, blurSigma());
        m_backdropGeometry = inWindow;
        m_backdropAt = now;
        ++m_renders;
        p.drawImage(QPoint(0, 0), m_backdrop);
        m_painting = false;
    }
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), w(8), w(8));
    p.fillPath(box, m_fill);
}

} // namespace zyvo::controls
