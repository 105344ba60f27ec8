#pragma once

#include "app/codec/byte_utils.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zyvo::control {

// One IR slot of a controller's factory or user list: the device's checksum-and-name record and,
// when they could be had, the slot's 2048 samples.
struct IrSlotListEntry {
    int slot = 0;
    quint32 crc = 0;
    QByteArray nameBlock; // 32 bytes
    std::vector<double> samples;

    QString storedName() const { return codec::bytesToText(nameBlock); }
};

// "--------" marks a slot without an IR.
inline bool isEmptyIrSlotName(const QString &displayName) { return displayName == QLatin1String("--------"); }

} // namespace zyvo::control
