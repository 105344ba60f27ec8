/*
 * Serves scripted HTTP answers and faults over a loopback socket and keeps virtual time in step
 * with them. A request enters at handleRequest(), which records it, has replyFor() choose a reply
 * and passes that to send(), at once or after a delay on engine::timers(). Replies held back are
 * counted through m_delayed and m_hanging. waitRepliesThenAdvance() compares that count with the
 * client's running replies to decide whether to block on the sockets or to move virtual time on.
 */
#include "tests/support/fake_http_server.h"

#include "engine/timers.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QNetworkReply>
#include <QSet>

#include <algorithm>

namespace zyvo::testkit {

namespace {

// The result is the method half of the route key, so it must match the upper case that route() and
// enqueue() store. A method that ends up as UNKNOWN is normally met by a "*" entry or the
// fallback.
QByteArray methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

QByteArray standardReason(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

QByteArray FakeHttpRequest::header(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    }
    return {};
}

// Tells a header sent with an empty value from one not sent at all, which header() answers alike.
bool FakeHttpRequest::hasHeader(const QByteArray &name) const {
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

FakeHttpReply FakeHttpReply::json(const QJsonValue &value, int status) {
    QJsonDocument doc;
    if (value.isObject()) {
        doc = QJsonDocument(value.toObject());
    } else if (value.isArray()) {
        doc = QJsonDocument(value.toArray());
    } else {
        // A bare scalar is valid JSON text; QJsonDocument cannot hold one, so write it by hand.
        FakeHttpReply r;
        r.m_status = status;
        // Wraps the scalar in an array and cuts off the two brackets: true becomes [true], 6
        // characters, and mid(1, 4) leaves true.
        const QByteArray arrayText = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.m_body = arrayText.mid(1, arrayText.size() - 2);
        r.withHeader("Content-Type", "application/json");
        return r;
    }
    return json(doc, status);
}

FakeHttpReply FakeHttpReply::json(const QJsonDocument &doc, int status) {
    FakeHttpReply r;
    r.m_status = status;
    r.m_body = doc.toJson(QJsonDocument::Compact);
    r.withHeader("Content-Type", "application/json");
    return r;
}

FakeHttpReply FakeHttpReply::text(const QByteArray &body, const QByteArray &contentType, int status) {
    FakeHttpReply r;
    r.m_status = status;
    r.m_body = body;
    // An empty content type leaves the header out altogether, as bytes() does.
    if (!contentType.isEmpty()) r.withHeader("Content-Type", contentType);
    return r;
}

FakeHttpReply FakeHttpReply::bytes(const QByteArray &body, int status) {
    FakeHttpReply r;
    r.m_status = status;
    r.m_body = body;
    return r;
}

FakeHttpReply FakeHttpReply::status(int status, const QByteArray &body) {
    return bytes(body, status);
}

FakeHttpReply FakeHttpReply::hang() {
    FakeHttpReply r;
    r.m_kind = Kind::Hang;
    return r;
}

FakeHttpReply FakeHttpReply::garbage(const QByteArray &raw) {
    FakeHttpReply r;
    r.m_kind = Kind::Garbage;
    r.m_raw = raw;
    return r;
}

FakeHttpReply FakeHttpReply::truncated(const QByteArray &fullBody, int sentBytes, int status) {
    FakeHttpReply r;
    r.m_kind = Kind::Truncated;
    r.m_status = status;
    r.m_body = fullBody;
    // Kept within the body: of 10 bytes, asking for 4 sends 4, asking for 50 sends all 10, and a
    // negative number sends none.
    r.m_sentBytes = std::clamp(sentBytes, 0, int(fullBody.size()));
    return r;
}

FakeHttpReply FakeHttpReply::drop() {
    FakeHttpReply r;
    r.m_kind = Kind::Drop;
    return r;
}

FakeHttpReply &FakeHttpReply::withHeader(const QByteArray &name, const QByteArray &value) {
    // Appends and never replaces, so a second Content-Type on a json() reply goes out next to the
    // first one.
    m_headers.append({name, value});
    return *this;
}

FakeHttpReply &FakeHttpReply::withReason(const QByteArray &reasonPhrase) {
    m_reason = reasonPhrase;
    return *this;
}

// Sets the delay rather than adding to an earlier one; zero or less means the reply is sent at
// once.
FakeHttpReply &FakeHttpReply::after(qint64 delayMs) {
    m_delayMs = delayMs;
    return *this;
}

QByteArray FakeHttpReply::wireBytes(bool keepAlive) const {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' +
                     (m_reason.isEmpty() ? standardReason(m_status) : m_reason) + "\r\n";
    for (const auto &[name, value] : m_headers) {
        out += name + ": " + value + "\r\n";
    }
    if (!keepAlive) out += "Connection: close\r\n";
    // The length is that of the whole body even for a Truncated reply. With 10 bytes of which 4
    // are sent, the client is told 10 and sees the connection close early.
    out += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n\r\n";
    out += m_kind == Kind::Truncated ? m_body.left(m_sentBytes) : m_body;
    return out;
}

FakeHttpServer::FakeHttpServer(QObject *parent) : QAbstractHttpServer(parent) {
    // Port 0 lets the system pick a free port. listen() returns the port it bound, or 0 on
    // failure, which is what isListening() tests.
    m_port = listen(QHostAddress::LocalHost, 0);
    m_fallback = [](const FakeHttpRequest &request) {
        return FakeHttpReply::json(QJsonObject{{"error", "no route for " + request.path}}, 404);
    };
}

FakeHttpServer::~FakeHttpServer() {
    releaseHanging();
}

QString FakeHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QUrl FakeHttpServer::url(const QString &pathAndQuery) const {
    return QUrl(baseUrl() + pathAndQuery);
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, FakeHttpHandler handler) {
    // Setting the same method and path again replaces the earlier handler, while enqueue() adds to
    // a queue.
    m_routes[{method.toUpper(), path}] = std::move(handler);
}

void FakeHttpServer::route(const QByteArray &method, const QString &path, const FakeHttpReply &reply) {
    route(method, path, [reply](const FakeHttpRequest &) { return reply; });
}

void FakeHttpServer::enqueue(const QByteArray &method, const QString &path, const FakeHttpReply &reply) {
    m_queued[{method.toUpper(), path}].push_back(reply);
}

// The handler must not be empty: replyFor() calls it unchecked, and calling an empty std::function
// throws.
void FakeHttpServer::setFallback(FakeHttpHandler handler) {
    m_fallback = std::move(handler);
}

QList<FakeHttpRequest> FakeHttpServer::requestsTo(const QString &path) const {
    QList<FakeHttpRequest> out;
    for (const auto &r : m_requests) {
        if (r.path == path) out.append(r);
    }
    return out;
}

bool FakeHttpServer::waitForRequests(int count, int guardMs) {
    QDeadlineTimer guard(guardMs);
    // Counts everything recorded since the last clearRequests(), not since this call: with 2
    // already there, a count of 3 waits for one more.
    while (m_requests.size() < count && !guard.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return m_requests.size() >= count;
}

void FakeHttpServer::releaseHanging() {
    for (auto &socket : m_hanging) {
        if (socket) socket->abort();
    }
    m_hanging.clear();
}

int FakeHttpServer::answersHeldBack() const {
    int hanging = 0;
    // A client that gave up has closed its socket and no longer has a reply running, so that
    // socket must not count. Otherwise it would hide another reply that is really on the wire.
    for (const auto &socket : m_hanging)
        if (socket && socket->state() == QAbstractSocket::ConnectedState) ++hanging;
    return m_delayed + hanging;
}

int runningReplies(const QObject *root) {
    // The application's own managers (the shared image loader's) count too: their replies are as much on the
    // wire as the client's.
    QSet<const QNetworkReply *> running;
    // The set keeps a reply from counting twice when root itself lies below the application
    // object.
    for (const QObject *r : {root, static_cast<const QObject *>(QCoreApplication::instance())}) {
        if (!r) continue;
        // A reply is a child of its manager, so the recursive search finds it. Finished replies
        // stay children until deleted, hence the isRunning() test.
        for (const QNetworkReply *reply : r->findChildren<QNetworkReply *>())
            if (reply->isRunning()) running.insert(reply);
    }
    return int(running.size());
}

bool waitRepliesThenAdvance(const FakeHttpServer &server, const QObject *clientRoot, VirtualTimers &timers,
                            const std::function<bool()> &done, qint64 stepMs, qint64 virtualBudgetMs) {
    qint64 advanced = 0;
    while (!done()) {
        // With 2 replies running and 1 held back, one exchange is still under way and time must
        // stand still. With 1 and 1, only virtual time can bring the answer.
        if (runningReplies(clientRoot) > server.answersHeldBack()) {
            // A reply is on the wire: only the loopback exchange can move things on, so block until the
            // sockets have something (no real-time limit decides anything here).
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        // This pass does not block. It may satisfy done() or put a new request on the wire, so
        // both are tested again before time moves.
        QCoreApplication::processEvents();
        if (done()) break;
        if (runningReplies(clientRoot) > server.answersHeldBack()) continue;
        // Tested before each step, so the total can pass the budget by less than one step: with
        // steps of 10 and a budget of 25, time moves 30.
        if (advanced >= virtualBudgetMs) break;
        timers.advanceBy(stepMs);
        advanced += stepMs;
        QCoreApplication::processEvents();
    }
    return done();
}

FakeHttpReply FakeHttpServer::replyFor(const FakeHttpRequest &request) {
    // Both queues are tried before any route, so a reply queued under "*" wins over a route for
    // the exact method.
    for (const QByteArray &method : {request.method, QByteArray("*")}) {
        auto queued = m_queued.find({method, request.path});
        // A used-up queue stays in the map, so finding the key does not mean that a reply is left.
        if (queued != m_queued.end() && !queued->second.empty()) {
            FakeHttpReply reply = queued->second.front();
            queued->second.pop_front();
            return reply;
        }
    }
    for (const QByteArray &method : {request.method, QByteArray("*")}) {
        auto route = m_routes.find({method, request.path});
        if (route != m_routes.end()) return route->second(request);
    }
    return m_fallback(request);
}

bool FakeHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    FakeHttpRequest recorded;
    recorded.method = methodName(request.method());
    recorded.path = request.url().path();
    recorded.query = request.query();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Recorded before the reply is chosen, so a route handler that looks at requests() finds its
    // own request there.
    m_requests.append(recorded);
    const int index = int(m_requests.size()) - 1;

    const FakeHttpReply reply = replyFor(recorded);
    // The client may go away during a delay; the pointer then turns null and send() does nothing.
    QPointer<QTcpSocket> guarded(socket);
    if (reply.delayMs() > 0) {
        ++m_delayed;
        engine::timers().singleShot(reply.delayMs(), this, [this, guarded, reply] {
            // Taken off before send(), which may add the socket to m_hanging. A delayed hang is
            // thus counted once, not twice.
            --m_delayed;
            send(guarded, reply);
        });
    } else {
        send(guarded, reply);
    }
    emit requestReceived(index);
    // True tells the base class that the request is dealt with, which is why missingHandler() can
    // be empty.
    return true;
}

void FakeHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

void FakeHttpServer::send(QPointer<QTcpSocket> socket, const FakeHttpReply &reply) {
    if (!socket) return;
    switch (reply.kind()) {
    case FakeHttpReply::Kind::Answer:
        socket->write(reply.wireBytes(m_keepAlive));
        // disconnectFromHost() lets the bytes already written go out before it closes, unlike the
        // abort() used for Drop.
        if (!m_keepAlive) socket->disconnectFromHost();
        break;
    case FakeHttpReply::Kind::Hang:
        m_hanging.append(socket);
        break;
    case FakeHttpReply::Kind::Garbage:
        socket->write(reply.rawBytes());
        socket->disconnectFromHost();
        break;
    case FakeHttpReply::Kind::Truncated:
        // Passes false whatever m_keepAlive says, since the connection is closed right after.
        socket->write(reply.wireBytes(false));
        socket->disconnectFromHost();
        break;
    case FakeHttpReply::Kind::Drop:
        socket->abort();
        break;
    }
}

} // namespace zyvo::testkit
