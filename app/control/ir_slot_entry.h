#pragma once

#include "app/codec/byte_utils.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <vector>

namespace zyvo::control {

// One IR slot of a controller's factory or user list: the device's checksum-and-name record and,
// when they could be had, the slot's 2048 samples.
struct IrSlotListEntry {
    int slot = 0;
    quint32 crc = 0;
    QByteArray nameBlock; // 32 bytes
    std::vector<float> samples; // as the device and the cache files hold them

    // Names this app writes are UTF-8; a block that is not valid UTF-8 is read a byte per character.
    QString storedName() const;
};

inline QString IrSlotListEntry::storedName() const {
    QByteArray bytes = nameBlock;
    while (!bytes.isEmpty() && bytes.back() == '\0') bytes.chop(1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || bytes.contains('\0')) return codec::bytesToText(nameBlock);
    return text.trimmed();
}

// "--------" marks a slot without an IR.
inline bool isEmptyIrSlotName(const QString &displayName) { return displayName == QLatin1String("--------"); }

} // namespace zyvo::control
