#pragma once

#include <QString>

#include <stdexcept>

namespace zyvo::codec {

// A read or write that would leave the byte list it works on.
class RangeError : public std::out_of_range {
public:
    explicit RangeError(const QString &message) : std::out_of_range(message.toStdString()) {}
};

// A block, list or text given data of another length than the field holds.
class LengthMismatchError : public std::invalid_argument {
public:
    explicit LengthMismatchError(const QString &message) : std::invalid_argument(message.toStdString()) {}
};

// A record's child list changed while a layout, encode or decode walked it.
class ConcurrentModificationError : public std::logic_error {
public:
    ConcurrentModificationError() : std::logic_error("Concurrent modification during iteration") {}
};

// A lookup key or argument of a kind the operation does not take ("Key must be String or int").
class ArgumentError : public std::invalid_argument {
public:
    explicit ArgumentError(const QString &message) : std::invalid_argument(message.toStdString()) {}
};

// A schema entry whose values have the wrong kind, or a node that is not of the kind a caller asked for.
class CodecTypeError : public std::invalid_argument {
public:
    explicit CodecTypeError(const QString &message) : std::invalid_argument(message.toStdString()) {}
};

inline QString errorText(const std::exception &e) { return QString::fromStdString(e.what()); }

} // namespace zyvo::codec
