#pragma once

#include "engine/engine.h"
#include "engine/logger.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariant>

namespace zyvo::links {

// The application's end of the cloud plugin's channel: the plugin raises and activates the main window.
class AppChannel : public QObject {
public:
    static constexpr const char *kMethodChannel = "zyvo_audio/app";

    // The one channel object of the application's engine, made on first use; the engine owns it.
    static AppChannel &instance(engine::Engine &engine) {
        for (QObject *child : engine.children()) {
            if (auto *existing = dynamic_cast<AppChannel *>(child)) return *existing;
        }
        return *new AppChannel(engine);
    }

    // Never fails towards its caller: a missing plugin or an error it answers is only logged.
    QCoro::Task<void> bringToFront() {
        auto calling = m_channel->invoke(QString::fromLatin1("bringToFront"), QVariant());
        const engine::MethodReply reply = co_await calling;
        if (reply.ok()) co_return;
        const QString error = reply.kind == engine::MethodReply::Kind::NotImplemented
                                  ? QString::fromLatin1("not implemented")
                                  : reply.errorCode + QLatin1Char(' ') + reply.errorMessage;
        engine::zlog(QString::fromLatin1("[AuthHelper] bringToFront failed: ") + error);
    }

private:
    explicit AppChannel(engine::Engine &engine)
        : QObject(&engine), m_channel(engine.methodChannel(QString::fromLatin1(kMethodChannel))) {}

    engine::MethodChannel *m_channel;
};

} // namespace zyvo::links
