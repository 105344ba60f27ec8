/*
 * Sends requests over the protocol link and turns the replies into model entries, records or plain
 * bytes. The model reads send a one-byte index, drop error replies and, apart from Bluetooth index
 * 127, fill the entry named by the reply's own first byte rather than the one asked for. The slot
 * commands are built up in layers and end in sendSpecCMD. The coroutines hold references to the
 * link and the model, so both must outlive a pending request.
 */
#include "app/links/device_model_requests.h"

#include "engine/log_levels.h"
#include "engine/logger.h"

#include <cmath>

namespace zyvo::links {

// The words are packed at the front of the output and the rest stays zero. For example 01 02 03
// gives 16384 + 256 + 3 = 16643 = 0x4103, so the result is 41 03 00 00.
QByteArray decode7BitWords(const QByteArray &bytes) {
    QByteArray in = bytes;
    // An incomplete last triple is filled with zeros: four input bytes become six, which makes two
    // triples and eight output bytes.
    if (in.size() % 3) in.append(QByteArray(3 - in.size() % 3, '\0'));
    const qsizetype triples = in.size() / 3;
    QByteArray out(4 * triples, '\0');
    for (qsizetype k = 0; k < triples; ++k) {
        const int v = byteAt(in, 3 * k) * 16384 + byteAt(in, 3 * k + 1) * 128 + byteAt(in, 3 * k + 2);
        // A triple can hold 21 bits but the word keeps 16, so just the two lowest bits of the
        // first byte survive.
        out[2 * k] = char((v >> 8) & 0xFF);
        out[2 * k + 1] = char(v & 0xFF);
    }
    return out;
}

namespace {

std::optional<QByteArray> replyBytes(const QVariantMap &result) {
    if (result.value(QStringLiteral("type")).toString() == QStringLiteral("error")) return std::nullopt;
    const QVariant data = result.value(QStringLiteral("data"));
    // The type is tested because toByteArray() would turn a missing entry into an empty array. A
    // reply with an empty array still counts as bytes, so callers that read an index byte check
    // for emptiness themselves.
    if (data.typeId() != QMetaType::QByteArray) return std::nullopt;
    return data.toByteArray();
}

// Decodes a stored child from the reply bytes after its index byte; a short reply changes nothing.
bool decodeChild(codec::StructNode *parent, const QByteArray &data) {
    if (!parent || data.isEmpty()) return false;
    const int i = byteAt(data, 0);
    // The index comes from the device, so it is checked against the table before the lookup.
    if (i >= codec::StructPathModel::countChildren(parent)) return false;
    // The cast is unchecked: the parent must be a NamedStruct, as the structs from structByKey
    // passed in here are.
    auto *child = static_cast<codec::NamedStruct *>(parent)->childByKey(i);
    return child && child->tryFromBytes(codec::ByteView(data).mid(1));
}

// The reply bytes of a read whose payload is its one index byte; nothing for an error or a reply without bytes.
QCoro::Task<std::optional<QByteArray>> indexedRead(ProtocolLink &link, QString name, int command, int dir, int index) {
    // Exceptions are not caught here; the callers await this inside their own try blocks. The name
    // arrives as a pattern whose %1 is replaced by the index, and the payload keeps just the low
    // byte of the index.
    RequestOptions o;
    o.payload = QByteArray(1, char(index));
    auto bound = link.sendAndWaitReply(name.arg(index), command, dir, o);
    const QVariantMap r = co_await bound;
    co_return replyBytes(r);
}

} // namespace

QCoro::Task<bool> DeviceModelRequests::fetchPresetV2(int index) {
    try {
        RequestOptions o;
        o.payload = QByteArray(1, char(index));
        // This option is why the read builds its own request instead of using indexedRead.
        o.partLayout = 3;
        auto bound1 = m_link.sendAndWaitReply(QStringLiteral("getPresetV2_%1").arg(index), 11, 2, o);
        const QVariantMap r = co_await bound1;
        const auto data = replyBytes(r);
        co_return data && decodeChild(m_model.structByKey(QStringLiteral("preset")), *data);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getPresetV2 error ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> DeviceModelRequests::refreshIrName(int index) {
    try {
        auto reading = indexedRead(m_link, QStringLiteral("getCrcName_%1"), 9, 0, index);
        const auto data = co_await reading;
        codec::NamedStruct *names = m_model.structByKey(QStringLiteral("irnames"));
        if (!data || !names || data->isEmpty()) co_return false;
        const int i = byteAt(*data, 0);
        if (i >= names->countChildren()) co_return false;
        // An entry of another type gives null here and ends the read before a field is touched.
        auto *entry = dynamic_cast<codec::NamedStruct *>(names->childByKey(i));
        if (!entry) co_return false;
        // Just the part after the index byte is in 7-bit form. Once decoded, its first four bytes
        // hold the crc and the name starts at byte 4.
        const QByteArray words = decode7BitWords(data->mid(1));
        auto *indexField = dynamic_cast<codec::IntField *>(entry->childByKey(QStringLiteral("index")));
        auto *crc = entry->childByKey(QStringLiteral("crc"));
        auto *name = entry->childByKey(QStringLiteral("name"));
        // The index byte was cut off before decoding, so the field is set from it by hand.
        if (indexField) indexField->setValue(i);
        // Short replies fill the fields with zeros instead of failing part-way.
        if (crc) crc->fromBytesPadded(words, crc->byteSize());
        // The minimum keeps the offset inside the data when the reply held nothing but its index
        // byte; the words are then empty, and the read still succeeds with a zero crc and name.
        if (name) name->fromBytesPadded(codec::ByteView(words).mid(std::min<qsizetype>(4, words.size())), name->byteSize());
        const qint64 crcValue = dynamic_cast<codec::IntField *>(crc) ? static_cast<codec::IntField *>(crc)->value() : 0;
        engine::zdebug(QStringLiteral("getIrName %1 %2 [%3] %4")
                         .arg(i)
                         .arg(indexField ? indexField->value() : i)
                         .arg(QString::number(crcValue, 16).rightJustified(8, QLatin1Char('0')))
                         .arg(name ? name->toString() : QString()));
        co_return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getCrcName error ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> DeviceModelRequests::getIrNames(int n) {
    try {
        auto reading = indexedRead(m_link, QStringLiteral("getIrNames_%1"), 26, 2, n);
        const auto data = co_await reading;
        codec::NamedStruct *names = m_model.structByKey(QStringLiteral("irnames"));
        if (!data || !names || data->isEmpty()) co_return false;
        const int e = byteAt(*data, 0);
        // Entries are counted from 1 in this reply: 5 fills table entry 4, while 0 would lead to
        // entry -1.
        if (e == 0 || e >= names->countChildren()) co_return false;
        auto *entry = dynamic_cast<codec::NamedStruct *>(names->childByKey(e - 1));
        // Unlike refreshIrName, this decodes the reply as it came, first byte included and without
        // 7-bit conversion, and a short reply fails instead of being padded.
        if (!entry || !entry->tryFromBytes(codec::ByteView(*data))) co_return false;
        auto *indexField = dynamic_cast<codec::IntField *>(entry->childByKey(QStringLiteral("index")));
        auto *crc = dynamic_cast<codec::IntField *>(entry->childByKey(QStringLiteral("crc")));
        auto *name = entry->childByKey(QStringLiteral("name"));
        engine::zlog(QStringLiteral("getIrName %1 [%2] %3")
                         .arg(indexField ? indexField->value() : e)
                         .arg(QString::number(crc ? crc->value() : 0, 16).rightJustified(8, QLatin1Char('0')))
                         .arg(name ? name->toString() : QString()));
        co_return true;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getIrNames error ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> DeviceModelRequests::loadBluetoothParams(int index) {
    try {
        auto reading = indexedRead(m_link, QStringLiteral("getBluetoothParams_%1"), 27, 0, index);
        const auto data = co_await reading;
        if (!data) co_return false;
        // Index 127 fills the single curBluetooth struct instead of an entry of the bluetooth
        // table. The reply's index byte is skipped without being compared.
        if (index == 127) {
            codec::NamedStruct *cur = m_model.structByKey(QStringLiteral("curBluetooth"));
            if (!cur || data->isEmpty() || !cur->tryFromBytes(codec::ByteView(*data).mid(1))) co_return false;
            // Runs after a successful decode, so the properties are refreshed from the new values.
            m_model.refreshPropertiesUnder(QStringLiteral("curBluetooth."));
            co_return true;
        }
        co_return decodeChild(m_model.structByKey(QStringLiteral("bluetooth")), *data);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getBluetoothParams error ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

// A null pointer means the reply was too short. There is no try block, so an exception from the
// transfer reaches the awaiting caller.
QCoro::Task<std::shared_ptr<codec::BlackboxInfoT>> getBlackboxInfo(ProtocolLink &link, int a, int slot) {
    TransferOptions o;
    o.params = QByteArray(3, '\0');
    o.params[0] = char(a);
    o.params[1] = char(slot);
    o.params[2] = char(4);
    o.timeout = 10000;
    const QByteArray bytes = co_await requestDeviceBytes(link, 88, o);
    if (bytes.size() < 3) co_return std::shared_ptr<codec::BlackboxInfoT>();
    auto info = std::make_shared<codec::BlackboxInfoT>();
    // A reply of three bytes or more that is still shorter than the record is accepted and padded
    // to its full size.
    info->fromBytesPadded(bytes, codec::BlackboxInfoT::kSize);
    co_return info;
}

QCoro::Task<DeviceReplyResult> sendSpecCMD(ProtocolLink &link, QByteArray bytes) {
    DeviceReplyResult out;
    try {
        RequestOptions o;
        o.payload = QByteArray(2, '\0') + bytes;
        o.acceptAnyDir = true;
        o.failAsError = false;
        auto bound4 = link.sendAndWaitReply(QStringLiteral("sendSpecCMD"), 117, 1, o);
        // The whole reply map is kept even when it holds no bytes, so a caller can look at it when
        // ok was not set.
        out.result = co_await bound4;
        const QVariant data = out.result.value(QStringLiteral("data"));
        // Success depends on a byte array being present, even an empty one; the type entry that
        // replyBytes tests is not looked at here.
        if (data.typeId() == QMetaType::QByteArray) {
            out.ok = true;
            out.data = data.toByteArray();
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("sendSpecCMD error ") + QString::fromStdString(e.what()));
    }
    co_return out;
}

QCoro::Task<DeviceReplyResult> sendSpecCMD8(ProtocolLink &link, QByteArray bytes) {
    QByteArray six = bytes.left(6);
    // After left(6) the size is at most six, so the fill count cannot be negative: three bytes get
    // three zeros, six get none.
    six.append(QByteArray(6 - six.size(), '\0'));
    co_return co_await sendSpecCMD(link, six);
}

quint8 slotCommandKind(bool bleMidiDevice) { return bleMidiDevice ? 0x5A : 0x5B; }

// Order on the wire is kind, module, status, then data. With the two zeros sendSpecCMD puts in
// front, a BLE-MIDI command goes out as 00 00 5A, module, status, data.
QByteArray slotCommandBytes(bool bleMidiDevice, SpecCmdSendType module, SpecCmdSendStatus status, const QByteArray &data) {
    QByteArray b;
    b.append(char(slotCommandKind(bleMidiDevice))).append(char(frame::enumCode(module))).append(char(frame::enumCode(status)));
    return b + data;
}

// The reply is dropped, so completion says nothing about whether the device accepted the command.
// A caller that needs to know has to use sendSpecCMD.
QCoro::Task<void> sendSlotCommand(ProtocolLink &link, bool bleMidiDevice, SpecCmdSendType module,
                                  SpecCmdSendStatus status, QByteArray data) {
    auto bound5 = sendSpecCMD(link, slotCommandBytes(bleMidiDevice, module, status, data));
    co_await bound5;
}

// The name is taken by value because it is used again after the wait, in the log line. An error
// reply or one without bytes also gives nothing, but is not logged here.
QCoro::Task<std::optional<QByteArray>> requestRecordBytes(ProtocolLink &link, QString name, int command, int dir) {
    try {
        const QVariantMap r = co_await link.sendAndWaitReply(name, command, dir);
        if (auto bytes = replyBytes(r)) co_return bytes;
    } catch (const std::exception &e) {
        engine::zlog(name + QStringLiteral(" error ") + QString::fromStdString(e.what()));
    }
    co_return std::nullopt;
}

namespace {
// Decodes the reply bytes directly, without the 7-bit unpacking that readSystemSettings does
// first.
template <class Record>
QCoro::Task<std::unique_ptr<Record>> readRecord(ProtocolLink &link, QString name, int command) {
    const auto bytes = co_await requestRecordBytes(link, name, command, 0);
    auto record = std::make_unique<Record>();
    // A failed request and a reply the record cannot be read from both end as a null pointer, so a
    // partly filled record is never handed out.
    if (!bytes || !record->tryFromBytes(*bytes)) co_return std::unique_ptr<Record>();
    co_return record;
}
} // namespace

QCoro::Task<std::unique_ptr<codec::DrumState>> readDrumRb7k(ProtocolLink &link) {
    auto bound7 = readRecord<codec::DrumState>(link, QStringLiteral("getDrum"), 25);
    co_return co_await bound7;
}

} // namespace zyvo::links
