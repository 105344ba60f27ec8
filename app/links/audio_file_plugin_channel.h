#pragma once

#include "engine/engine.h"
#include "engine/logger.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The coroutine bodies avoid braced initialiser lists and QStringLiteral: GCC 12 rejects both inside a
// coroutine ("array used as initializer").

namespace zyvo::links {

// The application's end of the native audio-file plugin: its method channel and its event subscription.
// The calls never fail towards their callers: a missing plugin, a method it does not know or an error it
// answers becomes false or -1.
class AudioFilePluginChannel : public QObject {
public:
    static constexpr const char *kMethodChannel = "audiofile_plugin";
    static constexpr const char *kEventChannel = "com.zyvo.juce.midi/events";

    // The one channel object of the application's engine, made on first use; the engine owns it.
    static AudioFilePluginChannel &instance(engine::Engine &engine) {
        for (QObject *child : engine.children()) {
            if (auto *existing = dynamic_cast<AudioFilePluginChannel *>(child)) return *existing;
        }
        return *new AudioFilePluginChannel(engine);
    }

    QCoro::Task<bool> initAudioPlugin() {
        auto bound1 = m_channel->invoke(QString::fromLatin1("init"), QVariantMap{});
        const engine::MethodReply reply = co_await bound1;
        co_return reply.ok() && reply.value.typeId() == QMetaType::Bool && reply.value.toBool();
    }

    // `samples`: an IR block of floating-point numbers; an element of another kind fails the call.
    QCoro::Task<int> exportAudioToWaveFormat(QVariantList samples, QString outputPath) {
        QVariantList outBuff;
        outBuff.reserve(samples.size());
        for (const QVariant &v : samples) {
            if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) co_return -1;
            outBuff << v.toDouble();
        }
        QVariantMap arguments;
        arguments.insert(QString::fromLatin1("outBuff"), outBuff);
        arguments.insert(QString::fromLatin1("outputPath"), outputPath);
        auto bound2 = m_channel->invoke(QString::fromLatin1("exportAudioToWaveFormat"), arguments);
        const engine::MethodReply reply = co_await bound2;
        co_return resultCode(reply);
    }

    QCoro::Task<int> convertAudioToWaveFormat(QString sourcePath, QString targetPath, QString tmpPath) {
        QVariantMap arguments;
        arguments.insert(QString::fromLatin1("path"), sourcePath);
        arguments.insert(QString::fromLatin1("targetPath"), targetPath);
        arguments.insert(QString::fromLatin1("tmpPath"), tmpPath);
        auto bound3 = m_channel->invoke(QString::fromLatin1("convertAudioToWaveFormat"), arguments);
        const engine::MethodReply reply = co_await bound3;
        co_return resultCode(reply);
    }

    // The samples of the last whole-file load the plugin reported (nothing in the app uses them yet).
    const QList<double> &lastAudioFileData() const { return m_lastAudioFileData; }

private:
    explicit AudioFilePluginChannel(engine::Engine &engine)
        : QObject(&engine), m_channel(engine.methodChannel(QString::fromLatin1(kMethodChannel))) {
        engine.eventChannel(QString::fromLatin1(kEventChannel))
            ->listen(this, {[this](const QVariant &event) { onEvent(event); },
                            [](const QString &code, const QString &message, const QVariant &) {
                                engine::zlog(QString::fromLatin1("_namCallbackData error: ") + code + ' ' + message);
                            },
                            {}});
    }

    static int resultCode(const engine::MethodReply &reply) {
        if (!reply.ok()) return -1;
        switch (reply.value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: return reply.value.toInt();
        default: return -1;
        }
    }

    void onEvent(const QVariant &event) {
        if (event.typeId() != QMetaType::QVariantMap) {
            engine::zlog(QString::fromLatin1("_namCallbackData error: event is not a map"));
            return;
        }
        const QVariant data = event.toMap().value(QString::fromLatin1("audioFileData"));
        if (data.typeId() != QMetaType::QVariantList) return;
        QList<double> samples;
        const QVariantList list = data.toList();
        samples.reserve(list.size());
        for (const QVariant &v : list) {
            if (v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
                engine::zlog(QString::fromLatin1("_namCallbackData error: audioFileData holds a ") +
                             QString::fromLatin1(v.typeName() ? v.typeName() : "null"));
                return;
            }
            samples << v.toDouble();
        }
        m_lastAudioFileData = std::move(samples);
    }

    engine::MethodChannel *m_channel;
    QList<double> m_lastAudioFileData;
};

// The export as a plain function over the application's channel object (IR and recording code).
inline QCoro::Task<int> exportAudioToWaveFormat(engine::Engine &engine, QVariantList samples, QString outputPath) {
    auto exporting = AudioFilePluginChannel::instance(engine).exportAudioToWaveFormat(std::move(samples),
                                                                                       std::move(outputPath));
    co_return co_await exporting;
}

} // namespace zyvo::links
