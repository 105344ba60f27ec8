/*
 * Keeps large byte and float arrays as flat storage and presents them through the same
 * keyed-children interface as an ordinary struct. Bytes live in a RecordBytes block that may be
 * shared with an enclosing record, floats in a vector of doubles. Element nodes are made only when
 * asked for and work directly on that storage, so bulk reads and writes and single-element access
 * see the same values. Adding a child turns the array for good into a struct with one node per
 * element. A fixed-size text field is implemented here as well.
 */
#include "app/codec/named_struct.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace zyvo::codec {

std::unique_ptr<NamedStruct> NamedStruct::makeByteArray(int size) {
    auto s = std::make_unique<NamedStruct>();
    s->m_packed = Packed::Bytes;
    // A negative size counts as 0. Form and count must be set before computeLayout, which
    // allocates the storage from them.
    s->m_count = std::max(size, 0);
    s->computeLayout();
    return s;
}

std::unique_ptr<NamedStruct> NamedStruct::makeFloat32Array(int size) {
    auto s = std::make_unique<NamedStruct>();
    s->m_packed = Packed::Float32;
    s->m_floats.assign(std::size_t(std::max(size, 0)), 0.0);
    // Each value takes 4 bytes on the wire, although it is held as a double.
    s->m_byteSize = int(4 * s->m_floats.size());
    return s;
}

// Makes the node on first use and returns the same one afterwards, so callers may keep the
// pointer. The index is not checked here and must be below packedCount().
StructNode *NamedStruct::packedCell(std::size_t index) const {
    auto &cell = m_cells[index];
    if (!cell) {
        // The element reads and writes the record's storage; the const record only lends it out.
        if (m_packed == Packed::Float32) {
            auto f = std::make_unique<Float32Field>(m_floats[index]);
            // The node points into m_floats, so that vector must not be resized while nodes are
            // bound to it.
            f->useRecordValue(const_cast<double *>(m_floats.data()) + index);
            cell = std::move(f);
        } else {
            auto b = std::make_unique<Uint8Field>();
            // With keepValue false the node takes the byte already stored; true would carry the
            // new node's 0 over it.
            b->placeIn(m_record, m_at + int(index), false);
            cell = std::move(b);
        }
        cell->offset = int(index) * packedElementSize();
    }
    return cell.get();
}

StructNode *NamedStruct::packedCellByKey(const QString &key) const {
    // Only the keys an array of children would have: decimal text without sign or leading zeros.
    if (key.isEmpty() || key.size() > 10 || (key.size() > 1 && key.front() == QLatin1Char('0'))) return nullptr;
    // At most ten digits get this far, so even 9999999999 cannot overflow 64 bits. "7" is
    // accepted, while "07" and "+7" give null.
    quint64 index = 0;
    for (const QChar ch : key) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return nullptr;
        index = index * 10 + quint64(ch.unicode() - '0');
    }
    return index < packedCount() ? packedCell(std::size_t(index)) : nullptr;
}

const QStringList &NamedStruct::keys() const {
    const std::size_t n = packedCount();
    // The key list is built on first demand, and again only if its length no longer matches the
    // element count.
    if (isPacked() && m_keys.size() != qsizetype(n)) {
        m_keys.clear();
        m_keys.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i) m_keys.append(QString::number(i));
    }
    return m_keys;
}

// Creates a node for every element, which costs far more memory than the packed data; for a single
// element the lookup by key is cheaper. The span refers to m_allCells and ends with the packed
// form.
std::span<StructNode *const> NamedStruct::children() const {
    if (!isPacked()) return StructNode::children();
    const std::size_t n = packedCount();
    if (m_allCells.size() != n) {
        m_allCells.resize(n);
        for (std::size_t i = 0; i < n; ++i) m_allCells[i] = packedCell(i);
    }
    return {m_allCells.data(), m_allCells.size()};
}

void NamedStruct::computeLayout() {
    if (!isPacked()) return StructNode::computeLayout();
    m_byteSize = int(packedCount()) * packedElementSize();
    // Floats need only their size here, as their values are not kept in record bytes.
    if (m_packed != Packed::Bytes) return;
    // On its own a byte array is one run of whole bytes: no layout pass over megabytes of it.
    auto record = std::make_shared<RecordBytes>(this, m_count);
    if (m_count > 0) record->runs.push_back({0, m_count, 0xFF});
    // Carries the present contents into the new record, so laying out again loses no values.
    moveBytes(record, 0);
}

void NamedStruct::bindInto(RecordBinder &binder, int at) {
    if (m_packed == Packed::None) return StructNode::bindInto(binder, at);
    // Float values stay in m_floats, so they are bound as a coded field and not as raw bytes of
    // the record.
    if (m_packed == Packed::Float32) return bindCoded(binder, at);
    if (!binder.visit(this)) return;
    // On success the array gives up its own block and shares the binder's record from 'at' on.
    if (binder.claim(at, m_count, nullptr, true)) moveBytes(binder.record(), at);
    else computeLayout(); // the bytes stay in a record of the array's own
}

void NamedStruct::moveBytes(const std::shared_ptr<RecordBytes> &record, int at) {
    // Must run before moveToRecord, because packedBytes() still has to find the old storage. The
    // first time there is no record yet and nothing is copied.
    if (m_record && m_count > 0) std::memcpy(record->bytes.data() + at, packedBytes(), std::size_t(m_count));
    moveToRecord(record, at);
    // Nodes already handed out must follow to the new record. The bytes are there by now, so the
    // nodes read them instead of writing their own.
    for (auto &[index, cell] : m_cells) static_cast<Uint8Field *>(cell.get())->placeIn(record, at + int(index), false);
}

namespace {
// The whole elements of size bytes each that fit in the view from base, at most count.
qsizetype wholeElementsFrom(qsizetype viewSize, qsizetype base, qsizetype count, int size) {
    // The division drops a partial element: 11 bytes seen from base 2 leave 9, which hold two
    // floats. The clamp turns a base past the end into 0.
    return std::clamp<qsizetype>((viewSize - base) / size, 0, count);
}
} // namespace

void NamedStruct::readFloats(ByteView view, qsizetype base) {
    const qsizetype count = qsizetype(m_floats.size());
    const qsizetype there = base < view.size() ? wholeElementsFrom(view.size(), base, count, 4) : 0;
    // Only inside the view: base may lie past its end.
    const std::uint8_t *p = there > 0 ? view.data() + base : nullptr;
    double *out = m_floats.data();
    // One straight pass the compiler vectorises; the wire order is little-endian whatever the host's.
    for (qsizetype i = 0; i < there; ++i) {
        std::uint32_t raw;
        // memcpy, because a float in the view may start at an unaligned address.
        std::memcpy(&raw, p + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::big) raw = qFromLittleEndian(raw);
        out[i] = double(std::bit_cast<float>(raw));
    }
    // The range check is made for the first missing element, after the ones present are stored.
    // With 3 floats and 10 bytes from base 0, two are taken and the check on bytes 8 to 11 fails.
    if (there < count) view.checkRange(base + 4 * there, 4);
}

void NamedStruct::writeFloats(MutableByteView view, qsizetype base) const {
    const qsizetype count = qsizetype(m_floats.size());
    const qsizetype room = base < view.size() ? wholeElementsFrom(view.size(), base, count, 4) : 0;
    std::uint8_t *p = room > 0 ? view.data() + base : nullptr;
    const double *in = m_floats.data();
    for (qsizetype i = 0; i < room; ++i) {
        // Narrows to single precision, so a stored 0.1 comes back as about 0.1000000015 once
        // written and read again.
        std::uint32_t raw = std::bit_cast<std::uint32_t>(float(in[i]));
        if constexpr (std::endian::native == std::endian::big) raw = qToLittleEndian(raw);
        std::memcpy(p + 4 * i, &raw, 4);
    }
    if (room < count) view.checkRange(base + 4 * room, 4);
}

void NamedStruct::readFromBytes(ByteView view, qsizetype base) {
    if (m_packed == Packed::None) return StructNode::readFromBytes(view, base);
    if (m_packed == Packed::Float32) return readFloats(view, base);
    // As element by element: the bytes that are there are taken, then the first missing one fails.
    const qsizetype size = m_count;
    // A base past the end gives a negative difference, clamped to 0. For size 4 in a 10-byte view,
    // base 8 leaves 2 bytes and base 12 none.
    const qsizetype there = std::clamp<qsizetype>(view.size() - base, 0, size);
    // Copies straight into the record, so existing element nodes show the new values at once.
    if (there > 0) std::memcpy(packedBytes(), view.data() + base, std::size_t(there));
    if (there < size) view.checkRange(base + there, 1);
}

void NamedStruct::writeToBytes(MutableByteView view, qsizetype base) const {
    if (m_packed == Packed::None) return StructNode::writeToBytes(view, base);
    if (m_packed == Packed::Float32) return writeFloats(view, base);
    const qsizetype size = m_count;
    const qsizetype room = std::clamp<qsizetype>(view.size() - base, 0, size);
    if (room > 0) std::memcpy(view.data() + base, packedBytes(), std::size_t(room));
    if (room < size) view.checkRange(base + room, 1);
}

// Turns each element into an owned child with its value kept. Nodes already handed out are reused,
// so pointers to them stay valid; only the missing ones are created.
void NamedStruct::leavePackedForm() {
    if (!isPacked()) return;
    // Form and count are taken before m_packed changes, since packedCount() depends on the form.
    const bool floats = m_packed == Packed::Float32;
    const std::size_t n = packedCount();
    m_packed = Packed::None;
    m_keys.clear();
    m_allCells.clear();
    std::vector<StructNode *> fields;
    fields.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // An element never asked for gives a null pointer here and gets a fresh node below.
        std::unique_ptr<LeafField> cell = std::move(m_cells[i]);
        if (floats) {
            // The node has to let go of its cell in m_floats before the vector is cleared after
            // the loop.
            if (cell) static_cast<Float32Field *>(cell.get())->releaseRecordValue();
            else cell = std::make_unique<Float32Field>(m_floats[i]);
        } else {
            // Without a record the node holds its value itself, carried over by the default
            // keepValue.
            if (cell) static_cast<Uint8Field *>(cell.get())->placeIn(nullptr, 0);
            else cell = std::make_unique<Uint8Field>(packedBytes()[i]);
        }
        const QString key = QString::number(i);
        m_keys.append(key);
        m_byKey.insert(key, cell.get());
        fields.push_back(cell.get());
        m_owned.push_back(std::move(cell));
    }
    m_cells.clear();
    m_count = 0;
    m_floats.clear();
    addFields(fields);
    // The form is None by now, so this runs the ordinary layout pass over the new children.
    computeLayout();
}

StructNode *NamedStruct::addChild(const QString &key, std::unique_ptr<StructNode> child) {
    leavePackedForm();
    StructNode *raw = child.get();
    m_owned.push_back(std::move(child));
    // A repeated key keeps its place in the key order and from now on names the new child. The
    // earlier child stays in m_owned, so pointers to it remain valid.
    if (!m_byKey.contains(key)) m_keys.append(key);
    m_byKey.insert(key, raw);
    addField(raw);
    return raw;
}

// Integers and text share one key space: 7 and "7" name the same child. Other types, such as
// double, throw.
QString NamedStruct::keyText(const QVariant &key) {
    switch (key.typeId()) {
    case QMetaType::QString: return key.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar: return QString::number(key.toLongLong());
    default: throw ArgumentError(QStringLiteral("Key must be String or int"));
    }
}

StructNode *NamedStruct::childByKey(const QVariant &key) const { return childByKey(keyText(key)); }

StructNode *NamedStruct::childByPath(const QString &path) const {
    const QStringList segments = path.split(QLatin1Char('.'));
    StructNode *node = childByKey(segments.first());
    for (qsizetype i = 1; node && i < segments.size(); ++i) {
        // The node does not change here, so the rest of the path is ignored: if "gain" is a leaf,
        // "gain.value" returns the gain node.
        if (!isPlainNamedStruct(node)) continue;
        node = static_cast<NamedStruct *>(node)->childByKey(segments.at(i));
    }
    return node;
}

QString NamedStruct::toString() const {
    QString s = QStringLiteral("{");
    // The packed forms are printed straight from storage, without creating element nodes.
    if (m_packed == Packed::Float32) {
        for (std::size_t i = 0; i < m_floats.size(); ++i) {
            if (i) s += QStringLiteral(", ");
            s += QString::number(i) + QStringLiteral(": value:") + QString::number(m_floats[i]);
        }
        return s + QLatin1Char('}');
    }
    if (m_packed == Packed::Bytes) {
        for (int i = 0; i < m_count; ++i) {
            if (i) s += QStringLiteral(", ");
            // Bytes are shown as two hex digits, so 10 at index 0 prints as "0: {value:0a}".
            s += QString::number(i) + QStringLiteral(": {value:") +
                 QString::number(packedBytes()[i], 16).rightJustified(2, QLatin1Char('0')) + QLatin1Char('}');
        }
        return s + QLatin1Char('}');
    }
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (i) s += QStringLiteral(", ");
        s += m_keys.at(i) + QStringLiteral(": ") + m_byKey.value(m_keys.at(i))->toString();
    }
    return s + QLatin1Char('}');
}

CharArrayField::CharArrayField(int size) { m_byteSize = std::max(size, 0); }

QString CharArrayField::setText(const QString &text) {
    // Returns what was really kept, so the caller can show the cut text: a 4-byte field given
    // "Guitar" holds "Guit".
    m_text = cutToCodeUnits(text, m_byteSize);
    return m_text;
}

void CharArrayField::readFromBytes(ByteView view, qsizetype base) { m_text = readFixedText(view, base, m_byteSize); }

void CharArrayField::writeToBytes(MutableByteView view, qsizetype base) const {
    writeFixedText(view, base, m_text, m_byteSize);
}

} // namespace zyvo::codec
