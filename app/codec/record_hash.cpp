/*
 * Compares and hashes records by value. Both walks descend through children() to the leaves and
 * read each one's typed value, falling back to the encoded bytes for other kinds. leafEquals and
 * leafHash test the same list of kinds, so a new kind has to be added to both. Records combine
 * their children's hashes by exclusive or, lists by a multiply-and-add in which order counts.
 */
#include "app/codec/record_hash.h"

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/named_struct.h"

#include <QHash>

#include <typeinfo>

namespace zyvo::codec {

namespace {

// The first addition keeps input 0 from mapping to 0; without it a zero field would drop out of a
// record's exclusive or.
std::uint64_t mix(std::uint64_t h) {
    // splitmix64 finaliser: spreads integer hashes so that the exclusive or of several stays well distributed.
    h += 0x9E3779B97F4A7C15ull;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return h ^ (h >> 31);
}

std::uint64_t bytesHash(const QByteArray &b) { return mix(qHash(b, 0)); }

template <typename T> std::uint64_t listHash(const std::vector<T> &list) {
    std::uint64_t h = 17;
    // bit_cast needs T to be 32 bits wide. Order counts: {1, 2} gives 528, then 16370, while {2,
    // 1} gives 529, then 16400.
    for (T v : list) h = h * 31 + std::bit_cast<std::uint32_t>(v);
    return mix(h);
}

// The static_casts need b to have exactly a's type, which structValueEquals checks by typeid
// before it calls this.
bool leafEquals(const StructNode &a, const StructNode &b) {
    if (auto *x = dynamic_cast<const IntField *>(&a)) return x->value() == static_cast<const IntField &>(b).value();
    if (auto *x = dynamic_cast<const FloatField *>(&a)) return x->value() == static_cast<const FloatField &>(b).value();
    if (auto *x = dynamic_cast<const ByteBlockField *>(&a))
        return x->data() == static_cast<const ByteBlockField &>(b).data();
    if (auto *x = dynamic_cast<const FixedTextField *>(&a))
        return x->text() == static_cast<const FixedTextField &>(b).text();
    if (auto *x = dynamic_cast<const CharArrayField *>(&a))
        return x->text() == static_cast<const CharArrayField &>(b).text();
    if (auto *x = dynamic_cast<const Float32ListField *>(&a))
        return x->list() == static_cast<const Float32ListField &>(b).list();
    if (auto *x = dynamic_cast<const Uint32ListField *>(&a))
        return x->list() == static_cast<const Uint32ListField &>(b).list();
    // An unknown leaf kind: compare what it encodes to.
    return a.toBytes() == b.toBytes();
}

std::uint64_t leafHash(const StructNode &n) {
    if (auto *x = dynamic_cast<const IntField *>(&n)) return mix(std::uint64_t(x->value()));
    if (auto *x = dynamic_cast<const FloatField *>(&n)) return mix(std::bit_cast<std::uint64_t>(x->value()));
    if (auto *x = dynamic_cast<const ByteBlockField *>(&n)) return bytesHash(x->data());
    if (auto *x = dynamic_cast<const FixedTextField *>(&n)) return mix(qHash(x->text(), 0));
    if (auto *x = dynamic_cast<const CharArrayField *>(&n)) return mix(qHash(x->text(), 0));
    if (auto *x = dynamic_cast<const Float32ListField *>(&n)) return listHash(x->list());
    if (auto *x = dynamic_cast<const Uint32ListField *>(&n)) return listHash(x->list());
    return bytesHash(n.toBytes());
}

// A leaf lists itself as its only child; the address test tells it from a record that holds one
// field.
bool isLeaf(const StructNode &n) {
    const auto c = n.children();
    return c.size() == 1 && c[0] == &n;
}

} // namespace

bool structValueEquals(const StructNode &a, const StructNode &b) {
    if (&a == &b) return true;
    if (typeid(a) != typeid(b)) return false;
    // CharArrayField keeps its text outside any child fields, so walking its children would miss
    // it.
    if (isLeaf(a) || dynamic_cast<const CharArrayField *>(&a)) return leafEquals(a, b);
    const auto ca = a.children();
    const auto cb = b.children();
    if (ca.size() != cb.size()) return false;
    for (std::size_t i = 0; i < ca.size(); ++i) {
        if (!structValueEquals(*ca[i], *cb[i])) return false;
    }
    return true;
}

std::uint64_t structValueHash(const StructNode &node) {
    if (isLeaf(node) || dynamic_cast<const CharArrayField *>(&node)) return leafHash(node);
    std::uint64_t h = 0;
    // Equal siblings cancel: fields with 5, 5 and 7 hash like a single 7, and a record without
    // children gives 0.
    for (const StructNode *c : node.children()) h ^= structValueHash(*c);
    return h;
}

std::uint64_t deepListHash(const QList<qint64> &values) {
    std::uint64_t h = 17;
    for (qint64 v : values) h = h * 31 + std::uint64_t(v);
    return mix(h);
}

std::uint64_t MidiChartRow::hashCode() const {
    std::uint64_t h = std::uint64_t(a);
    // a goes in twice: h runs through 32a, 992a + b and 30752a + 31b + c before the last step adds
    // the list hash.
    h = h * 31 + std::uint64_t(a);
    h = h * 31 + std::uint64_t(b);
    h = h * 31 + std::uint64_t(c);
    return h * 31 + deepListHash(values);
}

} // namespace zyvo::codec
