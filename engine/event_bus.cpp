#include "engine/event_bus.h"

#include <algorithm>

namespace zyvo::engine {

EventBus &EventBus::instance() {
    static EventBus bus;
    return bus;
}

int EventBus::on(const QString &name, QObject *context, Handler handler) {
    const int id = m_nextId++;
    m_entries.push_back(Entry{id, name, context != nullptr, QPointer<QObject>(context), std::move(handler)});
    return id;
}

void EventBus::off(int id) {
    std::erase_if(m_entries, [id](const Entry &e) { return e.id == id; });
}

void EventBus::offAll(const QString &name) {
    std::erase_if(m_entries, [&](const Entry &e) { return e.name == name; });
}

void EventBus::emitEvent(const QString &name, const QVariant &payload) {
    std::erase_if(m_entries, [](const Entry &e) { return e.hasContext && e.context.isNull(); });
    std::vector<int> ids;
    for (const auto &e : m_entries) {
        if (e.name == name) ids.push_back(e.id);
    }
    for (int id : ids) {
        // Look the handler up again: an earlier handler may have removed it.
        auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry &e) { return e.id == id; });
        if (it == m_entries.end() || (it->hasContext && it->context.isNull())) continue;
        Handler handler = it->handler;
        handler(payload);
    }
}

int EventBus::handlerCount(const QString &name) const {
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) {
        return e.name == name && !(e.hasContext && e.context.isNull());
    }));
}

void EventBus::clear() {
    m_entries.clear();
}

} // namespace zyvo::engine
