#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zyvo::families::zp16 {

// The tap on a list selector: while the current index lies below the number of items, the items open in
// a pop-up above the control (hanging from the middle of its top edge); a picked row that differs from
// the current index goes to onChanged. Completes when the pop-up has closed (at once when none opens).
QCoro::Task<void> pickFromList(QWidget *control, QStringList items, int currentIndex,
                               std::function<void(int)> onChanged);

} // namespace zyvo::families::zp16
