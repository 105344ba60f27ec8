#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/ir_records.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace zyvo::ir {

// The IR record of the local cache and of exports: slot byte, a 32-bit value (the cache writes kind 1),
// the 32-byte name, a 44-byte WAV header block and 2048 float samples; 8273 bytes, little-endian.
class IrWavRecord : public codec::StructNode {
public:
    IrWavRecord();
    codec::Uint8Field slot{0};
    codec::Uint32Field value{0};
    codec::ByteBlockField name{32};
    codec::IrWavHeader header;
    codec::Float32ListField samples{codec::kIrSampleCount};
    static constexpr int kSize = 8273;

    // Samples by position; the first 2048 are taken, fewer fail with "length not match".
    void setSamples(const std::vector<double> &values);
    void setSamples(const std::vector<float> &values);
    QString typeName() const override { return QStringLiteral("IrWavRecord"); }
};

// The cache writes this record under this name.
using IrBinRecord = IrWavRecord;

// A name that can stand as one file name on every desktop system: \ / : * ? " < > | become "_", reserved
// device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, any case) get a "_" in front, 256 characters or more
// are cut to 255.
QString safeIrFileName(const QString &name);

// A device IR name holds at most 16 characters: longer names are cut to their first 16.
QString shortIrName(const QString &name);

// The 32-byte name block of a device slot or cache record: the name's UTF-8 bytes, zero-padded. Nothing
// when they do not fit (callers refuse such a name before changing anything).
std::optional<QByteArray> irNameBlock(const QString &name);
// The same, but a name that does not fit is cut at a whole character.
QByteArray irNameBlockCut(const QString &name);

} // namespace zyvo::ir
