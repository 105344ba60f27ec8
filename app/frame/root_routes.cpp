/*
 * Keeps two process-wide registries, page builders by route name and state providers in order, and
 * makes the root route table. A route looks its page builder up only when the page is built, so
 * modules may install pages after the table exists. The rest sizes and styles the desktop shell
 * and starts the frame model found through the root navigator context.
 */
#include "app/frame/root_routes.h"

#include "app/frame/route_helpers.h"
#include "app/frame/window_control.h"

#include <QLabel>
#include <QPointer>

#include <map>

namespace zyvo::frame {

namespace {

std::map<QString, RootPageBuilder> &pageBuilders() {
    static std::map<QString, RootPageBuilder> b;
    return b;
}
std::vector<std::function<void(ServiceRegistry &)>> &stateProviders() {
    static std::vector<std::function<void(ServiceRegistry &)>> p;
    return p;
}

QWidget *placeholderPage(const RouteState &state, const QString &title) {
    auto *page = new QLabel(title);
    page->setObjectName(state.name);
    page->setAlignment(Qt::AlignCenter);
    QFont f = page->font();
    f.setPointSize(28);
    page->setFont(f);
    return page;
}

// The closure holds name and title by value because it outlives this call. A builder installed or
// replaced later serves the next page built, while pages already open stay as they are.
RouteDef route(const QString &name, const QString &path, PageKind kind, int ms, bool onRoot, const QString &title) {
    RouteDef r;
    r.name = name;
    r.path = path;
    r.kind = kind;
    r.transitionMs = ms;
    r.onRootNavigator = onRoot;
    r.builder = [name, title](const RouteState &state) -> QWidget * {
        if (auto builder = rootPageBuilder(name)) return builder(state);
        return placeholderPage(state, title);
    };
    return r;
}

} // namespace


// A zero height gives ratio 0 instead of a division by zero. Maximised at 1600 x 1000 the ratio is
// 1.6, so the width becomes 1256.5 with an inset of 171.75; the same window not maximised keeps
// its full width.
ContentBox desktopContentBox(double w, double h, bool maximised) {
    ContentBox box{w, h, 0, h > 0 ? w / h : 0};
    if (maximised && h > 0 && box.ratio > kLetterboxRatio) {
        box.width = kLetterboxRatio * h;
        box.inset = (w - box.width) / 2;
        box.ratio = kLetterboxRatio;
    }
    return box;
}

QColor themeColour() { return QColor(3, 55, 161); }

QFont shellFont(const QStringList &fallbackFamilies) {
    QFont font(QStringLiteral("Carlito"));
    QStringList families{QStringLiteral("Carlito")};
    families << fallbackFamilies << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    return font;
}

// A second builder for the same name replaces the first, and an empty one brings the placeholder
// back.
void setRootPageBuilder(const QString &routeName, RootPageBuilder builder) {
    pageBuilders()[routeName] = std::move(builder);
}

std::vector<RouteDef> rootRouteTable() {
    const QString cloud = QStringLiteral("/index/home/Cloud/");
    return {
        route("splash", "/", PageKind::Fading, 360, false, "Zyvo Audio"),
        route("index", "/index", PageKind::Fading, 1000, false, "Zyvo Audio"),
        route("test", "/testPage", PageKind::Plain, 0, false, "Test"),
        route("products", "/index/home/products", PageKind::Plain, 0, false, ""),
        route("zyvoOtg", "/index/home/zyvoOtg", PageKind::Plain, 0, true, "USB"),
        route("cloudSignInPage", cloud + "cloudSignInPage", PageKind::Plain, 0, true, "Sign in"),
        route("cloudIndexPage", cloud + "cloudIndexPage", PageKind::Plain, 0, true, "Cloud"),
        route("cloudPresetUpload", cloud + "cloudPresetUpload", PageKind::Plain, 0, true, "Upload"),
        route("cloudUserInfo", cloud + "cloudUserInfo", PageKind::Plain, 0, true, "User"),
        route("cloudUserAccountSecurity", cloud + "cloudUserAccountSecurity", PageKind::Plain, 0, true, "Security"),
        route("cloudRegisterPage", cloud + "cloudRegisterPage", PageKind::Plain, 0, true, "Register"),
        route("cloudforgetPassPage", cloud + "cloudforgetPassPage", PageKind::Plain, 0, true, "Password"),
        route("appGlobalSetting", cloud + "appGlobalSetting", PageKind::Plain, 0, true, "Settings"),
        route("cloudWebview", cloud + "cloudWebview", PageKind::Plain, 0, true, ""),
    };
}

void addRootStateProvider(std::function<void(ServiceRegistry &)> provider) {
    stateProviders().push_back(std::move(provider));
}

RootPageBuilder rootPageBuilder(const QString &routeName) {
    auto it = pageBuilders().find(routeName);
    return it != pageBuilders().end() ? it->second : RootPageBuilder{};
}

// Providers run while the list is being walked, so none may add another provider from inside its
// call.
void applyRootStateProviders(ServiceRegistry &services) {
    for (auto &p : stateProviders()) p(services);
}

QCoro::Task<void> prepareDesktopFrame() {
    if (windowPlatform() == WindowPlatform::NotDesktop) co_return;
    auto &model = rootNavigatorContext().lookup<DesktopFrameModel>();
    if (model.started) co_return;
    // Set before the wait, so a second call that arrives during it returns at once.
    model.started = true;
    // The model can be destroyed while the title-bar height is awaited; the guard then reads null
    // and nothing is touched.
    QPointer<DesktopFrameModel> guard(&model);
    co_await WindowControl::getWindowTitleBarHeight();
    if (!guard) co_return;
    // The model is the marker's parent and deletes it, so the pointers in markers need no cleanup
    // of their own.
    auto *marker = new QObject(guard.data());
    guard->currentMarker = marker;
    guard->markers << marker;
}

} // namespace zyvo::frame
