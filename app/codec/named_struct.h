#pragma once

#include "app/codec/fields.h"
#include "app/codec/struct_node.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

namespace zyvo::codec {

// A record whose children are also kept by name (array elements by their index as decimal text), so the
// struct-path model can address values as "curPreset.head.amp.index". It owns its children.
class NamedStruct : public StructNode {
public:
    NamedStruct() = default;

    // An array of size whole unsigned bytes keyed "0", "1", ...: the bytes sit in one block that encodes
    // and decodes as a copy, and the element fields that paths and key lookups hand out are made on first
    // request as views of their byte. It behaves as the same array of Uint8Field children would.
    static std::unique_ptr<NamedStruct> makeByteArray(int size);
    // The same for size little-endian Float32 values: one block of doubles (what a Float32Field holds)
    // that a decode fills in one pass, with Float32Field elements made on request as views of their value.
    static std::unique_ptr<NamedStruct> makeFloat32Array(int size);

    // Appends the child in encoding order under key (a key given twice keeps the newest node by name).
    StructNode *addChild(const QString &key, std::unique_ptr<StructNode> child);
    template <class T> T *addChild(const QString &key, std::unique_ptr<T> child) {
        T *raw = child.get();
        addChild(key, std::unique_ptr<StructNode>(std::move(child)));
        return raw;
    }

    StructNode *childByKey(const QString &key) const {
        return isPacked() ? packedCellByKey(key) : m_byKey.value(key, nullptr);
    }
    StructNode *childByKey(int key) const {
        if (isPacked()) return key >= 0 && std::size_t(key) < packedCount() ? packedCell(std::size_t(key)) : nullptr;
        return childByKey(QString::number(key));
    }
    StructNode *childByKey(const char *key) const { return childByKey(QString::fromUtf8(key)); }
    // Text or integer keys only: anything else is an ArgumentError "Key must be String or int".
    StructNode *childByKey(const QVariant &key) const;
    // Dotted path below this struct; a segment after a node that is not a plain NamedStruct is ignored.
    StructNode *childByPath(const QString &path) const;
    const QStringList &keys() const;
    int countChildren() const { return isPacked() ? int(packedCount()) : int(m_keys.size()); }

    std::span<StructNode *const> children() const override;
    void computeLayout() override;
    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    void bindInto(RecordBinder &binder, int at) override;

    QString typeName() const override { return QStringLiteral("NamedStruct"); }
    QString toString() const override;

    static QString keyText(const QVariant &key);

private:
    enum class Packed { None, Bytes, Float32 };
    bool isPacked() const { return m_packed != Packed::None; }
    std::size_t packedCount() const { return m_packed == Packed::Float32 ? m_floats.size() : std::size_t(m_count); }
    // The bytes of a byte array: its place in the record.
    std::uint8_t *packedBytes() const { return m_record->bytes.data() + m_at; }
    void moveBytes(const std::shared_ptr<RecordBytes> &record, int at);
    int packedElementSize() const { return m_packed == Packed::Float32 ? 4 : 1; }
    StructNode *packedCellByKey(const QString &key) const;
    StructNode *packedCell(std::size_t index) const;
    void readFloats(ByteView view, qsizetype base);
    void writeFloats(MutableByteView view, qsizetype base) const;
    // Turns a packed array into ordinary children (the element fields already handed out stay valid).
    void leavePackedForm();

    std::vector<std::unique_ptr<StructNode>> m_owned;
    QHash<QString, StructNode *> m_byKey;
    // Filled on first request for a byte array.
    mutable QStringList m_keys;

    Packed m_packed = Packed::None;
    int m_count = 0;
    std::vector<double> m_floats;
    mutable std::unordered_map<std::size_t, std::unique_ptr<LeafField>> m_cells;
    mutable std::vector<StructNode *> m_allCells;
};

// The "Char" array of a schema: a text of at most N characters in N bytes; its key map stays empty.
class CharArrayField : public NamedStruct {
public:
    explicit CharArrayField(int size);

    const QString &text() const { return m_text; }
    QString setText(const QString &text);

    void computeLayout() override {}
    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;
    void bindInto(RecordBinder &binder, int at) override { bindCoded(binder, at); }
    QString toString() const override { return m_text; }
    QString typeName() const override { return QStringLiteral("CharArrayField"); }

private:
    QString m_text;
};

// True only for a NamedStruct itself, not one of its kinds (a CharArrayField ends a path walk).
inline bool isPlainNamedStruct(const StructNode *n) { return n && typeid(*n) == typeid(NamedStruct); }

} // namespace zyvo::codec
