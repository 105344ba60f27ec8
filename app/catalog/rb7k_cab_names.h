#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace zyvo::catalog {

// One cabinet of the second family as its controller hands it on: the cabinet's position as a 32-bit
// id and its name as 32 bytes of character codes, zero-padded.
class Rb7kCabNameStruct : public codec::StructNode {
public:
    static constexpr int kNameBytes = 32;
    // A name of more than 32 characters fails with codec::LengthMismatchError ("length not match").
    Rb7kCabNameStruct(int id, const QString &name);

    codec::Uint32Field id;
    codec::ByteBlockField name{kNameBytes};

    // The name without its zero padding.
    QString nameText() const;
    QString typeName() const override { return QStringLiteral("Rb7kCabNameStruct"); }
};
using Rb7kCabNameStructs = std::vector<std::shared_ptr<Rb7kCabNameStruct>>;

// One record per name, in order; the first name over 32 characters stops the building with
// codec::LengthMismatchError.
Rb7kCabNameStructs buildRb7kCabNameStructs(const QStringList &names);

// The controller's cabinet records: built on the first call and handed out again on later calls; while
// the list is empty (never built, or a build failed) the next call builds it anew.
class Rb7kCabNameStore {
public:
    const Rb7kCabNameStructs &records(const QStringList &names);
    const Rb7kCabNameStructs &stored() const { return m_records; }
    bool isEmpty() const { return m_records.empty(); }

private:
    Rb7kCabNameStructs m_records;
};

} // namespace zyvo::catalog
