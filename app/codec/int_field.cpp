#include "app/codec/int_field.h"

#include <bit>
#include <cstring>

namespace zyvo::codec {

IntField::IntField(Kind kind, qint64 initialValue, int width, int bits, bool isUnsigned, ByteOrder order)
    : m_kind(kind), m_unsigned(isUnsigned), m_order(order) {
    setLeafSize(width);
    bitLength = std::min(width * 8, bits);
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
    setValue(initialValue);
}

void IntField::useRecordByte(quint8 *cell) {
    if (!cell || m_kind != Kind::Uint8 || bitLength > 0) return;
    *cell = quint8(m_value & 0xFF);
    m_cell = cell;
}

void IntField::releaseRecordByte() {
    if (!m_cell) return;
    m_value = *m_cell;
    m_cell = nullptr;
}

void IntField::setValue(qint64 v) {
    setNormalised(v);
    if (m_cell) *m_cell = quint8(m_value & 0xFF);
}

void IntField::setNormalised(qint64 v) {
    if (byteSize() > 4) {
        m_value = v;
    } else if (m_unsigned) {
        m_value = v & qint64(m_mask);
    } else if (v >= 0) {
        m_value = v <= m_signedMax ? (v & qint64(m_mask)) : -((-v) & qint64(m_mask));
    } else {
        m_value = -v > m_signedMax ? (v & qint64(m_mask)) : -((-v) & qint64(m_mask));
    }
}

void IntField::readFromBytes(ByteView view, qsizetype base) {
    const int w = byteSize();
    // The common case of device records: a whole unsigned byte.
    if (m_kind == Kind::Uint8 && bitLength <= 0) {
        view.checkRange(base, 1);
        m_value = view.data()[base];
        if (m_cell) *m_cell = quint8(m_value);
        return;
    }
    switch (m_kind) {
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32: {
        if (bitLength > 0) {
            const bool crosses = bitPosition + bitLength > w * 8;
            view.checkRange(base, crosses ? 2 * w : w);
            std::uint64_t c = readUnsigned(view.data() + base, w, m_order);
            if (crosses) c |= readUnsigned(view.data() + base + w, w, m_order) << (w * 8);
            m_value = qint64((c >> bitPosition) & m_mask);
        } else {
            view.checkRange(base, w);
            m_value = qint64(readUnsigned(view.data() + base, w, m_order));
        }
        break;
    }
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32: {
        view.checkRange(base, w);
        const std::uint64_t raw = readUnsigned(view.data() + base, w, m_order);
        const int shift = 64 - w * 8;
        m_value = qint64(raw << shift) >> shift;
        break;
    }
    case Kind::MidiUint14: {
        view.checkRange(base, 2);
        const std::uint64_t a = readUnsigned(view.data() + base, 2, m_order);
        m_value = qint64((a & 0x7F) | ((a & 0x7F00) >> 1));
        break;
    }
    case Kind::MidiUint28: {
        view.checkRange(base, 4);
        const std::uint64_t a = readUnsigned(view.data() + base, 4, m_order);
        m_value = qint64((a & 0x7F) | ((a & 0x7F00) >> 1) | ((a & 0x7F0000) >> 2) | ((a & 0x7F000000) >> 3));
        break;
    }
    }
}

void IntField::writeToBytes(MutableByteView view, qsizetype base) const {
    const int w = byteSize();
    if ((m_kind == Kind::Uint8 || m_kind == Kind::Int8) && bitLength <= 0) {
        view.checkRange(base, 1);
        view.data()[base] = std::uint8_t(value() & 0xFF);
        return;
    }
    switch (m_kind) {
    case Kind::Uint8:
    case Kind::Uint16:
    case Kind::Uint32:
        if (bitLength > 0) {
            const bool crosses = bitPosition + bitLength > w * 8;
            view.checkRange(base, crosses ? 2 * w : w);
            const std::uint64_t v = (std::uint64_t(m_value) & m_mask) << bitPosition;
            std::uint8_t *p = view.data() + base;
            // OR into the container so the fields already written there keep their bits.
            writeUnsigned(p, w, readUnsigned(p, w, m_order) | v, m_order);
            if (crosses) writeUnsigned(p + w, w, v >> (w * 8), m_order);
            break;
        }
        [[fallthrough]];
    case Kind::Int8:
    case Kind::Int16:
    case Kind::Int32:
        view.checkRange(base, w);
        writeUnsigned(view.data() + base, w, std::uint64_t(m_value), m_order);
        break;
    case Kind::MidiUint14: {
        view.checkRange(base, 2);
        const std::uint64_t v = std::uint64_t(m_value);
        const std::uint64_t packed = (v & 0x7F) | (((v >> 7) & 0x7F) << 8);
        writeUnsigned(view.data() + base, 2, packed, m_order);
        break;
    }
    case Kind::MidiUint28: {
        view.checkRange(base, 4);
        const std::uint64_t v = std::uint64_t(m_value);
        std::uint64_t packed = 0;
        for (int k = 0; k < 4; ++k) packed |= ((v >> (7 * k)) & 0x7F) << (8 * k);
        writeUnsigned(view.data() + base, 4, packed, m_order);
        break;
    }
    }
}

QString IntField::toString() const {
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
    if (w == 4) {
        m_value = double(std::bit_cast<float>(std::uint32_t(raw)));
    } else {
        m_value = std::bit_cast<double>(raw);
    }
    if (m_cell) *m_cell = m_value;
}

void FloatField::useRecordValue(double *cell) {
    if (!cell) return;
    *cell = m_value;
    m_cell = cell;
}

void FloatField::releaseRecordValue() {
    if (!m_cell) return;
    m_value = *m_cell;
    m_cell = nullptr;
}

void FloatField::writeToBytes(MutableByteView view, qsizetype base) const {
    const int w = byteSize();
    view.checkRange(base, w);
    const double v = value();
    const std::uint64_t raw =
        w == 4 ? std::uint64_t(std::bit_cast<std::uint32_t>(float(v))) : std::bit_cast<std::uint64_t>(v);
    writeUnsigned(view.data() + base, w, raw, ByteOrder::Little);
}

QString FloatField::toString() const { return QStringLiteral("value:") + QString::number(value()); }

QString FloatField::typeName() const {
    return byteSize() == 4 ? QStringLiteral("Float32Field") : QStringLiteral("Float64Field");
}

} // namespace zyvo::codec
