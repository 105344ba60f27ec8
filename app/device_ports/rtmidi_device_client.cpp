#include "app/device_ports/rtmidi_device_client.h"

#include "app/links/midi_message_assembler.h"
#include "app/links/paced_midi_writer.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QFileInfo>
#include <QPointer>
#include <RtMidi.h>

#include <QMetaObject>

#include <algorithm>
#include <csignal>
#include <thread>

#include <unistd.h>

namespace zyvo::links {

namespace {

// The MIDI library talks to the JACK server over a socket. A server that drops the client (as it does
// one it finds too slow on a loaded machine) or stops leaves that socket broken, and the next write to it
// raises SIGPIPE, which would end the process. A broken pipe is an error the write reports instead.
void ignoreBrokenPipes() {
    static const bool ignored = [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGPIPE, &action, nullptr) == 0;
    }();
    (void)ignored;
}

RtMidi::Api rtApi(MidiApiKind api) {
#if defined(__linux__)
    return api == MidiApiKind::jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
#else
    return RtMidi::UNSPECIFIED;
#endif
}

bool compiledIn(RtMidi::Api api) {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}

// RtMidi reports a warning through this (or prints it); ours go to the log.
void logRtMidiWarning(RtMidiError::Type type, const std::string &text, void *) {
    engine::zlog(QStringLiteral("MIDI warning ") + QString::fromStdString(text));
}

bool probeAlsa(QString *error) {
    if (!compiledIn(RtMidi::LINUX_ALSA)) {
        *error = QStringLiteral("RtMidi is built without it");
        return false;
    }
    try {
        RtMidiIn in(RtMidi::LINUX_ALSA, RtMidiDeviceClient::kClientName);
        return true;
    } catch (const RtMidiError &e) {
        *error = QString::fromStdString(e.getMessage());
        return false;
    }
}

// Whether a JACK server of the name the JACK clients use has its socket in one of the places JACK servers
// keep it. Without a server, opening a JACK client both tries to start one and, now and then, never
// returns (its message thread is joined before it waits), which would hold the device list forever.
bool jackServerSocketExists() {
    const QByteArray named = qgetenv("JACK_DEFAULT_SERVER");
    const QString server = named.isEmpty() ? QStringLiteral("default") : QString::fromLocal8Bit(named);
    const QString user = QString::number(::getuid());
    for (const char *base : {"/dev/shm", "/tmp"}) {
        if (QFileInfo::exists(QStringLiteral("%1/jack-%2/%3/jack_0").arg(QLatin1String(base), user, server))) return true;
    }
    return false;
}

bool probeJack(QString *error) {
    if (!compiledIn(RtMidi::UNIX_JACK)) {
        *error = QStringLiteral("RtMidi is built without it");
        return false;
    }
    if (!jackServerSocketExists()) {
        *error = QStringLiteral("no JACK server runs");
        return false;
    }
    ignoreBrokenPipes();
    try {
        // RtMidi's JACK client only warns when no server runs, and tries again on the next port count;
        // that second try reports through the callback.
        RtMidiIn in(RtMidi::UNIX_JACK, RtMidiDeviceClient::kClientName);
        struct Report {
            bool failed = false;
            QString *text;
        } report{false, error};
        in.setErrorCallback(
            [](RtMidiError::Type, const std::string &text, void *user) {
                auto *r = static_cast<Report *>(user);
                r->failed = true;
                *r->text = QString::fromStdString(text);
            },
            &report);
        in.getPortCount();
        in.setErrorCallback(nullptr, nullptr);
        return !report.failed;
    } catch (const RtMidiError &e) {
        *error = QString::fromStdString(e.getMessage());
        return false;
    }
}

} // namespace

MidiApiChoice RtMidiDeviceClient::chooseApi() {
    return chooseMidiApi(qEnvironmentVariable(kMidiApiVariable), probeAlsa, probeJack);
}

QString RtMidiDeviceClient::deviceNameOfPort(MidiApiKind api, const QString &port) {
    const int colon = port.indexOf(QLatin1Char(':'));
    if (api == MidiApiKind::jack) return (colon >= 0 ? port.mid(colon + 1) : port).trimmed();
    // "ZYVO QT-40:ZYVO QT-40 MIDI 1 24:0": the client numbers stay out of the device's name.
    return (colon > 0 ? port.left(colon) : port).trimmed();
}

bool RtMidiDeviceClient::isOwnPort(const QString &port) {
    return port.startsWith(QLatin1String(kClientName));
}

namespace {
bool isBluetoothPort(const QString &name) {
    return name.contains(QLatin1String("bluetooth"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("BLE"), Qt::CaseSensitive);
}
} // namespace

struct RtMidiDeviceClient::Open {
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    std::unique_ptr<PacedMidiWriter> writer;
    MidiMessageAssembler assembler;
    QString id;
    RtMidiDeviceClient *owner = nullptr;
    QPointer<QObject> alive;
    bool goneSaid = false;

    // The input goes first: its thread reads the fields above until it is closed.
    ~Open() { in.reset(); }
};

// What the opening thread hands over: the chosen service, its two probe clients (or why there are none)
// and the ports then.
struct RtMidiDeviceClient::Opening {
    std::thread thread;
    MidiApiChoice choice;
    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;
    QString error;
    QStringList ports;
};

namespace {
QStringList portNamesOf(RtMidiIn &in, RtMidiOut &out) {
    QStringList names;
    for (unsigned i = 0; i < in.getPortCount(); ++i) names << "in:" + QString::fromStdString(in.getPortName(i));
    for (unsigned i = 0; i < out.getPortCount(); ++i) names << "out:" + QString::fromStdString(out.getPortName(i));
    return names;
}
} // namespace

RtMidiDeviceClient::RtMidiDeviceClient(QObject *parent) : QObject(parent), m_opening(std::make_unique<Opening>()) {
    Opening *opening = m_opening.get();
    opening->thread = std::thread([this, opening] {
        ignoreBrokenPipes();
        opening->choice = chooseApi();
        if (opening->choice.api != MidiApiKind::none) {
            try {
                opening->in = std::make_unique<RtMidiIn>(rtApi(opening->choice.api), kClientName);
                opening->out = std::make_unique<RtMidiOut>(rtApi(opening->choice.api), kClientName);
                opening->ports = portNamesOf(*opening->in, *opening->out);
            } catch (const RtMidiError &e) {
                opening->error = QString::fromStdString(e.getMessage());
                opening->in.reset();
                opening->out.reset();
            }
        }
        // Taken over on the main thread when done, unless a use has waited for it before. The client
        // waits for this thread before it goes, and a call queued to a client that went is dropped.
        QMetaObject::invokeMethod(this, [this] { opened(); }, Qt::QueuedConnection);
    });
}

const RtMidiDeviceClient &RtMidiDeviceClient::opened() const { return const_cast<RtMidiDeviceClient *>(this)->opened(); }

RtMidiDeviceClient &RtMidiDeviceClient::opened() {
    if (m_opening) finishOpening();
    return *this;
}

void RtMidiDeviceClient::finishOpening() {
    const std::unique_ptr<Opening> opening = std::move(m_opening);
    opening->thread.join();
    const MidiApiChoice &choice = opening->choice;
    m_api = choice.api;
    if (m_api == MidiApiKind::none) {
        m_reason = choice.reason;
        engine::zlog("MIDI ports unavailable: " + m_reason);
        return;
    }
    // A working set-up, though its reason may quote the other service's error.
    engine::logAt(engine::LogLevel::info, QStringLiteral("MIDI ports through the %1: %2").arg(midiApiName(m_api), choice.reason));
    if (!opening->in || !opening->out) {
        m_reason = opening->error;
        engine::zlog("MIDI ports unavailable: " + m_reason);
        return;
    }
    m_probeIn = std::move(opening->in);
    m_probeOut = std::move(opening->out);
    m_probeIn->setErrorCallback(logRtMidiWarning, nullptr);
    m_probeOut->setErrorCallback(logRtMidiWarning, nullptr);
    m_available = true;
    m_lastPorts = opening->ports;
    const QPointer<QObject> alive(this);
    m_pollTimer = engine::timers().singleShot(kPollMs, this, [this, alive] {
        if (alive) poll();
    });
}

RtMidiDeviceClient::~RtMidiDeviceClient() {
    if (m_opening) m_opening->thread.join();
    m_pollTimer.cancel();
    m_open.clear();
}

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
    m_pollTimer = engine::timers().singleShot(kPollMs, this, [this, alive] {
        if (alive) poll();
    });
}

QList<MidiDeviceRecordPtr> RtMidiDeviceClient::devices() {
    QList<MidiDeviceRecordPtr> out;
    if (!opened().m_available) return out;
    std::map<QString, MidiDeviceRecordPtr> found;
    QStringList order;
    auto recordFor = [&](const QString &port) -> MidiDeviceRecordPtr {
        const QString name = deviceNameOfPort(m_api, port);
        auto &slot = found[name];
        if (!slot) {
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
        for (unsigned i = 0; i < m_probeIn->getPortCount(); ++i) {
            const QString port = QString::fromStdString(m_probeIn->getPortName(i));
            if (!isOwnPort(port)) recordFor(port)->inputPorts << int(i);
        }
        for (unsigned i = 0; i < m_probeOut->getPortCount(); ++i) {
            const QString port = QString::fromStdString(m_probeOut->getPortName(i));
            if (!isOwnPort(port)) recordFor(port)->outputPorts << int(i);
        }
    } catch (const RtMidiError &e) {
        throw MidiClientError(QString::fromStdString(e.getMessage()));
    }
    for (const auto &name : order) {
        m_records[name] = found[name];
        out << found[name];
    }
    for (const auto &[id, open] : m_open) {
        // A connected device whose port went away (either direction is enough): said once, before the link
        // finds it missing from this list and lets it go.
        const auto it = found.find(id);
        const bool gone = it == found.end() || (open->in && it->second->inputPorts.isEmpty()) ||
                          (open->out && it->second->outputPorts.isEmpty());
        if (gone && !open->goneSaid) {
            open->goneSaid = true;
            engine::zlog(QStringLiteral("MIDI port of \"%1\" is gone").arg(id));
        }
    }
    return out;
}

void RtMidiDeviceClient::deliver(const QByteArray &piece, double deltaSeconds, const QString &deviceId) {
    auto open = m_open.find(deviceId);
    // Pieces still on their way from a port that was closed since.
    if (open == m_open.end()) return;
    const int droppedBefore = open->second->assembler.droppedMessages();
    const QList<QByteArray> messages = open->second->assembler.feed(piece);
    if (open->second->assembler.droppedMessages() != droppedBefore)
        engine::zlog(QStringLiteral("MIDI from \"%1\": an incomplete message was dropped").arg(deviceId));
    MidiPacket p;
    p.timestamp = qint64(deltaSeconds * 1000.0);
    auto it = m_records.find(deviceId);
    if (it != m_records.end()) p.device = it->second;
    for (const QByteArray &m : messages) {
        p.data = m;
        emitReceived(p);
    }
}

QCoro::Task<void> RtMidiDeviceClient::connectDevice(MidiDeviceRecordPtr device) {
    if (!opened().m_available) throw MidiClientError("MIDI ports unavailable: " + m_reason);
    if (!device) throw MidiClientError(QStringLiteral("no device"));
    if (m_open.count(device->id)) co_return;
    auto open = std::make_unique<Open>();
    open->id = device->id;
    open->owner = this;
    open->alive = this;
    try {
        if (!device->inputPorts.isEmpty()) {
            open->in = std::make_unique<RtMidiIn>(rtApi(m_api), kClientName);
            open->in->setErrorCallback(logRtMidiWarning, nullptr);
            open->in->ignoreTypes(false, true, true);
            open->in->setCallback(
                [](double delta, std::vector<unsigned char> *message, void *user) {
                    auto *o = static_cast<Open *>(user);
                    const QByteArray data(reinterpret_cast<const char *>(message->data()), qsizetype(message->size()));
                    const QString id = o->id;
                    auto alive = o->alive;
                    auto *owner = o->owner;
                    // RtMidi calls from its own thread; the application logic runs on the main thread,
                    // where the pieces are put together in the order they came.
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
            open->out = std::make_unique<RtMidiOut>(rtApi(m_api), kClientName);
            open->out->setErrorCallback(logRtMidiWarning, nullptr);
            open->out->openPort(unsigned(device->outputPorts.first()), "Zyvo Audio Out");
            RtMidiOut *out = open->out.get();
            const QString id = device->id;
            const bool jack = m_api == MidiApiKind::jack;
            open->writer = std::make_unique<PacedMidiWriter>(
                [out, id](const QByteArray &piece) {
                    const std::vector<unsigned char> bytes(piece.begin(), piece.end());
                    try {
                        out->sendMessage(&bytes);
                    } catch (const RtMidiError &e) {
                        engine::zlog(QStringLiteral("sendData error (%1) ").arg(id) + QString::fromStdString(e.getMessage()));
                    }
                },
                jack ? kJackPieceBytes : 0, kJackPieceGapMs, this);
        }
    } catch (const RtMidiError &e) {
        throw MidiClientError(QString::fromStdString(e.getMessage()));
    }
    device->connected = true;
    m_records[device->id] = device;
    m_open[device->id] = std::move(open);
    co_return;
}

void RtMidiDeviceClient::disconnectDevice(MidiDeviceRecordPtr device) {
    if (!device) return;
    m_open.erase(device->id);
    device->connected = false;
}

void RtMidiDeviceClient::sendData(const QByteArray &data) {
    for (auto &[id, open] : m_open)
        if (open->writer) open->writer->send(data);
    emitSent(data);
}

} // namespace zyvo::links
