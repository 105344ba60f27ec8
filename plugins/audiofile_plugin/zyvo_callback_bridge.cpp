/*
 * Converts Qt strings to wide characters for JuceUtil and keeps the one closure that receives
 * loaded samples. JuceUtil accepts only a plain function pointer, so audioFileDataCallbackC stands
 * in for the closure and looks it up under slotMutex on each call.
 */
#include "plugins/audiofile_plugin/zyvo_callback_bridge.h"

#include "plugins/audiofile_plugin/juce_util.h"

#include <QList>

#include <mutex>

namespace zyvo::plugins {

namespace {
// Held while the closure runs, so that replacing or removing it waits for a call in flight.
std::mutex slotMutex;
ZyvoCallbackBridge::Block CppBridgeAudioFileDataCallback;
// Only compared, never dereferenced.
const void *slotOwner = nullptr;
} // namespace

void audioFileDataCallbackC(float *data, int32_t *value) {
    // The mutex is not recursive, so the closure must not register, unregister or query the slot:
    // it would deadlock.
    std::lock_guard lock(slotMutex);
    if (CppBridgeAudioFileDataCallback) CppBridgeAudioFileDataCallback(data, value);
}

void ZyvoCallbackBridge::registerAudioFileDataCallBackWithBlock(Block block, const void *owner) {
    {
        std::lock_guard lock(slotMutex);
        CppBridgeAudioFileDataCallback = std::move(block);
        slotOwner = owner;
    }
    // Set after the slot is filled, and left in place by unregistering. A later load then finds an
    // empty slot and its samples are dropped.
    JuceUtil::setLoadAudioFileDataCallBack(&audioFileDataCallbackC);
}

void ZyvoCallbackBridge::unregisterAudioFileDataCallBack(const void *owner) {
    std::lock_guard lock(slotMutex);
    // If a second owner has replaced the closure, the first one's removal leaves the newer closure
    // alone.
    if (slotOwner != owner) return;
    CppBridgeAudioFileDataCallback = nullptr;
    slotOwner = nullptr;
}

bool ZyvoCallbackBridge::hasAudioFileDataCallBack() {
    std::lock_guard lock(slotMutex);
    return bool(CppBridgeAudioFileDataCallback);
}

std::unique_ptr<wchar_t[]> ZyvoCallbackBridge::string2wchart(const QString &text) {
    const QList<uint> codePoints = text.toUcs4();
    // One element more than the code points, for the terminator: a letter followed by an emoji is
    // three UTF-16 units but two code points, so three elements.
    auto buffer = std::make_unique<wchar_t[]>(size_t(codePoints.size()) + 1);
    for (qsizetype i = 0; i < codePoints.size(); ++i) buffer[size_t(i)] = wchar_t(codePoints[i]);
    buffer[size_t(codePoints.size())] = 0;
    return buffer;
}

bool ZyvoCallbackBridge::loadAudioFileData(const QString &path) {
    return JuceUtil::loadAudioFileData(string2wchart(path).get());
}

JuceUtil::LoadStart ZyvoCallbackBridge::startAudioFileLoad(const QString &path) {
    // The temporary buffer lives until the call returns. That is enough, since JuceUtil turns the
    // path into a juce::File before the loader thread starts.
    return JuceUtil::startAudioFileLoad(string2wchart(path).get());
}

int ZyvoCallbackBridge::convertAudioToWaveFormat(const QString &path, const QString &outputPath,
                                                 const QString &tmpPath) {
    const auto p = string2wchart(path);
    const auto o = string2wchart(outputPath);
    const auto t = string2wchart(tmpPath);
    return JuceUtil::convertAudioToWaveFormat(p.get(), o.get(), t.get());
}

int ZyvoCallbackBridge::convertAudioToWavWithOut(const float *samples, const QString &outputPath) {
    return JuceUtil::convertAudioToWavWithOut(samples, string2wchart(outputPath).get());
}

} // namespace zyvo::plugins
