#pragma once

#include "plugins/audio_device_plugin/audio_device_backend.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zyvo::plugins {

// One listed device; every field is text.
struct ZyvoAudioDevice {
    QString id;
    QString name;
    QString friendlyName;
    QString uid;
    QString sampleRate; // "48000.0"; "0.0" when the read fails
    QString bufferSize; // "512"; "0" when the read fails
    QVariantMap toMap() const;
};

// The current device's settings.
struct ZyvoDriveInfo {
    QString name;
    double sampleRate = 0;
    std::uint32_t bufferSize = 0;
    std::vector<double> supportedSampleRates;
    std::vector<std::uint32_t> supportedBufferSizes;
    double inputLatency = 0;
    double outputLatency = 0;
    QVariantMap toMap() const;
};

// The host's audio devices and the one chosen as current. The current device is kept as the decimal
// text of its identifier.
class CoreAudioManager {
public:
    explicit CoreAudioManager(std::unique_ptr<AudioDeviceBackend> backend);

    // The one manager of the run, over the platform's backend.
    static CoreAudioManager &shared();

    bool initASIO();
    void unInitASIO() { currentDevice.reset(); }
    QStringList getASIODriverList();
    bool setDeviceForName(const QString &name);
    std::vector<ZyvoAudioDevice> getAudioDevices();
    // Nothing when there is no current device, or when it has gone away.
    std::optional<ZyvoDriveInfo> getDevInfo();
    std::optional<double> getDevSampleRate();
    std::optional<std::uint32_t> getDevBufferSize();
    bool setDevSample(qint64 rate);
    bool setDevBufferSize(qint64 frames);
    bool openSetupTool() { return m_backend->openSetupTool(); }

    std::vector<std::uint32_t> getAllAudioDeviceIds();
    QString getDeviceName(std::uint32_t device);
    std::vector<double> getSupportedSampleRates(std::uint32_t device);
    std::vector<std::uint32_t> getSupportedBufferSizes(std::uint32_t device);
    std::uint32_t getInputLatency(std::uint32_t device);
    std::uint32_t getOutputLatency(std::uint32_t device);
    std::uint32_t getStreamLatency(std::uint32_t device, bool isInput);
    bool setSampleRate(std::uint32_t device, qint64 rate);
    bool setBufferSize(std::uint32_t device, std::uint32_t bufferSize);

    std::optional<QString> currentDevice;

    // Swift-style shortest real text with a decimal point: 48000.0, 44100.5.
    static QString realText(double v);

private:
    std::optional<std::uint32_t> currentId() const;
    // The current device, when it is still among the listed ones.
    std::optional<std::uint32_t> liveCurrentId();
    std::uint32_t latencyOf(std::uint32_t device, AudioDeviceBackend::Scope scope);

    std::unique_ptr<AudioDeviceBackend> m_backend;
};

} // namespace zyvo::plugins
