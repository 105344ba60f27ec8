/*
 * Turns locations into a stack of route matches and keeps page widgets for the matches that have a
 * builder. go replaces the stack, while push, pop, removeMatch and restore edit it; each change
 * passes through sync, which compares the old stack with the new one, closes and builds pages and
 * emits changed. Matches, pages and waiting push results are tied together by the match id.
 * Matches point into m_routes, so that list must stay unchanged for the router's lifetime. Paths
 * stay percent-encoded until their single segments are compared.
 */
#include "app/frame/router.h"

#include <QStackedWidget>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <set>
#include <utility>
#include <stdexcept>

namespace zyvo::frame {

namespace {

// A child path that starts with a slash is absolute and replaces the parent: "/index" with "home"
// gives "/index/home", with "/test" just "/test". An empty child keeps the parent's path.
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

// Matches a percent-encoded location path against a route path whose ":name" segments take any one
// non-empty segment; the decoded values go into params.
bool matchPattern(const QString &routePath, const QString &encodedPath, QMap<QString, QString> &params) {
    // Splitting comes before decoding, so an encoded slash stays inside its segment: "/preset/:id"
    // against "/preset/a%2Fb" gives id "a/b". The segment counts must agree, so "/preset/" does
    // not match "/preset".
    const QStringList want = routePath.split(QLatin1Char('/'));
    const QStringList have = encodedPath.split(QLatin1Char('/'));
    if (want.size() != have.size()) return false;
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < want.size(); ++i) {
        const QString value = QUrl::fromPercentEncoding(have[i].toUtf8());
        if (want[i].size() > 1 && want[i].startsWith(QLatin1Char(':'))) {
            if (value.isEmpty()) return false;
            found.insert(want[i].mid(1), value);
        } else if (want[i] != value) {
            return false;
        }
    }
    params = found;
    return true;
}

QMap<QString, QString> parametersFor(const QString &routePath, const QMap<QString, QString> &params) {
    QMap<QString, QString> out;
    for (const QString &name : pathParameterNames(routePath)) {
        if (params.contains(name)) out.insert(name, params.value(name));
    }
    return out;
}

// An absolute child can match without giving values for its parent's parameters; the parent's
// entry then takes its bare pattern as location instead of failing the navigation.
QString locationOrPath(const QString &routePath, const QMap<QString, QString> &params) {
    try {
        return buildLocation(routePath, params);
    } catch (const std::invalid_argument &) {
        return routePath;
    }
}

} // namespace

QStringList pathParameterNames(const QString &routePath) {
    QStringList names;
    for (const QString &segment : routePath.split(QLatin1Char('/'))) {
        if (segment.size() > 1 && segment.startsWith(QLatin1Char(':'))) names << segment.mid(1);
    }
    return names;
}

// Encodes segment by segment, so a slash inside a value becomes %2F and matchPattern can recover
// it. A missing or empty value throws, in line with matchPattern, which refuses empty parameters.
QString buildLocation(const QString &routePath, const QMap<QString, QString> &pathParameters,
                      const QMap<QString, QString> &queryParameters) {
    QStringList segments = routePath.split(QLatin1Char('/'));
    for (QString &segment : segments) {
        if (segment.size() > 1 && segment.startsWith(QLatin1Char(':'))) {
            const QString value = pathParameters.value(segment.mid(1));
            if (value.isEmpty())
                throw std::invalid_argument(("missing path parameter " + segment.mid(1)).toStdString());
            segment = QString::fromLatin1(QUrl::toPercentEncoding(value));
        } else {
            segment = QString::fromLatin1(QUrl::toPercentEncoding(segment));
        }
    }
    const QString path = segments.join(QLatin1Char('/'));
    if (queryParameters.isEmpty()) return path;
    QUrlQuery query;
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) query.addQueryItem(it.key(), it.value());
    QUrl url;
    // The path is encoded by now; setPath's default mode would encode its percent signs a second
    // time.
    url.setPath(path, QUrl::TolerantMode);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

RouteMatchList removeRouteMatch(RouteMatchList list, quint64 matchId) {
    auto &matches = list.matches;
    auto at = std::find_if(matches.begin(), matches.end(), [&](const RouteMatch &m) { return m.id == matchId; });
    if (at == matches.end()) return list;
    const bool wasShell = at->route && at->route->isShell();
    // Everything above the removed match goes with it.
    matches.erase(at, matches.end());
    // A page route without a builder has nothing to show, so it does not stay on top unless it is
    // the last match left.
    while (matches.size() > 1 && matches.back().route && !matches.back().route->isShell() &&
           !matches.back().route->builder)
        matches.pop_back();
    if (wasShell) return list;
    if (matches.empty()) {
        list.location.clear();
        list.pathParameters.clear();
        return list;
    }
    const RouteMatch &last = matches.back();
    // The new top keeps just the parameters its own pattern names: taking "/preset/:id/edit" off
    // with id 7 leaves "/preset/:id" at "/preset/7". The list's values win over those stored in
    // the match.
    QMap<QString, QString> kept;
    for (const QString &name : pathParameterNames(last.fullPath)) {
        if (list.pathParameters.contains(name)) kept.insert(name, list.pathParameters.value(name));
        else if (last.pathParameters.contains(name)) kept.insert(name, last.pathParameters.value(name));
    }
    list.pathParameters = kept;
    try {
        list.location = buildLocation(last.fullPath, kept, list.queryParameters);
    } catch (const std::invalid_argument &) {
        // The match was made without this value: its own location still names the page.
        list.location = last.location;
    }
    return list;
}

int routeIndexInMatches(const QString &name, const NavigationState &state) {
    // The index counts shells too, and the lowest match wins when a route is on the stack twice.
    for (size_t i = 0; i < state.size(); ++i) {
        const RouteDef *r = state[i].route;
        if (r && !r->isShell() && r->name == name) return int(i);
    }
    return -1;
}

Router::Router(std::vector<RouteDef> routes, const QString &initialLocation, QObject *parent)
    : QObject(parent), m_routes(std::move(routes)) {
    // Builds the first pages right here, and throws std::invalid_argument when no route fits the
    // initial location.
    go(initialLocation);
}

Router::~Router() {
    // Whoever still waits for a page learns that it is gone.
    auto results = std::move(m_results);
    for (auto &[id, c] : results) c.complete(QVariant());
    // A page with a parent belongs to that widget, so only pages without one are deleted here.
    // Deleting an unparented view below then takes the pages inside it along.
    for (auto &[id, page] : m_pages) {
        if (page && !page->parent()) delete page.data();
    }
    for (auto &[id, page] : m_keptPages) {
        if (page && !page->parent()) delete page.data();
    }
    if (m_view && !m_view->parent()) delete m_view.data();
}

QStackedWidget *Router::view() {
    if (!m_view) {
        m_view = new QStackedWidget();
        m_view->setObjectName(QStringLiteral("routerView"));
        // Pages built before the first call have had no view to sit in; they go in now, and sync
        // with an unchanged stack picks the visible one. Whoever gives the view a parent takes
        // over its deletion.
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

// Walks depth first in table order and takes the first route of that name; a shell cannot be the
// answer but still adds its path to its children's.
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

QString Router::namedLocationWith(const QString &name, const QMap<QString, QString> &pathParameters,
                                  const QMap<QString, QString> &queryParameters) const {
    const auto path = fullPathOf(name);
    if (!path) throw std::invalid_argument(("unknown route name " + name).toStdString());
    return buildLocation(*path, pathParameters, queryParameters);
}

RouteMatchList Router::matchList() const {
    RouteMatchList list;
    list.matches = m_matches;
    if (!m_matches.empty()) {
        list.location = m_matches.back().location;
        list.pathParameters = m_matches.back().pathParameters;
        list.queryParameters = m_matches.back().queryParameters;
    }
    return list;
}

bool Router::removeMatch(quint64 matchId) {
    const RouteMatchList before = matchList();
    RouteMatchList after = removeRouteMatch(before, matchId);
    if (after.matches.size() == before.matches.size()) return false;
    // Like pop: the last named page stays.
    const bool anyPage = std::any_of(after.matches.begin(), after.matches.end(),
                                     [](const RouteMatch &m) { return m.route && !m.route->isShell(); });
    if (!anyPage) return false;
    // The top match takes over the rebuilt location, so a later matchList reports it.
    if (after.location != before.location) {
        RouteMatch &top = after.matches.back();
        top.location = after.location;
        top.pathParameters = after.pathParameters;
        top.queryParameters = after.queryParameters;
    }
    restore(std::move(after.matches));
    return true;
}

// A route is tried before its children and in table order, so the first fit wins: "/preset/:id"
// listed ahead of "/preset/new" takes both. The chain runs from the outermost ancestor down to the
// match and is copied on success, before the walk unwinds it.
std::optional<Router::Found> Router::find(const QString &path) const {
    std::optional<Found> found;
    std::vector<std::pair<const RouteDef *, QString>> chain;
    std::function<void(const std::vector<RouteDef> &, const QString &)> walk = [&](const auto &routes,
                                                                                   const QString &parent) {
        for (const auto &r : routes) {
            if (found) return;
            const QString full = joinPath(parent, r.path);
            chain.emplace_back(&r, full);
            QMap<QString, QString> params;
            if (!r.isShell() && matchPattern(full, path, params)) {
                found = Found{&r, full, chain, params};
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
    // Ids are not reused within a router, so a route opened twice has two separate pages and
    // results.
    m.id = m_nextId++;
    return m;
}

static std::pair<QString, QMap<QString, QString>> splitLocation(const QString &location) {
    const QUrl url(location);
    QMap<QString, QString> query;
    // For a repeated key the last value stays.
    for (const auto &[k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) query.insert(k, v);
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty()) path = QStringLiteral("/");
    return {path, query};
}

void Router::go(const QString &location, const QVariant &extra) {
    const auto [path, query] = splitLocation(location);
    const auto found = find(path);
    // Checked before the stack is cleared, so an unknown location leaves the router as it was.
    if (!found) throw std::invalid_argument(("no route for " + location).toStdString());
    NavigationState previous = m_matches;
    // All matches are made anew with fresh ids, so the old stack's pages leave even when the same
    // route is opened again. Ancestors become entries of their own, but only the last entry gets
    // the query and extra.
    m_matches.clear();
    for (size_t i = 0; i < found->chain.size(); ++i) {
        const bool last = i + 1 == found->chain.size();
        const auto &[route, full] = found->chain[i];
        const auto params = parametersFor(full, found->pathParameters);
        m_matches.push_back(makeMatch(route, full, last ? location : locationOrPath(full, params),
                                      last ? query : QMap<QString, QString>{}, last ? extra : QVariant()));
        m_matches.back().pathParameters = params;
    }
    sync(previous);
}

QCoro::Task<QVariant> Router::push(const QString &location, const QVariant &extra) {
    // Adds only the matched route, without its ancestors. location and extra are references, so
    // they must be read before the wait: pushNamed passes a temporary that is gone by the time the
    // page closes.
    const auto [path, query] = splitLocation(location);
    const auto found = find(path);
    if (!found) throw std::invalid_argument(("no route for " + location).toStdString());
    NavigationState previous = m_matches;
    RouteMatch match = makeMatch(found->route, found->fullPath, location, query, extra);
    match.pathParameters = found->pathParameters;
    Completer<QVariant> result;
    // Registered before sync, so that a slot on changed can already close the page and the result
    // still finds its waiter.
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
        // Taken out of m_results before sync, which would otherwise complete it with an empty
        // value, and completed after sync, so the waiter sees the page gone.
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
    // Matches whose ids stay keep their pages; pushes whose matches are gone complete with an
    // invalid QVariant, unless their pages are kept.
    m_matches = std::move(state);
    sync(previous);
}

void Router::keepPagesOnNextStep(const std::vector<quint64> &matchIds) {
    // Replaces any earlier set and holds for one sync only. A kept page is held aside until a
    // match with the same id is restored or the router is destroyed.
    m_keepNext = std::set<quint64>(matchIds.begin(), matchIds.end());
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

// Expects m_matches to hold the new stack and previous the old one. Closing comes first, then
// building, then choosing the visible page; changed and the waiting pushes follow last, so the
// code they run finds stack, pages and view in agreement. Builders must not navigate this router,
// since they run while m_matches is being walked.
void Router::sync(const NavigationState &previous) {
    const std::set<quint64> keep = std::exchange(m_keepNext, {});
    std::set<quint64> live;
    for (const auto &m : m_matches) live.insert(m.id);
    bool changedAny = previous.size() != m_matches.size();
    std::vector<Completer<QVariant>> closed;
    for (const auto &m : previous) {
        if (live.count(m.id)) continue;
        changedAny = true;
        if (keep.count(m.id)) {
            if (auto it = m_pages.find(m.id); it != m_pages.end()) {
                if (it->second && m_view) m_view->removeWidget(it->second);
                m_keptPages[m.id] = it->second;
                m_pages.erase(it);
            }
            // Skips the result as well, so the push behind a kept page goes on waiting.
            continue;
        }
        if (auto it = m_pages.find(m.id); it != m_pages.end()) {
            // Deleted later because the page may be the very one whose event handler asked for
            // this step.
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
        if (auto kept = m_keptPages.find(m.id); kept != m_keptPages.end()) {
            QPointer<QWidget> page = kept->second;
            m_keptPages.erase(kept);
            // A kept page that was destroyed meanwhile reads null here and is built again below.
            if (page && !m_pages.count(m.id)) {
                m_pages[m.id] = page;
                if (m_view) m_view->addWidget(page);
                changedAny = true;
                continue;
            }
        }
        if (m_pages.count(m.id) || !m.route || !m.route->builder) continue;
        changedAny = true;
        RouteState st{m.route->name, m.location, m.queryParameters, m.extra};
        QWidget *page = m.route->builder(st);
        // No page is recorded, so the next sync asks the builder again.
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
