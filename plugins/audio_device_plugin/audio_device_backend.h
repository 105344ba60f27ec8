#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::plugins {

// What the system's audio-device service tells about its devices, one property at a time. Every read
// can fail (nothing); writes answer a status code, 0 for success. Devices and streams are named by
// 32-bit identifiers.
class AudioDeviceBackend {
public:
    enum class Scope { Global, Input, Output };
    struct ValueRange {
        double minimum = 0;
        double maximum = 0;
    };

    virtual ~AudioDeviceBackend() = default;

    virtual std::optional<std::vector<std::uint32_t>> deviceIds() = 0;
    virtual std::optional<QString> name(std::uint32_t device) = 0;
    virtual std::optional<QString> uid(std::uint32_t device) = 0;
    virtual std::optional<double> nominalSampleRate(std::uint32_t device) = 0;
    virtual int setNominalSampleRate(std::uint32_t device, double rate) = 0;
    virtual std::optional<std::vector<ValueRange>> availableSampleRates(std::uint32_t device) = 0;
    virtual std::optional<std::uint32_t> bufferFrameSize(std::uint32_t device, Scope scope) = 0;
    virtual int setBufferFrameSize(std::uint32_t device, std::uint32_t frames) = 0;
    virtual std::optional<ValueRange> bufferFrameSizeRange(std::uint32_t device) = 0;
    virtual std::optional<std::uint32_t> latency(std::uint32_t device, Scope scope) = 0;
    virtual std::optional<std::uint32_t> safetyOffset(std::uint32_t device, Scope scope) = 0;
    // Nothing when the device has no streams in that direction.
    virtual std::optional<std::vector<std::uint32_t>> streams(std::uint32_t device, Scope scope) = 0;
    virtual std::optional<std::uint32_t> streamLatency(std::uint32_t stream) = 0;
    // Opens the system's audio set-up tool; false when there is none.
    virtual bool openSetupTool() = 0;
};

// The Linux backend over ALSA: every PCM device of every sound card is one device, named by
// card · 256 + device. ALSA keeps no rate or buffer size for a closed device, so the ones chosen here are
// kept for the run (48000 Hz and 512 frames where the hardware allows them) and checked against what
// the hardware accepts.
std::unique_ptr<AudioDeviceBackend> createAlsaAudioDeviceBackend();

} // namespace zyvo::plugins
