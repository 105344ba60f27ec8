#include "app/control/family_app_objects.h"

#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_ir_side.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/frame/service_registry.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"

#include "app/links/product_registry.h"

#include "app/control/slot_sync.h"

namespace zyvo::control {

std::shared_ptr<Qt40Controller> newQt40Controller(Qt40ControllerOptions options) {
    auto controller = std::make_shared<Qt40Controller>();
    if (!options.link) {
        // The family's own link frames with the family's identifier only once its options are applied; the
        // link starts with another manufacturer's bytes, which no device of the family answers.
        auto &own = links::familyProtocolLink(QStringLiteral("qt_40"));
        links::configureQt40Link(own, links::DeviceTransports::shared());
        options.link = &own;
    }
    controller->attachToLink(options.link);
    installQt40IrFileActions(*controller);
    // The device's slot synchronising reports: syncing dialog, the named slots read again.
    SlotSyncHandler::Hooks sync = listRereadHooks(controller.get());
    sync.moduleUpdated = []() -> QCoro::Task<void> {
        links::ConnectionManager *manager = nullptr;
        try {
            manager = frame::rootNavigatorContext().find<links::ConnectionManager>();
        } catch (const frame::LookupError &) {
        }
        if (!manager) co_return;
        auto resetting = manager->disconnectAndReset();
        co_await resetting;
    };
    (new SlotSyncHandler(SyncTextFamily::First, std::move(sync), controller.get()))->attach(options.link);
    if (options.start) {
        auto manager = options.manager ? std::move(options.manager)
                                       : FamilyControllerLinkage::ManagerLookup(FamilyControllerLinkage::rootConnectionManager);
        startQt40ControllerLinkage(*controller, options.hub, std::move(manager));
    }
    return controller;
}

StompCommands *tryGetStompDeviceModel() {
    try {
        auto *c = frame::rootRegistry().findCreated<StompController>();
        return c ? &c->commands() : nullptr;
    } catch (const frame::LookupError &) {
        return nullptr;
    }
}

std::optional<QString> stompFirmwareVersion(const StompStateModel &controller) { return controller.firmwareText(); }

StompReadinessSource::StompReadinessSource(std::shared_ptr<const StompCommands> controller, ManagerLookup manager)
    : m_controller(std::move(controller)), m_manager(std::move(manager)) {}

std::optional<QString> StompReadinessSource::firmwareVersion() {
    const auto c = m_controller.lock();
    return c ? stompFirmwareVersion(c->model()) : std::nullopt;
}

bool StompReadinessSource::hasCurrentPresetData() {
    const auto c = m_controller.lock();
    return c && c->model().storedCurrentPreset() != nullptr;
}

bool StompReadinessSource::linkedOverBleMidi() {
    const auto c = m_controller.lock();
    return c && c->isBleMidiLink && c->isBleMidiLink();
}

void StompReadinessSource::clearDeviceList() {
    links::ConnectionManager *manager = m_manager ? m_manager() : nullptr;
    if (!manager) return;
    manager->clearDeviceLists();
}

} // namespace zyvo::control
