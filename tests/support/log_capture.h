/*
 * Registers a logger sink for the object's lifetime and gathers the lines for tests to search.
 */
#pragma once

#include "engine/logger.h"

#include <QStringList>

namespace zyvo::testkit {

// Collects every logged line while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this, so the object must stay put and unregister on destruction.
        m_id = engine::Logger::instance().addSink([this](const QString &line) { m_lines << line; });
    }
    ~LogCapture() { engine::Logger::instance().removeSink(m_id); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    // Matches case-sensitively within one line, never across two.
    bool contains(const QString &text) const {
        for (const auto &l : m_lines) {
            if (l.contains(text)) return true;
        }
        return false;
    }
    void clear() { m_lines.clear(); }

private:
    int m_id = 0;
    QStringList m_lines;
};

} // namespace zyvo::testkit
