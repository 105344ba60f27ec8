/*
 * Keeps the choice of current device and builds device lists, settings and latencies from single
 * backend reads. The choice is stored as text and checked against a fresh device list by
 * `liveCurrentId` before each `getDev...` or `setDev...` call uses it, so an unplugged device
 * gives nothing or false. `initASIO` or `setDeviceForName` must therefore succeed first. Within a
 * device's data, a failed read becomes zero, empty text or an empty list and does not drop the
 * whole answer.
 */
#include "plugins/audio_device_plugin/core_audio_manager.h"

#include "engine/logger.h"

#include <QVariantList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zyvo::plugins {

namespace {
using Scope = AudioDeviceBackend::Scope;

// Both candidate lists are in ascending order, and the supported lists built from them keep that
// order.
constexpr double kRateCandidates[] = {44100, 48000, 88200, 96000, 176400, 192000};
constexpr std::uint32_t kBufferCandidates[] = {8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096};
constexpr std::uint64_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Holds a sum at the 32-bit maximum instead of letting it wrap round to a small latency.
std::uint32_t saturated(std::uint64_t v) {
    return std::uint32_t(std::min(v, kU32Max));
}
} // namespace

QString CoreAudioManager::realText(double v) {
    // Infinity and NaN have no useful text here, so they read the same as a failed rate.
    if (!std::isfinite(v)) return QStringLiteral("0.0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // `to_chars` writes no terminating zero, so the length comes from the end pointer it returns.
    QString text = QString::fromLatin1(buf, int(r.ptr - buf));
    // The shortest text of 48000 is "48000", which becomes "48000.0"; 44100.5 already has its
    // point. Text with an exponent is left as it is.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

QVariantMap ZyvoAudioDevice::toMap() const {
    return {{QStringLiteral("id"), id},           {QStringLiteral("name"), name},
            {QStringLiteral("uid"), uid},         {QStringLiteral("sampleRate"), sampleRate},
            {QStringLiteral("bufferSize"), bufferSize}, {QStringLiteral("friendlyName"), friendlyName}};
}

QVariantMap ZyvoDriveInfo::toMap() const {
    // The numbers are copied into variant lists so that the whole map is made of variant types.
    QVariantList rates, sizes;
    for (double r : supportedSampleRates) rates << r;
    for (std::uint32_t s : supportedBufferSizes) sizes << s;
    return {{QStringLiteral("name"), name},
            {QStringLiteral("sampleRate"), sampleRate},
            {QStringLiteral("bufferSize"), bufferSize},
            {QStringLiteral("supportedSampleRates"), rates},
            {QStringLiteral("supportedBufferSizes"), sizes},
            {QStringLiteral("inputLatency"), inputLatency},
            {QStringLiteral("outputLatency"), outputLatency}};
}

CoreAudioManager::CoreAudioManager(std::unique_ptr<AudioDeviceBackend> backend) : m_backend(std::move(backend)) {}

CoreAudioManager &CoreAudioManager::shared() {
    // Created on the first call, with its backend, and kept until the process ends.
    static CoreAudioManager manager(createAlsaAudioDeviceBackend());
    return manager;
}

std::vector<std::uint32_t> CoreAudioManager::getAllAudioDeviceIds() {
    return m_backend->deviceIds().value_or(std::vector<std::uint32_t>{});
}

QString CoreAudioManager::getDeviceName(std::uint32_t device) {
    return m_backend->name(device).value_or(QString());
}

// Each device stays in the list even when some of its reads fail; those fields then hold empty
// text or zero.
std::vector<ZyvoAudioDevice> CoreAudioManager::getAudioDevices() {
    std::vector<ZyvoAudioDevice> list;
    for (std::uint32_t id : getAllAudioDeviceIds()) {
        ZyvoAudioDevice d;
        d.id = QString::number(id);
        d.name = getDeviceName(id);
        d.friendlyName = getDeviceName(id);
        d.uid = m_backend->uid(id).value_or(QString());
        d.sampleRate = realText(m_backend->nominalSampleRate(id).value_or(0.0));
        // Going through the backend's getter also settles the ALSA backend's default size for a
        // device not asked about before.
        d.bufferSize = QString::number(m_backend->bufferFrameSize(id, Scope::Global).value_or(0));
        list.push_back(std::move(d));
    }
    return list;
}

QStringList CoreAudioManager::getASIODriverList() {
    QStringList names;
    for (const auto &d : getAudioDevices()) names << d.name;
    return names;
}

bool CoreAudioManager::initASIO() {
    const auto ids = getAllAudioDeviceIds();
    // An empty list leaves an earlier choice in place; `unInitASIO` is what clears it.
    if (ids.empty()) return false;
    currentDevice = QString::number(ids.front());
    return true;
}

// The match is exact, and the first of several devices with the same name wins. With no match the
// current device stays as it was.
bool CoreAudioManager::setDeviceForName(const QString &name) {
    for (const auto &d : getAudioDevices()) {
        if (d.name == name) {
            currentDevice = d.id;
            return true;
        }
    }
    return false;
}

// Turns the stored text back into an identifier without asking whether the device exists.
std::optional<std::uint32_t> CoreAudioManager::currentId() const {
    if (!currentDevice || currentDevice->isEmpty()) return std::nullopt;
    bool ok = false;
    const qulonglong v = currentDevice->toULongLong(&ok, 10);
    // Narrowing without this check would pick another device: 4294967296 would become 0.
    if (!ok || v > kU32Max) return std::nullopt;
    return std::uint32_t(v);
}

std::optional<std::uint32_t> CoreAudioManager::liveCurrentId() {
    const auto id = currentId();
    if (!id) return std::nullopt;
    // The devices are listed anew on each call, so a device removed since it was chosen is
    // noticed.
    const auto ids = getAllAudioDeviceIds();
    if (std::find(ids.begin(), ids.end(), *id) == ids.end()) return std::nullopt;
    return id;
}

std::vector<double> CoreAudioManager::getSupportedSampleRates(std::uint32_t device) {
    std::vector<double> out;
    const auto ranges = m_backend->availableSampleRates(device);
    if (!ranges) return out;
    for (double c : kRateCandidates) {
        // Both ends count as inside. A range of 44100 to 96000 gives 44100, 48000, 88200 and
        // 96000; a rate covered by two ranges is still added once.
        const bool inside = std::any_of(ranges->begin(), ranges->end(),
                                        [c](const auto &r) { return r.minimum <= c && c <= r.maximum; });
        if (inside) out.push_back(c);
    }
    return out;
}

std::vector<std::uint32_t> CoreAudioManager::getSupportedBufferSizes(std::uint32_t device) {
    std::vector<std::uint32_t> out;
    const auto range = m_backend->bufferFrameSizeRange(device);
    if (!range) return out;
    // Brings the backend's real numbers to whole frames within 32 bits. A range of 32 to 1000.7
    // becomes 32 to 1000, so the sizes 32 to 512 are listed.
    const auto asFrames = [](double v) { return std::clamp(std::floor(v), 0.0, double(kU32Max)); };
    const double lo = asFrames(range->minimum), hi = asFrames(range->maximum);
    for (std::uint32_t c : kBufferCandidates)
        if (lo <= c && c <= hi) out.push_back(c);
    return out;
}

// Adds up the latencies of the device's streams in one direction; a stream that cannot be read
// counts as 0.
std::uint32_t CoreAudioManager::getStreamLatency(std::uint32_t device, bool isInput) {
    const auto streams = m_backend->streams(device, isInput ? Scope::Input : Scope::Output);
    if (!streams || streams->empty()) return 0;
    // Summed in 64 bits, so that `saturated` sees the true total and not one that has already
    // wrapped.
    std::uint64_t sum = 0;
    for (std::uint32_t s : *streams) sum += m_backend->streamLatency(s).value_or(0);
    return saturated(sum);
}

// Total delay in frames for one direction: device latency, safety offset, buffer and streams. On
// the ALSA backend the buffer is the one part reported, so 512 frames give 0 + 0 + 512 + 0 = 512.
std::uint32_t CoreAudioManager::latencyOf(std::uint32_t device, Scope scope) {
    std::uint64_t sum = m_backend->latency(device, scope).value_or(0);
    sum += m_backend->safetyOffset(device, scope).value_or(0);
    if (const auto frames = m_backend->bufferFrameSize(device, scope)) sum += *frames;
    sum += getStreamLatency(device, scope == Scope::Input);
    return saturated(sum);
}

std::uint32_t CoreAudioManager::getInputLatency(std::uint32_t device) {
    return latencyOf(device, Scope::Input);
}

std::uint32_t CoreAudioManager::getOutputLatency(std::uint32_t device) {
    return latencyOf(device, Scope::Output);
}

std::optional<ZyvoDriveInfo> CoreAudioManager::getDevInfo() {
    const auto id = liveCurrentId();
    if (!id) return std::nullopt;
    ZyvoDriveInfo info;
    info.name = getDeviceName(*id);
    // From here on the device may still fail to answer, for instance when it is busy; its fields
    // then show 0 or empty lists.
    info.sampleRate = m_backend->nominalSampleRate(*id).value_or(0.0);
    info.bufferSize = m_backend->bufferFrameSize(*id, Scope::Global).value_or(0);
    info.supportedSampleRates = getSupportedSampleRates(*id);
    info.supportedBufferSizes = getSupportedBufferSizes(*id);
    info.inputLatency = getInputLatency(*id);
    info.outputLatency = getOutputLatency(*id);
    return info;
}

std::optional<double> CoreAudioManager::getDevSampleRate() {
    const auto id = liveCurrentId();
    if (!id) return std::nullopt;
    // Nothing means no live device, while 0.0 means the device is there but its rate could not be
    // read.
    return m_backend->nominalSampleRate(*id).value_or(0.0);
}

std::optional<std::uint32_t> CoreAudioManager::getDevBufferSize() {
    const auto id = liveCurrentId();
    if (!id) return std::nullopt;
    return m_backend->bufferFrameSize(*id, Scope::Global).value_or(0);
}

// Range checks are left to the backend, whose non-zero status is logged and becomes false.
bool CoreAudioManager::setSampleRate(std::uint32_t device, qint64 rate) {
    const int status = m_backend->setNominalSampleRate(device, double(rate));
    if (status != 0) {
        engine::zlog(QStringLiteral("设置采样率失败，错误码 (OSStatus): ") + QString::number(status));
        return false;
    }
    return true;
}

bool CoreAudioManager::setBufferSize(std::uint32_t device, std::uint32_t bufferSize) {
    const int status = m_backend->setBufferFrameSize(device, bufferSize);
    if (status != 0) {
        engine::zlog(QStringLiteral("设置失败，错误码 (OSStatus): ") + QString::number(status));
        return false;
    }
    engine::zlog(QStringLiteral("成功将设备 ") + QString::number(device) + QStringLiteral(" 的 I/O 缓冲区大小设置为: ") +
                 QString::number(bufferSize) + QStringLiteral(" 采样"));
    return true;
}

bool CoreAudioManager::setDevSample(qint64 rate) {
    const auto id = liveCurrentId();
    // Without a live device the backend is not called and nothing is logged.
    return id && setSampleRate(*id, rate);
}

bool CoreAudioManager::setDevBufferSize(qint64 frames) {
    const auto id = liveCurrentId();
    // Checked before narrowing: 4294967808 would otherwise become 512 and be accepted as a valid
    // size.
    if (!id || frames < 0 || quint64(frames) > kU32Max) return false;
    return setBufferSize(*id, std::uint32_t(frames));
}

} // namespace zyvo::plugins
