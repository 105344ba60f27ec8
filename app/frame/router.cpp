#include "app/frame/router.h"

#include <QStackedWidget>
#include <QUrl>
#include <QUrlQuery>

#include <set>
#include <stdexcept>

namespace zyvo::frame {

namespace {

QString joinPath(const QString &parent, const QString &child) {
    if (child.startsWith(QLatin1Char('/'))) return child;
    if (child.isEmpty()) return parent;
    if (parent.isEmpty() || parent == QLatin1String("/")) return QLatin1Char('/') + child;
    return parent + QLatin1Char('/') + child;
}

void collectNames(const std::vector<RouteDef> &routes, QStringList &out) {
    for (const auto &r : routes) {
        if (!r.isShell()) out << r.name;
        collectNames(r.children, out);
    }
}

} // namespace

int routeIndexInMatches(const QString &name, const NavigationState &state) {
    for (size_t i = 0; i < state.size(); ++i) {
        const RouteDef *r = state[i].route;
        if (r && !r->isShell() && r->name == name) return int(i);
    }
    return -1;
}

Router::Router(std::vector<RouteDef> routes, const QString &initialLocation, QObject *parent)
    : QObject(parent), m_routes(std::move(routes)) {
    go(initialLocation);
}

Router::~Router() {
    // Whoever still waits for a page learns that it is gone.
    auto results = std::move(m_results);
    for (auto &[id, c] : results) c.complete(QVariant());
    for (auto &[id, page] : m_pages) {
        if (page && !page->parent()) delete page.data();
    }
    if (m_view && !m_view->parent()) delete m_view.data();
}

QStackedWidget *Router::view() {
    if (!m_view) {
        m_view = new QStackedWidget();
        m_view->setObjectName(QStringLiteral("routerView"));
        for (const auto &m : m_matches) {
            if (auto *page = pageOf(m.id)) m_view->addWidget(page);
        }
        sync(m_matches);
    }
    return m_view;
}

QStringList Router::routeNames() const {
    QStringList names;
    collectNames(m_routes, names);
    return names;
}

bool Router::hasRoute(const QString &name) const { return fullPathOf(name).has_value(); }

std::optional<QString> Router::fullPathOf(const QString &name) const {
    std::optional<QString> result;
    std::function<void(const std::vector<RouteDef> &, const QString &)> walk = [&](const auto &routes,
                                                                                   const QString &parent) {
        for (const auto &r : routes) {
            if (result) return;
            const QString full = joinPath(parent, r.path);
            if (!r.isShell() && r.name == name) {
                result = full;
                return;
            }
            walk(r.children, full);
        }
    };
    walk(m_routes, QString());
    return result;
}

QString Router::namedLocation(const QString &name, const QMap<QString, QString> &queryParameters) const {
    const auto path = fullPathOf(name);
    if (!path) throw std::invalid_argument(("unknown route name " + name).toStdString());
    if (queryParameters.isEmpty()) return *path;
    QUrlQuery query;
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) query.addQueryItem(it.key(), it.value());
    QUrl url;
    url.setPath(*path);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

std::optional<Router::Found> Router::find(const QString &path) const {
    std::optional<Found> found;
    std::vector<std::pair<const RouteDef *, QString>> chain;
    std::function<void(const std::vector<RouteDef> &, const QString &)> walk = [&](const auto &routes,
                                                                                   const QString &parent) {
        for (const auto &r : routes) {
            if (found) return;
            const QString full = joinPath(parent, r.path);
            chain.emplace_back(&r, full);
            if (!r.isShell() && full == path) {
                found = Found{&r, full, chain};
                return;
            }
            walk(r.children, full);
            chain.pop_back();
        }
    };
    walk(m_routes, QString());
    return found;
}

RouteMatch Router::makeMatch(const RouteDef *route, const QString &fullPath, const QString &location,
                             const QMap<QString, QString> &query, const QVariant &extra) {
    RouteMatch m;
    m.route = route;
    m.fullPath = fullPath;
    m.location = location;
    m.queryParameters = query;
    m.extra = extra;
    m.id = m_nextId++;
    return m;
}

static std::pair<QString, QMap<QString, QString>> splitLocation(const QString &location) {
    const QUrl url(location);
    QMap<QString, QString> query;
    for (const auto &[k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.insert(k, v);
    QString path = url.path();
    if (path.isEmpty()) path = QStringLiteral("/");
    return {path, query};
}

void Router::go(const QString &location, const QVariant &extra) {
    const auto [path, query] = splitLocation(location);
    const auto found = find(path);
    if (!found) throw std::invalid_argument(("no route for " + location).toStdString());
    NavigationState previous = m_matches;
    m_matches.clear();
    for (size_t i = 0; i < found->chain.size(); ++i) {
        const bool last = i + 1 == found->chain.size();
        const auto &[route, full] = found->chain[i];
        m_matches.push_back(makeMatch(route, full, last ? location : full, last ? query : QMap<QString, QString>{},
                                      last ? extra : QVariant()));
    }
    sync(previous);
}

QCoro::Task<QVariant> Router::push(const QString &location, const QVariant &extra) {
    const auto [path, query] = splitLocation(location);
    const auto found = find(path);
    if (!found) throw std::invalid_argument(("no route for " + location).toStdString());
    NavigationState previous = m_matches;
    RouteMatch match = makeMatch(found->route, found->fullPath, location, query, extra);
    Completer<QVariant> result;
    m_results.emplace(match.id, result);
    m_matches.push_back(match);
    sync(previous);
    co_return co_await result.wait();
}

QCoro::Task<QVariant> Router::pushNamed(const QString &name, const QVariant &extra) {
    return push(namedLocation(name), extra);
}

bool Router::canPop() const {
    int named = 0;
    for (const auto &m : m_matches) named += (m.route && !m.route->isShell()) ? 1 : 0;
    return named >= 2;
}

bool Router::pop(const QVariant &result) {
    if (!canPop()) return false;
    NavigationState previous = m_matches;
    const quint64 id = m_matches.back().id;
    m_matches.pop_back();
    auto it = m_results.find(id);
    if (it != m_results.end()) {
        auto c = it->second;
        m_results.erase(it);
        sync(previous);
        c.complete(result);
    } else {
        sync(previous);
    }
    return true;
}

NavigationState Router::removeLast(NavigationState state) const {
    if (!state.empty()) state.pop_back();
    return state;
}

void Router::restore(NavigationState state) {
    NavigationState previous = m_matches;
    m_matches = std::move(state);
    sync(previous);
}

QWidget *Router::pageOf(quint64 matchId) const {
    auto it = m_pages.find(matchId);
    return it == m_pages.end() ? nullptr : it->second.data();
}

QWidget *Router::currentPage() const {
    for (auto it = m_matches.rbegin(); it != m_matches.rend(); ++it) {
        if (auto *p = pageOf(it->id)) return p;
    }
    return nullptr;
}

QString Router::topRouteName() const {
    for (auto it = m_matches.rbegin(); it != m_matches.rend(); ++it) {
        if (it->route && !it->route->isShell()) return it->route->name;
    }
    return QString();
}

void Router::sync(const NavigationState &previous) {
    std::set<quint64> live;
    for (const auto &m : m_matches) live.insert(m.id);
    bool changedAny = previous.size() != m_matches.size();
    std::vector<Completer<QVariant>> closed;
    for (const auto &m : previous) {
        if (live.count(m.id)) continue;
        changedAny = true;
        if (auto it = m_pages.find(m.id); it != m_pages.end()) {
            if (it->second) it->second->deleteLater();
            if (it->second && m_view) m_view->removeWidget(it->second);
            m_pages.erase(it);
        }
        if (auto it = m_results.find(m.id); it != m_results.end()) {
            closed.push_back(it->second);
            m_results.erase(it);
        }
    }
    for (const auto &m : m_matches) {
        if (m_pages.count(m.id) || !m.route || !m.route->builder) continue;
        changedAny = true;
        RouteState st{m.route->name, m.location, m.queryParameters, m.extra};
        QWidget *page = m.route->builder(st);
        if (!page) continue;
        if (!page->objectName().size()) page->setObjectName(m.route->name);
        m_pages[m.id] = page;
        if (m_view) m_view->addWidget(page);
    }
    if (m_view) {
        if (QWidget *top = currentPage()) m_view->setCurrentWidget(top);
    }
    if (changedAny) emit changed();
    for (auto &c : closed) c.complete(QVariant());
}

} // namespace zyvo::frame
