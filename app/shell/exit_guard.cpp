/*
 * Hands child and callback to BackHandler, then opts out of keyboard focus itself.
 */
#include "app/shell/exit_guard.h"

namespace zyvo::shell {

ExitGuard::ExitGuard(QWidget *child, std::function<bool()> backCallback, QWidget *parent)
    : controls::BackHandler(child, std::move(backCallback), parent) {
    setFocusPolicy(Qt::NoFocus);
}

} // namespace zyvo::shell
