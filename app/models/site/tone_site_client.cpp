/*
 * Sends named RPC calls to the tone site as JSON POSTs and turns each outcome into a decoded Json
 * value or a ToneApiException. callRpc() drives a call: it builds the request, arms the time-outs,
 * awaits the reply and lets outcomeOf() judge it. A Watch shared between the timer callbacks and
 * the coroutine tells a time-out from other aborts. ToneRepository sits on top, supplying the
 * parameters and turning the Json into records. Reading the settings comes before building a
 * client, because it also decides on loopback http and sets the web address that
 * openSiteInBrowser() uses.
 */
#include "app/models/site/tone_site_client.h"

#include "app/frame/reply_wait.h"
#include "app/frame/preferences.h"
#include "app/models/site/site_addresses.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <stdexcept>

// Coroutine bodies avoid braced initialiser lists and QStringLiteral (GCC 12 rejects both there).

namespace zyvo::models {

namespace {

// Until the deployment sets the site's addresses the client points nowhere real.
constexpr const char *kDefaultBaseUrl = "https://tone-site.invalid/rest/v1/";
constexpr const char *kDefaultWebUrl = "https://tone-site.invalid";

bool hasHeader(const HeaderList &headers, const QByteArray &name) {
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Header precedence is first come, first kept: the call's own headers, then the three defaults,
// then config.extraHeaders, then the key and token. A "User-Agent" in extraHeaders therefore has
// no effect, while an "apikey" there replaces config.apiKey. Names are compared without regard to
// case.
QNetworkRequest buildRequest(const ToneSiteConfig &config, const QString &name, const HeaderList &extra) {
    // The base ends in "/", so the RPC path lands right after "rest/v1/".
    QNetworkRequest request(QUrl(config.baseUrl + QStringLiteral("rpc/") + name));
    HeaderList headers = extra;
    const HeaderList defaults = {{"Accept", "application/json"},
                                 {"Content-Type", "application/json"},
                                 {"User-Agent", "tone3000_sdk/0.2.0"}};
    for (const auto &d : defaults + config.extraHeaders)
        if (!hasHeader(headers, d.first)) headers << d;
    // What the request hook adds when the request does not carry it already.
    if (!hasHeader(headers, "apikey")) headers << qMakePair(QByteArray("apikey"), config.apiKey.toUtf8());
    // An unset or empty token sends no Authorization header at all, rather than a bare "Bearer ".
    if (config.accessToken && !config.accessToken->isEmpty() && !hasHeader(headers, "Authorization"))
        headers << qMakePair(QByteArray("Authorization"), ("Bearer " + *config.accessToken).toUtf8());
    for (const auto &h : headers) request.setRawHeader(h.first, h.second);
    // A 3xx answer is not followed; it reaches outcomeOf() as a status outside 200-299 and becomes
    // an error. The key and token headers are thus not sent on to a redirect target.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Held by shared_ptr because the timer and signal callbacks, as well as the waiting coroutine,
// refer to it.
struct Watch {
    bool timedOut = false;
    engine::TimerHandle timer;
};

// Connect time-out until the request is on its way, then the reply time-out; either aborts the reply.
void armTimeouts(QNetworkReply *reply, const std::shared_ptr<Watch> &watch, const ToneSiteConfig &config) {
    auto expire = [reply, watch] {
        // The flag is set before abort(), since aborting makes the reply finish at once and
        // whoever handles that must already see a time-out, not a plain cancel.
        watch->timedOut = true;
        reply->abort();
    };
    watch->timer = engine::timers().singleShot(config.connectTimeoutMs, reply, expire);
    const qint64 replyTimeout = config.requestTimeoutMs;
    // Each phase gets its full allowance: with the default settings, 20 s to get the request out
    // and then a fresh 40 s for the reply. The old timer is cancelled first so that the connect
    // limit cannot fire during the reply phase.
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch, reply, replyTimeout, expire] {
        watch->timer.cancel();
        watch->timer = engine::timers().singleShot(replyTimeout, reply, expire);
    });
    // Without this, a timer could still expire after the reply is complete and mark a finished
    // call as timed out.
    QObject::connect(reply, &QNetworkReply::finished, reply, [watch] { watch->timer.cancel(); });
}

// An empty body gives JSON null, and text that is not JSON gives a JSON string, so a value comes
// back in every case. The `false` argument makes the parser report bad input as a discarded value
// instead of throwing.
std::optional<Json> decodeBody(const QByteArray &body) {
    if (body.isEmpty()) return Json();
    Json j = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!j.is_discarded()) return j;
    return Json(QString::fromUtf8(body).toStdString());
}

std::optional<TransportFailure> failureOf(QNetworkReply::NetworkError e) {
    switch (e) {
    case QNetworkReply::NoError: return std::nullopt;
    case QNetworkReply::TimeoutError: return TransportFailure::timeout;
    case QNetworkReply::OperationCanceledError: return TransportFailure::cancelled;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError: return TransportFailure::connection;
    default: return TransportFailure::other;
    }
}

struct Outcome {
    Json value;
    std::optional<ToneApiException> error;
};

// The order of the checks matters. A time-out comes first, because an aborted reply may already
// carry a 200 status with only part of its body. The HTTP status comes before reply->error(),
// because Qt also reports statuses such as 404 as network errors, and the status and body say
// more.
Outcome outcomeOf(QNetworkReply *reply, const Watch &watch) {
    Outcome o;
    if (watch.timedOut) {
        o.error = toToneApiException(TransportFailure::timeout, std::nullopt, std::nullopt);
        return o;
    }
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    if (statusValue.isValid()) {
        const int status = statusValue.toInt();
        if (status >= 200 && status < 300) {
            o.value = decodeBody(body).value_or(Json());
            return o;
        }
        o.error = toToneApiException(std::nullopt, status, decodeBody(body));
        return o;
    }
    // Reached when no HTTP status arrived. If Qt reports no error either, failureOf() is empty and
    // the failure counts as `other`.
    o.error = toToneApiException(failureOf(reply->error()).value_or(TransportFailure::other), std::nullopt,
                                 std::nullopt);
    return o;
}

// Parameters without a value are sent as explicit nulls, so the object has the same three keys in
// each call.
OrderedJson toneParams(qint64 toneId, const std::optional<QString> &userId) {
    OrderedJson p = OrderedJson::object();
    p["tone_id"] = toneId;
    p["architectures"] = nullptr;
    if (userId) p["requesting_user_id"] = userId->toStdString();
    else p["requesting_user_id"] = nullptr;
    return p;
}

} // namespace

QString truncateMessage(const QString &message) {
    // Sizes are in UTF-16 units: 240 pass unchanged, while 300 become 240 plus the ellipsis, 241
    // in all.
    if (message.size() <= 240) return message;
    return message.left(240) + QChar(0x2026);
}

std::optional<QString> extractErrorMessage(const Json &body) {
    if (body.is_object()) {
        // The first key with usable text wins; null and blank values fall through to the next one.
        // {"error": null, "message": " Bad id "} gives "Bad id". An object with none of the three
        // gives nothing.
        for (const char *key : {"error", "message", "detail"}) {
            const auto it = body.find(key);
            if (it == body.end() || it->is_null()) continue;
            const QString text = textForm(*it).trimmed();
            if (!text.isEmpty()) return truncateMessage(text);
        }
        return std::nullopt;
    }
    if (body.is_string()) {
        const QString text = QString::fromStdString(body.get<std::string>()).trimmed();
        // Text starting with "<" is taken for markup, such as a gateway's HTML error page, and is
        // not shown. A 502 with such a body ends as "TONE3000 request failed (502)."
        if (!text.isEmpty() && !text.startsWith(QLatin1Char('<'))) return truncateMessage(text);
    }
    return std::nullopt;
}

ToneApiException toToneApiException(std::optional<TransportFailure> failure, std::optional<int> status,
                                    const std::optional<Json> &body) {
    const std::optional<QString> bodyText = body ? extractErrorMessage(*body) : std::nullopt;
    // A status outranks the failure kind, which is looked at only when there is no status. The
    // body's text is used just for `other` and for statuses without a fixed message: a 500 with
    // {"message": "Busy"} reads "Busy", a 401 with the same body keeps its fixed text.
    if (!status) {
        switch (failure.value_or(TransportFailure::other)) {
        case TransportFailure::timeout:
            return {QStringLiteral("The TONE3000 server took too long to respond."), std::nullopt};
        case TransportFailure::cancelled: return {QStringLiteral("The request was cancelled."), std::nullopt};
        case TransportFailure::connection:
            return {QStringLiteral("Could not reach TONE3000. Check your network connection."), std::nullopt};
        case TransportFailure::other: return {bodyText.value_or(QStringLiteral("Network request failed.")), std::nullopt};
        }
    }
    switch (*status) {
    case 401: return {QStringLiteral("TONE3000 API rejected the credentials (401). Check your bearer token."), 401};
    case 403:
        return {QStringLiteral("Access to this resource is forbidden (403). It may require a partner or owner credential."),
                403};
    case 404: return {QStringLiteral("The requested resource was not found (404)."), 404};
    case 429: return {QStringLiteral("TONE3000 rate limit reached (429). Please retry in a minute."), 429};
    default:
        return {bodyText.value_or(QStringLiteral("TONE3000 request failed (%1).").arg(*status)), *status};
    }
}

QString checkedBaseUrl(const QString &baseUrl) {
    const QUrl url(baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !isAcceptedSiteAddress(url))
        throw std::invalid_argument(("baseUrl: Must be an absolute URL: " + baseUrl).toStdString());
    return baseUrl.endsWith(QLatin1Char('/')) ? baseUrl : baseUrl + QLatin1Char('/');
}

ToneSiteConfig ToneSiteConfig::fromSettings() {
    ToneSiteConfig c;
    c.baseUrl = frame::getStringPref(QStringLiteral("toneSite.baseUrl")).value_or(QString::fromLatin1(kDefaultBaseUrl));
    // A site run on this machine (a developer's stand-in) is reached over plain http; only loopback hosts.
    const QUrl configured(c.baseUrl);
    // Must happen before the client is constructed, because its constructor runs checkedBaseUrl()
    // on this same address.
    if (configured.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && isLoopbackHost(configured.host()))
        setAllowLoopbackHttp(true);
    c.apiKey = frame::getStringPref(QStringLiteral("toneSite.apiKey")).value_or(QString());
    setToneSiteWebAddress(frame::getStringPref(QStringLiteral("toneSite.webUrl")).value_or(QString::fromLatin1(kDefaultWebUrl)));
    return c;
}

// Throws std::invalid_argument for an unusable base address. The network manager is a child of
// this object, so it is freed on that path too, when the QObject base is destroyed.
ToneSiteClient::ToneSiteClient(ToneSiteConfig config, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_network(new QNetworkAccessManager(this)) {
    m_config.baseUrl = checkedBaseUrl(m_config.baseUrl);
}

ToneSiteClient::~ToneSiteClient() = default;

ToneSiteClient *ToneSiteClient::fromSettings() {
    ToneSiteConfig config = ToneSiteConfig::fromSettings();
    try {
        return new ToneSiteClient(config);
    } catch (const std::invalid_argument &error) {
        // A mistyped address in the settings must not stop the start: the site stays at its default.
        engine::zlog(QStringLiteral("ToneSiteClient error: ") + QString::fromUtf8(error.what()));
        // The constructor received a copy, so `config` is intact here and only the address is
        // replaced; the key and the time-outs stay as configured.
        config.baseUrl = QString::fromLatin1(kDefaultBaseUrl);
        return new ToneSiteClient(config);
    }
}

ToneSiteClient &ToneSiteClient::instance() {
    // Made once on first use and not deleted, so no destructor runs during static teardown.
    static ToneSiteClient *client = fromSettings();
    return *client;
}

// The arguments are taken by value so that they live in the coroutine's frame while it is
// suspended.
QCoro::Task<Json> ToneSiteClient::callRpc(QString name, OrderedJson params, HeaderList headers) {
    const QNetworkRequest request = buildRequest(m_config, name, headers);
    const std::string body = params.dump();
    QNetworkReply *reply = m_network->post(request, QByteArray(body.data(), qsizetype(body.size())));
    auto watch = std::make_shared<Watch>();
    armTimeouts(reply, watch, m_config);
    co_await frame::replyFinished(reply);
    Outcome outcome = outcomeOf(reply, *watch);
    // Scheduled before the throw so that the reply is released on success and failure alike.
    // outcomeOf() has already copied out what is needed.
    reply->deleteLater();
    if (outcome.error) throw *outcome.error;
    co_return std::move(outcome.value);
}

void ToneSiteClient::openSiteInBrowser() const {
    QDesktopServices::openUrl(QUrl(toneSiteWebAddress()));
}

// `query` is a copy because its page number is read again after the await, to go with the decoded
// results.
QCoro::Task<TonePage> ToneRepository::searchTones(ToneQuery query) {
    auto bound1 = m_client.callRpc(QString::fromLatin1("search_tones_a2"), toRpcParams(query));
    const Json reply = co_await bound1;
    co_return TonePage::fromJson(reply, query.page);
}

QCoro::Task<ToneSummary> ToneRepository::getToneWithModels(qint64 toneId) {
    auto bound2 = m_client.callRpc(QString::fromLatin1("get_tone_with_models"), toneParams(toneId, m_requestingUserId));
    const Json reply = co_await bound2;
    // An empty body decodes to null and plain text to a string, so a 2xx answer of either kind
    // also counts as not found.
    if (!reply.is_object()) throw ToneNotFoundException(toneId);
    co_return ToneSummary::fromJson(reply);
}

} // namespace zyvo::models
