#pragma once

// The bundle readers refuse a file whose check value does not match before they look at any chunk, and a
// fuzzer cannot find an MD5 by mutation. The family targets therefore seal what the fuzzer made (size
// field and check value, as the writer does) so that the chunk readers behind the check are reached too.

#include "app/presets/general_data_file.h"

#include <QtEndian>

namespace zyvo::fuzz {

inline QByteArray sealedBundle(QByteArray bytes) {
    constexpr int kSizeAt = 16;
    constexpr int kCheckAt = 20;
    constexpr int kCheckSize = 16;
    if (bytes.size() < presets::kGeneralDataHeaderSize) return bytes;
    qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + kSizeAt);
    const auto file = presets::openBundleFile(bytes);
    if (!file) return bytes;
    const QByteArray check = presets::computeCheckValue(bytes, presets::sealingText(file->header.productCode));
    if (check.size() == kCheckSize) bytes.replace(kCheckAt, kCheckSize, check);
    return bytes;
}

} // namespace zyvo::fuzz
