#include "app/shell/root_view.h"

#include "app/controls/control_layer.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_app_view.h"
#include "app/controls/view_helpers.h"
#include "app/settings/factory_reset.h"
#include "app/frame/back_navigation.h"
#include "app/frame/error_zone.h"
#include "app/frame/first_frame.h"
#include "app/links/connection_manager.h"
#include "app/frame/helpers.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "app/frame/route_helpers.h"
#include "app/frame/space_key.h"
#include "app/cloud/app_settings_page.h"
#include "app/frame/window_control.h"
#include "app/shell/app_models.h"
#include "app/shell/dialog_layer_ui_port.h"
#include "app/shell/exit_guard.h"
#include "app/shell/family_back.h"
#include "app/shell/link_notices.h"
#include "engine/timers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <map>

namespace zyvo::shell {

using namespace frame;

namespace {
// The guard of the mounted root view: Escape reaches the static handlers from any widget.
QPointer<ExitGuard> &currentExitGuard() {
    static QPointer<ExitGuard> guard;
    return guard;
}
} // namespace

RootView::RootView(QMainWindow *window, QWidget *parent)
    : QWidget(parent), m_window(window), m_router(std::make_unique<Router>(rootRouteTable(), QStringLiteral("/"))) {
    setObjectName(QStringLiteral("rootView"));
    auto &services = appServices();
    if (!services.has<RootAppState>()) services.provideLazy<RootAppState>([] { return std::make_shared<RootAppState>(); });
    if (!services.has<DesktopFrameModel>()) services.provideLazy<DesktopFrameModel>([] { return std::make_shared<DesktopFrameModel>(); });
    provideAppWideModels(services);
    appLocaleHolder(); // registers the holder, which starts from the saved locale
    // The device connection router of the links, created when first looked up.
    if (!services.has<links::ConnectionManager>()) links::registerLinkServices(services);
    // What the links raise for the user (overlays, toasts) is shown while this view lives. The manager
    // opens the MIDI and Bluetooth clients when it is made, which takes longer than drawing the first
    // screen: made here only when something has already made it, else once that screen is on display.
    if (auto *manager = services.findCreated<links::ConnectionManager>()) {
        showLinkNotices(*manager, this);
    } else {
        [](QPointer<RootView> self) -> QCoro::Task<void> {
            co_await frame::afterFirstFrame();
            if (self) showLinkNotices(appServices().lookup<links::ConnectionManager>(), self);
        }(this);
    }
    applyRootStateProviders(services);
    services.provideUnowned<Router>(m_router.get());

    // The top-level layout sits inside the exit guard. What it gets is consumed by a root page going back or,
    // with a family's page tree in view, by that family's root guard; only the rest asks to exit.
    m_exitGuard = new ExitGuard(m_router->view(), [this] { return takeUnhandledBack(this); }, this);
    m_exitGuard->setObjectName(QStringLiteral("exitGuard"));
    m_content = m_exitGuard;
    currentExitGuard() = m_exitGuard;
    applyShell();
    connect(&services.lookup<LocaleHolder>(), &LocaleHolder::changed, this, [this] { applyShell(); });
    if (m_window) m_window->installEventFilter(this);
    qApp->installEventFilter(this);
    setRootRouter(m_router.get());
    setRootViewMounted(true);
    // One millisecond after start the size record follows the view.
    engine::timers().singleShot(1, this, [this] { relayout(); });
}

RootView::~RootView() {
    qApp->removeEventFilter(this);
    if (currentExitGuard() == m_exitGuard) currentExitGuard() = nullptr;
    setRootViewMounted(false);
    if (rootRouter() == m_router.get()) setRootRouter(nullptr);
    // The pages belong to the router view, which is our child; detach it before the router goes.
    appServices().remove<Router>();
}

void RootView::applyShell() {
    const auto &locale = appServices().lookup<LocaleHolder>().locale();
    setFont(shellFont(fontFallbackFor(locale)));
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, themeColour());
    pal.setColor(QPalette::Link, themeColour());
    setPalette(pal);
    // Every page is dark: its scroll bars are too (the toolkit's default is a light square).
    setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #202020; width: 8px; margin: 0; border: none; }"
        "QScrollBar:horizontal { background: #202020; height: 8px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: #5a5a5a; min-height: 24px; border-radius: 4px; }"
        "QScrollBar::handle:horizontal { background: #5a5a5a; min-width: 24px; border-radius: 4px; }"
        "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
        "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    if (m_window) m_window->setWindowTitle(QStringLiteral("Zyvo Audio"));
}

void RootView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    relayout();
}

void RootView::relayout() {
    const bool maximised = m_window && m_window->isMaximized();
    auto &scale = screenScaleRecord();
    const ContentBox box = desktopContentBox(width(), height(), maximised);
    scale.screenWidth = box.width;
    scale.screenHeight = box.height;
    if (m_content) m_content->setGeometry(int(box.inset), 0, int(box.width), int(box.height));
    if (auto *state = appServices().find<RootAppState>()) {
        // Set after the frame in which the content took its size.
        QPointer<RootAppState> guard(state);
        const double inset = box.inset;
        engine::timers().singleShot(0, this, [guard, inset] {
            if (guard) guard->setHorizontalInset(inset);
        });
    }
}

namespace {
// One back step: an open overlay closes first, so a page never leaves from under a dialog; only with
// nothing to close does the family page on top go, then a root page; at a family's root its guard decides,
// and with nothing left at all the exit guard has the request.
bool backStep(QWidget *origin) {
    auto &h = overlayHooks();
    if (h.isLoadingOverlayShown && h.isLoadingOverlayShown()) {
        if (h.dismissLoadingOverlay) h.dismissLoadingOverlay();
        return true;
    }
    if (h.hasOpenDialog && h.hasOpenDialog()) {
        if (h.dismissTopDialog) h.dismissTopDialog();
        return true;
    }
    if (frame::requestBack(origin)) return true;
    if (ExitGuard *guard = currentExitGuard()) guard->requestBack();
    else takeUnhandledBack(origin);
    return true;
}
} // namespace

bool RootView::handleEscape(QWidget *origin) { return backStep(origin); }

bool RootView::handleBackButton(QWidget *origin) { return backStep(origin); }

bool RootView::handleSpace() {
    if (m_spaceAction) m_spaceAction();
    return false;
}

bool RootView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool back = key->key() == Qt::Key_Escape || key->key() == Qt::Key_Back;
        if ((back || key->key() == Qt::Key_Space) && !key->isAutoRepeat()) {
            QWidget *w = qobject_cast<QWidget *>(watched);
            if (w && w->window() == window()) {
                if (back) return handleEscape(QApplication::focusWidget() ? QApplication::focusWidget() : w);
                // An unhandled Space climbs from the focused control to its parents, and each step passes
                // this filter again: act on its first receiver only.
                QWidget *first = QApplication::focusWidget();
                if (w == (first ? first : w->window())) return handleSpace();
            }
        }
    }
    if (event->type() == QEvent::MouseButtonPress && isVisible() &&
        static_cast<QMouseEvent *>(event)->button() == Qt::BackButton) {
        // A press climbs the parents it is not taken by, each step passing here: the first receiver decides.
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == window()) {
            if (handleBackButton(w)) return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// The error zone and the Escape key close overlays through the control library's dialog layer.
void connectOverlayHooks() {
    using controls::DialogLayer;
    auto &h = overlayHooks();
    h.dismissLoadingOverlay = [] { DialogLayer::instance().closeLoadingOverlay(); };
    h.isLoadingOverlayShown = [] { return DialogLayer::instance().isLoadingShown(); };
    h.isDialogShown = [](const QString &tag) { return controls::isCustomOrAttachedDialogOpen(tag); };
    // Tagged loading dialogs are permanent: the error zone must force them closed or they would stay up.
    h.dismissDialog = [](const QString &tag) { DialogLayer::instance().dismiss(tag, true, controls::CloseKind::Custom); };
    h.hasOpenDialog = [] { return controls::isCustomOrAttachedDialogOpen(); };
    // A dialog that blocks the back action (the factory reset dialog) stays; a permanent one is not stepped over.
    h.dismissTopDialog = [] { DialogLayer::instance().handleBack(); };
}
} // namespace

RootView *mountRootView(QMainWindow *window) {
    // The app settings page is the shell's own unless a module installed another.
    if (!rootPageBuilder(QStringLiteral("appGlobalSetting")))
        setRootPageBuilder(QStringLiteral("appGlobalSetting"), [](const RouteState &) -> QWidget * { return new cloud::AppSettingsPage(); });
    auto *root = new RootView(window, window);
    // Pages claim the Space key through the frame (a looper dialog records with it); the root only listens.
    root->setSpaceAction([] { frame::runSpaceKeyAction(); });
    if (window) window->setCentralWidget(root);
    controls::installControlLayer(root);
    installDialogLayerUiPort();
    connectOverlayHooks();
    // A family's device page closes the factory reset dialog, then every other overlay, as it goes.
    controls::setFamilyOverlayCloser([] { settings::closeResetAndOverlays(); });
    return root;
}

} // namespace zyvo::shell
