#pragma once

#include "app/codec/codec_errors.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <span>

namespace zyvo::codec {

// A read-only window on bytes being decoded. Built implicitly from a QByteArray, so every decode entry
// takes either a whole list or a slice of one without copying.
class ByteView {
public:
    ByteView() = default;
    ByteView(const QByteArray &bytes) // NOLINT(google-explicit-constructor)
        : m_data(reinterpret_cast<const std::uint8_t *>(bytes.constData())), m_size(bytes.size()) {}
    ByteView(const std::uint8_t *data, qsizetype size) : m_data(data), m_size(size) {}
    ByteView(std::span<const std::uint8_t> s) // NOLINT(google-explicit-constructor)
        : m_data(s.data()), m_size(qsizetype(s.size())) {}

    const std::uint8_t *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    std::uint8_t operator[](qsizetype i) const { return m_data[i]; }

    // Bytes from pos to the end (or len bytes); a range outside the view is a RangeError.
    ByteView mid(qsizetype pos, qsizetype len = -1) const {
        if (pos < 0 || pos > m_size) throwRange(pos, 0);
        if (len < 0) len = m_size - pos;
        checkRange(pos, len);
        return ByteView(m_data + pos, len);
    }
    QByteArray toByteArray() const { return QByteArray(reinterpret_cast<const char *>(m_data), m_size); }

    void checkRange(qsizetype pos, qsizetype len) const {
        if (pos < 0 || len < 0 || pos > m_size - len) throwRange(pos, len);
    }
    [[noreturn]] void throwRange(qsizetype pos, qsizetype len) const {
        throw RangeError(QStringLiteral("RangeError: index out of range: %1 bytes at %2 of a %3-byte list")
                             .arg(len)
                             .arg(pos)
                             .arg(m_size));
    }

private:
    const std::uint8_t *m_data = nullptr;
    qsizetype m_size = 0;
};

// The writable window an encode walk fills (the zero-filled list of toBytes).
class MutableByteView {
public:
    MutableByteView() = default;
    explicit MutableByteView(QByteArray &bytes)
        : m_data(reinterpret_cast<std::uint8_t *>(bytes.data())), m_size(bytes.size()) {}
    MutableByteView(std::uint8_t *data, qsizetype size) : m_data(data), m_size(size) {}

    std::uint8_t *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    std::uint8_t &operator[](qsizetype i) const { return m_data[i]; }

    void checkRange(qsizetype pos, qsizetype len) const {
        if (pos < 0 || len < 0 || pos > m_size - len)
            throw RangeError(QStringLiteral("RangeError: index out of range: %1 bytes at %2 of a %3-byte list")
                                 .arg(len)
                                 .arg(pos)
                                 .arg(m_size));
    }

private:
    std::uint8_t *m_data = nullptr;
    qsizetype m_size = 0;
};

enum class ByteOrder { Little, Big };

// Unsigned w-byte number at p in the given order; the caller has checked the range.
inline std::uint64_t readUnsigned(const std::uint8_t *p, int w, ByteOrder order) {
    std::uint64_t v = 0;
    if (order == ByteOrder::Little) {
        for (int i = w - 1; i >= 0; --i) v = (v << 8) | p[i];
    } else {
        for (int i = 0; i < w; ++i) v = (v << 8) | p[i];
    }
    return v;
}

inline void writeUnsigned(std::uint8_t *p, int w, std::uint64_t v, ByteOrder order) {
    if (order == ByteOrder::Little) {
        for (int i = 0; i < w; ++i, v >>= 8) p[i] = std::uint8_t(v & 0xFF);
    } else {
        for (int i = w - 1; i >= 0; --i, v >>= 8) p[i] = std::uint8_t(v & 0xFF);
    }
}

} // namespace zyvo::codec
