/*
 * Turns asset names into pixmaps, preferring the raster resource and falling back to an SVG with
 * the same base name. Each lookup goes through assetResourcePath() first, so names with and
 * without the ":/" prefix reach the same resource. A picture that cannot be found or read comes
 * back as a null pixmap.
 */
#include "app/controls/assets.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace zyvo::controls {

namespace {
QString svgSibling(const QString &res) {
    const int dot = res.lastIndexOf('.');
    return (dot > 0 ? res.left(dot) : res) + QStringLiteral(".svg");
}
} // namespace

QString assetResourcePath(const QString &path) {
    if (path.startsWith(QStringLiteral(":/"))) return path;
    return QStringLiteral(":/") + path;
}

bool assetExists(const QString &path) {
    const QString res = assetResourcePath(path);
    return QFile::exists(res) || QFile::exists(svgSibling(res));
}

QPixmap assetPixmap(const QString &path, QSize size) {
    const QString res = assetResourcePath(path);
    if (!res.endsWith(QStringLiteral(".svg")) && QFile::exists(res)) {
        QPixmap pm(res);
        // The result can be smaller than asked on one side: a 100x50 picture requested at 40x40
        // becomes 40x20.
        return size.isEmpty() || pm.isNull() ? pm : pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const QString svg = res.endsWith(QStringLiteral(".svg")) ? res : svgSibling(res);
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return {};
    const QSize s = size.isEmpty() ? renderer.defaultSize() : size;
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    // A 24x24 request at ratio 2 gets 48x48 pixels, while the painter still works in 24x24 units.
    // A fresh pixmap has undefined content, hence the transparent fill.
    QPixmap pm(s * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p, QRectF(0, 0, s.width(), s.height()));
    return pm;
}

QPixmap assetPixmapForWidth(const QString &path, int width) {
    const QString res = assetResourcePath(path);
    QSize natural;
    if (!res.endsWith(QStringLiteral(".svg")) && QFile::exists(res)) {
        natural = QPixmap(res).size();
    } else {
        QSvgRenderer r(res.endsWith(QStringLiteral(".svg")) ? res : svgSibling(res));
        natural = r.defaultSize();
    }
    if (natural.isEmpty() || width <= 0) return {};
    // A 300x200 picture at width 100 gets height 66. The minimum of 1 matters for very flat
    // pictures: a height of 0 would make the size empty, which assetPixmap() takes as a request
    // for the natural size.
    return assetPixmap(path, QSize(width, qMax(1, width * natural.height() / natural.width())));
}

QPixmap tintedPixmap(const QPixmap &picture, const QColor &colour) {
    if (picture.isNull()) return picture;
    QImage img = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // SourceIn scales the new colour by the alpha already in the image, so transparent areas stay
    // transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), colour);
    p.end();
    return QPixmap::fromImage(img);
}

} // namespace zyvo::controls
