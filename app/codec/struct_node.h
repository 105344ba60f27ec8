#pragma once

#include "app/codec/byte_view.h"

#include <QByteArray>
#include <QString>

#include <initializer_list>
#include <span>
#include <vector>

namespace zyvo::codec {

// The base of every binary record and field. A record registers its fields (which it owns elsewhere, as
// members or in an owning list) in encoding order, lays them out once, and then encodes into a new list
// or decodes from one. Nodes are not copyable: children are referred to by address.
class StructNode {
public:
    StructNode() = default;
    virtual ~StructNode() = default;
    StructNode(const StructNode &) = delete;
    StructNode &operator=(const StructNode &) = delete;

    // Set by the parent's layout.
    int offset = 0;
    // First bit of a bit field inside its container, counted from the container's least significant bit.
    int bitPosition = 0;
    // Bits of a bit field; 0 or less means whole bytes.
    int bitLength = -1;

    bool isBitField() const { return bitLength > 0; }
    int byteSize() const { return m_byteSize; }

    // The fields in encoding order; a leaf's list holds exactly the leaf.
    virtual std::span<StructNode *const> children() const { return {m_children.data(), m_children.size()}; }
    void addField(StructNode *node);
    void addFields(std::initializer_list<StructNode *> nodes);
    void addFields(const std::vector<StructNode *> &nodes);
    void clearFields();

    // Offsets and bit positions of the children, then this node's size, in one pass.
    virtual void computeLayout();
    // Re-registers the current field slots and lays them out again. Records whose field objects can be
    // replaced after construction override it; the default only lays out the registered children.
    virtual void relayout() { computeLayout(); }

    // The walks: base is the position of this node's own first byte in the view.
    virtual void readFromBytes(ByteView view, qsizetype base);
    virtual void writeToBytes(MutableByteView view, qsizetype base) const;

    // Decodes from the start of data. Too short data fails with a RangeError part-way: fields before
    // the failing one keep their new values. Readers of outside data use tryFromBytes instead.
    virtual void fromBytes(ByteView data);
    // A new zero-filled list of byteSize() bytes with the node written at 0 (the one allocation).
    QByteArray toBytes() const;
    QByteArray encodeWithRelayout();
    void decodeRelayoutDecode(ByteView data);
    // Decodes into a zero-filled list of defaultLength bytes when data is shorter.
    void fromBytesPadded(ByteView data, qsizetype defaultLength);

    // The checked decode: decodes only when data holds the whole record and otherwise leaves every field
    // unchanged, returning false with a message in error (when given).
    [[nodiscard]] bool tryFromBytes(ByteView data, QString *error = nullptr);
    // The shortest input a decode of this node accepts; padded records accept any length.
    virtual qsizetype minimumDecodeLength() const { return m_byteSize; }

    virtual QString toString() const;
    // The class name, used by debug traces of the struct-path model.
    virtual QString typeName() const { return QStringLiteral("StructNode"); }

protected:
    int m_byteSize = 0;
    quint32 m_modCount = 0;

private:
    std::vector<StructNode *> m_children;
};

// A node that encodes its own bytes (integers, floats, blocks, texts, typed lists).
class LeafField : public StructNode {
public:
    LeafField() : m_self(this) {}
    std::span<StructNode *const> children() const override { return {&m_self, 1}; }
    void computeLayout() override {}

protected:
    void setLeafSize(int size) { m_byteSize = size; }

private:
    StructNode *m_self;
};

} // namespace zyvo::codec
