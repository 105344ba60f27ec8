#pragma once

#include <QString>

class QWidget;

namespace zyvo::testkit {

// Renders the widget (offscreen) to build/screenshots/<name>.png for review and returns the file path,
// or an empty string when it could not be written.
QString saveScreenshot(QWidget *widget, const QString &name);

QString screenshotDir();

} // namespace zyvo::testkit
