/*
 * Answers the plugin's method calls and forwards decoded samples to the event channel. Arguments
 * are type-checked here before ZyvoCallbackBridge sees them, and a malformed call gets an
 * INVALID_ARGUMENTS error. A load is answered as soon as it starts. Its samples arrive later on
 * the loader's thread, are copied there, and reach the sink through a queued call on the main
 * thread. They are delivered only if init has registered the callback and a listener is attached
 * at that moment.
 */
#include "plugins/audiofile_plugin/audiofile_plugin.h"

#include "engine/engine.h"
#include "plugins/audiofile_plugin/zyvo_callback_bridge.h"

#include <QMetaObject>
#include <QObject>
#include <QSysInfo>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace zyvo::plugins {

namespace {

// Must equal the block length JuceUtil's export reads: that function takes a bare pointer, so a
// smaller value here would let it read past the vector.
constexpr int kIrLength = 2048;

void answerInvalidArguments(engine::MethodResult &result) {
    result.error(QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("Arguments are invalid or missing"));
}

// The named text arguments of a call, or nothing when the arguments are not a map holding each as text.
std::optional<QStringList> textArguments(const QVariant &arguments, std::initializer_list<const char *> keys) {
    // A missing map, a missing key and a value of another type all end the same way. On success
    // the values stand in the order of `keys`, which is what the callers' at(0), at(1) and at(2)
    // rely on.
    if (arguments.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap map = arguments.toMap();
    QStringList values;
    for (const char *key : keys) {
        const auto it = map.constFind(QString::fromLatin1(key));
        if (it == map.constEnd() || it->typeId() != QMetaType::QString) return std::nullopt;
        values << it->toString();
    }
    return values;
}

// An IR block from a list of doubles; nothing when an element is not a double or the list is short of a
// block (the export always reads a whole block). Extra elements are ignored.
std::optional<std::vector<float>> irBlockArgument(const QVariant &value) {
    if (value.typeId() != QMetaType::QVariantList) return std::nullopt;
    const QVariantList list = value.toList();
    if (list.size() < kIrLength) return std::nullopt;
    std::vector<float> samples;
    samples.reserve(size_t(list.size()));
    for (const QVariant &v : list) {
        // Runs for the elements after the first 2048 too, so an integer at index 3000 still
        // refuses the whole list. Integers are not converted: a 0 sent as an int is refused.
        if (v.typeId() != QMetaType::Double) return std::nullopt;
        samples.push_back(float(v.toDouble()));
    }
    return samples;
}

} // namespace

AudiofilePluginPlugin::AudiofilePluginPlugin() : m_mainThread(std::make_unique<QObject>()) {}

AudiofilePluginPlugin::~AudiofilePluginPlugin() {
    // A load may still be running: after this returns, its callback can no longer reach this instance.
    ZyvoCallbackBridge::unregisterAudioFileDataCallBack(this);
}

QString AudiofilePluginPlugin::pluginName() const {
    return QString::fromLatin1(kMethodChannel);
}

// The handlers capture a plain `this`, so they must not be called once the plugin is gone.
void AudiofilePluginPlugin::registerWith(engine::Engine &engine) {
    engine.methodChannel(QString::fromLatin1(kMethodChannel))
        ->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr result) {
            handleMethodCall(call, std::move(result));
        });
    engine.eventChannel(QString::fromLatin1(kEventChannel))
        ->setStreamHandler(engine::StreamHandler{
            [this](const QVariant &arguments, engine::EventSink *sink) { onListen(arguments, sink); },
            [this](const QVariant &arguments) { onCancel(arguments); }});
}

void AudiofilePluginPlugin::handleMethodCall(const engine::MethodCall &call, engine::MethodResultPtr result) {
    const QString &method = call.method;
    if (method == QLatin1String("getPlatformVersion")) {
        result->success(QStringLiteral("macOS ") + QSysInfo::productVersion());
    } else if (method == QLatin1String("init")) {
        initMidiListener();
        result->success(true);
    } else if (method == QLatin1String("loadAudioFileData")) {
        const auto args = textArguments(call.arguments, {"path"});
        if (!args) return answerInvalidArguments(*result);
        // True only means that decoding has begun, and false that no load was started. Busy is an
        // error instead, so that the caller can tell a request worth repeating from a file that
        // cannot be loaded.
        switch (ZyvoCallbackBridge::startAudioFileLoad(args->at(0))) {
        case JuceUtil::LoadStart::Started: result->success(true); break;
        case JuceUtil::LoadStart::Unreadable: result->success(false); break;
        case JuceUtil::LoadStart::Busy:
            result->error(QStringLiteral("BUSY"), QStringLiteral("Another audio file is still loading"));
            break;
        }
    } else if (method == QLatin1String("convertAudioToWaveFormat")) {
        const auto args = textArguments(call.arguments, {"path", "targetPath", "tmpPath"});
        if (!args) return answerInvalidArguments(*result);
        // The reply is the number 0 or -1, not a truth value as for a load. The conversion runs to
        // its end inside this call.
        result->success(ZyvoCallbackBridge::convertAudioToWaveFormat(args->at(0), args->at(1), args->at(2)));
    } else if (method == QLatin1String("exportAudioToWaveFormat")) {
        const auto args = textArguments(call.arguments, {"outputPath"});
        if (!args) return answerInvalidArguments(*result);
        // An absent "outBuff" yields an invalid QVariant, which the list check refuses, so it
        // needs no test of its own.
        const auto samples = irBlockArgument(call.arguments.toMap().value(QStringLiteral("outBuff")));
        if (!samples) return answerInvalidArguments(*result);
        result->success(ZyvoCallbackBridge::convertAudioToWavWithOut(samples->data(), args->at(0)));
    } else {
        result->notImplemented();
    }
}

void AudiofilePluginPlugin::onListen(const QVariant &, engine::EventSink *sink) {
    m_eventSink = sink;
}

void AudiofilePluginPlugin::onCancel(const QVariant &) {
    m_eventSink = nullptr;
}

// Repeated init calls keep the first registration and are still answered with true. `this` is
// passed as the owner, the same tag the destructor uses to take the closure back.
void AudiofilePluginPlugin::initMidiListener() {
    if (m_isInitListener) return;
    m_isInitListener = true;
    ZyvoCallbackBridge::registerAudioFileDataCallBackWithBlock(
        [this](const float *data, const int32_t *value) {
            if (data && value) audioFileDataCallback(data, value);
        },
        this);
}

void AudiofilePluginPlugin::audioFileDataCallback(const float *data, const int32_t *value) {
    const int32_t count = value[0];
    // The loader frees its buffers when this call returns, so the samples must be copied before
    // posting. A count of 3 gives a list of three doubles, and a count of 0 still posts an empty
    // list.
    QVariantList samples;
    samples.reserve(count > 0 ? count : 0);
    for (int32_t i = 0; i < count; ++i) samples.append(double(data[i]));
    // The sink is read when the queued call runs, not when it is posted, so a cancel in between
    // drops the samples. Destroying m_mainThread discards calls still queued, which keeps the
    // captured `this` valid.
    QMetaObject::invokeMethod(
        m_mainThread.get(),
        [this, samples = std::move(samples)]() {
            if (m_eventSink) m_eventSink->success(QVariantMap{{QStringLiteral("audioFileData"), samples}});
        },
        Qt::QueuedConnection);
}

std::unique_ptr<engine::Plugin> createAudioFilePlugin() {
    return std::make_unique<AudiofilePluginPlugin>();
}

} // namespace zyvo::plugins

zyvo::engine::Plugin *zyvo_create_audiofile_plugin() { return zyvo::plugins::createAudioFilePlugin().release(); }
