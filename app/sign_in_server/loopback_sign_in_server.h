#pragma once

// The loopback server of the browser sign-ins over Qt HTTP Server, in the library the first sign-in loads
// (see app/cloud/sign_in_callback_server.h).

#include "app/cloud/sign_in_callback_server.h"

#include <QAbstractHttpServer>

class QTcpSocket;

namespace zyvo::cloud {

class LoopbackSignInServer final : public QAbstractHttpServer, public SignInCallbackServer {
    // No Q_OBJECT: it has no signals of its own (and moc cannot read the coroutine headers).
public:
    explicit LoopbackSignInServer(QObject *parent = nullptr);
    ~LoopbackSignInServer() override;

    // Binds 127.0.0.1 at a port the system chooses; false when that failed.
    bool bind() override;
    quint16 port() const override { return m_port; }
    // Stops listening and drops every connection; a waiting outcome ends with nothing.
    void close() override;
    bool isClosed() const override { return m_closed; }
    void dropLater() override { deleteLater(); }

    // The backend's callback (Google server flow, Apple web flow): "/callback" with a token or encrypted
    // data as GET parameters or a JSON POST body, answered with the result page.
    void serveSignInCallback(SignInCallbackVariant variant, QString expectedState) override;
    // Google's own redirect of the PKCE flow: any path with a "code" or an "error", answered empty; the
    // outcome holds "code" and "state".
    void awaitLoopbackRedirect(QString expectedState) override;

    SignInCallbackOutcome outcome() const override { return m_outcome; }
    // The locale name the result page's language follows (tests set it).
    void setSystemLocaleName(const QString &name) override { m_localeName = name; }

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
