#pragma once

#include <QString>

namespace zyvo::engine {

class Engine;

// A native plugin: registered by the host at start; it claims its channels on the engine and answers
// calls on them. Plugins live as long as the engine.
class Plugin {
public:
    virtual ~Plugin() = default;
    // The plugin's registration name (usually its main channel's name).
    virtual QString pluginName() const = 0;
    virtual void registerWith(Engine &engine) = 0;
};

// Answers every call on a channel with "not implemented"; plugins whose methods are not filled in yet
// use it as their handler.
class Engine;
void answerNotImplemented(Engine &engine, const QString &channelName);

} // namespace zyvo::engine
