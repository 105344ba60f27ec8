#include "app/families/zp16/list_picker.h"

#include "app/controls/choice_popup.h"

#include <QPointer>

namespace zyvo::families::zp16 {

QCoro::Task<void> pickFromList(QWidget *control, QStringList items, int currentIndex,
                               std::function<void(int)> onChanged) {
    if (currentIndex >= items.size()) co_return;
    controls::ChoicePopupOptions options;
    options.alignment = {0, -1};
    QPointer<QWidget> guard(control);
    auto bound1 = controls::waitDialog(controls::showChoicePopup(control, items, currentIndex, options));
    const QVariant picked = co_await bound1;
    // Only a row index counts; a dismissed pop-up (or a control gone meanwhile) changes nothing.
    if (!guard || picked.typeId() != QMetaType::Int) co_return;
    const int value = picked.toInt();
    if (value != currentIndex && onChanged) onChanged(value);
}

} // namespace zyvo::families::zp16
