/*
 * Translates method-channel calls into calls on a `CoreAudioManager` and its answers into
 * variants. `registerWith` routes the channel to `handle`, which picks a branch by method name and
 * answers the result once in each. Arguments pass through `argument` or `integerArgument`, so a
 * missing or mistyped one becomes false instead of reaching the manager. The current device lives
 * in the manager, not here, so plugins using the shared manager see the same choice.
 */
#include "plugins/audio_device_plugin/audio_device_plugin.h"

#include "engine/engine.h"
#include "plugins/helper_plugin/platform_version.h"

#include <QVariantList>

namespace zyvo::plugins {

namespace {

// Accepts either kind of string-keyed map. A key that is present with a null value still counts as
// found; the callers' type checks then turn it away.
std::optional<QVariant> argument(const QVariant &args, const QString &key) {
    if (args.typeId() == QMetaType::QVariantMap) {
        const auto m = args.toMap();
        if (m.contains(key)) return m.value(key);
    } else if (args.typeId() == QMetaType::QVariantHash) {
        const auto h = args.toHash();
        if (h.contains(key)) return h.value(key);
    }
    return std::nullopt;
}

// Integer types are accepted as they are; a double, a bool or text such as "48000" gives nothing,
// with no conversion tried.
std::optional<qint64> integerArgument(const QVariant &args, const QString &key) {
    const auto v = argument(args, key);
    if (!v) return std::nullopt;
    switch (v->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v->toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong u = v->toULongLong();
        // A larger value would turn negative in the signed result.
        if (u > qulonglong(std::numeric_limits<qint64>::max())) return std::nullopt;
        return qint64(u);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

AudioDevicePlugin::AudioDevicePlugin(CoreAudioManager *manager) : m_manager(manager) {}

// A given manager is not owned and must outlive the plugin. The shared one is created on the first
// call that needs it.
CoreAudioManager &AudioDevicePlugin::manager() {
    return m_manager ? *m_manager : CoreAudioManager::shared();
}

QString AudioDevicePlugin::pluginName() const {
    return QString::fromLatin1(kChannel);
}

void AudioDevicePlugin::registerWith(engine::Engine &engine) {
    // The handler holds `this`, so the plugin must stay alive for as long as the channel can call
    // it.
    engine.methodChannel(pluginName())
        ->setMethodCallHandler([this](const engine::MethodCall &call, engine::MethodResultPtr result) {
            handle(call, std::move(result));
        });
}

void AudioDevicePlugin::handle(const engine::MethodCall &call, engine::MethodResultPtr result) {
    CoreAudioManager &m = manager();
    const QString &name = call.method;
    if (name == "getPlatformVersion") {
        result->success(platformVersionText());
    } else if (name == "initASIO") {
        result->success(m.initASIO());
    } else if (name == "unInitASIO") {
        m.unInitASIO();
        result->success(true);
    } else if (name == "getASIODriverList") {
        result->success(m.getASIODriverList());
    } else if (name == "setDeviceForName") {
        const auto v = argument(call.arguments, QStringLiteral("driverName"));
        // The checks run left to right, so the manager is not asked unless the name is present and
        // is text.
        result->success(v && v->typeId() == QMetaType::QString && m.setDeviceForName(v->toString()));
    } else if (name == "getUsbAudioDevices") {
        QVariantList list;
        // Lists what the backend reports, with no filter on how a device is connected.
        for (const auto &d : m.getAudioDevices()) list << d.toMap();
        result->success(list);
    } else if (name == "getDevInfo") {
        const auto info = m.getDevInfo();
        // An empty variant tells the caller that there is no live current device.
        result->success(info ? QVariant(info->toMap()) : QVariant());
    } else if (name == "getDevSampleRate") {
        const auto rate = m.getDevSampleRate();
        // The reading is wrapped with a "result" of "OK"; without a live device the answer is an
        // empty variant instead of a map.
        result->success(rate ? QVariant(QVariantMap{{QStringLiteral("value"), *rate}, {QStringLiteral("result"), QStringLiteral("OK")}})
                             : QVariant());
    } else if (name == "getDevBufferSize") {
        const auto size = m.getDevBufferSize();
        result->success(size ? QVariant(QVariantMap{{QStringLiteral("value"), *size}, {QStringLiteral("result"), QStringLiteral("OK")}})
                             : QVariant());
    } else if (name == "setDevSample") {
        const auto rate = integerArgument(call.arguments, QStringLiteral("sample"));
        // A missing number and a rate the backend refuses both answer false.
        result->success(rate && m.setDevSample(*rate));
    } else if (name == "setDevBufferSize") {
        const auto frames = integerArgument(call.arguments, QStringLiteral("bufferSize"));
        result->success(frames && m.setDevBufferSize(*frames));
    } else if (name == "openAsioControlPanel") {
        result->success(m.openSetupTool());
    } else {
        result->notImplemented();
    }
}

std::unique_ptr<engine::Plugin> createAudioDevicePlugin() {
    return std::make_unique<AudioDevicePlugin>();
}

} // namespace zyvo::plugins

// The header's declaration gives this C linkage, so it can be looked up by its plain name.
// `release` hands ownership to the caller, who must delete the plugin.
zyvo::engine::Plugin *zyvo_create_audio_device_plugin() { return zyvo::plugins::createAudioDevicePlugin().release(); }
