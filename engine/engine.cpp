#include "engine/engine.h"

#include "engine/logger.h"

namespace zyvo::engine {

Engine::Engine(QObject *parent) : QObject(parent) {}

Engine::~Engine() {
    // Plugins may hold channel pointers: drop them before the channels (children of this object) go.
    m_plugins.clear();
}

MethodChannel *Engine::methodChannel(const QString &name) {
    auto it = m_methodChannels.find(name);
    if (it != m_methodChannels.end()) return it->second;
    auto *channel = new MethodChannel(name, this);
    m_methodChannels.emplace(name, channel);
    return channel;
}

EventChannel *Engine::eventChannel(const QString &name) {
    auto it = m_eventChannels.find(name);
    if (it != m_eventChannels.end()) return it->second;
    auto *channel = new EventChannel(name, this);
    m_eventChannels.emplace(name, channel);
    return channel;
}

bool Engine::hasMethodChannel(const QString &name) const {
    return m_methodChannels.count(name) > 0;
}

QStringList Engine::methodChannelNames() const {
    QStringList names;
    for (const auto &[name, ch] : m_methodChannels) names << name;
    return names;
}

QStringList Engine::eventChannelNames() const {
    QStringList names;
    for (const auto &[name, ch] : m_eventChannels) names << name;
    return names;
}

bool Engine::registerPlugin(std::unique_ptr<Plugin> plugin) {
    if (!plugin) return false;
    const QString name = plugin->pluginName();
    for (const auto &p : m_plugins) {
        if (p->pluginName() == name) {
            zlog("registerPlugin: " + name + " already registered");
            return false;
        }
    }
    plugin->registerWith(*this);
    m_plugins.push_back(std::move(plugin));
    return true;
}

QStringList Engine::pluginNames() const {
    QStringList names;
    for (const auto &p : m_plugins) names << p->pluginName();
    return names;
}

void answerNotImplemented(Engine &engine, const QString &channelName) {
    engine.methodChannel(channelName)->setMethodCallHandler(
        [](const MethodCall &, MethodResultPtr result) { result->notImplemented(); });
}

} // namespace zyvo::engine
