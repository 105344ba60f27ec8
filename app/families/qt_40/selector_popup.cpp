/*
 * Opens a choice pop-up for a selector field, waits for it to close and reports the picked index.
 */
#include "app/families/qt_40/selector_popup.h"

#include "app/controls/choice_popup.h"

#include <QPointer>

namespace zyvo::families::qt40 {

QCoro::Task<void> openSelectorPopup(QWidget *selector, QStringList options, int current,
                                    std::function<void(int)> onChange) {
    controls::ChoicePopupOptions popup;
    popup.alignment = {0, -1};
    QPointer<QWidget> guard(selector);
    auto bound1 = controls::waitDialog(controls::showChoicePopup(selector, options, current, popup));
    const QVariant picked = co_await bound1;
    // The field may be destroyed while the pop-up is open, and a result that is not an int means
    // no change.
    if (!guard || picked.typeId() != QMetaType::Int) co_return;
    if (onChange) onChange(picked.toInt());
}

} // namespace zyvo::families::qt40
