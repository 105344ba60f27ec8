#pragma once

#include "app/models/site/tone_query.h"
#include "app/models/site/tone_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace zyvo::models {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The client's settings; fixed once the client is made. The API key is a secret: it goes only into the
// "apikey" header and is never written to the log.
struct ToneSiteConfig {
    QString baseUrl;
    QString apiKey;
    std::optional<QString> accessToken;
    qint64 connectTimeoutMs = 20000;
    qint64 requestTimeoutMs = 40000;
    HeaderList extraHeaders;

    // From the preferences ("toneSite.baseUrl", "toneSite.webUrl", "toneSite.apiKey"), with the
    // deployment defaults where they hold none.
    static ToneSiteConfig fromSettings();
};

class ToneApiException : public std::exception {
public:
    ToneApiException(QString message, std::optional<int> statusCode)
        : m_message(std::move(message)), m_status(statusCode), m_what(toString().toStdString()) {}
    const QString &message() const { return m_message; }
    std::optional<int> statusCode() const { return m_status; }
    // "ToneApiException(<code or network>): <message>"
    QString toString() const {
        return QStringLiteral("ToneApiException(") + (m_status ? QString::number(*m_status) : QStringLiteral("network")) +
               QStringLiteral("): ") + m_message;
    }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_message;
    std::optional<int> m_status;
    std::string m_what;
};

class ToneNotFoundException : public std::exception {
public:
    explicit ToneNotFoundException(qint64 toneId)
        : m_id(toneId), m_what(QStringLiteral("ToneNotFoundException: tone %1 was not found").arg(toneId).toStdString()) {}
    qint64 toneId() const { return m_id; }
    QString toString() const { return QString::fromStdString(m_what); }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    qint64 m_id;
    std::string m_what;
};

// How a request failed before or without a reply.
enum class TransportFailure { timeout, cancelled, connection, other };

// The message rules for a failed request: fixed texts for time-outs, cancels, connection errors and the
// statuses 401, 403, 404 and 429; otherwise the body's own message, else a generic text.
ToneApiException toToneApiException(std::optional<TransportFailure> failure, std::optional<int> status,
                                    const std::optional<Json> &body);
std::optional<QString> extractErrorMessage(const Json &body);
QString truncateMessage(const QString &message);

// Normalises the REST base (a trailing "/"); throws std::invalid_argument "baseUrl: Must be an absolute URL"
// for anything that is not an absolute address with a host, or not one the site may be reached at.
QString checkedBaseUrl(const QString &baseUrl);

// The tone site's REST client; one for the run (instance()), or made directly with a configuration.
class ToneSiteClient : public QObject {
public:
    explicit ToneSiteClient(ToneSiteConfig config, QObject *parent = nullptr);
    ~ToneSiteClient() override;

    static ToneSiteClient &instance();
    // A client on the settings' configuration; an address the settings hold that is not one the site may be
    // reached at is logged and the default used instead. The caller owns it.
    static ToneSiteClient *fromSettings();

    const ToneSiteConfig &config() const { return m_config; }

    // POST <base>rpc/<name> with the parameters as JSON; the decoded reply. Failures throw ToneApiException.
    QCoro::Task<Json> callRpc(QString name, OrderedJson params, HeaderList headers = {});
    // Opens the site's web address in the user's browser.
    void openSiteInBrowser() const;

private:
    ToneSiteConfig m_config;
    QNetworkAccessManager *m_network;
};

class ToneRepository {
public:
    explicit ToneRepository(ToneSiteClient &client) : m_client(client) {}
    QCoro::Task<TonePage> searchTones(ToneQuery query);
    // Throws ToneNotFoundException when the reply is not an object.
    QCoro::Task<ToneSummary> getToneWithModels(qint64 toneId);

private:
    ToneSiteClient &m_client;
    std::optional<QString> m_requestingUserId;
};

} // namespace zyvo::models
