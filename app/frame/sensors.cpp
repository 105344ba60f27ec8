#include "app/frame/sensors.h"

#include "app/frame/app_environment.h"
#include "engine/logger.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusPendingCallWatcher>

#include "app/frame/completer.h"

#include <cmath>

namespace zyvo::frame {

namespace {

class ScreenSaverInhibitor final : public KeepAwakeService {
public:
    QCoro::Task<void> enable() override {
        if (m_cookie) co_return;
        if (!available()) co_return; // no screen-saver service on this desktop: nothing to hold back
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
        call << QStringLiteral("Zyvo Audio") << QStringLiteral("A device page is open");
        auto bound1 = finished(QDBusConnection::sessionBus().asyncCall(call, 3000));
        QDBusPendingReply<uint> reply = co_await bound1;
        if (reply.isError()) throw std::runtime_error(reply.error().message().toStdString());
        m_cookie = reply.value();
    }
    QCoro::Task<void> disable() override {
        if (!m_cookie) co_return;
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
        call << *m_cookie;
        m_cookie.reset();
        auto bound2 = finished(QDBusConnection::sessionBus().asyncCall(call, 3000));
        QDBusPendingReply<> reply = co_await bound2;
        if (reply.isError()) throw std::runtime_error(reply.error().message().toStdString());
    }

private:
    // Waits for the bus to answer (the call has its own 3 s limit).
    static QCoro::Task<QDBusPendingCall> finished(QDBusPendingCall call) {
        Completer<bool> done;
        auto *watcher = new QDBusPendingCallWatcher(call);
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [done, watcher]() mutable {
            done.complete(true);
            watcher->deleteLater();
        });
        if (call.isFinished()) done.complete(true);
        co_await done.wait();
        co_return call;
    }
    static bool available() {
        auto bus = QDBusConnection::sessionBus();
        return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
    }
    static inline const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    std::optional<uint> m_cookie;
};

class NoAccelerometer final : public AccelerometerSource {
public:
    void subscribe(int, std::function<void(double, double, double)>) override {}
    void unsubscribe() override {}
};

std::shared_ptr<KeepAwakeService> &keepAwakeSlot() {
    static std::shared_ptr<KeepAwakeService> s;
    return s;
}

QString errorText() {
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

std::shared_ptr<KeepAwakeService> makeScreenSaverInhibitor() { return std::make_shared<ScreenSaverInhibitor>(); }
std::shared_ptr<AccelerometerSource> makeNoAccelerometer() { return std::make_shared<NoAccelerometer>(); }

KeepAwakeService &keepAwakeService() {
    if (!keepAwakeSlot()) keepAwakeSlot() = makeScreenSaverInhibitor();
    return *keepAwakeSlot();
}
void setKeepAwakeService(std::shared_ptr<KeepAwakeService> service) { keepAwakeSlot() = std::move(service); }

QCoro::Task<bool> enableKeepAwake() {
    try {
        co_await keepAwakeService().enable();
        co_return true;
    } catch (...) {
        engine::zlog(QStringLiteral("WakelockUtil enable error: ") + errorText());
        co_return false;
    }
}

QCoro::Task<void> disableKeepAwake() {
    try {
        co_await keepAwakeService().disable();
    } catch (...) {
        engine::zlog(QStringLiteral("WakelockUtil disable error: ") + errorText());
    }
}

void setUpAwakePage() {
    // Preferred orientations have no meaning for a desktop window.
    enableKeepAwake();
}

void disposeAwakePage() {
    disableKeepAwake();
    AppEnvironment::instance();
}

std::optional<DeviceOrientation> orientationFromAccelerometer(double x, double y, double z) {
    const double ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
    if (ax > ay && ax > az) return x > 0 ? DeviceOrientation::landscapeLeft : DeviceOrientation::landscapeRight;
    if (ay > ax && ay > az) return y > 0 ? DeviceOrientation::portraitUp : DeviceOrientation::portraitDown;
    return std::nullopt;
}

void OrientationTracker::onAccelerometer(double x, double y, double z) {
    const auto o = orientationFromAccelerometer(x, y, z);
    if (!o || o == m_orientation) return;
    m_orientation = o;
    emit rebuild();
}

void OrientationTracker::setUpAppSensors(std::shared_ptr<AccelerometerSource> source) {
    m_source = std::move(source);
    if (!m_source) return;
    try {
        QPointer<OrientationTracker> self(this);
        m_source->subscribe(200, [self](double x, double y, double z) {
            if (self) self->onAccelerometer(x, y, z);
        });
    } catch (...) {
        engine::zlog(QStringLiteral("AppSensorsMixin error: ") + errorText());
    }
}

void OrientationTracker::dispose() {
    if (m_source) m_source->unsubscribe();
    m_source.reset();
}

QCoro::Task<std::optional<double>> runVolumeCheck(SystemVolumeService &volume, std::function<QCoro::Task<bool>()> ask,
                                                  std::function<void(double)> onVolume) {
    std::optional<double> current = co_await volume.readVolume();
    if (onVolume && current) onVolume(*current);
    volume.listen([onVolume](double v) {
        if (onVolume) onVolume(v);
    });
    if (current && *current != 1.0 && ask) {
        const bool raise = co_await ask();
        if (raise) {
            co_await volume.setVolume(1.0, true);
            current = 1.0;
            if (onVolume) onVolume(1.0);
        }
    }
    co_return current;
}

} // namespace zyvo::frame
