#pragma once

#include "virtual_devices/virtual_device.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace zyvo::virtual_devices {

class VirtualMidiClient;

// The model named by --virtual-device=MODEL (or "--virtual-device MODEL"); nothing when the option is absent.
std::optional<QString> virtualDeviceOption(const QStringList &arguments);
// The firmware a virtual device reports, from --virtual-firmware=MAJOR.MINOR.PATCH (or the option followed by
// the version); nothing when absent. A version that is not three numbers of 0..127 is an error text.
struct FirmwareOption {
    int major = 0, minor = 0, patch = 0;
};
std::optional<FirmwareOption> virtualFirmwareOption(const QStringList &arguments, QString *error = nullptr);
// --virtual-silent: the connected virtual device takes everything in and answers nothing, as a device that hangs
// after its port opened.
bool virtualSilentOption(const QStringList &arguments);

// Without a virtual device: starts the links once the root view is up, as the start page does, so devices
// on the system's MIDI ports are found, connected and read.
void startLinksWhenReady();

// The editor's virtual device: made before the application logic starts (it becomes the port client of the
// shared transport set), then connected through the link layer once the root view is up.
class VirtualDeviceSession {
public:
    // model: one model or several separated by commas (one port each; the first is the one connected).
    // Nothing when any model is unknown. Must run before anything uses the shared transport set.
    static std::unique_ptr<VirtualDeviceSession> install(const QString &model,
                                                         std::optional<FirmwareOption> firmware = std::nullopt,
                                                         bool silent = false);
    ~VirtualDeviceSession();

    // Starts the links (as the start page does) and connects the first virtual port; the connect router then
    // matches the product and opens its family, like for a plugged-in device.
    void connectWhenReady();
    VirtualMidiClient &client() const { return *m_client; }

private:
    VirtualDeviceSession() = default;
    std::unique_ptr<VirtualMidiClient> m_client;
};

} // namespace zyvo::virtual_devices
