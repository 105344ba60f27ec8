/*
 * Small independent helpers for the controls: picking sizes by form factor, measuring text,
 * filling text fields, querying and closing dialogs through DialogLayer, and refreshing or
 * scrolling a widget. They keep no state of their own; scrollListToIndex() reads a remembered row
 * from a property on the list.
 */
#include "app/controls/view_helpers.h"

#include "app/controls/screen_scaler.h"

#include <QAbstractScrollArea>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::controls {

// While kPhoneFormFactor is false, firstChoice is ignored and primary goes before secondary, so
// (10, 20) gives 20.
double pickAdaptiveSize(std::optional<double> firstChoice, std::optional<double> secondary, std::optional<double> primary) {
    if (kPhoneFormFactor) return firstChoice.value_or(0);
    if (primary) return *primary;
    if (secondary) return *secondary;
    return 0;
}

std::optional<double> pickAdaptiveSizeOr(double number, std::optional<double> firstChoice) {
    if (kPhoneFormFactor) return firstChoice;
    return number;
}

QString replaceLineBreakTags(const QString &text) {
    QString t = text;
    return t.replace(QStringLiteral("<br>"), QStringLiteral("\n\n"));
}

double measureTextWidth(const QString &text, const TextStyle &style) {
    QString t = replaceLineBreakTags(text);
    // One line at most: the line breaks lay out as line separators inside that line.
    t.replace('\n', QChar::LineSeparator);
    QTextLayout layout(t, style.font());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        // The line is laid out when it gets its width, so this must come before
        // naturalTextWidth().
        line.setLineWidth(999);
        width = std::min(999.0, line.naturalTextWidth());
    }
    layout.endLayout();
    return width;
}

void setTextFieldText(QLineEdit *field, const QString &text) {
    if (!field) return;
    field->setText(text);
    field->deselect();
}

void clearTextField(QLineEdit *field) {
    if (!field) return;
    field->clear();
    field->setCursorPosition(0);
}

bool isCustomOrAttachedDialogOpen(const QString &tag) {
    auto &layer = DialogLayer::instance();
    if (tag.isEmpty()) return layer.isOpen({DialogKind::Custom, DialogKind::Attach});
    return layer.isOpen({}, tag);
}

void dismissDialog(const QString &tag, bool force, CloseKind kind, const QVariant &result) {
    DialogLayer::instance().dismiss(tag, force, kind, result);
}

double designScaled(double n) {
    return w(n);
}

void rebuildIfMounted(QWidget *view) {
    if (!view) return;
    QPointer<QWidget> guard(view);
    // Queued, so the refresh runs from the event loop after the caller has returned; the guard
    // covers a widget deleted in between.
    QMetaObject::invokeMethod(
        view,
        [guard] {
            if (!guard) return;
            // Looked up by name, so refresh() must be known to the meta-object system, for example
            // as a slot, and take no arguments; otherwise the widget is only repainted.
            const int idx = guard->metaObject()->indexOfMethod("refresh()");
            if (idx >= 0)
                guard->metaObject()->method(idx).invoke(guard.data());
            else
                guard->update();
        },
        Qt::QueuedConnection);
}

int scrollOffsetForIndex(int index, int minimum, int maximum) {
    const double target = w(264) * (index - 3);
    // At scale 1, row 5 gives 528 and row 1 gives -528, which is raised to a minimum of 0. The
    // inner max keeps the bounds in order, as std::clamp requires.
    return std::clamp(static_cast<int>(std::lround(target)), minimum, std::max(minimum, maximum));
}

void scrollListToIndex(QAbstractScrollArea *list, std::optional<int> index) {
    if (!list) return;
    QScrollBar *bar = list->verticalScrollBar();
    // Without an index, the row kept in the list's property is used, or else row 0.
    const int idx = index.value_or(list->property("zyvoKeptIndex").isValid() ? list->property("zyvoKeptIndex").toInt() : 0);
    bar->setValue(scrollOffsetForIndex(idx, bar->minimum(), bar->maximum()));
}

} // namespace zyvo::controls
