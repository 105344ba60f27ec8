#pragma once

#include "app/codec/codec.h"

#include <QByteArray>

#include <initializer_list>
#include <string>

namespace zyvo::codec::testing {

inline QByteArray bytes(std::initializer_list<int> values) {
    QByteArray b;
    for (int v : values) b.append(char(v & 0xFF));
    return b;
}

inline std::string hex(const QByteArray &b) { return b.toHex(' ').toStdString(); }

// A record over fields the test owns, laid out on construction.
class TestRecord : public StructNode {
public:
    explicit TestRecord(std::initializer_list<StructNode *> fields) {
        addFields(fields);
        computeLayout();
    }
};

} // namespace zyvo::codec::testing
