/*
 * Plays the device's side of the MIDI protocol from state held in memory. receive() takes one
 * complete message, sorts it into a control change, program change, raw message, framed request or
 * packaged transfer, logs it and runs the handler registered for it. A handler's reply goes
 * through answer(), where timing and fault rules may delay, hold, alter or drop it, and then
 * through emitMessage() to the sink. The register functions near the end install shared handlers
 * that look at the slot tables when a request comes, so the tables may be filled or changed after
 * registration.
 */
#include "virtual_devices/virtual_device.h"

#include "app/codec/byte_utils.h"
#include "app/codec/ir_records.h"
#include "app/links/packaged_transfer.h"
#include "engine/timers.h"

#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>

namespace zyvo::virtual_devices {

using links::byteAt;

// Every condition that is set must hold. Negative numbers, an empty prefix and an unset offset are
// wildcards, so a default RequestMatch accepts any request.
bool RequestMatch::matches(const VirtualRequest &r) const {
    if (command >= 0 && r.command != command) return false;
    if (dir >= 0 && r.dir != dir) return false;
    if (!paramsPrefix.isEmpty()) {
        // The payload of a packaged request holds the whole unpacked package, so the prefix is
        // compared with its parameters instead.
        const QByteArray &p = (r.kind == VirtualRequest::Kind::packagedRead || r.kind == VirtualRequest::Kind::packagedWrite)
                                  ? r.params
                                  : r.payload;
        if (!p.startsWith(paramsPrefix)) return false;
    }
    // Requests that are not packaged keep offset 0, so a rule for offset 0 accepts them too.
    if (offset && *offset != r.offset) return false;
    return true;
}

VirtualDevice::VirtualDevice(QByteArray identifier) : m_identifier(std::move(identifier)) {}

// Delayed deliveries hold only a weak reference to this token. Once it is gone they do nothing,
// instead of calling into a destroyed device.
VirtualDevice::~VirtualDevice() { m_alive.reset(); }

void VirtualDevice::setOutput(std::function<void(const QByteArray &)> output) { m_output = std::move(output); }

void VirtualDevice::detach() {
    // The hook set by attach() clears the transport's responder, so the transport no longer calls
    // this device. Messages still waiting on a timer find no sink afterwards and are only logged.
    if (m_releaseTransport) m_releaseTransport();
    m_releaseTransport = {};
    m_output = {};
}

// ---------------------------------------------------------------- faults and logs

void VirtualDevice::delayReplies(RequestMatch match, int delayMs, int times) {
    // Rules add up: a request that matches two delay rules waits for the sum of both. Each rule
    // counts its own remaining uses.
    m_faults.append(Fault{std::move(match), Fault::Kind::delay, delayMs, times});
}

void VirtualDevice::dropReplies(RequestMatch match, int times) {
    m_faults.append(Fault{std::move(match), Fault::Kind::drop, 0, times});
}

void VirtualDevice::holdReplies(RequestMatch match, int times) {
    m_faults.append(Fault{std::move(match), Fault::Kind::hold, 0, times});
}

void VirtualDevice::damageReplies(RequestMatch match, int every, DamageAt at) {
    Fault f{std::move(match), Fault::Kind::damage, 0, -1};
    // answer() takes a remainder by this number, so it must not be zero.
    f.every = std::max(1, every);
    f.at = at;
    m_faults.append(f);
}

void VirtualDevice::emptyReplies(RequestMatch match, int every) {
    Fault f{std::move(match), Fault::Kind::empty, 0, -1};
    f.every = std::max(1, every);
    m_faults.append(f);
}

// Answers already held back are discarded along with the rules and will not be sent.
void VirtualDevice::clearFaults() {
    m_faults.clear();
    m_held.clear();
}

QList<VirtualRequest> VirtualDevice::requestsOf(VirtualRequest::Kind kind, int command) const {
    QList<VirtualRequest> out;
    for (const auto &r : m_requests) {
        if (r.kind == kind && (command < 0 || r.command == command)) out.append(r);
    }
    return out;
}

QList<VirtualRequest> VirtualDevice::controlChanges(int controller) const {
    QList<VirtualRequest> out;
    for (const auto &r : m_requests) {
        if (r.kind == VirtualRequest::Kind::controlChange && (controller < 0 || r.controller == controller)) out.append(r);
    }
    return out;
}

QList<std::pair<int, int>> VirtualDevice::presetReads(int command) const {
    QList<std::pair<int, int>> out;
    for (const auto &r : m_requests) {
        // Later packages of the same read carry a non-zero offset and are skipped, so one read
        // counts once unless its first package is sent again.
        if (r.kind != VirtualRequest::Kind::packagedRead || r.command != command || r.offset != 0) continue;
        // The preset number is little-endian over two full bytes: params 2C 01 02 give preset 0x2C
        // + 256 = 300, scene 2.
        out.append({byteAt(r.params, 0) | (byteAt(r.params, 1) << 8), byteAt(r.params, 2)});
    }
    return out;
}

void VirtualDevice::logRequest(const VirtualRequest &r) {
    if (keepsLog) m_requests.append(r);
}

// ---------------------------------------------------------------- outgoing

QByteArray VirtualDevice::frame(int command, int dir, const QByteArray &payload) const {
    return links::buildNepFrame(m_identifier, links::kRequestUid, quint8(command), quint8(dir), payload).encode();
}

QByteArray VirtualDevice::wrappedReport(int msgId, int dir, const QByteArray &buffer) const {
    QByteArray record;
    record.append(char(msgId & 0x7F));
    record.append(char(dir & 0x7F));
    // The record has a fixed length, so a short buffer is padded with zeros and a long one is cut:
    // 05 06 becomes 05 06 00 00 00 00.
    QByteArray six = buffer.left(6);
    six.append(QByteArray(6 - six.size(), '\0'));
    // Bytes inside a SysEx message must stay below 0x80, so the top bit is cleared and its value
    // is lost.
    for (char &c : six) c = char(c & 0x7F);
    record.append(six);
    return frame(126, 2, record);
}

// With no delay the message reaches the sink before this call returns, so an answer can arrive
// while the application is still inside its write. The log entry is made on delivery, not on
// scheduling, so sent() follows the order of delivery.
void VirtualDevice::emitMessage(const QByteArray &message, int delayMs) {
    auto deliver = [this, message] {
        if (keepsLog) m_sent.append(message);
        if (m_output) m_output(message);
    };
    if (delayMs <= 0) {
        deliver();
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    engine::timers().singleShot(delayMs, [alive, deliver] {
        if (!alive.expired()) deliver();
    });
}

// Reports do not pass through answer(): the reply delay, the fault rules and the answering switch
// have no effect on them.
void VirtualDevice::sendUnsolicited(const QByteArray &message, int delayMs) { emitMessage(message, delayMs); }

void VirtualDevice::sendControlChange(int channel, int controller, int value, int delayMs) {
    QByteArray m;
    // Channels count from 0. Channel 15, controller 70, value 64 is sent as BF 46 40.
    m.append(char(0xB0 | (channel & 0x0F)));
    m.append(char(controller & 0x7F));
    m.append(char(value & 0x7F));
    emitMessage(m, delayMs);
}

void VirtualDevice::sendProgramChange(int channel, int program, int delayMs) {
    QByteArray m;
    m.append(char(0xC0 | (channel & 0x0F)));
    m.append(char(program & 0x7F));
    emitMessage(m, delayMs);
}

// Applies all matching rules in the order they were added, so one answer can be both damaged and
// delayed. While answering is off, the rules are not consulted and their counters stand still.
void VirtualDevice::answer(const VirtualRequest &request, const QByteArray &message) {
    if (!answering) return;
    int delay = replyDelayMs;
    // Adding bytesPerSecond - 1 rounds the division up. 101 bytes at 3125 bytes per second take
    // 32.32 ms and count as 33. The length is that of the intact message, even if a rule empties
    // it below.
    if (bytesPerSecond > 0) delay += int((qint64(message.size()) * 1000 + bytesPerSecond - 1) / bytesPerSecond);
    bool hold = false;
    QByteArray sent = message;
    for (int i = 0; i < m_faults.size(); ++i) {
        Fault &f = m_faults[i];
        // A counted rule that has reached 0 is used up but stays in the list.
        if (f.times == 0 || !f.match.matches(request)) continue;
        if (f.kind == Fault::Kind::damage) {
            // A data byte between the frame's start and its end, kept a data byte.
            if (++f.seen % f.every == 0 && sent.size() > 12) {
                // The middle is the default place, kept when the walk below does not choose
                // another.
                qsizetype at = sent.size() / 2;
                if (f.at != DamageAt::middle) {
                    // The head's bytes after F0, then fourteen payload bytes (then the middle).
                    const qsizetype head = m_identifier.size() + 3 + 14;
                    // With a three-byte identifier, head is 20, so places 0 to 19 hit bytes 1 to
                    // 20. In the `anywhere` mode there is one more place, 20, which leaves the
                    // middle selected; then the walk starts over.
                    const qsizetype place = f.damaged % (f.at == DamageAt::head ? head : head + 1);
                    // Adding 1 steps over F0, and the limit of size - 2 keeps the change off the
                    // closing F7 in short frames.
                    if (place < head) at = std::min(place + 1, sent.size() - 2);
                }
                ++f.damaged;
                // Flipping the lowest bit always changes the byte yet keeps it below 0x80, so the
                // message still parses as one SysEx.
                if (quint8(sent[at]) < 0x80) sent[at] = char(quint8(sent[at]) ^ 0x01);
            }
            continue;
        }
        if (f.kind == Fault::Kind::empty) {
            // F0, the identifier, uid, command and dir; then F7.
            const qsizetype head = 1 + m_identifier.size() + 3;
            // With a three-byte identifier the head is 7 bytes and the emptied answer 8. A frame
            // that has nothing between head and F7 is left as it is.
            if (++f.seen % f.every == 0 && sent.size() > head + 1) sent = sent.left(head) + QByteArray(1, char(0xF7));
            continue;
        }
        // Counts down only positive values, so -1 lasts until the faults are cleared. Damage and
        // empty rules continue before this point and are never used up.
        if (f.times > 0) --f.times;
        // Ends the walk at once: rules after this one do not see the request, while those before
        // it have already counted it.
        if (f.kind == Fault::Kind::drop) return;
        if (f.kind == Fault::Kind::hold) hold = true;
        delay += f.delayMs;
    }
    // The delay is stored with the answer and starts to run only when the next message releases
    // it.
    if (hold) m_held.append({sent, delay});
    else emitMessage(sent, delay);
}

// ---------------------------------------------------------------- registration

void VirtualDevice::onFramed(int command, int dir, FramedHandler handler) { m_framed[{command, dir}] = std::move(handler); }
// Registering a command again replaces its handler. Having either a reader or a writer is what
// makes handleSysex() try a request of that command as a package.
void VirtualDevice::onPackagedRead(int command, PackagedReader reader) { m_readers[command] = std::move(reader); }
void VirtualDevice::onPackagedWrite(int command, PackagedWriter writer) { m_writers[command] = std::move(writer); }
void VirtualDevice::onRaw(int code, RawHandler handler) { m_raw[code] = std::move(handler); }

// ---------------------------------------------------------------- incoming

void VirtualDevice::receive(const QByteArray &message) {
    if (message.isEmpty()) return;
    if (!m_held.isEmpty()) {
        // Taken out first: an answer to this very message may be held in its turn.
        const auto held = std::exchange(m_held, {});
        // Released oldest first, before the new message is logged or answered.
        for (const auto &[m, delay] : held) emitMessage(m, delay);
    }
    VirtualRequest r;
    r.at = engine::timers().now();
    r.message = message;
    const quint8 b0 = byteAt(message, 0);
    if ((b0 & 0xF0) == 0xB0 && message.size() >= 3) {
        r.kind = VirtualRequest::Kind::controlChange;
        r.channel = b0 & 0x0F;
        r.controller = byteAt(message, 1) & 0x7F;
        r.value = byteAt(message, 2) & 0x7F;
        // Logged before the hook runs, so the hook already finds the request in requests().
        logRequest(r);
        onControlChange(r.channel, r.controller, r.value);
        return;
    }
    if ((b0 & 0xF0) == 0xC0 && message.size() >= 2) {
        r.kind = VirtualRequest::Kind::programChange;
        r.channel = b0 & 0x0F;
        r.value = byteAt(message, 1) & 0x7F;
        logRequest(r);
        onProgramChange(r.channel, r.value);
        return;
    }
    if (b0 == 0xF0) {
        handleSysex(r);
        return;
    }
    // Anything else, including a control or program change that is too short, is logged with kind
    // `other` and gets no answer.
    logRequest(r);
}

// Checks the envelope, then tells three shapes apart. After F0 and the identifier, a raw message
// has its code, while a frame has the uid, command, dir and payload. A frame becomes a packaged
// request if its command has a reader or writer and its payload unpacks to at least a transfer
// header.
void VirtualDevice::handleSysex(VirtualRequest &r) {
    const QByteArray &m = r.message;
    const int h = int(m_identifier.size());
    // Another maker's message, or a truncated one, is taken in and left unanswered.
    if (m.size() < h + 2 || m.mid(1, h) != m_identifier || byteAt(m, m.size() - 1) != 0xF7) {
        logRequest(r);
        return;
    }
    const bool framed = m.size() >= h + 5 && byteAt(m, h + 1) == links::kRequestUid;
    if (!framed) {
        r.kind = VirtualRequest::Kind::raw;
        r.command = byteAt(m, h + 1);
        // Takes what lies between the code and F7.
        r.payload = m.mid(h + 2, m.size() - h - 3);
        logRequest(r);
        const auto it = m_raw.find(r.command);
        if (it != m_raw.end()) {
            // A raw handler supplies the complete message, F0 to F7, which is sent without a
            // further frame. No value means silence.
            if (auto reply = it->second(r)) answer(r, *reply);
        }
        return;
    }
    r.command = byteAt(m, h + 2);
    r.dir = byteAt(m, h + 3);
    // With a three-byte identifier, a 12-byte frame has its command at index 5, dir at 6 and a
    // payload of 12 - 3 - 5 = 4 bytes from index 7.
    r.payload = m.mid(h + 4, m.size() - h - 5);

    const bool packagedCommand = m_readers.count(r.command) || m_writers.count(r.command);
    if (packagedCommand) {
        // A payload that does not unpack, or is too short, is no error: the request goes on to the
        // framed handlers, so one command number can serve both forms.
        const auto unpacked = codec::tryUnpack7BitBytes(r.payload);
        if (unpacked && unpacked->size() >= links::kTransferHeaderSize) {
            handlePackaged(r, *unpacked);
            return;
        }
    }
    r.kind = VirtualRequest::Kind::framed;
    logRequest(r);
    const auto it = m_framed.find({r.command, r.dir});
    if (it == m_framed.end()) return;
    if (auto payload = it->second(r)) answer(r, frame(r.command, 3, *payload));
}

// Serves one package of a transfer: dir 0 is a read, any other dir a write. The caller must have
// checked the header size, because the decoded package is used here without a test.
void VirtualDevice::handlePackaged(VirtualRequest &r, const QByteArray &unpacked) {
    const auto package = links::TransferPackage::decode(unpacked);
    r.params = package->params.data();
    r.offset = qint64(package->offset.value());
    r.total = qint64(package->total.value());
    r.data = package->data();
    r.payload = unpacked;
    // Progress is kept per command and parameters, so transfers of different records can overlap
    // without mixing.
    const std::pair<int, QByteArray> key{r.command, r.params};

    if (r.dir == 0) {
        r.kind = VirtualRequest::Kind::packagedRead;
        logRequest(r);
        const auto it = m_readers.find(r.command);
        if (it == m_readers.end()) return;
        // The first package reads the record; the further offsets are served from that same snapshot.
        if (r.offset == 0 || !m_readCache.count(key)) {
            // A reader that returns nothing is stored as an empty record, so the application gets
            // a package with total 0 rather than silence.
            m_readCache[key] = it->second(r.params).value_or(QByteArray());
        }
        const auto cached = m_readCache.find(key);
        // This must be a copy, because the cache entry may be erased before the reply has taken
        // its size from it.
        const QByteArray bytes = cached->second;
        // An offset at or past the end gives an empty chunk, which also counts as the end of the
        // read.
        const QByteArray chunk = r.offset < bytes.size() ? bytes.mid(r.offset, links::kTransferChunkSize) : QByteArray();
        // The last package ends the read: its snapshot goes, and a read asked for again reads afresh.
        if (r.offset + chunk.size() >= bytes.size()) m_readCache.erase(cached);
        links::TransferPackage reply(r.params, quint32(r.offset), quint32(bytes.size()), chunk);
        answer(r, frame(r.command, 2, codec::pack7BitBytes(reply.toBytes())));
        return;
    }

    r.kind = VirtualRequest::Kind::packagedWrite;
    logRequest(r);
    const auto it = m_writers.find(r.command);
    if (it == m_writers.end()) return;
    // Creates an empty buffer if none exists. A package with a non-zero offset and no start before
    // it then fails the offset check below.
    WriteBuffer &buffer = m_writeBuffers[key];
    // Offset 0 restarts the write and throws away whatever an unfinished one had collected.
    if (r.offset == 0) buffer = WriteBuffer{QByteArray(), r.total};
    bool ok = true;
    // Packages must follow each other without gaps or repeats. With 200 bytes in each, the offsets
    // run 0, 200, 400; a second 200 is refused, since 400 bytes are already there. The limit on
    // the total bounds what is collected.
    if (r.total < 0 || r.total > links::maxTransferTotal(r.command) || r.offset != buffer.bytes.size()) {
        ok = false;
    } else {
        buffer.bytes.append(r.data);
        if (buffer.bytes.size() >= r.total) {
            // The writer runs once, on the complete record, and bytes beyond the announced total
            // are cut off. Its result decides how the last package is answered.
            ok = it->second(r.params, buffer.bytes.left(r.total));
            // From here on `buffer` refers to an erased entry and must not be used.
            m_writeBuffers.erase(key);
        }
    }
    if (ok) {
        // Every accepted package is acknowledged this way, not just the last. A refusal has dir 2
        // and status 1 instead.
        answer(r, frame(r.command, 3, QByteArray(1, '\0')));
    } else {
        // After a refusal the application must begin again at offset 0. If the writer itself
        // refused, the entry is already gone and erasing by key does nothing.
        m_writeBuffers.erase(key);
        answer(r, frame(r.command, 2, QByteArray(1, '\1')));
    }
}

// ---------------------------------------------------------------- shared content

QByteArray VirtualDevice::nameBlock(const QString &text, int size) {
    // The limit counts UTF-8 bytes, not characters. A text that fills the block exactly has no
    // terminating zero.
    QByteArray b = text.toUtf8().left(size);
    b.append(QByteArray(size - b.size(), '\0'));
    return b;
}

// Runs 32-bit FNV-1a over the name, then over the samples as they lie in memory. The same samples
// under another name therefore give another value, and code that changes either must compute it
// again.
quint32 VirtualDevice::irCrc(const QByteArray &nameBlock, const std::vector<float> &samples) {
    // Any stable checksum serves: the app only compares what the device reports.
    quint32 h = 2166136261u;
    auto mix = [&h](const char *p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            h ^= quint8(p[i]);
            h *= 16777619u;
        }
    };
    mix(nameBlock.constData(), std::size_t(nameBlock.size()));
    if (!samples.empty()) mix(reinterpret_cast<const char *>(samples.data()), samples.size() * sizeof(float));
    return h;
}

// Each curve starts at 1.0. Slot 8, for example, has decay 0.002 + 0.0005 * 1 = 0.0025 and a step
// of 0.05 * 4 = 0.2 radians. The pair of values repeats every 35 slots, so slots 0 and 35 have
// equal samples.
std::vector<float> VirtualDevice::defaultIrSamples(int slot) {
    std::vector<float> s(codec::kIrSampleCount, 0.0f);
    // A decaying, slot-coloured response: different slots draw different curves.
    const double decay = 0.002 + 0.0005 * (slot % 7);
    for (int i = 0; i < int(s.size()); ++i) {
        s[std::size_t(i)] = float(std::exp(-decay * i) * std::cos(0.05 * (1 + slot % 5) * i));
    }
    return s;
}

QByteArray VirtualDevice::blackboxHeader(const QString &name, int type, int imageType) {
    codec::BlackboxInfoT info;
    info.name.setData(nameBlock(name, 32));
    info.type.setValue(type);
    info.imageType.setValue(imageType);
    return codec::encodeBlackboxInfo(info);
}

// Replaces all slots. With a factoryCount of 60 and enough slots, 0 to 59 are "Factory Cab 01" to
// "Factory Cab 60", 60 to 63 take the four user names, and those from 64 on are blank and have no
// samples.
void VirtualDevice::fillIrSlots(int count, int factoryCount) {
    irSlots.assign(std::size_t(count), IrSlot{});
    for (int i = 0; i < count; ++i) {
        IrSlot &s = irSlots[std::size_t(i)];
        if (i < factoryCount) {
            s.name = nameBlock(QStringLiteral("Factory Cab %1").arg(i + 1, 2, 10, QLatin1Char('0')));
            s.samples = defaultIrSamples(i);
        } else if (i - factoryCount < 4) {
            static const char *userNames[] = {"OD S112", "Studio 412", "Room V30", "Bright 212"};
            s.name = nameBlock(QString::fromLatin1(userNames[i - factoryCount]));
            s.samples = defaultIrSamples(i);
        } else {
            s.name = nameBlock(QStringLiteral("--------"));
        }
        // Must come after name and samples are set, as it covers both.
        s.crc = irCrc(s.name, s.samples);
    }
}

void VirtualDevice::fillBlackbox(int count0, int count1) {
    for (int kind = 0; kind < 2; ++kind) {
        const int n = kind == 0 ? count0 : count1;
        blackbox[kind].clear();
        for (int i = 0; i < n; ++i) {
            const QString name = i < 3 ? QStringLiteral("Capture %1%2").arg(kind == 0 ? "A" : "B").arg(i + 1)
                                       : QStringLiteral("--");
            // Slot 2 of kind 1 becomes "Capture B3" with type 0 and image type 2; slot 4 becomes
            // "--" with type 6 and image type 1.
            blackbox[kind].push_back(blackboxHeader(name, i < 3 ? 0 : 6, i % 3));
        }
    }
}

void VirtualDevice::registerBlackboxHandlers() {
    // "getBlackBoxGen": the answer echoes the request's first bytes, then the status byte 0x10; the record
    // (a header padded to the identifier's length plus three, 24 bytes, the two slot counts in 8 bytes and one
    // byte) follows.
    onRaw(0x60, [this](const VirtualRequest &) -> std::optional<QByteArray> {
        QByteArray m;
        m.append(char(0xF0));
        m.append(m_identifier.left(2));
        m.append(char(0x10));
        // For a three-byte identifier this is 6: five bytes are written, one zero fills up, and
        // the whole answer is 6 + 24 + 8 + 1 + 1 = 40 bytes.
        const int header = int(m_identifier.size()) + 3;
        m.append(char(0x60));
        while (m.size() < header) m.append('\0');
        m.append(QByteArray(24, '\0'));
        QByteArray counts(8, '\0');
        // A SysEx data byte holds seven bits, so larger counts are reported as 127.
        counts[0] = char(std::min<std::size_t>(blackbox[0].size(), 127));
        counts[1] = char(std::min<std::size_t>(blackbox[1].size(), 127));
        m.append(counts);
        m.append('\0');
        m.append(char(0xF7));
        return m;
    });
    // Slot header: params [kind, slot, 4]; the model data written last: [kind, slot, 1, x].
    onPackagedRead(88, [this](const QByteArray &params) -> std::optional<QByteArray> {
        const int kind = byteAt(params, 0);
        const int slot = byteAt(params, 1);
        // Kind indexes an array of two and slot a vector, so both are checked before use.
        if (kind > 1 || slot >= int(blackbox[kind].size())) return std::nullopt;
        // Any third byte other than 1 reads the header.
        if (byteAt(params, 2) == 1) {
            const auto it = blackboxData[kind].find(slot);
            if (it == blackboxData[kind].end()) return std::nullopt;
            return it->second;
        }
        return blackbox[kind][std::size_t(slot)];
    });
    // Slot writes: params [kind, slot, 5, 0] the header, [kind, slot, 1, x] the model data; the three data bytes
    // kind, slot, 6 clear the slot (its header goes back to an empty one).
    onPackagedWrite(88, [this](const QByteArray &params, const QByteArray &data) {
        // A clear is recognised by its data alone, before the parameters are looked at.
        if (data.size() == 3 && quint8(data[2]) == 6) {
            const int kind = quint8(data[0]);
            const int slot = quint8(data[1]);
            if (kind > 1 || slot >= int(blackbox[kind].size())) return false;
            // The slot stays in the list with an empty header, so the slot count does not change.
            blackbox[kind][std::size_t(slot)] = blackboxHeader(QStringLiteral("--"), 6);
            blackboxData[kind].erase(slot);
            return true;
        }
        const int kind = byteAt(params, 0);
        const int slot = byteAt(params, 1);
        if (kind > 1 || slot >= int(blackbox[kind].size())) return false;
        if (byteAt(params, 2) == 5) {
            if (data.size() < codec::BlackboxInfoT::kSize) return false;
            blackbox[kind][std::size_t(slot)] = data.left(codec::BlackboxInfoT::kSize);
            // A new header drops the old model data, so the model has to be written after its
            // header or it is lost.
            blackboxData[kind].erase(slot);
            return true;
        }
        if (byteAt(params, 2) == 1) {
            blackboxData[kind][slot] = data;
            return true;
        }
        return false;
    });
    // Special commands (the app's module status messages): acknowledged and kept.
    onFramed(117, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
        // A payload of two bytes or fewer still adds an entry, an empty one.
        specialCommands << r.payload.mid(2);
        return QByteArray(1, '\0');
    });
}

QByteArray VirtualDevice::irCrcNameBytes(int slot) const {
    // at() throws for a slot outside the table; the command 87 reader checks the range before it
    // calls this.
    const IrSlot &s = irSlots.at(std::size_t(slot));
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(s.crc, out.data());
    out.append(s.name);
    return out;
}

QByteArray VirtualDevice::irSampleBytes(int slot) const {
    // Works on a copy, so the impulse filled in for an empty slot is not stored and the slot stays
    // empty.
    std::vector<float> samples = irSlots.at(std::size_t(slot)).samples;
    if (samples.empty()) {
        samples.assign(codec::kIrSampleCount, 0.0f);
        samples[0] = 1.0f;
    }
    QByteArray out(int(samples.size() * 4), '\0');
    for (std::size_t i = 0; i < samples.size(); ++i) qToLittleEndian<float>(samples[i], out.data() + 4 * i);
    return out;
}

void VirtualDevice::registerIrCommand87(int slotCount) {
    // Reads: [lo7, hi7, 8] the checksum and name; [lo, hi, 0] the samples. Writes: [lo, hi, 6] the name
    // record, [lo, hi, 2] the samples, [user index lo, hi, 12] deletes a user slot.
    onPackagedRead(87, [this, slotCount](const QByteArray &params) -> std::optional<QByteArray> {
        const int sub = byteAt(params, 2);
        // The name read splits the slot number into seven-bit halves, the other requests into full
        // bytes. Slot 200 is 48 01 for the name (72 + 128) and C8 00 for the samples.
        const int slot = sub == 8 ? (byteAt(params, 0) & 0x7F) | ((byteAt(params, 1) & 0x7F) << 7)
                                  : byteAt(params, 0) | (byteAt(params, 1) << 8);
        // Both limits are needed: slotCount is fixed at registration, while irSlots can be resized
        // later.
        if (slot >= slotCount || slot >= int(irSlots.size())) return std::nullopt;
        // The end is exclusive, so the default gap of {0, 0} excludes no slot.
        if (slot >= irSlotGap.first && slot < irSlotGap.second) return std::nullopt;
        if (sub == 8) return irCrcNameBytes(slot);
        if (sub == 0) return irSampleBytes(slot);
        return std::nullopt;
    });
    onPackagedWrite(87, [this, slotCount](const QByteArray &params, const QByteArray &data) {
        int slot = byteAt(params, 0) | (byteAt(params, 1) << 8);
        const int sub = byteAt(params, 2);
        // A delete names the user slot by its index among the user slots.
        if (sub == 12) slot += irFirstUserSlot;
        // Tested after the user offset is added, so these checks see the real slot number for
        // deletes as well.
        if (slot >= slotCount || slot >= int(irSlots.size())) return false;
        if (slot >= irSlotGap.first && slot < irSlotGap.second) return false;
        IrSlot &s = irSlots[std::size_t(slot)];
        if (sub == 6) {
            if (data.size() < 36) return false;
            // The first four bytes, where the read record has its checksum, are ignored; the
            // checksum is computed afresh below.
            s.name = data.mid(4, 32);
        } else if (sub == 12) {
            if (slot < irFirstUserSlot) return false;
            s.name = nameBlock(QStringLiteral("--------"));
            // With no samples left, the slot reads back as a unit impulse.
            s.samples.clear();
        } else if (sub == 2) {
            // Takes as many whole floats as the data holds and ignores a remainder: 10 bytes give
            // 2 samples.
            s.samples.assign(std::size_t(data.size() / 4), 0.0f);
            for (std::size_t i = 0; i < s.samples.size(); ++i) s.samples[i] = qFromLittleEndian<float>(data.constData() + 4 * i);
        } else {
            return false;
        }
        // Keeps the checksum in step with the change, so the next name read shows that the slot
        // differs.
        s.crc = irCrc(s.name, s.samples);
        return true;
    });
}

// Builds the complete raw message, with the text fields at fixed widths. A three-byte identifier
// gives 1 + 3 + 1 + 16 + 3 * 8 + 1 + 1 = 47 bytes. Without a set status it falls back to 0x10,
// which matters only to direct callers, since the handler stays silent then.
QByteArray VirtualDevice::versionReply() const {
    QByteArray m;
    m.append(char(0xF0));
    m.append(identifier());
    m.append(char(versionStatus.value_or(0x10)));
    m.append(nameBlock(versionDeviceText, 16));
    m.append(nameBlock(QStringLiteral("1.0.0"), 8));
    m.append(nameBlock(versionFirmwareText, 8));
    m.append(nameBlock(QStringLiteral("1.0.0"), 8));
    m.append('\0');
    m.append(char(0xF7));
    return m;
}

void VirtualDevice::registerVersionHandler() {
    onRaw(0x00, [this](const VirtualRequest &) -> std::optional<QByteArray> {
        // Looked up on every request, so the status can be set or cleared while the device is
        // running.
        if (!versionStatus) return std::nullopt;
        return versionReply();
    });
}

} // namespace zyvo::virtual_devices
