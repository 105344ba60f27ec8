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
    bool isByteArray() const { return m_byteArray; }

    // Appends the child in encoding order under key (a key given twice keeps the newest node by name).
    StructNode *addChild(const QString &key, std::unique_ptr<StructNode> child);
    template <class T> T *addChild(const QString &key, std::unique_ptr<T> child) {
        T *raw = child.get();
        addChild(key, std::unique_ptr<StructNode>(std::move(child)));
        return raw;
    }

    StructNode *childByKey(const QString &key) const {
        return m_byteArray ? byteCellByKey(key) : m_byKey.value(key, nullptr);
    }
    StructNode *childByKey(int key) const {
        if (m_byteArray) return key >= 0 && std::size_t(key) < m_bytes.size() ? byteCell(std::size_t(key)) : nullptr;
        return childByKey(QString::number(key));
    }
    StructNode *childByKey(const char *key) const { return childByKey(QString::fromUtf8(key)); }
    // Text or integer keys only: anything else is an ArgumentError "Key must be String or int".
    StructNode *childByKey(const QVariant &key) const;
    // Dotted path below this struct; a segment after a node that is not a plain NamedStruct is ignored.
    StructNode *childByPath(const QString &path) const;
    const QStringList &keys() const;
    int countChildren() const { return m_byteArray ? int(m_bytes.size()) : int(m_keys.size()); }

    std::span<StructNode *const> children() const override;
    void computeLayout() override;
    void readFromBytes(ByteView view, qsizetype base) override;
    void writeToBytes(MutableByteView view, qsizetype base) const override;

    QString typeName() const override { return QStringLiteral("NamedStruct"); }
    QString toString() const override;

    static QString keyText(const QVariant &key);

private:
    StructNode *byteCellByKey(const QString &key) const;
    StructNode *byteCell(std::size_t index) const;
    // Turns a byte array into ordinary children (the element fields already handed out stay valid).
    void leaveByteArrayForm();

    std::vector<std::unique_ptr<StructNode>> m_owned;
    QHash<QString, StructNode *> m_byKey;
    // Filled on first request for a byte array.
    mutable QStringList m_keys;

    bool m_byteArray = false;
    std::vector<quint8> m_bytes;
    mutable std::unordered_map<std::size_t, std::unique_ptr<Uint8Field>> m_cells;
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
    QString toString() const override { return m_text; }
    QString typeName() const override { return QStringLiteral("CharArrayField"); }

private:
    QString m_text;
};

// True only for a NamedStruct itself, not one of its kinds (a CharArrayField ends a path walk).
inline bool isPlainNamedStruct(const StructNode *n) { return n && typeid(*n) == typeid(NamedStruct); }

} // namespace zyvo::codec
