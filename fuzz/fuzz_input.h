#pragma once

// Helpers shared by the fuzz targets: the input as Qt bytes, and a cursor that splits one input into the
// several values a target needs (a selector, a length, the rest).

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace zyvo::fuzz {

inline QByteArray bytesOf(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return empty() ? 0 : m_data[m_at++]; }
    // The next n bytes (fewer at the end).
    QByteArray take(size_t n) {
        const size_t left = m_size - m_at;
        if (n > left) n = left;
        QByteArray out(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return out;
    }
    QByteArray rest() { return take(m_size - m_at); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

} // namespace zyvo::fuzz
