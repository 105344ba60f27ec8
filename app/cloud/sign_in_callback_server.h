#pragma once

#include "app/cloud/shared_outcome.h"

#include <QAbstractHttpServer>
#include <QMap>
#include <QString>

#include <optional>

class QTcpSocket;

namespace zyvo::cloud {

using SignInCallbackMap = QMap<QString, QString>;
using SignInCallbackOutcome = SharedOutcome<std::optional<SignInCallbackMap>>;

// Which provider's sign-in the loopback server serves: its log tag and the result page's messages.
enum class SignInCallbackVariant { google, apple };
QString signInCallbackTag(SignInCallbackVariant variant);

// The result page the browser shows after a callback: Chinese when the system locale's name begins with
// "zh", English otherwise (the HTML document; its button closes the window and blanks the page 100 ms later).
QByteArray signInResultPage(bool success, SignInCallbackVariant variant, const QString &systemLocaleName);

// The loopback server of one browser sign-in. It listens on 127.0.0.1 only, on a port the system picks, and
// hands the first acceptable callback to the waiting flow. A callback must carry the state the flow sent to
// the provider: one without it, or with another, is refused (403) and the server keeps waiting, so another
// program on this machine can neither complete nor end the sign-in without knowing it.
class SignInCallbackServer : public QAbstractHttpServer {
    // No Q_OBJECT: it has no signals of its own (and moc cannot read the coroutine headers).
public:
    explicit SignInCallbackServer(QObject *parent = nullptr);
    ~SignInCallbackServer() override;

    // Binds 127.0.0.1 at a port the system chooses; false when that failed.
    bool bind();
    quint16 port() const { return m_port; }
    // Stops listening and drops every connection; a waiting outcome ends with nothing.
    void close();
    bool isClosed() const { return m_closed; }

    // The backend's callback (Google server flow, Apple web flow): "/callback" with a token or encrypted
    // data as GET parameters or a JSON POST body, answered with the result page.
    void serveSignInCallback(SignInCallbackVariant variant, QString expectedState);
    // Google's own redirect of the PKCE flow: any path with a "code" or an "error", answered empty; the
    // outcome holds "code" and "state".
    void awaitLoopbackRedirect(QString expectedState);

    SignInCallbackOutcome outcome() const { return m_outcome; }
    // The locale name the result page's language follows (tests set it).
    void setSystemLocaleName(const QString &name) { m_localeName = name; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    enum class Mode { idle, callback, redirect };
    void finish(std::optional<SignInCallbackMap> result);
    void handleCallback(const QHttpServerRequest &request, QTcpSocket *socket);
    void handleRedirect(const QHttpServerRequest &request, QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &response);
    bool stateAccepted(const QString &state) const { return !m_expectedState.isEmpty() && state == m_expectedState; }

    quint16 m_port = 0;
    bool m_closed = false;
    bool m_done = false;
    Mode m_mode = Mode::idle;
    SignInCallbackVariant m_variant = SignInCallbackVariant::google;
    QString m_expectedState;
    QString m_localeName;
    SignInCallbackOutcome m_outcome;
};

} // namespace zyvo::cloud
