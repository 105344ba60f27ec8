#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <map>

namespace zyvo::testkit {

// One request as the fake server received it.
struct FakeHttpRequest {
    QByteArray method; // "GET", "POST", ...
    QString path;      // decoded path, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; // as received, in order
    QByteArray body;

    // First header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body parsed as JSON (a null document when it is not JSON).
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    QJsonObject jsonObject() const { return json().object(); }
};

// What the fake server does with one request: a normal HTTP answer (any status, any headers, any bytes),
// optionally after a delay on engine::timers() (virtual time in tests), or one of the faults a real
// network shows: no answer at all, bytes that are not HTTP, a body cut short, a dropped connection.
class FakeHttpReply {
public:
    enum class Kind { Answer, Hang, Garbage, Truncated, Drop };

    static FakeHttpReply json(const QJsonValue &value, int status = 200);
    static FakeHttpReply json(const QJsonDocument &doc, int status = 200);
    static FakeHttpReply text(const QByteArray &body, const QByteArray &contentType = "text/plain; charset=utf-8",
                              int status = 200);
    static FakeHttpReply bytes(const QByteArray &body, int status = 200); // no Content-Type header
    static FakeHttpReply status(int status, const QByteArray &body = {});
    // Keeps the connection open and never answers (until the server is destroyed or releaseHanging()).
    static FakeHttpReply hang();
    // Writes raw bytes that are not an HTTP response, then closes the connection. Qt's client re-sends a
    // request once after such an answer, so give it with route() (every try sees it), not enqueue().
    static FakeHttpReply garbage(const QByteArray &raw = "\x16\x03\x01 definitely not http\r\n\r\n");
    // Announces the full body's length but sends only its first `sentBytes` bytes, then closes.
    static FakeHttpReply truncated(const QByteArray &fullBody, int sentBytes, int status = 200);
    // Closes the connection without a byte.
    static FakeHttpReply drop();

    FakeHttpReply &withHeader(const QByteArray &name, const QByteArray &value);
    FakeHttpReply &withReason(const QByteArray &reasonPhrase);
    FakeHttpReply &after(qint64 delayMs);

    Kind kind() const { return m_kind; }
    int statusCode() const { return m_status; }
    const QByteArray &body() const { return m_body; }
    qint64 delayMs() const { return m_delayMs; }
    const QByteArray &rawBytes() const { return m_raw; }

    // The bytes written on the wire for an Answer or a Truncated reply.
    QByteArray wireBytes(bool keepAlive = true) const;

private:
    Kind m_kind = Kind::Answer;
    int m_status = 200;
    QByteArray m_reason;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    int m_sentBytes = -1;
    QByteArray m_raw;
    qint64 m_delayMs = 0;
};

using FakeHttpHandler = std::function<FakeHttpReply(const FakeHttpRequest &)>;

// A scripted HTTP/1.1 server on 127.0.0.1 at a port chosen at run time. Routes are matched by method and
// exact path ("*" matches any method); one-shot replies queued with enqueue() are used first, in order.
// Unrouted requests get the fallback (404 with a JSON body by default). Every request is recorded.
class FakeHttpServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeHttpServer(QObject *parent = nullptr);
    ~FakeHttpServer() override;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    QUrl url(const QString &pathAndQuery = {}) const;

    void route(const QByteArray &method, const QString &path, FakeHttpHandler handler);
    void route(const QByteArray &method, const QString &path, const FakeHttpReply &reply);
    void enqueue(const QByteArray &method, const QString &path, const FakeHttpReply &reply);
    void setFallback(FakeHttpHandler handler);

    const QList<FakeHttpRequest> &requests() const { return m_requests; }
    QList<FakeHttpRequest> requestsTo(const QString &path) const;
    int countTo(const QString &path) const { return int(requestsTo(path).size()); }
    void clearRequests() { m_requests.clear(); }

    // Runs the event loop until `count` requests in all have arrived; false when that did not happen within
    // the guard (real milliseconds, a safety net against a hung test, not a delay).
    bool waitForRequests(int count, int guardMs = 5000);

    // By default every answer closes its connection ("Connection: close"), so each request arrives on a
    // fresh one and a client never re-sends a request on a reused connection that a fault reply broke.
    void setKeepAlive(bool on) { m_keepAlive = on; }

    // Closes every connection held open by hang() replies.
    void releaseHanging();

    // Answers this server holds back on virtual time: delayed by after() and not yet sent, or hanging.
    int answersHeldBack() const;

signals:
    void requestReceived(int index);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    FakeHttpReply replyFor(const FakeHttpRequest &request);
    void send(QPointer<QTcpSocket> socket, const FakeHttpReply &reply);

    quint16 m_port = 0;
    bool m_keepAlive = false;
    std::map<std::pair<QByteArray, QString>, FakeHttpHandler> m_routes;
    std::map<std::pair<QByteArray, QString>, std::deque<FakeHttpReply>> m_queued;
    FakeHttpHandler m_fallback;
    QList<FakeHttpRequest> m_requests;
    QList<QPointer<QTcpSocket>> m_hanging;
    int m_delayed = 0;
};

class VirtualTimers;

// Replies still running on the network managers below `root` or the application object (a request on its
// way or an answer not yet read by the client).
int runningReplies(const QObject *root);

// Runs the event loop until done() holds. While a reply of the clients below `clientRoot` is on the wire,
// virtual time stands still and the loop blocks on the sockets; virtual time moves on by stepMs only when
// every running reply waits for an answer this server holds back on virtual time (or none runs), so no
// client time-out can fire because a loopback exchange was slow. Gives up (false) once virtual time has
// moved virtualBudgetMs without done() holding; a reply that never comes is left to the test time-out.
bool waitRepliesThenAdvance(const FakeHttpServer &server, const QObject *clientRoot, VirtualTimers &timers,
                            const std::function<bool()> &done, qint64 stepMs = 10, qint64 virtualBudgetMs = 120000);

} // namespace zyvo::testkit
