#include "app/codec/struct_node.h"

#include <algorithm>
#include <atomic>

namespace zyvo::codec {

namespace {
std::atomic<std::uint64_t> g_layoutMarks{0};

// How many of the n bytes from p are v, from the start; eight at a time, as byte arrays run to megabytes.
int sameRun(const std::uint8_t *p, int n, std::uint8_t v) {
    const std::uint64_t eight = 0x0101010101010101ULL * v;
    int i = 0;
    for (std::uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (w != eight) break;
    }
    while (i < n && p[i] == v) ++i;
    return i;
}
} // namespace

RecordBinder::RecordBinder(const StructNode *root, int size)
    : m_record(std::make_shared<RecordBytes>(root, size)), m_taken(m_record->bytes.size(), 0),
      m_owned(m_record->bytes.size(), 0), m_mark(++g_layoutMarks) {}

bool RecordBinder::visit(StructNode *node) {
    if (node->m_bindMark == m_mark) {
        cannotCopy();
        return false;
    }
    node->m_bindMark = m_mark;
    return true;
}

bool RecordBinder::claim(int at, int n, const std::uint8_t *bits, bool whole) {
    if (!inside(at, n)) {
        cannotCopy();
        return false;
    }
    std::uint8_t *taken = m_taken.data() + at;
    std::uint8_t *owned = m_owned.data() + at;
    bool clear = true;
    if (whole || !bits) {
        clear = sameRun(taken, n, 0) == n;
    } else {
        for (int i = 0; i < n; ++i) clear = clear && !(taken[i] & bits[i]);
    }
    if (!clear) {
        cannotCopy();
        return false;
    }
    if (!bits) {
        std::memset(taken, 0xFF, std::size_t(n));
        std::memset(owned, 0xFF, std::size_t(n));
        return true;
    }
    for (int i = 0; i < n; ++i) {
        taken[i] |= whole ? 0xFF : bits[i];
        owned[i] |= bits[i];
    }
    return true;
}

void RecordBinder::overwrites(int at, int n) {
    if (!inside(at, n)) return cannotCopy();
    if (sameRun(m_taken.data() + at, n, 0) != n) cannotCopy();
}

void RecordBinder::addCoded(StructNode *node, int at, int size) {
    m_record->coded.push_back({node, at});
    if (!inside(at, size)) return cannotCopy();
    // Its bytes stay out of the copy: its own encode writes them into the zero-filled list, as in the walk.
    if (sameRun(m_taken.data() + at, size, 0) != size) cannotCopy();
    if (size > 0) std::memset(m_taken.data() + at, 0xFF, std::size_t(size));
}

void RecordBinder::finish() {
    auto &runs = m_record->runs;
    const int n = int(m_owned.size());
    for (int i = 0; i < n;) {
        const std::uint8_t mask = m_owned[std::size_t(i)];
        const int j = i + sameRun(m_owned.data() + i, n - i, mask);
        if (mask) runs.push_back({i, j - i, mask});
        i = j;
    }
    // A few whole-byte runs copy fastest as they are; past that, one merge over the stretch they span.
    constexpr std::size_t kRunsCopiedOneByOne = 4;
    const bool partial = std::any_of(runs.begin(), runs.end(), [](const RecordBytes::Run &r) { return r.mask != 0xFF; });
    if (runs.empty() || (!partial && runs.size() <= kRunsCopiedOneByOne)) return;
    int from = runs.front().at, to = runs.back().at + runs.back().length;
    // Whole vectors of sixteen where the record has the bytes (the bytes added own nothing).
    const int size = int(m_owned.size());
    to = std::min(size, from + ((to - from + 15) & ~15));
    from = std::max(0, to - ((to - from + 15) & ~15));
    m_record->maskFrom = from;
    m_record->mask.assign(m_owned.begin() + from, m_owned.begin() + to);
}

void StructNode::addField(StructNode *node) {
    m_children.push_back(node);
    ++m_modCount;
    if (m_record) m_record->copyable = false;
}

void StructNode::addFields(std::initializer_list<StructNode *> nodes) {
    m_children.insert(m_children.end(), nodes.begin(), nodes.end());
    ++m_modCount;
    if (m_record) m_record->copyable = false;
}

void StructNode::addFields(const std::vector<StructNode *> &nodes) {
    m_children.insert(m_children.end(), nodes.begin(), nodes.end());
    ++m_modCount;
    if (m_record) m_record->copyable = false;
}

void StructNode::clearFields() {
    m_children.clear();
    ++m_modCount;
    if (m_record) m_record->copyable = false;
}

void StructNode::moveToRecord(std::shared_ptr<RecordBytes> record, int at) {
    if (m_record && m_record != record) m_record->copyable = false;
    m_record = std::move(record);
    m_at = at;
}

void StructNode::bindInto(RecordBinder &binder, int at) {
    if (!binder.visit(this)) return;
    moveToRecord(binder.record(), at);
    const quint32 mc = m_modCount;
    for (StructNode *c : m_children) {
        c->bindInto(binder, at + c->offset);
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
}

void StructNode::bindAsRoot() {
    RecordBinder binder(this, m_byteSize);
    bindInto(binder, 0);
    binder.finish();
}

void LeafField::bindInto(RecordBinder &binder, int at) {
    bindCoded(binder, at);
    binder.cannotCopy();
}

void StructNode::bindCoded(RecordBinder &binder, int at) {
    if (binder.visit(this)) binder.addCoded(this, at, byteSize());
}

void StructNode::computeLayout() {
    // d: next free byte; e: offset of the open bit-field container; a: bits used in it (-1: none open).
    int d = 0;
    int e = 0;
    int a = -1;
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        StructNode *c = m_children[i];
        const int w = c->byteSize();
        if (c->bitLength <= 0) {
            c->offset = d;
            e = d;
            d += w;
            a = -1;
        } else {
            const int l = w * 8;
            const int b = c->bitLength;
            int end;
            if (a < 0) {
                c->bitPosition = 0;
                e = d;
                end = b;
            } else {
                c->bitPosition = a;
                end = a + b;
            }
            c->offset = e;
            if (end < l) {
                a = end;
                d = e + w;
            } else {
                // Bits that spill over continue in the next container of the same width.
                a = l > 0 ? end % l : 0;
                e = d;
                d = d + w;
            }
        }
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
    m_byteSize = d;
    bindAsRoot();
}

void StructNode::readFromBytes(ByteView view, qsizetype base) {
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        StructNode *c = m_children[i];
        c->readFromBytes(view, base + c->offset);
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
}

void StructNode::writeToBytes(MutableByteView view, qsizetype base) const {
    const quint32 mc = m_modCount;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        const StructNode *c = m_children[i];
        c->writeToBytes(view, base + c->offset);
        if (mc != m_modCount) throw ConcurrentModificationError();
    }
}

void StructNode::fromBytes(ByteView data) {
    if (!copiesAsWhole() || m_record->heldValues > 0 || data.size() < m_byteSize) return readFromBytes(data, 0);
    // The fields read their values from the record, so the decode is a copy of the bits they own.
    RecordBytes &r = *m_record;
    std::uint8_t *out = r.bytes.data();
    const std::uint8_t *in = data.data();
    if (!r.mask.empty()) {
        // The owned bits from the input, every other bit of the stretch zero (no field reads those; the
        // bit fields' bytes decode that way by run too): a straight pass the compiler vectorises.
        const std::size_t n = r.mask.size();
        const std::uint8_t *__restrict m = r.mask.data();
        std::uint8_t *__restrict o = out + r.maskFrom;
        const std::uint8_t *__restrict i = in + r.maskFrom;
        for (std::size_t k = 0; k < n; ++k) o[k] = std::uint8_t(i[k] & m[k]);
    } else {
        for (const RecordBytes::Run &run : r.runs) {
            if (run.mask == 0xFF) {
                std::memcpy(out + run.at, in + run.at, std::size_t(run.length));
            } else {
                for (int i = run.at; i < run.at + run.length; ++i) out[i] = in[i] & run.mask;
            }
        }
    }
    ++r.decodes;
    for (const RecordBytes::Coded &c : r.coded) c.node->readFromBytes(data, c.at);
}

QByteArray StructNode::toBytes() const {
    QByteArray out(m_byteSize, '\0');
    if (!copiesAsWhole()) {
        writeToBytes(MutableByteView(out), 0);
        return out;
    }
    // The record holds what the walk would write for its fields, in a zero-filled list like the walk's.
    const RecordBytes &r = *m_record;
    auto *o = reinterpret_cast<std::uint8_t *>(out.data());
    for (const RecordBytes::Run &run : r.runs) std::memcpy(o + run.at, r.bytes.data() + run.at, std::size_t(run.length));
    const MutableByteView view(out);
    for (const RecordBytes::Coded &c : r.coded) c.node->writeToBytes(view, c.at);
    return out;
}

QByteArray StructNode::encodeWithRelayout() {
    relayout();
    return toBytes();
}

void StructNode::decodeRelayoutDecode(ByteView data) {
    fromBytes(data);
    relayout();
    fromBytes(data);
}

void StructNode::fromBytesPadded(ByteView data, qsizetype defaultLength) {
    if (data.size() >= defaultLength) {
        fromBytes(data);
        return;
    }
    QByteArray padded(defaultLength, '\0');
    if (data.size() > 0) std::memcpy(padded.data(), data.data(), std::size_t(data.size()));
    fromBytes(ByteView(padded));
}

bool StructNode::tryFromBytes(ByteView data, QString *error) {
    const qsizetype need = minimumDecodeLength();
    if (data.size() < need) {
        if (error)
            *error = QStringLiteral("RangeError: %1 bytes given, the record needs %2").arg(data.size()).arg(need);
        return false;
    }
    // Every field reads inside [0, byteSize) by construction of the layout, so input of the whole
    // length cannot fail part-way; an error here means the record itself is inconsistent.
    try {
        fromBytes(data);
    } catch (const std::exception &e) {
        if (error) *error = errorText(e);
        return false;
    }
    return true;
}

QString StructNode::toString() const {
    QString s = typeName() + QLatin1Char('(');
    bool first = true;
    for (const StructNode *c : children()) {
        if (c == this) continue;
        if (!first) s += QStringLiteral(", ");
        s += c->toString();
        first = false;
    }
    return s + QLatin1Char(')');
}

} // namespace zyvo::codec
