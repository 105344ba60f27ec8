#include "app/shell/exit_guard.h"

#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "engine/timers.h"

#include <QApplication>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::shell {

using namespace frame;

ExitGuardLogic::Outcome ExitGuardLogic::handleBack() {
    if (backCallback && backCallback()) return Outcome::Consumed;
    const qint64 now = engine::timers().now();
    if (m_last && now - *m_last <= kWindowMs) {
        if (closeRequest) closeRequest();
        else QApplication::closeAllWindows();
        return Outcome::Close;
    }
    m_last = now;
    if (showHint) showHint();
    else {
        // The home window is black: the toast's usual half-black box would not show against it.
        controls::ToastOptions options;
        options.background = QColor(58, 58, 58, 235);
        controls::showToast(uniqueUiTexts().text(QStringLiteral("Press again to exit")), options);
    }
    return Outcome::Hint;
}

ExitGuard::ExitGuard(QWidget *child, std::function<bool()> backCallback, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    m_logic.backCallback = std::move(backCallback);
}

} // namespace zyvo::shell
