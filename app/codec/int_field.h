#pragma once

#include "app/codec/struct_node.h"

namespace zyvo::codec {

// An integer field of 1 to 4 bytes or a bit field. Every kind below fixes width, signedness and byte order;
// values given from outside are normalised to the field's range, decoded values are stored as read.
class IntField : public LeafField {
public:
    enum class Kind { Uint8, Uint16, Uint32, Int8, Int16, Int32, MidiUint14, MidiUint28 };

    IntField(Kind kind, qint64 initialValue, int width, int bits = -1, bool isUnsigned = false,
             ByteOrder order = ByteOrder::Little);

    Kind kind() const { return m_kind; }
    int width() const { return byteSize(); }
    qint64 value() const { return m_held ? m_value : decodeAt(m_record->bytes.data() + m_at); }
    // The normalising setter (setIntFieldValue): unsigned fields keep value AND mask, signed fields fold
    // into their range the way the device firmware does (200 in a signed byte is -56).
    void setValue(qint64 v);
    quint32 mask() const { return m_mask; }
    qint64 signedMax() const { return m_signedMax; }
    bool isUnsigned() const { return m_unsigned; }
    ByteOrder byteOrder() const { return m_order; }

    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    QString toString() const override;
    QString typeName() const override;
    void bindInto(RecordBinder &binder, int at) override;

    // Puts the field's place at 'at' in record (none: the field keeps its value itself). keepValue carries
    // the current value over; otherwise the field takes the value the record's bytes hold there.
    void placeIn(std::shared_ptr<RecordBytes> record, int at, bool keepValue = true);

    ~IntField() override;

private:
    bool packsBits() const;
    qint64 normalised(qint64 v) const;
    // The bytes a decode reads: a bit field that crosses its container reads the next one too.
    int extent() const;
    qint64 decodeAt(const std::uint8_t *p) const;
    // Writes v at p as the record holds it: a bit field changes only its own bits.
    void encodeAt(std::uint8_t *p, qint64 v) const;
    void store(qint64 v);

    qint64 m_value = 0;
    // True while the value is m_value rather than the one in the record's bytes.
    bool m_held = true;
    quint32 m_mask = 0xFFFFFFFFu;
    qint64 m_signedMax = 0x7FFFFFFF;
    Kind m_kind;
    bool m_unsigned;
    ByteOrder m_order;
};

class Uint8Field : public IntField {
public:
    explicit Uint8Field(qint64 initial = 0, int bits = -1) : IntField(Kind::Uint8, initial, 1, bits, true) {}
};
class Uint16Field : public IntField {
public:
    explicit Uint16Field(qint64 initial = 0, int bits = -1) : IntField(Kind::Uint16, initial, 2, bits, true) {}
};
class Uint32Field : public IntField {
public:
    explicit Uint32Field(qint64 initial = 0, int bits = -1) : IntField(Kind::Uint32, initial, 4, bits, true) {}
};
class Int8Field : public IntField {
public:
    explicit Int8Field(qint64 initial = 0) : IntField(Kind::Int8, initial, 1) {}
};
class Int16Field : public IntField {
public:
    explicit Int16Field(qint64 initial = 0) : IntField(Kind::Int16, initial, 2) {}
};
class Int32Field : public IntField {
public:
    explicit Int32Field(qint64 initial = 0) : IntField(Kind::Int32, initial, 4) {}
};
// 14 bits in two 7-bit groups (MIDI-safe); big-endian for the "B" schema word.
class MidiUint14Field : public IntField {
public:
    explicit MidiUint14Field(qint64 initial = 0, ByteOrder order = ByteOrder::Little)
        : IntField(Kind::MidiUint14, initial, 2, -1, true, order) {}
};
// 28 bits in four 7-bit groups.
class MidiUint28Field : public IntField {
public:
    explicit MidiUint28Field(qint64 initial = 0, ByteOrder order = ByteOrder::Little)
        : IntField(Kind::MidiUint28, initial, 4, -1, true, order) {}
};

// IEEE 754 single or double precision, always little-endian on the wire.
class FloatField : public LeafField {
public:
    FloatField(int width, double initial);
    double value() const { return m_cell ? *m_cell : m_value; }
    void setValue(double v) {
        m_value = v;
        if (m_cell) *m_cell = v;
    }
    ByteOrder byteOrder() const { return ByteOrder::Little; }

    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    QString toString() const override;
    QString typeName() const override;
    void bindInto(RecordBinder &binder, int at) override { bindCoded(binder, at); }

    // Makes the field the view of one value of a float array that its record holds in one block.
    void useRecordValue(double *cell);
    void releaseRecordValue();

private:
    double m_value;
    double *m_cell = nullptr;
};

class Float32Field : public FloatField {
public:
    explicit Float32Field(double initial = 0.0) : FloatField(4, initial) {}
};
class Float64Field : public FloatField {
public:
    explicit Float64Field(double initial = 0.0) : FloatField(8, initial) {}
};

// True for a whole-byte or bit-field Uint8Field: the "one-byte unsigned field" of switch properties.
inline bool isUint8Field(const StructNode *n) {
    auto *f = dynamic_cast<const IntField *>(n);
    return f && f->kind() == IntField::Kind::Uint8;
}

} // namespace zyvo::codec
