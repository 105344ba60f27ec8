#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::frame {

// Keeps the display awake while a page needs it. The desktop implementation asks the session's
// screen-saver service (org.freedesktop.ScreenSaver) over D-Bus; without one it does nothing.
class KeepAwakeService {
public:
    virtual ~KeepAwakeService() = default;
    virtual QCoro::Task<void> enable() = 0;  // throws on failure
    virtual QCoro::Task<void> disable() = 0; // throws on failure
};
std::shared_ptr<KeepAwakeService> makeScreenSaverInhibitor();
KeepAwakeService &keepAwakeService();
void setKeepAwakeService(std::shared_ptr<KeepAwakeService> service);

// True when the platform took the request; a failure is logged ("WakelockUtil enable error: ...").
QCoro::Task<bool> enableKeepAwake();
QCoro::Task<void> disableKeepAwake();
// The set-up and disposal steps of a page that keeps the display awake (started, not awaited).
void setUpAwakePage();
void disposeAwakePage();

enum class DeviceOrientation { portraitUp, portraitDown, landscapeLeft, landscapeRight };
// The orientation an accelerometer reading stands for; none when no axis dominates strictly.
std::optional<DeviceOrientation> orientationFromAccelerometer(double x, double y, double z);

// Accelerometer events (a desktop has none: the default source never delivers).
class AccelerometerSource {
public:
    virtual ~AccelerometerSource() = default;
    // Throws when subscribing fails.
    virtual void subscribe(int samplingMs, std::function<void(double x, double y, double z)> handler) = 0;
    virtual void unsubscribe() = 0;
};
std::shared_ptr<AccelerometerSource> makeNoAccelerometer();

// The orientation part of a view state: follows the accelerometer, rebuilds on a change only.
class OrientationTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<DeviceOrientation> orientation() const { return m_orientation; }
    void onAccelerometer(double x, double y, double z);
    // Subscribes with a 200 ms period; a failure is logged ("AppSensorsMixin error: ...").
    void setUpAppSensors(std::shared_ptr<AccelerometerSource> source);
    void dispose();

signals:
    void rebuild();

private:
    std::optional<DeviceOrientation> m_orientation;
    std::shared_ptr<AccelerometerSource> m_source;
};

// The system output volume (0..1).
class SystemVolumeService {
public:
    virtual ~SystemVolumeService() = default;
    virtual QCoro::Task<double> readVolume() = 0;
    virtual void listen(std::function<void(double)> handler) = 0;
    virtual QCoro::Task<void> setVolume(double volume, bool showIndicator) = 0;
};

// The home view's volume check at start: reads and follows the volume; when it is not exactly 1.0 asks
// (through ask) and on yes sets it to 1.0. Returns the volume it leaves.
QCoro::Task<std::optional<double>> runVolumeCheck(SystemVolumeService &volume,
                                                  std::function<QCoro::Task<bool>()> ask,
                                                  std::function<void(double)> onVolume);

} // namespace zyvo::frame
