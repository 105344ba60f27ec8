#pragma once

#include <QString>

class QWidget;

namespace zyvo::controls {

// The empty page a product without a page of its own shows (object name `productPlaceholder`).
QWidget *makePlaceholderPage();
// Notes the product a cached home page belongs to (its `productCode` property).
void markPageProduct(QWidget *page, const QString &productCode);
// Frees a cached page later unless a view holds it (a view that holds it disposes of it itself).
void releaseUnheldPage(QWidget *page);
// Frees content that will never be shown.
void discardWidget(QWidget *content);

} // namespace zyvo::controls
