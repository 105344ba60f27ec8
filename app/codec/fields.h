#pragma once

#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zyvo::codec {

// A fixed-length block of raw bytes. Inside a record the bytes have their place in the record's bytes;
// data() hands out a list made from them, brought up to date after each decode.
class ByteBlockField : public LeafField {
public:
    explicit ByteBlockField(int length);
    // Fails with LengthMismatchError when data is not exactly length bytes.
    ByteBlockField(int length, const QByteArray &data);

    int length() const { return byteSize(); }
    const QByteArray &data() const;
    // Another length fails with "length not match" and keeps the old data.
    void setData(const QByteArray &data);
    std::uint8_t byteAt(int index) const;
    void setByteAt(int index, std::uint8_t value);

    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    QString toString() const override;
    QString typeName() const override { return QStringLiteral("ByteBlockField"); }
    void bindInto(RecordBinder &binder, int at) override;

private:
    // The block's bytes in its record; null outside one.
    std::uint8_t *placed() const { return m_record ? m_record->bytes.data() + m_at : nullptr; }

    mutable QByteArray m_data;
    // The record's decode count when m_data was last made equal to the placed bytes.
    mutable std::uint64_t m_seen = 0;
};

// A text of at most maxLength characters stored in maxLength bytes (UTF-8, zero-padded).
class FixedTextField : public LeafField {
public:
    FixedTextField(const QString &initial, int maxLength);

    int maxLength() const { return byteSize(); }
    const QString &text() const { return m_text; }
    // Stores the text cut to maxLength characters and returns what was stored.
    QString setText(const QString &text);

    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    QString toString() const override { return m_text; }
    QString typeName() const override { return QStringLiteral("FixedTextField"); }
    void bindInto(RecordBinder &binder, int at) override { bindCoded(binder, at); }

private:
    QString m_text;
};

// count elements of one kind, made by a factory called with each index.
class StructArray : public StructNode {
public:
    using Factory = std::function<std::unique_ptr<StructNode>(int index)>;
    StructArray(int count, const Factory &factory);

    int count() const { return int(m_elements.size()); }
    StructNode *at(int index) const;
    // The element checked against the kind the caller expects (CodecTypeError otherwise).
    template <class T> T *structArrayAt(int index) const {
        auto *t = dynamic_cast<T *>(at(index));
        if (!t) throw CodecTypeError(QStringLiteral("element %1 is a %2").arg(index).arg(at(index)->typeName()));
        return t;
    }
    // Puts new elements in place of the old ones and lays the array out again.
    void replaceElements(std::vector<std::unique_ptr<StructNode>> elements);

    QString typeName() const override { return QStringLiteral("StructArray"); }

private:
    std::vector<std::unique_ptr<StructNode>> m_elements;
};

// N little-endian 32-bit values (floats or unsigned integers).
template <typename T> class TypedListField : public LeafField {
    static_assert(sizeof(T) == 4);

public:
    explicit TypedListField(int count) : m_list(std::size_t(std::max(count, 0)), T{}) { setLeafSize(4 * count); }
    // Raw little-endian bytes; their length must be 4 * count.
    TypedListField(int count, const QByteArray &bytes) : TypedListField(count) { setBytes(bytes); }

    int count() const { return int(m_list.size()); }
    const std::vector<T> &list() const { return m_list; }
    T at(int i) const { return m_list.at(std::size_t(i)); }
    void set(int i, T v) { m_list.at(std::size_t(i)) = v; }
    // A list of another length fails with "length not match: expected <4N> bytes, got <bytes>".
    void setList(const std::vector<T> &values) {
        checkByteLength(qsizetype(values.size()) * 4);
        m_list = values;
    }
    void setBytes(ByteView bytes) {
        checkByteLength(bytes.size());
        readFromBytes(bytes, 0);
    }

    void readFromBytes(ByteView view, qsizetype base) override {
        view.checkRange(base, byteSize());
        const std::uint8_t *p = view.data() + base;
        for (std::size_t i = 0; i < m_list.size(); ++i, p += 4)
            m_list[i] = std::bit_cast<T>(std::uint32_t(readUnsigned(p, 4, ByteOrder::Little)));
    }
    void writeToBytes(MutableByteView view, qsizetype base) const override {
        view.checkRange(base, byteSize());
        std::uint8_t *p = view.data() + base;
        for (std::size_t i = 0; i < m_list.size(); ++i, p += 4)
            writeUnsigned(p, 4, std::bit_cast<std::uint32_t>(m_list[i]), ByteOrder::Little);
    }
    void bindInto(RecordBinder &binder, int at) override { bindCoded(binder, at); }
    QString toString() const override {
        QString s = QStringLiteral("{value:[");
        for (std::size_t i = 0; i < m_list.size(); ++i) {
            if (i) s += QStringLiteral(", ");
            s += QString::number(m_list[i]);
        }
        return s + QStringLiteral("]}");
    }

private:
    void checkByteLength(qsizetype got) const {
        if (got != qsizetype(byteSize()))
            throw LengthMismatchError(
                QStringLiteral("length not match: expected %1 bytes, got %2").arg(byteSize()).arg(got));
    }
    std::vector<T> m_list;
};

class Float32ListField : public TypedListField<float> {
public:
    using TypedListField<float>::TypedListField;
    void setFloat32ListBytes(ByteView bytes) { setBytes(bytes); }
    QString typeName() const override { return QStringLiteral("Float32ListField"); }
};

class Uint32ListField : public TypedListField<std::uint32_t> {
public:
    using TypedListField<std::uint32_t>::TypedListField;
    QString typeName() const override { return QStringLiteral("Uint32ListField"); }
};

// Text helpers shared by the text fields: UTF-8 written without cutting a character, read back as UTF-8
// when the bytes are valid UTF-8 and one character per byte otherwise.
void writeFixedText(MutableByteView view, qsizetype base, const QString &text, int maxBytes);
QString readFixedText(ByteView view, qsizetype base, int maxBytes);
// The first n UTF-16 code units of text, never ending on half of a surrogate pair.
QString cutToCodeUnits(const QString &text, int n);

} // namespace zyvo::codec
