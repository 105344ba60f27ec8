#include "app/shell/exit_guard.h"

#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "engine/timers.h"

#include <QApplication>
#include <QKeyEvent>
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
    else controls::showToast(uniqueUiTexts().text(QStringLiteral("Press again to exit")));
    return Outcome::Hint;
}

ExitGuard::ExitGuard(QWidget *child, std::function<bool()> backCallback, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) layout->addWidget(child);
    m_logic.backCallback = std::move(backCallback);
    setFocusPolicy(Qt::StrongFocus);
}

void ExitGuard::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Back || (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier)) {
        m_logic.handleBack();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PinnedSectionHeader::shouldRebuild(const PinnedSectionHeader &previous, const PinnedSectionHeader &next) {
    if (std::isnan(previous.height) || std::isnan(next.height) || previous.height != next.height) return true;
    return previous.child != next.child;
}

} // namespace zyvo::shell
