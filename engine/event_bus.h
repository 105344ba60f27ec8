#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <vector>

namespace zyvo::engine {

// The app-wide bus of named events ("deviceChanged", "dataUpdated", ...) with a QVariant payload.
// A handler registered with a context object is dropped once that object is destroyed.
class EventBus {
public:
    using Handler = std::function<void(const QVariant &payload)>;

    static EventBus &instance();

    int on(const QString &name, QObject *context, Handler handler);
    int on(const QString &name, Handler handler) { return on(name, nullptr, std::move(handler)); }
    void off(int id);
    void offAll(const QString &name);

    // Handlers run in registration order; one added or removed during emit takes effect afterwards.
    void emitEvent(const QString &name, const QVariant &payload = {});

    int handlerCount(const QString &name) const;
    void clear();

private:
    struct Entry {
        int id;
        QString name;
        bool hasContext;
        QPointer<QObject> context;
        Handler handler;
    };
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};

} // namespace zyvo::engine
