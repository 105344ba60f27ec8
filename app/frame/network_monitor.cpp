/*
 * Decides whether the internet can be reached by combining the platform's link state with HTTPS
 * probes. A link change ends in evaluateConnectivity(), which either reports disconnected at once
 * or starts probeNetwork(); that runs up to kAttempts attempts, publishes the result through
 * setStatus() and, after a failure, arms a timer for another round. The flag m_probing keeps
 * rounds from overlapping, and probeNetwork() holds a QPointer across its waits because the
 * monitor may be deleted meanwhile.
 */
#include "app/frame/network_monitor.h"

#include "app/frame/completer.h"
#include "app/frame/preferences.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QPointer>

namespace zyvo::frame {

namespace {

class HttpsProber final : public NetworkProber {
public:
    QCoro::Task<bool> probeAddress(QUrl address) override {
        if (address.scheme() != QLatin1String("https") || !address.isValid()) co_return false;
        QNetworkRequest request(address);
        // With redirects left unfollowed, a 302 ends the request and counts as an answer below, so
        // one probe costs one exchange.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QPointer<QNetworkReply> reply = m_network.get(request);
        Completer<bool> done;
        auto timer = engine::timers().singleShot(NetworkStatusMonitor::kProbeTimeoutMs, [done]() mutable { done.complete(false); });
        // The timer and the reply race for the same completer: whichever calls first supplies the
        // value that wait() returns, true for a finished reply and false for the time limit.
        QObject::connect(reply, &QNetworkReply::finished, reply, [done]() mutable { done.complete(true); });
        const bool finished = co_await done.wait();
        timer.cancel();
        if (!reply) co_return false;
        reply->deleteLater();
        if (!finished) {
            reply->abort();
            co_return false;
        }
        // A request that failed before any HTTP answer has no status attribute, which reads as 0
        // and is refused; 204 and 302 pass, 404 does not.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        co_return status >= 200 && status < 400;
    }

private:
    QNetworkAccessManager m_network;
};

class QtConnectivity final : public ConnectivitySource {
public:
    QtConnectivity() {
        // Without a backend m_info stays null, currentKinds() answers "other", and the probes
        // alone decide.
        if (QNetworkInformation::loadDefaultBackend()) m_info = QNetworkInformation::instance();
    }
    QStringList currentKinds() override {
        if (!m_info) return {QStringLiteral("other")};
        if (m_info->reachability() == QNetworkInformation::Reachability::Disconnected) return {QStringLiteral("none")};
        switch (m_info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet: return {QStringLiteral("ethernet")};
        case QNetworkInformation::TransportMedium::WiFi: return {QStringLiteral("wifi")};
        case QNetworkInformation::TransportMedium::Cellular: return {QStringLiteral("mobile")};
        case QNetworkInformation::TransportMedium::Bluetooth: return {QStringLiteral("bluetooth")};
        default: return {QStringLiteral("other")};
        }
    }
    void subscribe(std::function<void(const QStringList &)> handler) override {
        if (!m_info) return;
        m_connection = QObject::connect(m_info, &QNetworkInformation::reachabilityChanged, m_info,
                                        [this, handler] { handler(currentKinds()); });
    }
    void unsubscribe() override { QObject::disconnect(m_connection); }

private:
    QNetworkInformation *m_info = nullptr;
    QMetaObject::Connection m_connection;
};

} // namespace

std::shared_ptr<NetworkProber> makeHttpsProber() { return std::make_shared<HttpsProber>(); }
std::shared_ptr<ConnectivitySource> makeQtConnectivitySource() { return std::make_shared<QtConnectivity>(); }

QStringList NetworkStatusMonitor::defaultProbeAddresses() {
    if (auto *p = preferences()) {
        if (auto list = p->getStringList(QStringLiteral("network.probeAddresses")); list && !list->isEmpty()) return *list;
    }
    return {QStringLiteral("https://www.google.com/"), QStringLiteral("https://www.zyvo-audio.com/"),
            QStringLiteral("https://captive.apple.com/hotspot-detect.html"), QStringLiteral("https://www.aliyun.com/"),
            QStringLiteral("https://www.baidu.com/")};
}

// The addresses are read once here, so a later change of the preference reaches this monitor only
// through setProbeAddresses().
NetworkStatusMonitor::NetworkStatusMonitor(QObject *parent) : QObject(parent), m_addresses(defaultProbeAddresses()) {}

NetworkStatusMonitor::~NetworkStatusMonitor() { m_retry.cancel(); }

NetworkStatusMonitor &NetworkStatusMonitor::instance() {
    static NetworkStatusMonitor *monitor = new NetworkStatusMonitor();
    return *monitor;
}

void NetworkStatusMonitor::setStatus(NetworkStatus status) {
    if (status == m_status) return;
    m_status = status;
    emit changed();
}

void NetworkStatusMonitor::start(std::shared_ptr<ConnectivitySource> source) {
    if (m_started) return;
    m_started = true;
    if (!m_prober) m_prober = makeHttpsProber();
    m_source = std::move(source);
    if (m_source) {
        m_lastConnectivity = m_source->currentKinds();
        QPointer<NetworkStatusMonitor> self(this);
        m_source->subscribe([self](const QStringList &kinds) {
            if (self) self->onConnectivityChanged(kinds);
        });
    }
    evaluateConnectivity();
}

void NetworkStatusMonitor::onConnectivityChanged(const QStringList &kinds) {
    m_lastConnectivity = kinds;
    evaluateConnectivity();
}

QCoro::Task<void> NetworkStatusMonitor::evaluateConnectivity() {
    // An empty list counts as a link, since only "none" denies one.
    const bool has = !m_lastConnectivity.contains(QStringLiteral("none"));
    if (has != m_hasNetwork) {
        // Listeners hear of the link before the probe starts: when the first evaluation finds one,
        // they see hasNetwork() true while status() is still disconnected.
        m_hasNetwork = has;
        emit changed();
    }
    if (has) {
        co_await probeNetwork();
    } else {
        m_retry.cancel();
        setStatus(NetworkStatus::disconnected);
    }
}

QCoro::Task<bool> NetworkStatusMonitor::probeAnyAddress() {
    if (!m_prober || m_addresses.isEmpty()) co_return false;
    // The first probe to finish decides, whatever it answers; the others finish unobserved (the completer
    // ignores a second answer).
    Completer<bool> result;
    // The lambda captures nothing and takes its arguments by value: they are kept in the
    // coroutine's own frame, so a probe can go on after this function has returned.
    auto one = [](std::shared_ptr<NetworkProber> prober, QUrl url, Completer<bool> r) -> QCoro::Task<void> {
        bool ok = false;
        try {
            ok = co_await prober->probeAddress(url);
        } catch (...) {
            ok = false;
        }
        r.complete(ok);
    };
    try {
        for (const QString &address : m_addresses) one(m_prober, QUrl(address), result);
    } catch (...) {
        result.complete(false);
    }
    co_return co_await result.wait();
}

QCoro::Task<void> NetworkStatusMonitor::probeNetwork() {
    if (m_probing) co_return;
    m_probing = true;
    m_retry.cancel();
    setStatus(NetworkStatus::checking);
    QPointer<NetworkStatusMonitor> self(this);
    bool reachable = false;
    // With the HTTPS prober's 3 s limit the longest round is three probes of 3 s plus two pauses
    // of 5 s, about 19 s, before failed is set.
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        reachable = co_await probeAnyAddress();
        if (!self) co_return;
        if (reachable) break;
        if (attempt < kAttempts) co_await engine::timers().sleep(kRetryMs);
        if (!self) co_return;
    }
    if (reachable) {
        setStatus(NetworkStatus::connected);
    } else {
        setStatus(NetworkStatus::failed);
        scheduleRetry();
    }
    // Cleared last: a listener that calls probeNetwork() from changed() during this round gets an
    // immediate return.
    m_probing = false;
}

void NetworkStatusMonitor::scheduleRetry() {
    m_retry.cancel();
    QPointer<NetworkStatusMonitor> self(this);
    m_retry = engine::timers().singleShot(kRetryMs, this, [self] {
        // The link may have gone or another round begun while the timer ran; in both cases this
        // retry is dropped, and a returning link starts its own round.
        if (self && self->m_hasNetwork && !self->m_probing) self->probeNetwork();
    });
}

void NetworkStatusMonitor::stop() {
    m_retry.cancel();
    // Unsubscribing comes before the reset because the Qt connection's lambda holds a bare pointer
    // to the source.
    if (m_source) m_source->unsubscribe();
    m_source.reset();
    m_started = false;
}

void NetworkStatusMonitor::dispose() {
    m_retry.cancel();
    if (m_source) m_source->unsubscribe();
    m_started = false;
    disconnect(this, &NetworkStatusMonitor::changed, nullptr, nullptr);
}

} // namespace zyvo::frame
