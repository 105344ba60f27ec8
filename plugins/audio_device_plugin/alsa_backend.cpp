/*
 * Answers questions about audio devices through ALSA without playing or recording anything.
 * Listing and naming use a card's control handle, while rate and buffer questions go through
 * `limitsOf`, which opens the PCM device briefly and closes it again. The chosen rate and buffer
 * size live in `m_settings`: the getters fill in a default on first use and the setters replace it
 * after a range check. Neither value is sent to the hardware here.
 */
#include "plugins/audio_device_plugin/audio_device_backend.h"

#include <QProcess>
#include <QStandardPaths>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <map>

namespace zyvo::plugins {

namespace {

// ALSA writes its own complaints to stderr (a machine without sound cards has plenty); we report
// failures through the results instead.
void quietAlsa(const char *, int, const char *, int, const char *, ...) {}

// Filled by `limitsOf`, which hands it out with each minimum no greater than its maximum.
struct HardwareLimits {
    unsigned rateMin = 0, rateMax = 0;
    snd_pcm_uframes_t bufferMin = 0, bufferMax = 0;
};

class AlsaBackend final : public AudioDeviceBackend {
public:
    // The handler is ALSA's global one, so it quiets ALSA's messages for the whole process.
    AlsaBackend() { snd_lib_error_set_handler(&quietAlsa); }

    std::optional<std::vector<std::uint32_t>> deviceIds() override {
        std::vector<std::uint32_t> ids;
        int card = -1;
        // ALSA starts from -1 and sets the number back to -1 after the last card. Staying below
        // 256 keeps the identifiers reversible: card 1, device 3 gives 259, and 259 / 256 = 1, 259
        // % 256 = 3.
        while (snd_card_next(&card) == 0 && card >= 0 && card < 256) {
            snd_ctl_t *ctl = openCtl(card);
            // A card that cannot be opened is passed over, and the cards after it are still
            // listed.
            if (!ctl) continue;
            int device = -1;
            while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0 && device < 256)
                ids.push_back(std::uint32_t(card) * 256u + std::uint32_t(device));
            snd_ctl_close(ctl);
        }
        // With no cards this is an empty list, not a failed read.
        return ids;
    }

    std::optional<QString> name(std::uint32_t id) override {
        snd_ctl_t *ctl = openCtl(int(id / 256));
        if (!ctl) return std::nullopt;
        std::optional<QString> result;
        snd_ctl_card_info_t *card;
        snd_ctl_card_info_alloca(&card);
        snd_pcm_info_t *pcm;
        snd_pcm_info_alloca(&pcm);
        if (snd_ctl_card_info(ctl, card) == 0) {
            QString text = QString::fromUtf8(snd_ctl_card_info_get_name(card));
            // The query reads device, subdevice and stream from this structure, so they must be
            // set before it is made.
            snd_pcm_info_set_device(pcm, id % 256);
            snd_pcm_info_set_subdevice(pcm, 0);
            for (auto stream : {SND_PCM_STREAM_PLAYBACK, SND_PCM_STREAM_CAPTURE}) {
                snd_pcm_info_set_stream(pcm, stream);
                if (snd_ctl_pcm_info(ctl, pcm) == 0) {
                    text += QStringLiteral(": ") + QString::fromUtf8(snd_pcm_info_get_name(pcm));
                    // A device with both directions would otherwise have its PCM name added twice.
                    // One that answers for neither keeps the card's name alone.
                    break;
                }
            }
            result = text;
        }
        snd_ctl_close(ctl);
        return result;
    }

    // Built from the number alone, so it answers even for a device that is gone: 259 gives
    // "hw:1,3".
    std::optional<QString> uid(std::uint32_t id) override {
        return QStringLiteral("hw:%1,%2").arg(id / 256).arg(id % 256);
    }

    std::optional<double> nominalSampleRate(std::uint32_t id) override {
        // The limits are read even when a rate is already stored, so a device that is gone or busy
        // gives nothing rather than the old choice.
        const auto limits = limitsOf(id);
        if (!limits) return std::nullopt;
        auto &s = m_settings[id];
        // A device limited to 44100 Hz starts at 44100, one that begins at 96000 Hz starts at
        // 96000.
        if (s.rate <= 0) s.rate = std::clamp(48000u, limits->rateMin, limits->rateMax);
        return double(s.rate);
    }

    int setNominalSampleRate(std::uint32_t id, double rate) override {
        const auto limits = limitsOf(id);
        if (!limits) return -ENODEV;
        if (rate < limits->rateMin || rate > limits->rateMax) return -EINVAL;
        // Kept as whole hertz, so a fraction is dropped: 44100.5 is stored as 44100.
        m_settings[id].rate = unsigned(rate);
        return 0;
    }

    std::optional<std::vector<ValueRange>> availableSampleRates(std::uint32_t id) override {
        const auto limits = limitsOf(id);
        if (!limits) return std::nullopt;
        return std::vector<ValueRange>{{double(limits->rateMin), double(limits->rateMax)}};
    }

    // The scope is ignored: one size serves both directions of a device.
    std::optional<std::uint32_t> bufferFrameSize(std::uint32_t id, Scope) override {
        const auto limits = limitsOf(id);
        if (!limits) return std::nullopt;
        auto &s = m_settings[id];
        if (s.frames == 0)
            s.frames = std::uint32_t(std::clamp<snd_pcm_uframes_t>(512, limits->bufferMin, limits->bufferMax));
        return s.frames;
    }

    int setBufferFrameSize(std::uint32_t id, std::uint32_t frames) override {
        const auto limits = limitsOf(id);
        if (!limits) return -ENODEV;
        // An out-of-range size is refused, not clamped, and the earlier choice stays.
        if (frames < limits->bufferMin || frames > limits->bufferMax) return -EINVAL;
        m_settings[id].frames = frames;
        return 0;
    }

    std::optional<ValueRange> bufferFrameSizeRange(std::uint32_t id) override {
        const auto limits = limitsOf(id);
        if (!limits) return std::nullopt;
        return ValueRange{double(limits->bufferMin), double(limits->bufferMax)};
    }

    // ALSA tells no fixed device latency or safety offset for a closed device: the buffer is the latency.
    std::optional<std::uint32_t> latency(std::uint32_t, Scope) override { return std::nullopt; }
    std::optional<std::uint32_t> safetyOffset(std::uint32_t, Scope) override { return std::nullopt; }
    // With no streams reported, `CoreAudioManager::getStreamLatency` counts 0 for the device.
    std::optional<std::vector<std::uint32_t>> streams(std::uint32_t, Scope) override { return std::nullopt; }
    std::optional<std::uint32_t> streamLatency(std::uint32_t) override { return std::nullopt; }

    bool openSetupTool() override {
        for (const char *tool : {"pavucontrol", "pavucontrol-qt", "qasmixer"}) {
            const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            // The first tool found is the one tried. It is started detached, so it can outlive
            // this process, and if it fails to start the answer is false without trying the next.
            if (!exe.isEmpty()) return QProcess::startDetached(exe, {});
        }
        return false;
    }

private:
    // Zero means not chosen yet; the getters replace it with a default when first asked.
    struct Settings {
        unsigned rate = 0;
        std::uint32_t frames = 0;
    };

    // The caller must close the handle it gets; null means the card could not be opened.
    static snd_ctl_t *openCtl(int card) {
        snd_ctl_t *ctl = nullptr;
        const QByteArray name = "hw:" + QByteArray::number(card);
        if (snd_ctl_open(&ctl, name.constData(), 0) < 0) return nullptr;
        return ctl;
    }

    // What the hardware accepts, from either direction the device has; nothing when it is gone or busy.
    static std::optional<HardwareLimits> limitsOf(std::uint32_t id) {
        const QByteArray name = "hw:" + QByteArray::number(id / 256) + "," + QByteArray::number(id % 256);
        // Playback is asked first, so a device with both directions reports its playback limits
        // unless that side fails.
        for (auto stream : {SND_PCM_STREAM_PLAYBACK, SND_PCM_STREAM_CAPTURE}) {
            snd_pcm_t *pcm = nullptr;
            // Non-blocking, so that a device in use fails at once instead of holding up the caller
            // until it is free.
            if (snd_pcm_open(&pcm, name.constData(), stream, SND_PCM_NONBLOCK) < 0) continue;
            snd_pcm_hw_params_t *params;
            snd_pcm_hw_params_alloca(&params);
            HardwareLimits l;
            int dir = 0;
            // The parameters must first be filled with everything the device supports; the minimum
            // and maximum are then read from that full set.
            const bool ok = snd_pcm_hw_params_any(pcm, params) >= 0 &&
                            snd_pcm_hw_params_get_rate_min(params, &l.rateMin, &dir) >= 0 &&
                            snd_pcm_hw_params_get_rate_max(params, &l.rateMax, &dir) >= 0 &&
                            snd_pcm_hw_params_get_buffer_size_min(params, &l.bufferMin) >= 0 &&
                            snd_pcm_hw_params_get_buffer_size_max(params, &l.bufferMax) >= 0;
            // Closed whether or not the reads worked, before the next direction is tried or the
            // limits are returned.
            snd_pcm_close(pcm);
            // The getters pass these to `std::clamp`, which is undefined when the lower bound
            // exceeds the upper.
            if (ok && l.rateMin <= l.rateMax && l.bufferMin <= l.bufferMax) return l;
        }
        return std::nullopt;
    }

    // Keyed by device identifier. Entries are not removed, so a device that goes away and returns
    // under the same number finds its settings again.
    std::map<std::uint32_t, Settings> m_settings;
};

} // namespace

std::unique_ptr<AudioDeviceBackend> createAlsaAudioDeviceBackend() {
    return std::make_unique<AlsaBackend>();
}

} // namespace zyvo::plugins
