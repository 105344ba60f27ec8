#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <variant>

namespace zyvo::links {

// How a device is reached. outerMidi is a Bluetooth MIDI port reached through the MIDI port client
// rather than through our own BLE link; answers on it are matched as on BLE.
enum class XDeviceType { bleMidi, usbMidi, outerMidi };
QString xDeviceTypeName(XDeviceType type);

// The BLE client's record of one advertised device. advertisement is the value the client refreshes
// with every report; the link only compares it for change.
struct BleDeviceRecord {
    QString id;
    std::optional<QString> name;
    QByteArray advertisement;
    int rssi = 0;
    QStringList serviceIds;
};
using BleDeviceRecordPtr = std::shared_ptr<BleDeviceRecord>;

// Printable ASCII only, trimmed; none stays none.
std::optional<QString> cleanBleName(const std::optional<QString> &raw);
BleDeviceRecordPtr copyBleRecord(const BleDeviceRecordPtr &record);

// The MIDI port client's record of one port device.
struct MidiDeviceRecord {
    QString name = QStringLiteral("-");
    QString id;
    QString type; // "bluetooth" for a port the system reaches over Bluetooth
    bool connected = false;
    QList<int> inputPorts;
    QList<int> outputPorts;
    QVariantMap toMap() const;
};
using MidiDeviceRecordPtr = std::shared_ptr<MidiDeviceRecord>;

// The link's own record of a device, kept so that the link can act on it.
using LinkObject = std::variant<std::monostate, BleDeviceRecordPtr, MidiDeviceRecordPtr>;

struct XDeviceInfo {
    XDeviceType type = XDeviceType::bleMidi;
    QString name;
    QString id;
    bool connected = false;
    LinkObject obj;

    BleDeviceRecordPtr bleRecord() const;
    MidiDeviceRecordPtr midiRecord() const;
    QString toString() const;
    // Same name and id, and for MIDI ports also the same port ids and port name; the connected flag is
    // compared separately by the list difference.
    bool sameDevice(const XDeviceInfo &other) const;
    // Name and id; when the other's link object is a BLE record, also that record's id and name against
    // this one's. The kind and the connected flag take no part.
    friend bool operator==(const XDeviceInfo &a, const XDeviceInfo &b);
};
using XDeviceOpt = std::optional<XDeviceInfo>;

XDeviceInfo deviceFromBleRecord(const BleDeviceRecordPtr &record, bool connected = false);
XDeviceInfo deviceFromMidiRecord(const MidiDeviceRecordPtr &record);

// The payload of every device event.
struct XDeviceSendResult {
    enum class Origin { plain, ble, usb };
    Origin origin = Origin::plain;
    QString type;
    bool listWasEmpty = false; // the second truth value; only the USB link's "deviceCanConnected" sets it
    std::optional<QMap<QString, BleDeviceRecordPtr>> fDevsList;
    QString detail;
    std::optional<QList<XDeviceInfo>> usbDevsList;
    std::optional<bool> connecting;
    XDeviceOpt device;
    XDeviceOpt foundDevice;
    std::optional<QList<XDeviceInfo>> devices; // the further device list

    // "BLUETOOTH", "USB" or the type field.
    QString kindText() const;
    bool isConnecting() const { return connecting.value_or(false); }
    QString toString() const;

    static XDeviceSendResult ble() { XDeviceSendResult r; r.origin = Origin::ble; return r; }
    static XDeviceSendResult usb() { XDeviceSendResult r; r.origin = Origin::usb; return r; }
};

void initDeviceEvent(XDeviceSendResult &payload, const XDeviceOpt &device);

struct DeviceListDiff {
    QList<XDeviceInfo> added;
    QList<XDeviceInfo> modified;
    QList<XDeviceInfo> removed;
    bool isEmpty() const { return added.isEmpty() && modified.isEmpty() && removed.isEmpty(); }
    QString toString() const;
};

struct ZyvoSenderResult {
    bool isSuccess = false;
    QVariant errorRes;          // failure shape
    QVariantMap resMap;         // success shape
    QByteArray resUnit8List;    // success shape
    QString toString() const;
    static ZyvoSenderResult failure(const QVariant &error) { ZyvoSenderResult r; r.errorRes = error; return r; }
};

struct ZyvoHostCallbackData {
    QByteArray data;
    QByteArray cmdData;
    QString inStruct;
    QString toString() const;
};

// Two-digit lower-case hex texts, as the logs show byte lists: [f0, 00, 21].
QString hexList(const QByteArray &bytes);

} // namespace zyvo::links
