#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace zyvo::controls {

// Resolves an asset path as the screens name it ("assets/image/icon/x.png") to the compiled resource.
// Our drawings are stored as SVG where the shape allows: a name ending in .png falls back to the SVG of
// the same name, rendered at the asked size.
QString assetResourcePath(const QString &path);
bool assetExists(const QString &path);
// size empty: the picture's own size (SVG: its view box).
QPixmap assetPixmap(const QString &path, QSize size = {});
// Fitted to a width, keeping the aspect ratio.
QPixmap assetPixmapForWidth(const QString &path, int width);
// The picture's shape filled with one colour (a switch lit in its state colour).
QPixmap tintedPixmap(const QPixmap &picture, const QColor &colour);

} // namespace zyvo::controls
