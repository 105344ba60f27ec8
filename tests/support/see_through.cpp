/*
 * Measures how much of a widget lets its backdrop through, by rendering it over two opposite
 * colours and counting the inner pixels that come out different.
 */
#include "tests/support/see_through.h"

#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace zyvo::testkit {

namespace {

QImage renderedOver(QWidget *widget, Qt::GlobalColor backdrop) {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    // No window background: only what the pop-up and its children paint themselves lies over the backdrop.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

double seeThroughShare(QWidget *widget, int cornerInset) {
    // No widget counts as fully see-through, so a test that expects 0 fails.
    if (!widget) return 1;
    widget->ensurePolished();
    if (widget->layout()) widget->layout()->activate();
    const QImage overBlack = renderedOver(widget, Qt::black);
    const QImage overWhite = renderedOver(widget, Qt::white);
    // The cap at a quarter of each side keeps an inner area in small widgets: 40 by 200 with inset
    // 24 gives min(24, 10, 50) = 10, which leaves 20 by 180.
    const int inset = std::min({cornerInset, widget->width() / 4, widget->height() / 4});
    const QRect inner = widget->rect().adjusted(inset, inset, -inset, -inset);
    if (inner.isEmpty()) return 1;
    long differing = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb a = overBlack.pixel(x, y);
            const QRgb b = overWhite.pixel(x, y);
            // A channel may differ by 1, so that rounding in the blending does not count as
            // transparency.
            if (std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 || std::abs(qBlue(a) - qBlue(b)) > 1)
                ++differing;
        }
    }
    return double(differing) / double(inner.width() * inner.height());
}

} // namespace zyvo::testkit
