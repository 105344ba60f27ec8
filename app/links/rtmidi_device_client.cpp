/*
 * Lists MIDI ports, groups them by device name into shared records, and opens one input and one
 * output for each connected device. Two port-less probe objects serve only for counting and naming
 * ports, while the connections live in a map keyed by the same name as the records. Incoming bytes
 * arrive on RtMidi's thread, are copied and queued to the client's thread, and leave from there as
 * packets tied to their record. Outgoing bytes go to every open output. A self-renewing timer
 * compares port names and reports changes.
 */
#include "app/links/rtmidi_device_client.h"

#include "engine/logger.h"

#include <QPointer>
#include <RtMidi.h>

#include <QMetaObject>

namespace zyvo::links {

namespace {
#if defined(__linux__)
constexpr RtMidi::Api kApi = RtMidi::LINUX_ALSA;
#else
constexpr RtMidi::Api kApi = RtMidi::UNSPECIFIED;
#endif

// Ports of one device share the device's name; the sequencer adds the port's client numbers behind a
// colon ("ZYVO QT-40:ZYVO QT-40 MIDI 1 24:0"), which we keep out of the device's name.
QString deviceNameOfPort(const QString &port) {
    // Only the first colon counts. A name that starts with one is kept whole rather than cut to
    // nothing.
    const int colon = port.indexOf(QLatin1Char(':'));
    return (colon > 0 ? port.left(colon) : port).trimmed();
}

// The case-sensitive "BLE" keeps a name such as "USB Cable", which contains "ble", from counting
// as Bluetooth.
bool isBluetoothPort(const QString &name) {
    return name.contains(QLatin1String("bluetooth"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("BLE"), Qt::CaseSensitive);
}
} // namespace

// One connected device. Its address is handed to the RtMidi callback, so it is held on the heap
// and stays put when its owning pointer moves into m_open.
struct RtMidiDeviceClient::Open {
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    QString id;
    RtMidiDeviceClient *owner = nullptr;
    QPointer<QObject> alive;
};

// Both probes must open or neither is kept. Without them devices() answers an empty list and
// connectDevice() fails with the stored reason.
RtMidiDeviceClient::RtMidiDeviceClient(QObject *parent) : QObject(parent) {
    try {
        m_probeIn = std::make_unique<RtMidiIn>(kApi, "Zyvo Audio");
        m_probeOut = std::make_unique<RtMidiOut>(kApi, "Zyvo Audio");
        m_available = true;
    } catch (const RtMidiError &e) {
        m_reason = QString::fromStdString(e.getMessage());
        engine::zlog("MIDI ports unavailable: " + m_reason);
        m_probeIn.reset();
        m_probeOut.reset();
    }
    if (m_available) {
        // The starting list is the baseline, so ports already present do not count as a change at
        // the first poll.
        m_lastPorts = portNames();
        const QPointer<QObject> alive(this);
        m_pollTimer = engine::timers().singleShot(kPollMs, this, [this, alive] {
            if (alive) poll();
        });
    }
}

RtMidiDeviceClient::~RtMidiDeviceClient() {
    m_pollTimer.cancel();
    m_open.clear();
}

// The prefixes tell an input from an output of the same name. An error is logged and the names
// read so far are returned, whereas devices() throws.
QStringList RtMidiDeviceClient::portNames() const {
    QStringList names;
    if (!m_available) return names;
    try {
        for (unsigned i = 0; i < m_probeIn->getPortCount(); ++i)
            names << "in:" + QString::fromStdString(m_probeIn->getPortName(i));
        for (unsigned i = 0; i < m_probeOut->getPortCount(); ++i)
            names << "out:" + QString::fromStdString(m_probeOut->getPortName(i));
    } catch (const RtMidiError &e) {
        engine::zlog("MIDI port list error " + QString::fromStdString(e.getMessage()));
    }
    return names;
}

void RtMidiDeviceClient::poll() {
    const auto now = portNames();
    if (now != m_lastPorts) {
        m_lastPorts = now;
        emitSetup(kMidiSetupChanged);
    }
    const QPointer<QObject> alive(this);
    // The timer fires once, so each poll arms the next one after its own work and polls cannot
    // pile up.
    m_pollTimer = engine::timers().singleShot(kPollMs, this, [this, alive] {
        if (alive) poll();
    });
}

QList<MidiDeviceRecordPtr> RtMidiDeviceClient::devices() {
    QList<MidiDeviceRecordPtr> out;
    if (!m_available) return out;
    std::map<QString, MidiDeviceRecordPtr> found;
    QStringList order;
    auto recordFor = [&](const QString &port) -> MidiDeviceRecordPtr {
        const QString name = deviceNameOfPort(port);
        auto &slot = found[name];
        if (!slot) {
            // A known device keeps its record object, so holders of the pointer see the new port
            // numbers. The lists are emptied at the name's first port only: input 0 and output 1
            // of one device end as {0} and {1}.
            auto existing = m_records.find(name);
            slot = existing != m_records.end() ? existing->second : std::make_shared<MidiDeviceRecord>();
            slot->id = name;
            slot->name = name.isEmpty() ? QStringLiteral("-") : name;
            slot->type = isBluetoothPort(name) ? QStringLiteral("bluetooth") : QStringLiteral("usb");
            slot->inputPorts.clear();
            slot->outputPorts.clear();
            slot->connected = m_open.count(name) > 0;
            order << name;
        }
        return slot;
    };
    try {
        for (unsigned i = 0; i < m_probeIn->getPortCount(); ++i)
            recordFor(QString::fromStdString(m_probeIn->getPortName(i)))->inputPorts << int(i);
        for (unsigned i = 0; i < m_probeOut->getPortCount(); ++i)
            recordFor(QString::fromStdString(m_probeOut->getPortName(i)))->outputPorts << int(i);
    } catch (const RtMidiError &e) {
        throw MidiClientError(QString::fromStdString(e.getMessage()));
    }
    // Keeps the order in which ports were met, which the sorted map would lose.
    for (const auto &name : order) {
        m_records[name] = found[name];
        out << found[name];
    }
    return out;
}

void RtMidiDeviceClient::deliver(const QByteArray &data, double deltaSeconds, const QString &deviceId) {
    MidiPacket p;
    p.data = data;
    // RtMidi gives the seconds since the previous message, so 0.25 becomes 250 ms; it is a gap,
    // not a clock time.
    p.timestamp = qint64(deltaSeconds * 1000.0);
    auto it = m_records.find(deviceId);
    if (it != m_records.end()) p.device = it->second;
    emitReceived(p);
}

// Nothing is awaited here, but as a coroutine it hands its exceptions to whoever awaits the task.
QCoro::Task<void> RtMidiDeviceClient::connectDevice(MidiDeviceRecordPtr device) {
    if (!m_available) throw MidiClientError("MIDI ports unavailable: " + m_reason);
    if (!device) throw MidiClientError(QStringLiteral("no device"));
    if (m_open.count(device->id)) co_return;
    auto open = std::make_unique<Open>();
    open->id = device->id;
    open->owner = this;
    open->alive = this;
    try {
        if (!device->inputPorts.isEmpty()) {
            open->in = std::make_unique<RtMidiIn>(kApi, "Zyvo Audio");
            // RtMidi drops SysEx by default; the first argument lets it through, while timing and
            // active sensing stay filtered out.
            open->in->ignoreTypes(false, true, true);
            open->in->setCallback(
                [](double delta, std::vector<unsigned char> *message, void *user) {
                    auto *o = static_cast<Open *>(user);
                    // The vector belongs to RtMidi and is good only during the callback, so the
                    // bytes are copied before queuing.
                    const QByteArray data(reinterpret_cast<const char *>(message->data()), qsizetype(message->size()));
                    const QString id = o->id;
                    auto alive = o->alive;
                    auto *owner = o->owner;
                    // RtMidi calls from its own thread; the application logic runs on the main thread.
                    QMetaObject::invokeMethod(
                        owner,
                        [owner, alive, data, delta, id] {
                            if (alive) owner->deliver(data, delta, id);
                        },
                        Qt::QueuedConnection);
                },
                open.get());
            open->in->openPort(unsigned(device->inputPorts.first()), "Zyvo Audio In");
        }
        if (!device->outputPorts.isEmpty()) {
            open->out = std::make_unique<RtMidiOut>(kApi, "Zyvo Audio");
            open->out->openPort(unsigned(device->outputPorts.first()), "Zyvo Audio Out");
        }
    } catch (const RtMidiError &e) {
        throw MidiClientError(QString::fromStdString(e.getMessage()));
    }
    device->connected = true;
    m_records[device->id] = device;
    // Stored only once both ports are open; an earlier throw destroys the local object and closes
    // whatever had opened.
    m_open[device->id] = std::move(open);
    co_return;
}

void RtMidiDeviceClient::disconnectDevice(MidiDeviceRecordPtr device) {
    if (!device) return;
    // Erasing the entry closes its ports. The record stays in m_records, so messages already
    // queued still find their device.
    m_open.erase(device->id);
    device->connected = false;
}

// A failing output is logged and the others still get the data. The sent notification follows in
// any case, even with no output open.
void RtMidiDeviceClient::sendData(const QByteArray &data) {
    const std::vector<unsigned char> bytes(data.begin(), data.end());
    for (auto &[id, open] : m_open) {
        if (!open->out) continue;
        try {
            open->out->sendMessage(&bytes);
        } catch (const RtMidiError &e) {
            engine::zlog("sendData error " + QString::fromStdString(e.getMessage()));
        }
    }
    emitSent(data);
}

} // namespace zyvo::links
