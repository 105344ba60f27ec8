#include "app/sign_in_server/loopback_sign_in_server.h"

#include "app/cloud/sign_in_decrypt.h"
#include "engine/logger.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

namespace zyvo::cloud {

namespace {

QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 403: return "Forbidden";
    default: return "Status";
    }
}

// Every answer carries the CORS headers (the backend's page may post the result from its own origin) and
// closes its connection.
QByteArray httpResponse(int status, const QByteArray &body = {}, const QByteArray &contentType = {}) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status) + "\r\n";
    out += "Access-Control-Allow-Origin: *\r\n";
    out += "Access-Control-Allow-Methods: GET, POST, OPTIONS\r\n";
    out += "Access-Control-Allow-Headers: Content-Type\r\n";
    if (!contentType.isEmpty()) out += "Content-Type: " + contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += body;
    return out;
}

QByteArray pageResponse(bool success, SignInCallbackVariant variant, const QString &locale, int status = 200) {
    return httpResponse(status, signInResultPage(success, variant, locale), "text/html; charset=utf-8");
}

// The text form a callback's value takes in the result map.
QString textOf(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (d == double(qint64(d))) return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

SignInCallbackMap mapOf(const QJsonObject &o) {
    SignInCallbackMap m;
    for (auto it = o.begin(); it != o.end(); ++it) m.insert(it.key(), textOf(it.value()));
    return m;
}

SignInCallbackMap mapOf(const QUrlQuery &q) {
    SignInCallbackMap m;
    for (const auto &item : q.queryItems(QUrl::FullyDecoded)) m.insert(item.first, item.second);
    return m;
}

std::optional<QJsonObject> jsonObjectOf(const QString &text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

} // namespace

LoopbackSignInServer::LoopbackSignInServer(QObject *parent) : QAbstractHttpServer(parent) {
    m_localeName = QLocale::system().name();
}

LoopbackSignInServer::~LoopbackSignInServer() { close(); }

bool LoopbackSignInServer::bind() {
    if (m_port != 0) return true;
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port != 0;
}

void LoopbackSignInServer::close() {
    if (m_closed) return;
    m_closed = true;
    for (QTcpServer *server : servers()) server->close();
    // The server closing ends a waiting flow with nothing.
    if (!m_done) {
        m_done = true;
        m_outcome.set(std::nullopt);
    }
}

void LoopbackSignInServer::serveSignInCallback(SignInCallbackVariant variant, QString expectedState) {
    m_mode = Mode::callback;
    m_variant = variant;
    m_expectedState = std::move(expectedState);
}

void LoopbackSignInServer::awaitLoopbackRedirect(QString expectedState) {
    m_mode = Mode::redirect;
    m_variant = SignInCallbackVariant::google;
    m_expectedState = std::move(expectedState);
}

void LoopbackSignInServer::finish(std::optional<SignInCallbackMap> result) {
    if (m_done) return;
    m_done = true;
    // The waiting flow closes and drops this server; it resumes once this request has been answered.
    SignInCallbackOutcome outcome = m_outcome;
    QMetaObject::invokeMethod(
        this, [outcome, result]() mutable { outcome.set(result); }, Qt::QueuedConnection);
}

void LoopbackSignInServer::answer(QTcpSocket *socket, const QByteArray &response) {
    if (!socket) return;
    socket->write(response);
    socket->disconnectFromHost();
}

bool LoopbackSignInServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    if (m_done || m_closed || m_mode == Mode::idle) {
        answer(socket, httpResponse(m_done ? 410 : 503));
        return true;
    }
    if (m_mode == Mode::redirect) handleRedirect(request, socket);
    else handleCallback(request, socket);
    return true;
}

void LoopbackSignInServer::missingHandler(const QHttpServerRequest &, QTcpSocket *socket) { answer(socket, httpResponse(404)); }

void LoopbackSignInServer::handleRedirect(const QHttpServerRequest &request, QTcpSocket *socket) {
    const QUrlQuery query = request.query();
    if (!query.hasQueryItem(QStringLiteral("code")) && !query.hasQueryItem(QStringLiteral("error"))) {
        answer(socket, httpResponse(200));
        return;
    }
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    if (!stateAccepted(state)) {
        engine::zlog(QStringLiteral("[GoogleAuth] Invalid OAuth callback"));
        answer(socket, httpResponse(403));
        return;
    }
    answer(socket, httpResponse(200));
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (!error.isEmpty()) {
        engine::zlog(QStringLiteral("[GoogleAuth] OAuth error: ") + error);
        finish(std::nullopt);
        return;
    }
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    finish(SignInCallbackMap{{QStringLiteral("code"), code}, {QStringLiteral("state"), state}});
}

void LoopbackSignInServer::handleCallback(const QHttpServerRequest &request, QTcpSocket *socket) {
    const QString tag = signInCallbackTag(m_variant) + QLatin1Char(' ');
    const QUrlQuery query = request.query();
    if (request.method() == QHttpServerRequest::Method::Options) {
        answer(socket, httpResponse(200));
        return;
    }
    if (!request.url().path().startsWith(QLatin1String("/callback"))) {
        answer(socket, httpResponse(200));
        return;
    }
    auto refuse = [&] {
        engine::zlog(tag + QStringLiteral("Callback refused: its state is missing or not the one sent"));
        answer(socket, pageResponse(false, m_variant, m_localeName, 403));
    };
    if (request.method() != QHttpServerRequest::Method::Post) {
        const bool hasToken = query.hasQueryItem(QStringLiteral("token"));
        const bool hasData = query.hasQueryItem(QStringLiteral("data"));
        const bool hasError = query.hasQueryItem(QStringLiteral("error"));
        if (!hasToken && !hasData && !hasError) {
            answer(socket, httpResponse(200));
            return;
        }
        if (!stateAccepted(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))) {
            refuse();
            return;
        }
        if (hasToken) {
            answer(socket, pageResponse(true, m_variant, m_localeName));
            engine::zlog(tag + QStringLiteral("GET callback received token"));
            finish(mapOf(query));
            return;
        }
        if (hasData) {
            engine::zlog(tag + QStringLiteral("GET callback has encrypted data, decrypting..."));
            const QString data = query.queryItemValue(QStringLiteral("data"), QUrl::FullyDecoded);
            try {
                RSADecryptService::autoConfigure();
                const QJsonObject object = RSADecryptService::decryptPayload(data);
                answer(socket, pageResponse(true, m_variant, m_localeName));
                engine::zlog(tag + QStringLiteral("GET decrypted callback data successfully"));
                finish(mapOf(object));
            } catch (const SignInDecryptError &e) {
                engine::zlog(tag + QStringLiteral("GET decrypt failed: ") + e.message());
                if (auto object = jsonObjectOf(data)) {
                    answer(socket, pageResponse(true, m_variant, m_localeName));
                    finish(mapOf(*object));
                } else {
                    answer(socket, pageResponse(false, m_variant, m_localeName));
                    finish(std::nullopt);
                }
            }
            return;
        }
        answer(socket, pageResponse(false, m_variant, m_localeName));
        engine::zlog(tag + QStringLiteral("GET callback error: ") + query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded));
        finish(std::nullopt);
        return;
    }

    // POST: the body is read whole, the response closed at once (no page), then the body is looked at.
    answer(socket, httpResponse(200));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(request.body());
    if (utf8.hasError()) {
        engine::zlog(tag + QStringLiteral("Server callback error: the request body is not valid UTF-8"));
        finish(std::nullopt);
        return;
    }
    const std::optional<QJsonObject> body = jsonObjectOf(text);
    if (!body) {
        engine::zlog(tag + QStringLiteral("POST callback parse error: the body is not a JSON object"));
        return;
    }
    const QString state = body->contains(QStringLiteral("state")) ? body->value(QStringLiteral("state")).toString()
                                                                    : query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const QJsonValue data = body->value(QStringLiteral("data"));
    const bool hasData = data.isString() && !data.toString().isEmpty();
    if (!hasData && !body->contains(QStringLiteral("token"))) return;
    if (!stateAccepted(state)) {
        engine::zlog(tag + QStringLiteral("Callback refused: its state is missing or not the one sent"));
        return;
    }
    if (hasData) {
        engine::zlog(tag + QStringLiteral("POST callback has encrypted data, decrypting..."));
        try {
            RSADecryptService::autoConfigure();
            const QJsonObject object = RSADecryptService::decryptPayload(data.toString());
            engine::zlog(tag + QStringLiteral("Decrypted callback data successfully"));
            finish(mapOf(object));
            return;
        } catch (const SignInDecryptError &e) {
            engine::zlog(tag + QStringLiteral("Decrypt failed, trying plaintext: ") + e.message());
            if (auto object = jsonObjectOf(data.toString())) {
                finish(mapOf(*object));
                return;
            }
        }
    }
    if (body->contains(QStringLiteral("token"))) {
        engine::zlog(tag + QStringLiteral("POST callback received token"));
        finish(mapOf(*body));
    }
}

} // namespace zyvo::cloud

extern "C" __attribute__((visibility("default"))) zyvo::cloud::SignInCallbackServer *zyvo_make_sign_in_server() {
    return new zyvo::cloud::LoopbackSignInServer;
}
