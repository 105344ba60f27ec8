#pragma once

#include "app/links/nep_frame.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::virtual_devices {

// One message the device took in, as it understood it.
struct VirtualRequest {
    enum class Kind { framed, packagedRead, packagedWrite, raw, controlChange, programChange, other };
    Kind kind = Kind::other;
    qint64 at = 0;          // engine::timers().now() when it arrived
    QByteArray message;     // the bytes as written
    int command = -1;       // msgId of framed and packaged requests; the byte after the header of raw ones
    int dir = -1;
    QByteArray payload;     // framed: the payload as sent; packaged: the unpacked package
    QByteArray params;      // packaged: the four parameter bytes
    qint64 offset = 0;      // packaged: the package's offset
    qint64 total = 0;       // packaged: the total it names
    QByteArray data;        // packaged write: the package's data
    int channel = -1;       // control and program changes
    int controller = -1;
    int value = -1;
};

// Which requests a fault applies to: any field left at its default matches everything.
struct RequestMatch {
    int command = -1;
    int dir = -1;
    QByteArray paramsPrefix; // packaged requests: the first parameter bytes; framed ones: the payload's start
    std::optional<qint64> offset; // packaged requests only
    bool matches(const VirtualRequest &r) const;
};

// A scripted peer that speaks the device protocol from an in-memory state: it takes the messages the
// application writes (framed requests, packaged transfers, raw messages, control and program changes),
// answers with the frames a device sends and reports changes by itself. Answers go out on engine::timers(),
// so tests drive them with virtual time. Every family device derives from it and registers its handlers.
class VirtualDevice {
public:
    explicit VirtualDevice(QByteArray identifier = links::kDefaultIdentifier);
    virtual ~VirtualDevice();
    VirtualDevice(const VirtualDevice &) = delete;
    VirtualDevice &operator=(const VirtualDevice &) = delete;

    // The model name the device announces ("QT-40", "ZVK-5A", "ZRB-7K").
    virtual QString modelName() const = 0;
    // The name its USB MIDI port carries (what the products' usbNames patterns match).
    virtual QString portName() const { return modelName(); }
    // The firmware version the device reports.
    virtual void setFirmware(int major, int minor, int patch) = 0;
    const QByteArray &identifier() const { return m_identifier; }
    void setIdentifier(const QByteArray &id) { m_identifier = id; }

    // ---- wiring ----
    // Answers what the application writes on a scripted transport (its responder is taken over) and
    // delivers answers and reports to the transport's link. Any transport with a `responder` and a
    // `deliver(message)` will do, so the device needs nothing of the test support.
    template <class Transport>
    void attach(Transport &transport);
    // Or any sink: the messages the device sends go to it (the host's virtual MIDI port uses this).
    void setOutput(std::function<void(const QByteArray &)> output);
    // Stops answering and forgets the transport or sink.
    void detach();
    // One complete MIDI message from the application.
    void receive(const QByteArray &message);

    // ---- timing and faults ----
    // Delay of every answer, virtual milliseconds (0: answered inside the write).
    int replyDelayMs = 0;
    // Transfer time of an answer on the wire, from its length (0: none). About 3000 suits a BLE-MIDI link,
    // 3125 the 31250-baud rate of a DIN MIDI cable; added to the other delays, rounded up to whole ms.
    int bytesPerSecond = 0;
    // Off: the device takes messages in (and logs them) but answers nothing.
    bool answering = true;
    // Per-request extra delay for the requests that match (times: how many answers; -1: every one).
    void delayReplies(RequestMatch match, int delayMs, int times = -1);
    // The next `times` matching requests get no answer (-1: never again), so the app's queue re-sends
    // them or gives up with its time-out.
    void dropReplies(RequestMatch match, int times = 1);
    void silence(int command) { dropReplies(RequestMatch{command}, -1); }
    // The answers to matching requests are kept back until the device takes in its next message and go out
    // right after it, so each arrives one request late (a link that delivers with a lag of one message).
    void holdReplies(RequestMatch match, int times = -1);
    // Where a damaged answer is damaged: one data byte in its middle; or a byte that walks, answer by answer,
    // through the frame's head (identifier, uid, command, dir) and the first fourteen payload bytes (a
    // package's parameters, offset and total); or through those and the middle.
    enum class DamageAt { middle, head, anywhere };
    // Every `every`-th answer to matching requests arrives damaged: one data byte changed and kept a data
    // byte, as a noisy cable or a lost BLE packet leaves it.
    void damageReplies(RequestMatch match, int every, DamageAt at = DamageAt::middle);
    // Every `every`-th answer to matching requests arrives emptied: its head and F7, nothing between.
    void emptyReplies(RequestMatch match, int every);
    void clearFaults();

    // ---- what came in ----
    // Off: what came in and what went out is answered and forgotten, so a device that serves an editor for
    // hours does not grow; requests(), sent() and the queries over them then stay empty.
    bool keepsLog = true;
    const QList<VirtualRequest> &requests() const { return m_requests; }
    QList<VirtualRequest> requestsOf(VirtualRequest::Kind kind, int command = -1) const;
    // The control changes received, in order.
    QList<VirtualRequest> controlChanges(int controller = -1) const;
    void clearRequests() { m_requests.clear(); }
    // The (preset, scene) of every packaged preset read begun (offset 0) with params [n & 0xFF, n >> 8, scene],
    // in arrival order (re-sends included): command 11 the stored presets, 12 the current one.
    QList<std::pair<int, int>> presetReads(int command = 11) const;

    // ---- what goes out ----
    // A frame as this device writes it: F0, identifier, 0x70, command, dir, payload, F7.
    QByteArray frame(int command, int dir, const QByteArray &payload = {}) const;
    // A wrapped report (command 126, dir 2): the eight-byte record msgId, dir, six buffer bytes.
    QByteArray wrappedReport(int msgId, int dir, const QByteArray &buffer) const;
    // Sends a message unsolicited, after delayMs of virtual time (0: now).
    void sendUnsolicited(const QByteArray &message, int delayMs = 0);
    void sendControlChange(int channel, int controller, int value, int delayMs = 0);
    void sendProgramChange(int channel, int program, int delayMs = 0);
    // Messages sent so far (answers and reports).
    const QList<QByteArray> &sent() const { return m_sent; }

    // ---- shared device content ----
    struct IrSlot {
        quint32 crc = 0;
        QByteArray name = QByteArray(32, '\0'); // 32-byte name block
        std::vector<float> samples;             // 2048 values (empty: a unit impulse is answered)
    };
    std::vector<IrSlot> irSlots;
    // Where the user slots begin (a delete counts from here).
    int irFirstUserSlot = 60;
    // Slot numbers [first, end) the device does not have between its built-in and user slots: command 87
    // leaves them unanswered.
    std::pair<int, int> irSlotGap{0, 0};
    // Captured-model slot headers (BlackboxInfoT, 128 bytes each) of kind 0 and kind 1.
    std::vector<QByteArray> blackbox[2];
    // The model data written to a slot since its header, by kind and slot.
    std::map<int, QByteArray> blackboxData[2];
    // The bytes of every special command (117/1) after its two leading zeros, in arrival order.
    QList<QByteArray> specialCommands;
    // The version record "getVersion" (raw F0, id, 0x00, F7) answers: status byte, device text (16 bytes),
    // three 8-byte version texts (the second is the firmware). An empty status answers nothing.
    std::optional<int> versionStatus = 0x10;
    QString versionDeviceText;
    QString versionFirmwareText = QStringLiteral("1.0.0");
    QByteArray versionReply() const;

    static QByteArray nameBlock(const QString &text, int size = 32);
    static quint32 irCrc(const QByteArray &nameBlock, const std::vector<float> &samples);
    static std::vector<float> defaultIrSamples(int slot);
    static QByteArray blackboxHeader(const QString &name, int type, int imageType = 0);

protected:
    using FramedHandler = std::function<std::optional<QByteArray>(const VirtualRequest &request)>;
    using PackagedReader = std::function<std::optional<QByteArray>(const QByteArray &params)>;
    using PackagedWriter = std::function<bool(const QByteArray &params, const QByteArray &data)>;
    using RawHandler = std::function<std::optional<QByteArray>(const VirtualRequest &request)>;

    // A framed request (command, dir) answered with dir 3 and the payload the handler gives (none: silent).
    void onFramed(int command, int dir, FramedHandler handler);
    // Packaged reads and writes of a command (params are the package's four parameter bytes).
    void onPackagedRead(int command, PackagedReader reader);
    void onPackagedWrite(int command, PackagedWriter writer);
    // A raw message F0, identifier, code, ..., F7; the handler gives the whole answer message.
    void onRaw(int code, RawHandler handler);
    virtual void onControlChange(int channel, int controller, int value) {}
    virtual void onProgramChange(int channel, int program) {}

    // The handlers every family shares: captured-model generation and slot headers, IR names and samples
    // over command 87, the delay-time record.
    void registerBlackboxHandlers();
    // "getVersion" answered with `versionReply`.
    void registerVersionHandler();
    void registerIrCommand87(int slotCount);
    void fillIrSlots(int count, int factoryCount);
    // A slot's checksum (little-endian) and name block, 36 bytes; its samples as little-endian floats.
    QByteArray irCrcNameBytes(int slot) const;
    QByteArray irSampleBytes(int slot) const;
    void fillBlackbox(int count0, int count1);

    // Sends an answer through the fault rules of the request it answers.
    void answer(const VirtualRequest &request, const QByteArray &message);
    void emitMessage(const QByteArray &message, int delayMs);

private:
    struct Fault {
        RequestMatch match;
        enum class Kind { drop, delay, hold, damage, empty } kind;
        int delayMs = 0;
        int times = -1;
        int every = 0; // damage: every n-th matching answer
        int seen = 0;
        DamageAt at = DamageAt::middle;
        int damaged = 0; // damage: answers damaged so far
    };
    struct WriteBuffer {
        QByteArray bytes;
        qint64 total = 0;
    };
    void logRequest(const VirtualRequest &r);
    void handleSysex(VirtualRequest &r);
    void handlePackaged(VirtualRequest &r, const QByteArray &unpacked);

    QByteArray m_identifier;
    std::function<void()> m_releaseTransport;
    std::function<void(const QByteArray &)> m_output;
    std::map<std::pair<int, int>, FramedHandler> m_framed;
    std::map<int, PackagedReader> m_readers;
    std::map<int, PackagedWriter> m_writers;
    std::map<int, RawHandler> m_raw;
    std::map<std::pair<int, QByteArray>, QByteArray> m_readCache;
    std::map<std::pair<int, QByteArray>, WriteBuffer> m_writeBuffers;
    QList<Fault> m_faults;
    QList<VirtualRequest> m_requests;
    QList<QByteArray> m_sent;
    // Held answers and their delays, released by the next message taken in.
    QList<std::pair<QByteArray, int>> m_held;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The device of a model name ("QT-40", "ZVK-5A", "ZRB-7K"); nothing for another name.
std::unique_ptr<VirtualDevice> makeVirtualDevice(const QString &model);
// The known model name that matches a given one without regard to case; nothing for an unknown name.
std::optional<QString> canonicalVirtualDeviceModel(const QString &model);
QStringList virtualDeviceModels();

template <class Transport>
void VirtualDevice::attach(Transport &transport) {
    transport.responder = [this](const QByteArray &packet) {
        receive(packet);
        return QList<QByteArray>();
    };
    setOutput([&transport](const QByteArray &message) { transport.deliver(message); });
    m_releaseTransport = [&transport] { transport.responder = {}; };
}

} // namespace zyvo::virtual_devices
