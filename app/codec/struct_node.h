#pragma once

#include "app/codec/byte_view.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace zyvo::codec {

class StructNode;

// The bytes of a record tree, owned by its root and shared with every node under it. Integer fields and
// byte arrays read and write their value at their place in them, so decoding or encoding the whole record
// is a copy. Fields whose kind keeps its value in another form (texts, floats, byte blocks) keep it
// themselves and are decoded and encoded at their place around the copy.
struct RecordBytes {
    RecordBytes(const StructNode *r, int size) : root(r), bytes(std::size_t(std::max(size, 0)), 0) {}
    const StructNode *root;
    std::vector<std::uint8_t> bytes;
    // A stretch of bytes in which the fields own the bits of mask (0xFF: a plain copy).
    struct Run {
        int at;
        int length;
        std::uint8_t mask;
    };
    std::vector<Run> runs;
    // When the runs are many or some own only part of their bytes (bit fields): the owned bits of every
    // byte from maskFrom on, so that a decode is one pass over that stretch instead of one per run (the
    // bytes of the stretch that no field owns, which nothing reads, become zero).
    std::vector<std::uint8_t> mask;
    int maskFrom = 0;
    struct Coded {
        StructNode *node;
        int at;
    };
    std::vector<Coded> coded;
    // False once the tree changed after its layout, or when the copy cannot stand for the walk over the
    // fields (a field over another's bits, a node registered twice, a field of a kind the copy does not know).
    bool copyable = true;
    // Fields whose last value set is one their bytes cannot hold; they keep it until their next decode.
    int heldValues = 0;
    // Counts the decodes into the bytes, so that a copy kept of them in another form knows when it is old.
    std::uint64_t decodes = 0;
};

// Lays a root's tree out in one new RecordBytes: every node places itself at its offset from the root.
class RecordBinder {
public:
    RecordBinder(const StructNode *root, int size);
    const std::shared_ptr<RecordBytes> &record() const { return m_record; }
    // False for a node already placed in this layout.
    bool visit(StructNode *node);
    // Takes n bytes from at for a field kept in the record: bits holds the bits it owns (null: all of them);
    // whole marks a field that writes its bytes whole. False when they lie outside or over bits taken.
    bool claim(int at, int n, const std::uint8_t *bits, bool whole);
    // The walk's encode overwrites these bytes after the fields placed so far.
    void overwrites(int at, int n);
    // A node that keeps its value itself, decoded and encoded at its place around the copy.
    void addCoded(StructNode *node, int at, int size);
    void cannotCopy() { m_record->copyable = false; }
    // Turns the bits owned into the copy's runs.
    void finish();

private:
    bool inside(int at, int n) const { return at >= 0 && n >= 0 && at <= int(m_taken.size()) - n; }
    std::shared_ptr<RecordBytes> m_record;
    std::vector<std::uint8_t> m_taken;
    std::vector<std::uint8_t> m_owned;
    std::uint64_t m_mark;
};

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

    // Places this node and the nodes under it at 'at' in the record the binder lays out.
    virtual void bindInto(RecordBinder &binder, int at);

protected:
    // Gives the tree one record of its own, this node its root.
    void bindAsRoot();
    // True when this node is the root of its record and the record can be copied as a whole.
    bool copiesAsWhole() const { return m_record && m_record->root == this && m_record->copyable; }
    // Points this node at its new record; the old one no longer holds the whole tree it was made for.
    void moveToRecord(std::shared_ptr<RecordBytes> record, int at);
    // For the kinds that keep their value themselves and code only their own bytes.
    void bindCoded(RecordBinder &binder, int at);

    int m_byteSize = 0;
    quint32 m_modCount = 0;
    std::shared_ptr<RecordBytes> m_record;
    int m_at = 0;

private:
    friend class RecordBinder;
    std::vector<StructNode *> m_children;
    std::uint64_t m_bindMark = 0;
};

// A node that encodes its own bytes (integers, floats, blocks, texts, typed lists).
class LeafField : public StructNode {
public:
    LeafField() : m_self(this) {}
    std::span<StructNode *const> children() const override { return {&m_self, 1}; }
    void computeLayout() override {}
    // A leaf of a kind the record copy does not know: placed, but its record is walked field by field.
    void bindInto(RecordBinder &binder, int at) override;

protected:
    void setLeafSize(int size) { m_byteSize = size; }

private:
    StructNode *m_self;
};

} // namespace zyvo::codec
