/*
 * Small helpers with which code that knows QWidget only by its forward declaration can create, tag
 * and free pages.
 */
#include "app/controls/widget_handles.h"

#include <QVariant>
#include <QWidget>

namespace zyvo::controls {

QWidget *makePlaceholderPage() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("productPlaceholder"));
    return w;
}

void markPageProduct(QWidget *page, const QString &productCode) {
    if (page) page->setProperty("productCode", productCode);
}

// A parent counts as the holder; null is ignored.
void releaseUnheldPage(QWidget *page) {
    if (page && !page->parent()) page->deleteLater();
}

void discardWidget(QWidget *content) { delete content; }

} // namespace zyvo::controls
