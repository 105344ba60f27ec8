#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace zyvo::record {

// The recording pages' pictures by their asset names ("assets/play_icon.png", ...), drawn here at the
// asked size. An unknown name gives an empty picture.
QPixmap recordIcon(const QString &assetName, int size, QColor colour = Qt::white);

} // namespace zyvo::record
