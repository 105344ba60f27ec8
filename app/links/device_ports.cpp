#include "app/links/device_ports.h"

#include "app/frame/optional_library.h"

#include <QThreadPool>

#include <utility>

namespace zyvo::links {

namespace {

const QString &missingText() {
    static const QString text = QStringLiteral("the device ports library (lib%1.so) is missing").arg(QLatin1String(kDevicePortsLibrary));
    return text;
}

// Stand-ins for a broken install: the device list then shows no device, and the log says why.
class UnavailableBleClient final : public BleClient {
public:
    BleAdapterState adapterState() const override { return BleAdapterState::unsupported; }
    QCoro::Task<void> startScan(QStringList) override { co_return; }
    QCoro::Task<void> stopScan() override { co_return; }
    QCoro::Task<QList<BleDeviceRecordPtr>> systemDevices(QStringList) override { co_return {}; }
    QCoro::Task<BleConnectionState> connectionState(QString) override { co_return BleConnectionState::disconnected; }
    QCoro::Task<void> connect(QString) override {
        throw BleError(QStringLiteral("Failed to connect: ") + missingText());
        // Never reached, but its presence makes the function a coroutine: the error is kept in the
        // task and rethrown where the caller awaits it, instead of leaving the call itself. The
        // same holds for the other throwing tasks here.
        co_return;
    }
    QCoro::Task<void> disconnect(QString) override { co_return; }
    QCoro::Task<int> requestMtu(QString, int) override {
        throw BleError(missingText());
        co_return 0;
    }
    QCoro::Task<QList<BleServiceInfo>> discoverServices(QString) override {
        throw BleError(missingText());
        co_return {};
    }
    QCoro::Task<void> setNotify(QString, QString, QString, bool) override {
        throw BleError(missingText());
        co_return;
    }
    QCoro::Task<void> writeWithoutResponse(QString, QString, QString, QByteArray) override {
        throw BleError(missingText());
        co_return;
    }
};

class UnavailableMidiClient final : public MidiDeviceClient {
public:
    // A plain function, so the error leaves the call directly and the caller has to catch it
    // there.
    QList<MidiDeviceRecordPtr> devices() override { throw MidiClientError(missingText()); }
    QCoro::Task<void> connectDevice(MidiDeviceRecordPtr) override {
        throw MidiClientError(missingText());
        co_return;
    }
    void disconnectDevice(MidiDeviceRecordPtr) override {}
    void sendData(const QByteArray &) override {}
};

} // namespace

// The library's entries, looked up once: by the load ahead on a pool thread, or by the first client made,
// which then waits for a load ahead under way.
const DevicePortsEntries &devicePortsEntries() {
    // C++ runs the initializer of a local static once and makes other threads wait for it, so this
    // needs no lock of its own.
    static const DevicePortsEntries entries = [] {
        const QString library = QLatin1String(kDevicePortsLibrary);
        return DevicePortsEntries{frame::optionalLibraryFunction<MakeBleClient>(library, kMakeBleClientEntry),
                                  frame::optionalLibraryFunction<MakeMidiDeviceClient>(library, kMakeMidiDeviceClientEntry)};
    }();
    return entries;
}

void loadDevicePortsAhead() {
    static bool started = false;
    // exchange() returns the old value: false on the first call, true afterwards. The flag is a
    // plain bool, so calls are expected from one thread.
    if (std::exchange(started, true)) return;
    QThreadPool::globalInstance()->start([] { devicePortsEntries(); });
}

BleClient *makeBleClient() {
    const MakeBleClient make = devicePortsEntries().makeBleClient;
    BleClient *client = make ? make() : nullptr;
    return client ? client : new UnavailableBleClient;
}

MidiDeviceClient *makeMidiDeviceClient() {
    const MakeMidiDeviceClient make = devicePortsEntries().makeMidiDeviceClient;
    MidiDeviceClient *client = make ? make() : nullptr;
    return client ? client : new UnavailableMidiClient;
}

} // namespace zyvo::links
