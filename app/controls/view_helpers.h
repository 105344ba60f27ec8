#pragma once

#include "app/controls/dialog_layer.h"
#include "app/controls/styles.h"

#include <QString>
#include <QVariant>

#include <optional>

class QAbstractScrollArea;
class QLineEdit;
class QWidget;

namespace zyvo::controls {

// The build's form-factor flag: false on the desktop, so pickers give their desktop values.
inline constexpr bool kPhoneFormFactor = false;

double pickAdaptiveSize(std::optional<double> firstChoice, std::optional<double> secondary = std::nullopt,
                        std::optional<double> primary = std::nullopt);
std::optional<double> pickAdaptiveSizeOr(double number, std::optional<double> firstChoice = std::nullopt);
template <typename T>
T pickAdaptiveValue(const T &value, const std::optional<T> &desktop = std::nullopt) {
    if (kPhoneFormFactor) return value;
    return desktop ? *desktop : value;
}

// "<br>" counts as two line breaks; the text is measured on one line (at most 999 wide).
QString replaceLineBreakTags(const QString &text);
double measureTextWidth(const QString &text, const TextStyle &style);

void setTextFieldText(QLineEdit *field, const QString &text);
void clearTextField(QLineEdit *field);

// Without a tag: a custom or attached dialog is open; with one: any open dialog carries it.
bool isCustomOrAttachedDialogOpen(const QString &tag = {});
void dismissDialog(const QString &tag = {}, bool force = false, CloseKind kind = CloseKind::Smart,
                   const QVariant &result = {});

double designScaled(double n);
// Schedules a refresh of a widget that still exists.
void rebuildIfMounted(QWidget *view);
// Rows are 264 design units high; the row is shown three rows below the top.
int scrollOffsetForIndex(int index, int minimum, int maximum);
void scrollListToIndex(QAbstractScrollArea *list, std::optional<int> index = std::nullopt);

} // namespace zyvo::controls
