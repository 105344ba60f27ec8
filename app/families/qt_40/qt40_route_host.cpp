/*
 * Turns one static table of routes into the family's router and shows the router's current stack
 * as widgets. The table's entries without a tab are the tabs, and their order gives the tab
 * numbers used by the bar, goBranch and syncViews. The router calls buildPage to make a page, and
 * its changed signal runs syncViews, which puts pages either inside the tab content or over the
 * whole tab frame. Navigation methods only ask the router to change; the current tab number is set
 * afterwards from the router's matches. Page builders are looked up by route name when a page is
 * built, so they must be registered before that.
 */
#include "app/families/qt_40/qt40_route_host.h"
#include "app/home/device_home_common.h"

#include "app/catalog/family_providers.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/frame/l10n.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QShowEvent>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace zyvo::families::qt40 {

namespace {

using S = Qt40SharedObject;

// Leaves the entry's tab empty. That is how the rest of the code tells a tab from a page below
// one, so a tab must not be given a value there.
Qt40RouteEntry tabEntry(const char *name, const char *path, S shared, bool subPage) {
    Qt40RouteEntry e;
    e.name = QString::fromLatin1(name);
    e.path = QString::fromLatin1(path);
    e.shared = shared;
    e.subPage = subPage;
    return e;
}

// The tab argument must equal a tab entry's name exactly, because initRouterConfig attaches
// children by comparing the two. subPage keeps its default of true, so back may close these pages.
Qt40RouteEntry pageEntry(const char *tab, const char *name, const char *path, S shared, bool overTabs = false) {
    Qt40RouteEntry e;
    e.tab = QString::fromLatin1(tab);
    e.name = QString::fromLatin1(name);
    e.path = QString::fromLatin1(path);
    e.shared = shared;
    e.onRootNavigator = overTabs;
    return e;
}

// The order in which the tabs are pushed is their numbering: "mini_a" is 0 and "mini_d" is 3. The
// labels in builtInTabFrame follow the same order, so moving a tab here means moving its label
// too.
std::vector<Qt40RouteEntry> makeTable() {
    std::vector<Qt40RouteEntry> t;
    t.push_back(tabEntry("mini_a", "/indexEdit", S::Theme, false));
    Qt40RouteEntry otg = tabEntry("mini_b", "/indexOtg", S::None, true);
    // An empty page skips the builder lookup in buildPage, so registering a builder for this name
    // has no effect.
    otg.emptyPage = true;
    t.push_back(otg);
    Qt40RouteEntry menu = tabEntry("mini_c", "/indexMenu", S::None, true);
    menu.emptyPage = true;
    t.push_back(menu);
    // The cloud tab's root is the cloud area page itself.
    Qt40RouteEntry cloud = tabEntry("mini_d", "/indexCloud", S::None, true);
    cloud.lazyPage = true;
    t.push_back(cloud);
    t.push_back(tabEntry("mini_e", "/indexSetting", S::AppState, false));

    const std::pair<const char *, const char *> overTabs[] = {
        {"stompPage_qt_40", "stompPage"},           {"loopPage_qt_40", "loopPage"},
        {"tunerPage_qt_40", "tunerPage"},           {"exportPresetPage_qt_40", "exportPresetPage"},
        {"importPresetPage_qt_40", "importPresetPage"}, {"saveAsPresetPage_qt_40", "saveAsPresetPage"}};
    // These belong to the edit tab's stack but are flagged for the root navigator, so syncViews
    // lays them over the tab bar as well.
    for (const auto &[name, path] : overTabs) t.push_back(pageEntry("mini_a", name, path, S::Theme, true));
    t.push_back(pageEntry("mini_a", "test_qt_40", "test", S::AppState));
    Qt40RouteEntry site = pageEntry("mini_d", "tone3000Page_qt_40", "tone3000Page", S::None);
    site.lazyPage = true;
    t.push_back(site);
    const std::pair<const char *, const char *> settings[] = {
        {"otherPage_qt_40", "SettingOtherPage"}, {"inputTrimPage_qt_40", "inputTrimPage"},
        {"outputModePage_qt_40", "outputModePage"}, {"globalEqPage_qt_40", "globalEqPage"},
        {"displayPage_qt_40", "displayPage"},     {"brightPage_qt_40", "brightPage"},
        {"paraPage_qt_40", "paraPage"},           {"consolePage_qt_40", "consolePage"},
        {"midiPage_qt_40", "midiPage"}};
    for (const auto &[name, path] : settings) t.push_back(pageEntry("mini_e", name, path, S::AppState));
    return t;
}

// The map is made on the first call, so modules can register pages from their own static
// initialisers whatever order those run in.
QMap<QString, Qt40PageBuilder> &builders() {
    static QMap<QString, Qt40PageBuilder> map;
    return map;
}

Qt40TabFrameBuilder &tabFrameSlot() {
    static Qt40TabFrameBuilder builder;
    return builder;
}

// The counter is raised before it is returned, so the first key is 1001 and 0 can stand for "no
// key" in tabNavigatorKey.
int nextNavigatorKey() {
    static int next = 1000;
    return ++next;
}

// A page whose view is built the first time it is shown (the cloud pages).
class LazyPage : public QWidget {
public:
    explicit LazyPage(std::function<QWidget *()> build) : m_build(std::move(build)) {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
    }

protected:
    // A page can be shown many times, for instance after each tab switch, but the build step runs
    // on the first one only.
    void showEvent(QShowEvent *event) override {
        if (m_build) {
            // The builder is taken out and cleared before it runs, so a show event arriving during
            // the build cannot build a second view. A null result is not tried again; the page
            // then stays blank.
            auto build = std::move(m_build);
            m_build = nullptr;
            if (QWidget *view = build()) layout()->addWidget(view);
        }
        QWidget::showEvent(event);
    }

private:
    std::function<QWidget *()> m_build;
};

// Runs inside the host's constructor, before the router exists, so it may read the host's current
// index (still 0) but must not navigate.
QWidget *builtInTabFrame(Qt40RouteHost &host, QWidget *tabContent) {
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tabContent, 1);
    auto *bar = new QWidget(frame);
    bar->setObjectName(QStringLiteral("qt40TabBar"));
    bar->setStyleSheet(QStringLiteral("QToolButton { color: #999; background: #161616; border: none; padding: 8px; }"
                                      "QToolButton:checked { color: white; background: #2a2a2a; }"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one button unchecks the others. The
    // handlers below rely on this and never uncheck anything themselves.
    auto *group = new QButtonGroup(bar);
    const char *labels[] = {"Edit", "OTG", "Menu", "Cloud", "Settings"};
    for (int i = 0; i < 5; ++i) {
        // A skipped tab leaves a gap and does not renumber the rest: button ids stay equal to tab
        // numbers. For that reason group->button() can return null below and is tested.
        if (!frame::isOfferedTab(i)) continue;
        auto *button = new QToolButton(bar);
        button->setObjectName(QStringLiteral("qt40Tab%1").arg(i));
        const QString label = QString::fromLatin1(labels[i]);
        button->setText(home::qt40Text(label));
        // The bar stays while the settings page changes the language under it.
        QObject::connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, button,
                         [button, label] { button->setText(home::qt40Text(label)); });
        button->setCheckable(true);
        button->setChecked(i == host.currentIndex());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group->addButton(button, i);
        row->addWidget(button);
    }
    // idClicked comes from clicks and not from setChecked, so the handler that follows
    // currentTabChanged cannot trigger another switch.
    QObject::connect(group, &QButtonGroup::idClicked, &host, [&host, group](int id) {
        if (frame::openOtgPageForTab(id)) {
            // The click has already checked the tapped button although the tab did not change, so
            // the mark is put back on the tab that is still shown.
            if (auto *b = group->button(host.currentIndex())) b->setChecked(true);
            return;
        }
        host.tapTab(id);
    });
    // Tab changes that did not start with a tap, such as a router move into another tab, reach the
    // bar this way.
    QObject::connect(&host, &Qt40RouteHost::currentTabChanged, group, [group](int index) {
        if (auto *b = group->button(index)) b->setChecked(true);
    });
    column->addWidget(bar);
    return frame;
}


// Closes the pages while the host is still whole, the ones over the tabs first, each list from its top: a
// page's closing step (the looper switching off on the device) notifies the controller, and the pages under
// it rebuild on that notice.
void closePagesTopDown(QWidget *host, QWidget *shell, QWidget *tabContent) {
    // Guarded pointers are needed because deleting one page can take others in the list with it;
    // those entries then read null and are skipped.
    std::vector<QPointer<QWidget>> pages;
    const auto over = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The shell is left out since it holds the tab content walked next; it goes later with the
    // host's other children.
    for (auto it = over.rbegin(); it != over.rend(); ++it)
        if (*it != shell) pages.emplace_back(*it);
    if (tabContent) {
        const auto inTabs = tabContent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (auto it = inTabs.rbegin(); it != inTabs.rend(); ++it) pages.emplace_back(*it);
    }
    for (const QPointer<QWidget> &page : pages)
        if (page) delete page.data();
}

} // namespace

// Built once and constant afterwards, so its entries never move. initRouterConfig depends on that
// when it keeps pointers to them.
const std::vector<Qt40RouteEntry> &qt40RouteTable() {
    static const std::vector<Qt40RouteEntry> table = makeTable();
    return table;
}

void setQt40PageBuilder(const QString &routeName, Qt40PageBuilder builder) { builders()[routeName] = std::move(builder); }
// An unregistered name gives an empty function, which buildPage tests before calling.
Qt40PageBuilder qt40PageBuilder(const QString &routeName) { return builders().value(routeName); }
void setQt40TabFrameBuilder(Qt40TabFrameBuilder builder) { tabFrameSlot() = std::move(builder); }

// The comparison is exact and case-sensitive: "TRUE", "1" and a missing parameter all give false.
bool qt40IsAutoFlag(const QMap<QString, QString> &query) { return query.value(QStringLiteral("isAuto")) == QLatin1String("true"); }

int qt40FamilyNavigatorKey() {
    static const int key = nextNavigatorKey();
    return key;
}

Qt40RouteHost::Qt40RouteHost(frame::ServiceRegistry *registry, QWidget *parent)
    : QWidget(parent), m_registry(registry), m_rootNavigatorKey(nextNavigatorKey()),
      m_editTabNavigatorKey(nextNavigatorKey()) {
    setObjectName(QStringLiteral("qt40RouteHost"));
    // The family's pages draw on black; pages without a background of their own show it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#qt40RouteHost { background: black; }"));
    // Without a registry from the caller, the one saved for the first family slot is used. It may
    // still be null, and buildPage then hands out pages without a controller or theme.
    if (!m_registry) m_registry = frame::savedFamilyContext(frame::FamilySlot::First);
    m_tabKeys[0] = m_editTabNavigatorKey;
    for (int i = 1; i < 5; ++i) m_tabKeys[i] = nextNavigatorKey();
    m_layers = new QStackedLayout(this);
    m_layers->setContentsMargins(0, 0, 0, 0);
    // Made before the frame because either frame builder takes it as an argument and places it.
    m_tabContent = new QStackedWidget;
    m_tabContent->setObjectName(QStringLiteral("qt40TabContent"));
    if (const auto &builder = tabFrameSlot()) m_shell = builder(*this, m_tabContent, false);
    if (!m_shell) m_shell = builtInTabFrame(*this, m_tabContent);
    m_shell->setObjectName(QStringLiteral("indexPage"));
    m_shell->setProperty("pageKey", QStringLiteral("indexPage"));
    m_shell->setProperty("subPage", false);
    // The shell has to be in the layers before initRouterConfig, whose closing syncViews makes
    // either it or a page over it current.
    m_layers->addWidget(m_shell);
    initRouterConfig();
    frame::addBackNavigationTarget(this);
    m_backWatcher = std::make_unique<frame::BackRequestWatcher>(this);
}

// Walks up from the widget to the visible page. Pages whose subPage is false, such as the edit and
// settings roots, give false at once, since back has nothing to close there.
bool Qt40RouteHost::showsOnTop(QWidget *widget) const {
    QWidget *top = visiblePage();
    if (!top || !top->property("subPage").toBool()) return false;
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (w == top) return true;
    return false;
}

Qt40RouteHost::~Qt40RouteHost() {
    // Back requests are cut off first, so none can reach a host that is being taken apart.
    m_backWatcher.reset();
    frame::removeBackNavigationTarget(this);
    // Cleared only when it is still this host's router; another host may have registered its own
    // in the meantime, and that one must stay.
    if (frame::activeFamilyRouter() == m_router.get()) frame::setActiveFamilyRouter(nullptr);
    // Without the disconnect, a router change during the closing of the pages would run syncViews
    // over half-deleted widgets. The router itself outlives this body, being a member.
    if (m_router) QObject::disconnect(m_router.get(), nullptr, this, nullptr);
    closePagesTopDown(this, m_shell, m_tabContent);
}

int Qt40RouteHost::tabNavigatorKey(int tab) const {
    const auto it = m_tabKeys.find(tab);
    return it == m_tabKeys.end() ? 0 : it->second;
}

// Gives a widget in every case: an empty 0 x 0 page, a lazy wrapper, the builder's page, or a
// blank one if there is no builder, it returns null or it throws a std::exception.
QWidget *Qt40RouteHost::buildPage(const Qt40RouteEntry &entry, const frame::RouteState &state) {
    QWidget *page = nullptr;
    if (entry.emptyPage) {
        page = new QWidget;
        page->setFixedSize(0, 0);
    } else {
        Qt40PageContext context;
        context.route = state;
        context.registry = m_registry;
        // A route that shares nothing gets no controller either, not just no second object.
        if (entry.shared != S::None && m_registry) {
            context.controller = control::findQt40Commands(*m_registry);
            if (entry.shared == S::Theme) context.theme = m_registry->find<catalog::FamilyTheme>();
        }
        if (entry.shared == S::AppState) context.appState = frame::appServices().find<frame::RootAppState>();
        if (entry.name == QLatin1String("stompPage_qt_40")) context.isAuto = qt40IsAutoFlag(state.queryParameters);
        const Qt40PageBuilder builder = qt40PageBuilder(entry.name);
        if (entry.lazyPage) {
            // Builder and context are copied into the page now. A builder registered under this
            // name later does not reach a lazy page that already exists.
            page = new LazyPage([builder, context]() -> QWidget * { return builder ? builder(context) : nullptr; });
        } else {
            try {
                if (builder) page = builder(context);
            } catch (const std::exception &error) {
                engine::zlog(entry.name + QStringLiteral(" error: ") + QString::fromUtf8(error.what()));
            }
        }
        if (!page) page = new QWidget;
    }
    // Set after the build, so the route name replaces any object name the builder chose.
    // showsOnTop reads the subPage property set here.
    page->setObjectName(entry.name);
    page->setProperty("pageKey", entry.name);
    page->setProperty("subPage", entry.subPage);
    return page;
}

void Qt40RouteHost::initRouterConfig() {
    if (m_router) throw std::logic_error("the QT-40 route tree is built already");
    frame::RouteDef shell;
    shell.path = QStringLiteral("/");
    const auto &table = qt40RouteTable();
    for (const auto &tab : table) {
        if (!tab.tab.isEmpty()) continue;
        frame::RouteDef t;
        t.name = tab.name;
        t.path = tab.path;
        // Points into the static route table, so the stored builder can use it for as long as the
        // router lives.
        const Qt40RouteEntry *e = &tab;
        t.builder = [this, e](const frame::RouteState &s) { return buildPage(*e, s); };
        for (const auto &child : table) {
            if (child.tab != tab.name) continue;
            frame::RouteDef c;
            c.name = child.name;
            c.path = child.path;
            c.onRootNavigator = child.onRootNavigator;
            const Qt40RouteEntry *ce = &child;
            c.builder = [this, ce](const frame::RouteState &s) { return buildPage(*ce, s); };
            t.children.push_back(std::move(c));
        }
        shell.children.push_back(std::move(t));
    }
    std::vector<frame::RouteDef> routes;
    routes.push_back(std::move(shell));
    m_router = std::make_unique<frame::Router>(std::move(routes), initialLocation());
    // Connected only after the router has taken its initial location, so that first state is
    // brought on screen by the direct syncViews call below.
    connect(m_router.get(), &frame::Router::changed, this, &Qt40RouteHost::syncViews);
    frame::setActiveFamilyRouter(m_router.get());
    syncViews();
}

// Works on a copy of the matches because the router is changed further down. With the shell,
// "mini_a" and a stomp page open, the last two are saved under tab 0 and the shell match is put in
// front of the target tab's own saved pages. m_currentTab is left alone here; syncViews sets it.
void Qt40RouteHost::goBranch(int index) {
    if (!m_router || index < 0 || index >= 5 || index == m_currentTab) return;
    const frame::NavigationState now = m_router->matches();
    if (now.empty()) return;
    // Everything above the shell belongs to the tab being left; it stays open out of sight.
    frame::NavigationState leaving(now.begin() + 1, now.end());
    std::vector<quint64> ids;
    for (const auto &m : leaving) ids.push_back(m.id);
    m_tabStacks[m_currentTab] = std::move(leaving);
    // Must come before the restore or go below: it marks the leaving pages to be kept through that
    // next step.
    m_router->keepPagesOnNextStep(ids);
    const auto saved = m_tabStacks.find(index);
    if (saved != m_tabStacks.end() && !saved->second.empty()) {
        frame::NavigationState next{now.front()};
        next.insert(next.end(), saved->second.begin(), saved->second.end());
        m_router->restore(std::move(next));
    } else {
        // First visit to this tab: go to its root path. The counter advances on tab entries only,
        // so it matches the tab number and not the position in the table.
        int i = 0;
        for (const auto &e : qt40RouteTable()) {
            if (!e.tab.isEmpty()) continue;
            if (i++ == index) m_router->go(e.path);
        }
    }
}

void Qt40RouteHost::open(const QString &name, const QMap<QString, QString> &query, const QVariant &extra) {
    if (!m_router) return;
    auto task = m_router->push(m_router->namedLocation(name, query), extra);
    Q_UNUSED(task);
}

bool Qt40RouteHost::back() { return m_router && m_router->pop(); }

// The first two matches are the shell and the tab's root, which must stay; only a third or later
// one can be closed.
bool Qt40RouteHost::canGoBack() const { return m_router && m_router->matches().size() > 2 && m_router->canPop(); }

void Qt40RouteHost::tapTab(int index) {
    if (index == m_currentTab) returnToTabRoot();
    else goBranch(index);
}

bool Qt40RouteHost::returnToTabRoot() {
    if (!m_router) return false;
    const frame::NavigationState &now = m_router->matches();
    // The shell, then the tab's root: everything after them is the tab's stack or lies over the tab frame.
    if (now.size() <= 2) return false;
    m_router->restore(frame::NavigationState(now.begin(), now.begin() + 2));
    return true;
}

void Qt40RouteHost::syncViews() {
    if (!m_router) return;
    const frame::NavigationState &matches = m_router->matches();
    if (matches.size() >= 2 && matches[1].route) {
        int i = 0;
        for (const auto &e : qt40RouteTable()) {
            if (!e.tab.isEmpty()) continue;
            if (e.name == matches[1].route->name && m_currentTab != i) {
                // Stored before the signal, so a listener that asks for currentIndex() gets the
                // new tab.
                m_currentTab = i;
                emit currentTabChanged(i);
            }
            ++i;
        }
    }
    // The matches are walked from bottom to top and the last one decides. For shell, "mini_a",
    // stomp page, the tab content shows "mini_a" while the stomp page covers the frame. A tab page
    // lying above a covering page clears overTop, so the frame comes back into view.
    QWidget *tabTop = nullptr;
    QWidget *overTop = nullptr;
    for (const auto &m : matches) {
        QWidget *page = m_router->pageOf(m.id);
        if (!page || !m.route) continue;
        if (m.route->onRootNavigator) {
            // Pages keep their parent between runs, so one already placed is not added to the
            // layout a second time.
            if (page->parentWidget() != this) m_layers->addWidget(page);
            overTop = page;
        } else {
            if (page->parentWidget() != m_tabContent) m_tabContent->addWidget(page);
            tabTop = page;
            overTop = nullptr;
        }
    }
    if (tabTop) m_tabContent->setCurrentWidget(tabTop);
    m_layers->setCurrentWidget(overTop ? overTop : m_shell);
}

QWidget *Qt40RouteHost::visiblePage() const {
    QWidget *top = m_layers->currentWidget();
    return top == m_shell ? m_tabContent->currentWidget() : top;
}

bool Qt40RouteHost::tabFrameCovered() const { return m_layers->currentWidget() != m_shell; }

} // namespace zyvo::families::qt40
