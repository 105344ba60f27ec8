/*
 * Shows a splash while a load gate runs the readiness check, then puts the family's pages on top,
 * or keeps the splash with a failure message and an optional way back. The constructor publishes
 * the registry as the slot's context, gives the gate its check and rebuild callbacks and starts it
 * last. Those callbacks hold a guarded pointer to the view, because the gate state is shared and
 * may outlive it. Disposal runs once, at the latest from the destructor, which then withdraws the
 * context.
 */
#include "app/controls/family_app_view.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/view_helpers.h"
#include "app/frame/l10n.h"
#include "app/frame/view_behaviours.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zyvo::controls {

using namespace frame;

FamilyAppView::FamilyAppView(FamilyAppViewConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_gate(std::make_shared<LoadGateState>()),
      m_fit(std::make_shared<FitTarget>()) {
    setObjectName(QStringLiteral("familyAppView"));
    if (!m_config.registry) m_config.registry = std::make_shared<ServiceRegistry>();
    // The slot receives a raw pointer. m_config shares ownership of the registry, which keeps it
    // alive until the destructor has had the chance to clear the slot.
    saveFamilyContext(m_config.slot, m_config.registry.get());
    m_fit->view = this;

    auto *splash = new QWidget(this);
    splash->setObjectName(QStringLiteral("familySplash"));
    // The splash is the family's first screen, and the last one when the check fails: the family's colours.
    splash->setAttribute(Qt::WA_StyledBackground, true);
    splash->setStyleSheet(QStringLiteral("#familySplash { background: %1; } #familySplash QLabel { color: %2; background: transparent; }")
                              .arg(m_config.background.name(QColor::HexArgb), m_config.foreground.name(QColor::HexArgb)));
    auto *col = new QVBoxLayout(splash);
    if (m_config.leaveControl) {
        m_leave = m_config.leaveControl(splash);
        if (m_leave) {
            m_leave->setObjectName(QStringLiteral("familySplashLeave"));
            // Stays hidden while the check runs; showFailure reveals it.
            m_leave->hide();
            auto *top = new QHBoxLayout;
            top->addWidget(m_leave);
            top->addStretch(1);
            col->addLayout(top);
        }
    }
    m_title = new QLabel(m_config.title, splash);
    // The title is shown literally, even if it contains markup characters. The message below is
    // rich text because showFailure fills it with HTML.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    QFont f = m_title->font();
    f.setPointSize(24);
    f.setBold(true);
    m_title->setFont(f);
    m_message = new QLabel(splash);
    m_message->setObjectName(QStringLiteral("familySplashMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::RichText);
    QFont mf = m_message->font();
    mf.setPointSize(16);
    m_message->setFont(mf);
    m_message->setContentsMargins(40, 12, 40, 12);
    col->addStretch(1);
    col->addWidget(m_title);
    col->addWidget(m_message);
    col->addStretch(1);
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(splash);

    // The check's record carries the message the splash shows when the pages stay closed.
    auto check = m_config.check;
    QPointer<FamilyAppView> self(this);
    m_gate->minimumMs = m_config.minimumMs;
    if (check) {
        m_gate->check = [check, self]() -> QCoro::Task<std::optional<ReadinessRecord>> {
            // Runs on copies in its own frame: the closure may be gone after the first suspension.
            return [](auto check, auto self) -> QCoro::Task<std::optional<ReadinessRecord>> {
                auto record = co_await check();
                // The view may have been destroyed while the check was suspended, so self is
                // tested after the await. The record goes back to the gate in either case.
                if (self && record && !record->ready) self->showFailure(record->message);
                co_return record;
            }(check, self);
        };
    }
    // open tests the gate's ready flag itself, so a rebuild that comes without a successful check
    // leaves the splash in place.
    m_gate->rebuild = [self] {
        if (self) self->open();
    };
    runLoadGate(m_gate);
}

// Disposal happens in the destructor body, while m_config and its callbacks still exist. The slot
// is cleared only if it still holds this view's registry, so a context saved since by another view
// survives.
FamilyAppView::~FamilyAppView() {
    if (m_backWatcher) removeBackNavigationTarget(this);
    m_gate->mounted = false;
    dispose();
    if (savedFamilyContext(m_config.slot) == m_config.registry.get()) saveFamilyContext(m_config.slot, nullptr);
}

QString FamilyAppView::splashMessage() const { return m_message->text(); }

// May run more than once: a later failure replaces the text, while the back target and its watcher
// are registered a single time, and only if there is somewhere to leave to.
void FamilyAppView::showFailure(const QString &message) {
    m_failed = true;
    m_message->setText(highlightedHtml(message, QColor(61, 123, 255)));
    if (m_leave) m_leave->show();
    if (m_config.onLeave && !m_backWatcher) {
        addBackNavigationTarget(this);
        m_backWatcher = new BackRequestWatcher(this, this);
    }
}

// Claims to be on top only in the failed state without pages, for the view itself or a widget
// inside it; otherwise back requests are not this view's concern.
bool FamilyAppView::showsOnTop(QWidget *widget) const {
    return m_failed && !m_page && widget && (widget == this || isAncestorOf(widget));
}

bool FamilyAppView::canGoBack() const { return m_failed && !m_page && !m_disposed && bool(m_config.onLeave); }

bool FamilyAppView::goBack() {
    if (!canGoBack()) return false;
    // The leaving action may close this view: call a copy.
    auto leave = m_config.onLeave;
    leave();
    return true;
}

// Can be called repeatedly: once a page exists, further calls do nothing. If the builder returns
// null, m_page stays null and a later call tries again. After disposal no page is built.
void FamilyAppView::open() {
    if (m_disposed || !m_gate->ready || m_page || !m_config.pageBuilder) return;
    m_page = m_config.pageBuilder();
    if (!m_page) return;
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
}

namespace {
std::function<void()> &familyOverlayCloser() {
    static std::function<void()> closer;
    return closer;
}
} // namespace

// Passing an empty function brings back the built-in closing sequence in dispose.
void setFamilyOverlayCloser(std::function<void()> closer) { familyOverlayCloser() = std::move(closer); }

void FamilyAppView::dispose() {
    if (m_disposed) return;
    // Set before anything is closed, so a callback that leads back into dispose returns at once,
    // and canGoBack is false from here on.
    m_disposed = true;
    m_gate->mounted = false;
    m_fit->suppress = true;
    if (windowPlatform() != WindowPlatform::NotDesktop && windowManager()) WindowControl::setWindowAspectRatio(0);
    if (const auto &closer = familyOverlayCloser()) {
        closer();
    } else {
        auto &layer = controls::DialogLayer::instance();
        if (controls::isCustomOrAttachedDialogOpen(QStringLiteral("FactoryResetDialog")))
            controls::dismissDialog(QStringLiteral("FactoryResetDialog"), true, controls::CloseKind::All);
        // Repeats until dismiss returns false, since several dialogs may be stacked. The limit of
        // 64 keeps it from spinning forever if dismiss keeps returning true.
        for (int guard = 0; guard < 64 && layer.dismiss({}, false, controls::CloseKind::Custom); ++guard) {}
        for (int guard = 0; guard < 64 && layer.dismiss({}, false, controls::CloseKind::Attach); ++guard) {}
        layer.dismiss({}, false, controls::CloseKind::Toast);
        layer.dismiss({}, false, controls::CloseKind::Loading);
    }
    if (m_config.releasesCloudLibrary) {
        broadcastCloseAllDialogs();
        resetCloudPresetList();
    }
    // Comes last, so the family's own steps run after the overlays and the cloud list have been
    // dealt with.
    if (m_config.onDispose) m_config.onDispose();
}

namespace {
std::function<void()> &cloudListResetHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void setCloudListResetHook(std::function<void()> hook) { cloudListResetHook() = std::move(hook); }

void resetCloudPresetList() {
    if (auto &hook = cloudListResetHook()) hook();
}

} // namespace zyvo::controls
