#pragma once

#include "app/control/family_controller_start.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/family_splash.h"
#include "app/links/device_events.h"

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::control {

class Qt40Controller;

struct Qt40ControllerOptions {
    // The link the controller reads and writes through; the family's shared link when none is given.
    links::ProtocolLink *link = nullptr;
    links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared();
    std::function<links::ConnectionManager *()> manager;
    // Whether to run the start (hub and connect router after 1 s); off for a controller a caller starts itself.
    bool start = true;
};

// A new first-family controller on its link, started (see the options).
std::shared_ptr<Qt40Controller> newQt40Controller(Qt40ControllerOptions options = {});

// The third family's controller as the open family registered it; none when no third-family view has built one
// (a controller that is registered but was never read is not created by asking).
StompCommands *tryGetStompDeviceModel();

// The firmware version in the first three bytes of the first settings record the controller stored; none while
// unread or zero.
std::optional<QString> stompFirmwareVersion(const StompStateModel &controller);

// What the third family's start check reads: the controller's firmware and preset data, and the connect router
// whose device list a failed check empties. It does not keep the controller alive: a check still polling after its
// family closed reads nothing.
class StompReadinessSource : public frame::FamilyReadinessSource {
public:
    using ManagerLookup = std::function<links::ConnectionManager *()>;
    StompReadinessSource(std::shared_ptr<const StompCommands> controller, ManagerLookup manager);

    std::optional<QString> firmwareVersion() override;
    // The stored preset list holds the entry of the device's current preset.
    bool hasCurrentPresetData() override;
    bool linkedOverBleMidi() override;
    void clearDeviceList() override;

private:
    std::weak_ptr<const StompCommands> m_controller;
    ManagerLookup m_manager;
};

} // namespace zyvo::control
