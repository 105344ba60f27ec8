#pragma once

#include <QObject>

#include <functional>

namespace zyvo::frame {

// The window's Space key for pages that play, record or stop with it. The newest action whose owner is still
// alive runs; an owner that goes (or withdraws) hands the key back to the one before it. The key itself
// still reaches the focused control.
void pushSpaceKeyAction(QObject *owner, std::function<void()> action);
void withdrawSpaceKeyAction(QObject *owner);
// Runs the newest live action; false when there is none.
bool runSpaceKeyAction();

} // namespace zyvo::frame
