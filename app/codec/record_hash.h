#pragma once

#include "app/codec/struct_node.h"

#include <QList>
#include <QVariant>

#include <cstdint>

namespace zyvo::codec {

// Value equality of device records: same record kind, and field by field equal values (integers plainly,
// blocks, texts, lists and nested records element by element).
bool structValueEquals(const StructNode &a, const StructNode &b);
// The hash that agrees with structValueEquals: the exclusive or of the fields' value hashes (so it does not
// depend on the order of the fields).
std::uint64_t structValueHash(const StructNode &node);

// Deep hash of a list of values (equal for deep-equal lists).
std::uint64_t deepListHash(const QList<qint64> &values);

// A row of the third family's MIDI chart: three numbers and a list, compared by value.
struct MidiChartRow {
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    QList<qint64> values;

    bool operator==(const MidiChartRow &o) const { return a == o.a && b == o.b && c == o.c && values == o.values; }
    // 953312 a + 961 b + 31 c + h in wrapping 64-bit arithmetic.
    std::uint64_t hashCode() const;
};

} // namespace zyvo::codec
