/*
 * Converts integers and floating-point numbers to and from fixed-width bytes, including integers
 * packed into some bits of a container and MIDI values with seven bits per byte. Integers given by
 * callers are first folded into range by normalised(); these and decoded ones then go through
 * store(), which also updates the record's bytes when the field is placed in one. bindInto()
 * claims a range of the record and placeIn() carries the value across. Floating-point fields share
 * a double cell with their record instead of bytes.
 */
#include "app/codec/int_field.h"

#include <bit>
#include <cstring>

namespace zyvo::codec {

IntField::IntField(Kind kind, qint64 initialValue, int width, int bits, bool isUnsigned, ByteOrder order)
    : m_kind(kind), m_unsigned(isUnsigned), m_order(order) {
    setLeafSize(width);
    bitLength = std::min(width * 8, bits);
    // A negative bit count means the field uses its whole width. Otherwise mask and signed limit
    // follow from the bits: 4 bits give 0xFFFFFFFF >> 28 = 0xF and 0x7FFFFFFF >> 28 = 7.
    if (bitLength < 0) {
        switch (width) {
        case 1: m_mask = 0xFF; m_signedMax = 0x7F; break;
        case 2: m_mask = 0xFFFF; m_signedMax = 0x7FFF; break;
        case 3: m_mask = 0xFFFFFF; m_signedMax = 0x7FFFFF; break;
        case 4: m_mask = 0xFFFFFFFFu; m_signedMax = 0x7FFFFFFF; break;
        default: break;
        }
    } else {
        // 64-bit shifts so that a zero-bit field gets an empty mask instead of undefined behaviour.
        m_mask = quint32(quint64(0xFFFFFFFFu) >> (32 - bitLength));
        m_signedMax = qint64(quint64(0x7FFFFFFF) >> (32 - bitLength));
    }
    m_value = normalised(initialValue);
}

IntField::~IntField() {
    // The record is shared and can outlive the field, so its count of held values must drop here.
    if (m_record && m_held) --m_record->heldValues;
}

void IntField::setValue(qint64 v) { store(normalised(v)); }

// Folds a value into the field's range; fields wider than 4 bytes take it unchanged. In an
// unsigned byte 256 becomes 0 and -1 becomes 255. In a signed byte 200 becomes -((-200) & 0xFF) =
// -56, and -5 stays -5.
qint64 IntField::normalised(qint64 v) const {
    if (byteSize() > 4) return v;
    if (m_unsigned) return v & qint64(m_mask);
    if (v >= 0) return v <= m_signedMax ? (v & qint64(m_mask)) : -((-v) & qint64(m_mask));
    return -v > m_signedMax ? (v & qint64(m_mask)) : -((-v) & qint64(m_mask));
}

// Expects a value that is already normalised or decoded. Outside a record it is simply kept;
// inside, it is encoded and read back to see whether the bytes reproduce it.
void IntField::store(qint64 v) {
    m_value = v;
    if (!m_record) return;
    std::uint8_t *p = m_record->bytes.data() + m_at;
    encodeAt(p, v);
    // A value the bytes cannot hold (-128 folded to 128 in a signed byte) stays in the field until decoded.
    const bool held = decodeAt(p) != v;
    // The record's count changes only when this field's state flips, so storing two such values in
    // a row counts once.
    if (held != m_held) m_record->heldValues += held ? 1 : -1;
    m_held = held;
}

void IntField::placeIn(std::shared_ptr<RecordBytes> record, int at, bool keepValue) {
    // The value is read before the move, while the old placement can still supply it.
    const qint64 v = value();
    if (m_record && m_held) --m_record->heldValues;
    moveToRecord(std::move(record), at);
    // Leaves the held state at false inside a record, matching the count just given back; store()
    // then counts the field anew in the new record if its bytes cannot hold the value.
    m_held = !m_record;
    if (keepValue || !m_record) store(v);
}

void IntField::bindInto(RecordBinder &binder, int at) {
    if (!binder.visit(this)) return;
    const int n = extent();
    const int w = byteSize();
    std::uint8_t bits[8] = {};
    if (n > int(sizeof bits)) {
        // The claim mask below has room for 8 bytes; a longer field stays outside the record and
        // keeps its own value.
        binder.cannotCopy();
        return placeIn(nullptr, 0);
    }
    // The bits the field owns: those an all-ones value sets.
    encodeAt(bits, qint64(0xFFFFFFFFu));
    // Tells the binder about the second container, which writeToBytes() replaces whole instead of
    // merging.
    if (n > w) binder.overwrites(at + w, w);
    if (binder.claim(at, n, bits, !packsBits())) placeIn(binder.record(), at);
    else placeIn(nullptr, 0);
}

bool IntField::packsBits() const {
    // Signed and MIDI kinds code their whole width even when given a bit count.
    return bitLength > 0 && (m_kind == Kind::Uint8 || m_kind == Kind::Uint16 || m_kind == Kind::Uint32);
}

// Bytes the field touches. A packed field running past its container takes the next one too:
// position 6 plus 4 bits is 10, more than 8, so a one-byte field covers 2 bytes.
int IntField::extent() const {
    const int w = byteSize();
    return packsBits() && bitPosition + bitLength > w * 8 ? 2 * w : w;
}

qint64 IntField::decodeAt(const std::uint8_t *p) const {
    const int w = byteSize();
    // The common case of device records: a whole unsigned byte.
    if (m_kind == Kind::Uint8 && bitLength <= 0) return p[0];
    switch (m_kind) {
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32: {
        if (packsBits()) {
            std::uint64_t c = readUnsigned(p, w, m_order);
            // The second container supplies the higher bits: C0 03 reads as 0x03C0, and shifted
            // down by 6 gives 15.
            if (extent() > w) c |= readUnsigned(p + w, w, m_order) << (w * 8);
            return qint64((c >> bitPosition) & m_mask);
        }
        return qint64(readUnsigned(p, w, m_order));
    }
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32: {
        const std::uint64_t raw = readUnsigned(p, w, m_order);
        // Moves the sign bit to bit 63 so that the shift back copies it downwards: the byte 0x80
        // becomes -128.
        const int shift = 64 - w * 8;
        return qint64(raw << shift) >> shift;
    }
    case Kind::MidiUint14: {
        const std::uint64_t a = readUnsigned(p, 2, m_order);
        // Closes the gap left by the unused top bit of the low byte: 0x0148 gives 72 + 128 = 200.
        return qint64((a & 0x7F) | ((a & 0x7F00) >> 1));
    }
    case Kind::MidiUint28: {
        const std::uint64_t a = readUnsigned(p, 4, m_order);
        return qint64((a & 0x7F) | ((a & 0x7F00) >> 1) | ((a & 0x7F0000) >> 2) | ((a & 0x7F000000) >> 3));
    }
    }
    return 0;
}

// Packed fields change only their own bits and leave neighbours in the container alone, so a value
// can be stored repeatedly in a live record.
void IntField::encodeAt(std::uint8_t *p, qint64 value) const {
    const int w = byteSize();
    const std::uint64_t v = std::uint64_t(value);
    if (packsBits()) {
        const std::uint64_t bits = std::uint64_t(m_mask) << bitPosition;
        const bool crosses = extent() > w;
        std::uint64_t c = readUnsigned(p, w, m_order);
        if (crosses) c |= readUnsigned(p + w, w, m_order) << (w * 8);
        c = (c & ~bits) | ((v << bitPosition) & bits);
        writeUnsigned(p, w, c, m_order);
        if (crosses) writeUnsigned(p + w, w, c >> (w * 8), m_order);
        return;
    }
    switch (m_kind) {
    case Kind::MidiUint14:
        // The reverse of the decoding: 200 splits into 72 and 1 and is stored as 0x0148. Bits
        // above the fourteenth are dropped.
        writeUnsigned(p, 2, (v & 0x7F) | (((v >> 7) & 0x7F) << 8), m_order);
        break;
    case Kind::MidiUint28: {
        std::uint64_t packed = 0;
        for (int k = 0; k < 4; ++k) packed |= ((v >> (7 * k)) & 0x7F) << (8 * k);
        writeUnsigned(p, 4, packed, m_order);
        break;
    }
    default: writeUnsigned(p, w, v, m_order); break;
    }
}

void IntField::readFromBytes(ByteView view, qsizetype base) {
    view.checkRange(base, extent());
    // Decoded values skip normalised(). The bytes always reproduce them, so a value held back
    // earlier is released here.
    store(decodeAt(view.data() + base));
}

void IntField::writeToBytes(MutableByteView view, qsizetype base) const {
    const int w = byteSize();
    if (!packsBits()) {
        view.checkRange(base, w);
        encodeAt(view.data() + base, value());
        return;
    }
    const bool crosses = extent() > w;
    view.checkRange(base, crosses ? 2 * w : w);
    // Unlike encodeAt(), this does not clear the field's old bits, so the target must start
    // zeroed. Fields sharing the second container have to be written after this one, because that
    // container is overwritten.
    const std::uint64_t v = (std::uint64_t(value()) & m_mask) << bitPosition;
    std::uint8_t *p = view.data() + base;
    // OR into the container so the fields already written there keep their bits.
    writeUnsigned(p, w, readUnsigned(p, w, m_order) | v, m_order);
    if (crosses) writeUnsigned(p + w, w, v >> (w * 8), m_order);
}

QString IntField::toString() const {
    // Hex with at least two digits: 10 gives {value:0a}.
    return QStringLiteral("{value:") + QString::number(value(), 16).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char('}');
}

QString IntField::typeName() const {
    switch (m_kind) {
    case Kind::Uint8: return QStringLiteral("Uint8Field");
    case Kind::Uint16: return QStringLiteral("Uint16Field");
    case Kind::Uint32: return QStringLiteral("Uint32Field");
    case Kind::Int8: return QStringLiteral("Int8Field");
    case Kind::Int16: return QStringLiteral("Int16Field");
    case Kind::Int32: return QStringLiteral("Int32Field");
    case Kind::MidiUint14: return QStringLiteral("MidiUint14Field");
    case Kind::MidiUint28: return QStringLiteral("MidiUint28Field");
    }
    return QStringLiteral("IntField");
}

FloatField::FloatField(int width, double initial) : m_value(initial) { setLeafSize(width); }

void FloatField::readFromBytes(ByteView view, qsizetype base) {
    const int w = byteSize();
    view.checkRange(base, w);
    const std::uint64_t raw = readUnsigned(view.data() + base, w, ByteOrder::Little);
    // Width 4 is a single-precision value; any other width is taken as a double.
    if (w == 4) {
        m_value = double(std::bit_cast<float>(std::uint32_t(raw)));
    } else {
        m_value = std::bit_cast<double>(raw);
    }
    if (m_cell) *m_cell = m_value;
}

// Moves the value into a cell owned elsewhere, which must stay valid until releaseRecordValue(). A
// null cell changes nothing.
void FloatField::useRecordValue(double *cell) {
    if (!cell) return;
    *cell = m_value;
    m_cell = cell;
}

void FloatField::releaseRecordValue() {
    if (!m_cell) return;
    // Copies the value back before the cell is let go; m_value alone may be out of date by then.
    m_value = *m_cell;
    m_cell = nullptr;
}

void FloatField::writeToBytes(MutableByteView view, qsizetype base) const {
    const int w = byteSize();
    view.checkRange(base, w);
    const double v = value();
    // Four-byte fields round to single precision on writing, so 0.1 does not read back as exactly
    // the same double.
    const std::uint64_t raw =
        w == 4 ? std::uint64_t(std::bit_cast<std::uint32_t>(float(v))) : std::bit_cast<std::uint64_t>(v);
    writeUnsigned(view.data() + base, w, raw, ByteOrder::Little);
}

QString FloatField::toString() const { return QStringLiteral("value:") + QString::number(value()); }

QString FloatField::typeName() const {
    return byteSize() == 4 ? QStringLiteral("Float32Field") : QStringLiteral("Float64Field");
}

} // namespace zyvo::codec
