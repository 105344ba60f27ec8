#pragma once

#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"

#include <memory>
#include <utility>
#include <vector>

namespace zyvo::codec {

// A record that owns the fields it registers, in the order they are made. Hand-built device records
// derive from it and keep typed pointers to the fields they name.
class OwningRecord : public StructNode {
public:
    template <class T, class... Args> T *make(Args &&...args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T *raw = p.get();
        m_owned.push_back(std::move(p));
        addField(raw);
        return raw;
    }
    int fieldCount() const { return int(m_owned.size()); }
    StructNode *field(int i) const { return m_owned.at(std::size_t(i)).get(); }
    template <class T> T *fieldAs(int i) const {
        auto *t = dynamic_cast<T *>(field(i));
        if (!t) throw CodecTypeError(QStringLiteral("field %1 is a %2").arg(i).arg(field(i)->typeName()));
        return t;
    }

protected:
    std::vector<std::unique_ptr<StructNode>> m_owned;
};

// n one-byte fields (the four-, three-, six- and seven-byte building records, the drum record).
class Uint8Record : public OwningRecord {
public:
    explicit Uint8Record(int n, qint64 initial = 0) {
        for (int i = 0; i < n; ++i) make<Uint8Field>(initial);
        computeLayout();
    }
    Uint8Field *at(int i) const { return fieldAs<Uint8Field>(i); }
    QString typeName() const override { return QStringLiteral("Uint8Record"); }
};

class FourByteRecord : public Uint8Record {
public:
    FourByteRecord() : Uint8Record(4) {}
    QString typeName() const override { return QStringLiteral("FourByteRecord"); }
};
class ThreeByteRecord : public Uint8Record {
public:
    ThreeByteRecord() : Uint8Record(3) {}
    QString typeName() const override { return QStringLiteral("ThreeByteRecord"); }
};
class SixByteRecord : public Uint8Record {
public:
    SixByteRecord() : Uint8Record(6) {}
    QString typeName() const override { return QStringLiteral("SixByteRecord"); }
};
class SevenByteRecord : public Uint8Record {
public:
    SevenByteRecord() : Uint8Record(7) {}
    QString typeName() const override { return QStringLiteral("SevenByteRecord"); }
};

// Bytes in list notation, decimal: [1, 2, 3].
QString byteListText(const QByteArray &bytes);

} // namespace zyvo::codec
