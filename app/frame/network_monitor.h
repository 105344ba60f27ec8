#pragma once

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace zyvo::frame {

enum class NetworkStatus { checking, connected, failed, disconnected };

// One reachability probe of an address: true when it answered with a status of 200 to 399 in time.
class NetworkProber {
public:
    virtual ~NetworkProber() = default;
    virtual QCoro::Task<bool> probeAddress(QUrl address) = 0;
};
// HTTPS GET with a 3 s limit on engine::timers(); anything but https is refused.
std::shared_ptr<NetworkProber> makeHttpsProber();

// The platform's connectivity: the kinds of link that are up ("wifi", "ethernet", "mobile", or "none").
class ConnectivitySource {
public:
    virtual ~ConnectivitySource() = default;
    virtual QStringList currentKinds() = 0;
    // The handler runs on every change until unsubscribe().
    virtual void subscribe(std::function<void(const QStringList &)> handler) = 0;
    virtual void unsubscribe() = 0;
};
// Over QNetworkInformation where a backend exists; else it always reports a link.
std::shared_ptr<ConnectivitySource> makeQtConnectivitySource();

// Whether the internet is really reachable: the connectivity says a link is up, then a few public HTTPS
// pages are probed. Listeners hear every change of status or of hasNetwork.
class NetworkStatusMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttempts = 3;
    static constexpr int kRetryMs = 5000;
    static constexpr int kProbeTimeoutMs = 3000;

    explicit NetworkStatusMonitor(QObject *parent = nullptr);
    ~NetworkStatusMonitor() override;
    static NetworkStatusMonitor &instance();

    // The addresses probed together; configurable (preference "network.probeAddresses").
    static QStringList defaultProbeAddresses();
    void setProbeAddresses(QStringList addresses) { m_addresses = std::move(addresses); }
    void setProber(std::shared_ptr<NetworkProber> prober) { m_prober = std::move(prober); }

    NetworkStatus status() const { return m_status; }
    bool hasNetwork() const { return m_hasNetwork; }
    bool started() const { return m_started; }
    bool probing() const { return m_probing; }

    // Once per run: reads the current link kinds, follows their changes, evaluates.
    void start(std::shared_ptr<ConnectivitySource> source);
    void onConnectivityChanged(const QStringList &kinds);
    QCoro::Task<void> evaluateConnectivity();
    QCoro::Task<void> probeNetwork();
    // True at the first address that answers; false only when every address failed.
    QCoro::Task<bool> probeAnyAddress();
    // Teardown: the retry timer and the subscription go, listeners are dropped.
    void dispose();
    // The retry timer and the subscription go, listeners stay; a later start() subscribes afresh.
    void stop();

signals:
    void changed();

private:
    void setStatus(NetworkStatus status);
    void scheduleRetry();

    bool m_started = false;
    bool m_hasNetwork = false;
    NetworkStatus m_status = NetworkStatus::disconnected;
    QStringList m_lastConnectivity;
    engine::TimerHandle m_retry;
    bool m_probing = false;
    QStringList m_addresses;
    std::shared_ptr<NetworkProber> m_prober;
    std::shared_ptr<ConnectivitySource> m_source;
};

} // namespace zyvo::frame
