#include "tests/support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace zyvo::testkit {

QString screenshotDir() {
    return QStringLiteral(ZYVO_SCREENSHOT_DIR);
}

QString saveScreenshot(QWidget *widget, const QString &name) {
    if (!widget) return {};
    QDir().mkpath(screenshotDir());
    if (!widget->isVisible()) widget->show();
    widget->ensurePolished();
    const QPixmap pixmap = widget->grab();
    QString safe = name;
    for (QChar &c : safe) {
        if (!(c.isLetterOrNumber() || c == '_' || c == '-' || c == '.')) c = '_';
    }
    const QString path = screenshotDir() + '/' + safe + ".png";
    // The fastest compression that still compresses: the suite saves hundreds of these, and the default
    // level cost more than drawing them.
    return pixmap.save(path, "PNG", 80) ? path : QString();
}

} // namespace zyvo::testkit
