/*
 * Converts the BLE and MIDI clients' records into one common device description, compares such
 * descriptions, and renders devices, events and results as text. A description carries a shared
 * pointer to the record it was made from, and the comparisons and texts look into that record as
 * well as the common fields. Two comparisons exist with different rules: sameDevice() weighs MIDI
 * ports, the equality operator BLE records.
 */
#include "app/links/link_records.h"

namespace zyvo::links {

QString xDeviceTypeName(XDeviceType type) {
    switch (type) {
    case XDeviceType::bleMidi: return QStringLiteral("bleMidi");
    case XDeviceType::usbMidi: return QStringLiteral("usbMidi");
    case XDeviceType::outerMidi: return QStringLiteral("outerMidi");
    }
    return {};
}

std::optional<QString> cleanBleName(const std::optional<QString> &raw) {
    if (!raw) return std::nullopt;
    QString out;
    out.reserve(raw->size());
    for (QChar c : *raw) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) out.append(c);
    }
    return out.trimmed();
}

BleDeviceRecordPtr copyBleRecord(const BleDeviceRecordPtr &record) {
    if (!record) return nullptr;
    // The copy has its own fields, so later changes to the original record do not show in it.
    return std::make_shared<BleDeviceRecord>(*record);
}

// The port lists are left out of the map.
QVariantMap MidiDeviceRecord::toMap() const {
    return {{"name", name}, {"id", id}, {"type", type}, {"connected", connected}};
}

BleDeviceRecordPtr XDeviceInfo::bleRecord() const {
    if (auto p = std::get_if<BleDeviceRecordPtr>(&obj)) return *p;
    return nullptr;
}

MidiDeviceRecordPtr XDeviceInfo::midiRecord() const {
    if (auto p = std::get_if<MidiDeviceRecordPtr>(&obj)) return *p;
    return nullptr;
}

static QString objText(const LinkObject &obj) {
    // The second test skips a null record pointer, which then prints as "null" like an empty
    // object.
    if (auto b = std::get_if<BleDeviceRecordPtr>(&obj); b && *b)
        return QStringLiteral("BleDevice(%1, %2)").arg((*b)->id, (*b)->name.value_or(QString()));
    if (auto m = std::get_if<MidiDeviceRecordPtr>(&obj); m && *m)
        return QStringLiteral("MidiDevice(%1, %2, %3)").arg((*m)->id, (*m)->name, (*m)->type);
    return QStringLiteral("null");
}

QString XDeviceInfo::toString() const {
    return QStringLiteral("XDeviceInfo(type: ") + xDeviceTypeName(type) + ", name: " + name + ", id: " + id +
           ", connected: " + (connected ? "true" : "false") + ", obj: " + objText(obj) + ")";
}

bool XDeviceInfo::sameDevice(const XDeviceInfo &other) const {
    if (name != other.name || id != other.id) return false;
    auto a = midiRecord();
    auto b = other.midiRecord();
    // With two MIDI records, a change in the port lists alone makes the devices differ, even under
    // the same name and id.
    if (a && b) {
        return a->id == b->id && a->name == b->name && a->inputPorts == b->inputPorts &&
               a->outputPorts == b->outputPorts;
    }
    // Reached when at least one side has no MIDI record: the answer is true if both lack one, so
    // two BLE devices are settled by name and id alone.
    return bool(a) == bool(b);
}

bool operator==(const XDeviceInfo &a, const XDeviceInfo &b) {
    if (a.name != b.name || a.id != b.id) return false;
    const BleDeviceRecordPtr theirs = b.bleRecord();
    // The right-hand side decides whether records count. If it has no BLE record, equal name and
    // id are enough; if it has one, the left side must have a matching one, so swapping the
    // operands can change the answer.
    if (!theirs) return true;
    const BleDeviceRecordPtr mine = a.bleRecord();
    if (!mine) return false;
    return mine->id == theirs->id && mine->name == theirs->name;
}

XDeviceInfo deviceFromBleRecord(const BleDeviceRecordPtr &record, bool connected) {
    XDeviceInfo d;
    d.type = XDeviceType::bleMidi;
    // The record must not be null. A missing name becomes an empty text here, but stays none in
    // the record, which obj shares and does not copy.
    d.name = record->name.value_or(QString());
    d.id = record->id;
    d.connected = connected;
    d.obj = record;
    return d;
}

XDeviceInfo deviceFromMidiRecord(const MidiDeviceRecordPtr &record) {
    XDeviceInfo d;
    // A port of type "bluetooth" becomes outerMidi; any other type text, an empty one included,
    // becomes usbMidi.
    d.type = record->type == QLatin1String("bluetooth") ? XDeviceType::outerMidi : XDeviceType::usbMidi;
    d.name = record->name;
    d.id = record->id;
    d.connected = record->connected;
    d.obj = record;
    return d;
}

QString XDeviceSendResult::kindText() const {
    switch (origin) {
    case Origin::ble: return QStringLiteral("BLUETOOTH");
    case Origin::usb: return QStringLiteral("USB");
    case Origin::plain: break;
    }
    return type;
}

QString XDeviceSendResult::toString() const {
    // A list that is not set prints as 0, just like an empty one, while connecting shows "null"
    // when it is not set.
    return QStringLiteral("XDeviceSendResult(type: ") + kindText() +
           ", fDevsList: " + QString::number(fDevsList ? fDevsList->size() : 0) +
           ", usbDevsList: " + QString::number(usbDevsList ? usbDevsList->size() : 0) +
           ", connecting: " + (connecting ? (*connecting ? "true" : "false") : "null") + ")";
}

void initDeviceEvent(XDeviceSendResult &payload, const XDeviceOpt &device) {
    payload.type = QString();
    payload.listWasEmpty = false;
    payload.device = device;
    // A value the caller has already set is kept. Otherwise it follows the device: true with one,
    // false without.
    if (!payload.connecting) payload.connecting = device.has_value();
}

QString DeviceListDiff::toString() const {
    return QStringLiteral("DeviceListDiff(added: %1, modified: %2, removed: %3)")
        .arg(added.size())
        .arg(modified.size())
        .arg(removed.size());
}

static QString variantText(const QVariant &v) {
    // Byte arrays are printed as hex and maps recursively, with keys in sorted order. Other values
    // use QVariant's own conversion, which gives an empty text for types it cannot convert.
    if (v.typeId() == QMetaType::QByteArray) return hexList(v.toByteArray());
    if (v.typeId() == QMetaType::QVariantMap) {
        QStringList parts;
        const auto m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it) parts << it.key() + ": " + variantText(it.value());
        return "{" + parts.join(", ") + "}";
    }
    return v.toString();
}

QString ZyvoSenderResult::toString() const {
    // A failure that still carries entries in resMap is printed in the longer form below, without
    // errorRes.
    if (!isSuccess && resMap.isEmpty())
        return QStringLiteral("ZyvoSenderResult(isSuccess: false,errorRes: ") + variantText(errorRes) + ")";
    return QStringLiteral("ZyvoSenderResult(isSuccess: ") + (isSuccess ? "true" : "false") +
           ", resMap: " + variantText(resMap) + ", resUnit8List: " + hexList(resUnit8List) + ")";
}

QString ZyvoHostCallbackData::toString() const {
    return "ZyvoHostCallbackData{data: " + hexList(data) + ", cmdData: " + hexList(cmdData) +
           ", inStruct: " + inStruct + "}";
}

QString hexList(const QByteArray &bytes) {
    QStringList parts;
    parts.reserve(bytes.size());
    // char may be signed, so without the cast the byte f0 could be formatted as a negative number.
    // The width of 2 and the zero fill turn 5 into "05".
    for (char c : bytes) parts << QStringLiteral("%1").arg(quint8(c), 2, 16, QLatin1Char('0'));
    return "[" + parts.join(", ") + "]";
}

} // namespace zyvo::links
