#pragma once

#include "app/controls/interaction_wrappers.h"

namespace zyvo::shell {

using ExitGuardLogic = controls::BackRequestRule;

// Wraps the top-level layout. It takes no key itself: the root view hands it every back request (Escape, the
// Back key, the mouse's back button) that no overlay, page or family took.
class ExitGuard : public controls::BackHandler {
    Q_OBJECT
public:
    ExitGuard(QWidget *child, std::function<bool()> backCallback, QWidget *parent = nullptr);
};

} // namespace zyvo::shell
