#pragma once

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace zyvo::families::qt40 {

// The tap on a selector field (the microphone selector and the like): its options in a pop-up placed
// above the field; the picked option's index goes to the selector's change action. Completes when the
// pop-up has closed.
QCoro::Task<void> openSelectorPopup(QWidget *selector, QStringList options, int current,
                                    std::function<void(int)> onChange);

} // namespace zyvo::families::qt40
