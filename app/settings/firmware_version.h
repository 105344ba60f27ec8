#pragma once

// The first family's version record ("getVersion") and the firmware text the controller keeps from it.

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/record_base.h"
#include "app/control/device_requests.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <memory>

namespace zyvo::links {
class ProtocolLink;
}
namespace zyvo::control {
class Qt40Controller;
}

namespace zyvo::settings {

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

// The version request itself is one of control's named device requests.
using control::sendSysExRequest;
using control::versionRequestPacket;

// "getVersion" (5000 ms): the record decoded from the reply (also from one with a wrong status byte; a short
// reply reads as zero-filled), none without reply bytes.
QCoro::Task<std::unique_ptr<DeviceVersionRecord>> getVersion(links::ProtocolLink *link);

// Up to five tries 200 ms apart: stores the firmware text in the controller when the device text is not
// empty and the firmware text is a version; false after the fifth failed try.
QCoro::Task<bool> requestFirmwareVersion(control::Qt40Controller &controller);

} // namespace zyvo::settings
