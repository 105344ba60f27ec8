#pragma once

// The device's version record ("getVersion"), which every family answers the same way, and the firmware text
// read from it.

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/record_base.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

class FamilyController;

// 46 bytes from the reply's first byte: a 5-byte reply header (2-byte block, three bytes), the device text
// (16), three version texts of 8 bytes (the second is the firmware), one byte.
class DeviceVersionRecord : public codec::OwningRecord {
public:
    DeviceVersionRecord();
    static constexpr int kSize = 46;
    codec::ByteBlockField *deviceTextBlock() const { return fieldAs<codec::ByteBlockField>(4); }
    codec::ByteBlockField *firmwareTextBlock() const { return fieldAs<codec::ByteBlockField>(6); }
    // Texts by the byte-to-text rule: trailing zeros dropped, inner zeros as spaces.
    QString deviceText() const;
    QString firmwareText() const;
    QString typeName() const override { return QStringLiteral("DeviceVersionRecord"); }
};

// "getVersion" (5000 ms): the record decoded from the reply (also from one with a wrong status byte; a short
// reply reads as zero-filled), none without reply bytes.
QCoro::Task<std::unique_ptr<DeviceVersionRecord>> getVersion(links::ProtocolLink *link);

// Up to `tries` version requests 200 ms apart on the controller's link: the firmware text of the first reply
// whose device text is not empty and whose firmware text is a version; none after the last failed try or when
// the controller goes away.
QCoro::Task<std::optional<QString>> readFirmwareText(FamilyController &controller, int tries);

// What the first answered version record says of the device: its device text, and its firmware text when
// that is a version. None when no request was answered.
struct DeviceVersionTexts {
    QString device;
    std::optional<QString> firmware;
};
QCoro::Task<std::optional<DeviceVersionTexts>> readVersionTexts(FamilyController &controller, int tries);

// When a device text names another family's product than `ownNames` (the texts this family's devices
// report), the words that say so on screen: "The connected device is a QT-40, not a ZRB-7K." (the family
// named by `familyName`). A text that
// names no product we know is taken as the family's own.
std::optional<QString> foreignDeviceText(const QString &deviceText, const QStringList &ownNames, const QString &familyName);

} // namespace zyvo::control
