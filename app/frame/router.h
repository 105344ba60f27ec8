#pragma once

#include "app/frame/completer.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QStackedWidget;
class QWidget;

namespace zyvo::frame {

// What a page builder gets: the route's name, the location it was opened at, the query parameters and
// the extra value handed to push.
struct RouteState {
    QString name;
    QString location;
    QMap<QString, QString> queryParameters;
    QVariant extra;
};

enum class PageKind { Plain, Fading };

// One route of a route tree. A route without a name is a shell route: it groups its children (tab
// branches) and builds no page of its own unless it has a builder.
struct RouteDef {
    QString name;
    QString path; // relative to the parent unless it starts with "/"
    std::function<QWidget *(const RouteState &)> builder;
    PageKind kind = PageKind::Plain;
    int transitionMs = 0;
    bool onRootNavigator = false;
    std::vector<RouteDef> children;

    bool isShell() const { return name.isEmpty(); }
};

// One entry of a router's navigation state.
struct RouteMatch {
    const RouteDef *route = nullptr;
    QString fullPath;
    QString location;
    QMap<QString, QString> queryParameters;
    QVariant extra;
    quint64 id = 0;
    QMap<QString, QString> pathParameters; // the values of the route path's ":name" segments
};
using NavigationState = std::vector<RouteMatch>;

// A navigation state together with the location it stands for and the parameters it was matched with.
struct RouteMatchList {
    NavigationState matches;
    QString location;
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
};

// The names of a route path's ":name" segments, in order.
QStringList pathParameterNames(const QString &routePath);
// The route path with its ":name" segments filled in (percent-encoded) and the query parameters appended
// (left off when empty). Throws std::invalid_argument when a segment's parameter is missing or empty.
QString buildLocation(const QString &routePath, const QMap<QString, QString> &pathParameters,
                      const QMap<QString, QString> &queryParameters = {});
// Drops the match and every match after it, then trailing named routes that build no page (while more
// than one match remains). Closing a shell match keeps the location as it was; otherwise the path
// parameters shrink to those the new last route uses and the location is rebuilt from them (query kept).
// An id that is not in the list leaves it unchanged.
RouteMatchList removeRouteMatch(RouteMatchList list, quint64 matchId);

// Routes by name over a QStackedWidget: the navigation state is an ordered list of matches from the
// outermost route to the top page (shell routes included); the top page that builds a view is shown.
class Router : public QObject {
    Q_OBJECT
public:
    Router(std::vector<RouteDef> routes, const QString &initialLocation, QObject *parent = nullptr);
    ~Router() override;

    // The widget the pages live in (created on first use; the router's owner places it in its layout).
    QStackedWidget *view();

    const NavigationState &matches() const { return m_matches; }
    QStringList routeNames() const;               // every named route of the tree
    bool hasRoute(const QString &name) const;
    std::optional<QString> fullPathOf(const QString &name) const;

    // The location of a named route with the given query parameters; throws std::invalid_argument for an
    // unknown name (route names are constants of the trees).
    QString namedLocation(const QString &name, const QMap<QString, QString> &queryParameters = {}) const;
    // The same with the route path's ":name" segments filled from pathParameters.
    QString namedLocationWith(const QString &name, const QMap<QString, QString> &pathParameters,
                              const QMap<QString, QString> &queryParameters = {}) const;

    // The current state as a match list (location, path and query parameters of the top match).
    RouteMatchList matchList() const;
    // Removes a match of the current state in one navigation step (see removeRouteMatch); false when the
    // id is not on the stack or nothing would remain.
    bool removeMatch(quint64 matchId);

    // Replaces the whole state by the route chain of the location (shells and named ancestors included).
    void go(const QString &location, const QVariant &extra = {});
    // Puts the location's route on top; the task completes with the value the page is popped with
    // (null when it closes without one or is removed by a later navigation).
    QCoro::Task<QVariant> push(const QString &location, const QVariant &extra = {});
    QCoro::Task<QVariant> pushNamed(const QString &name, const QVariant &extra = {});
    // Closes the top page unless it is the last named page.
    bool pop(const QVariant &result = {});
    bool canPop() const;

    // The removal step used by pop-until: drops the last match.
    NavigationState removeLast(NavigationState state) const;
    // Takes a whole navigation state in one step: pages no longer in it are closed.
    void restore(NavigationState state);
    // The next navigation step keeps the pages of the listed matches open out of sight instead of closing them
    // (their results stay pending); a later state that holds such a match again shows the same page.
    void keepPagesOnNextStep(const std::vector<quint64> &matchIds);

    // The widget built for the top page (nullptr when none).
    QWidget *currentPage() const;
    QWidget *pageOf(quint64 matchId) const;
    QString topRouteName() const;

signals:
    void changed();

private:
    struct Found {
        const RouteDef *route = nullptr;
        QString fullPath;
        std::vector<std::pair<const RouteDef *, QString>> chain; // ancestors then the route, with full paths
        QMap<QString, QString> pathParameters;
    };
    std::optional<Found> find(const QString &path) const;
    RouteMatch makeMatch(const RouteDef *route, const QString &fullPath, const QString &location,
                         const QMap<QString, QString> &query, const QVariant &extra);
    void sync(const NavigationState &previous);

    std::vector<RouteDef> m_routes;
    NavigationState m_matches;
    quint64 m_nextId = 1;
    QPointer<QStackedWidget> m_view;
    std::map<quint64, QPointer<QWidget>> m_pages;
    std::map<quint64, QPointer<QWidget>> m_keptPages;
    std::set<quint64> m_keepNext;
    std::map<quint64, Completer<QVariant>> m_results;
};

// Position of the first match whose route carries the name (shell routes count), or -1.
int routeIndexInMatches(const QString &name, const NavigationState &state);

} // namespace zyvo::frame
