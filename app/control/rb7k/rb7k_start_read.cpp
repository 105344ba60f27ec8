/*
 * Builds a second-family controller and answers the questions its start sequence asks.
 * newRb7koController's steps run in a fixed order: start state and catalogue, page preparation,
 * link, slot synchronising and finally the optional start. The start host then reports on that
 * controller, letting a hook replace the app-wide source where one is given.
 */
#include "app/control/rb7k/rb7k_start_read.h"

#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/device_model_selection.h"
#include "app/control/product_descriptors.h"
#include "app/frame/service_registry.h"
#include "app/links/protocol_link.h"

#include "app/links/product_registry.h"

#include "app/control/slot_sync.h"

namespace zyvo::control {

links::DeviceTransports *startViewTransports(links::ProtocolLink &link) {
    return dynamic_cast<links::DeviceTransports *>(link.transports());
}

links::DeviceTransports *startViewTransports() { return startViewTransports(links::familyProtocolLink(QStringLiteral("rb7k"))); }

QString rb7kDescriptorText() {
    const auto &definition = rb7kDescriptor().definition;
    return definition ? definition->name : QString();
}

// Rb7kStartState declares no Q_OBJECT macro, so the child is found by dynamic_cast rather than by
// Qt's own type lookup. Null means the controller was not made by newRb7kController or otherwise
// given such a child.
Rb7kStartState *rb7kStartState(const Rb7kStateModel &controller) {
    for (QObject *child : controller.children()) {
        if (auto *state = dynamic_cast<Rb7kStartState *>(child)) return state;
    }
    return nullptr;
}

std::shared_ptr<Rb7kController> newRb7kController(Rb7kControllerOptions options) {
    auto controller = std::make_shared<Rb7kController>();
    // The controller owns the state as its child, which keeps the catalogue alive as long as the
    // controller that is handed a pointer into it.
    auto *state = new Rb7kStartState(controller.get());
    state->homePageValue = options.homePageValue;
    catalog::initRb7kCatalogue(state->catalogue);
    // The catalogue has to be filled before this call, because the controller receives the address
    // of its sets here.
    controller->prepareForPages(&state->catalogue.sets);
    // Only the family's shared link is configured here. A link the caller passes in is used as it
    // is, so the caller must have set it up.
    if (!options.link) {
        // The family's own link frames with the family's identifier once its options are applied.
        auto &own = links::familyProtocolLink(QStringLiteral("rb7k"));
        links::configureRb7kLink(own, links::DeviceTransports::shared());
        options.link = &own;
    }
    controller->attachToLink(options.link);
    // The device's slot synchronising reports: syncing dialog, the named slots read again.
    (new SlotSyncHandler(SyncTextFamily::Second, listRereadHooks(controller.get()), controller.get()))->attach(options.link);
    if (options.start) {
        // A caller's manager lookup wins; otherwise the root connection manager is used. With
        // start off, the controller is returned attached to its link but not started.
        auto manager = options.manager ? std::move(options.manager)
                                       : FamilyControllerLinkage::ManagerLookup(FamilyControllerLinkage::rootConnectionManager);
        startRb7kControllerLinkage(*controller, options.hub, std::move(manager));
    }
    return controller;
}

Rb7kControllerStartHost::Rb7kControllerStartHost(std::shared_ptr<Rb7kController> controller, Hooks hooks)
    : m_controller(std::move(controller)), m_hooks(std::move(hooks)) {}

QCoro::Task<void> Rb7kControllerStartHost::useEnglishTexts() {
    if (m_hooks.useEnglishTexts) {
        auto switching = m_hooks.useEnglishTexts();
        co_await switching;
    }
}

// The hook's answer is final when one is given. Otherwise a missing device-model service counts as
// not ready.
bool Rb7kControllerStartHost::deviceModelReady() const {
    if (m_hooks.deviceModelReady) return m_hooks.deviceModelReady();
    const auto *selection = frame::appServices().findCreated<DeviceModelSelection>();
    return selection && selection->forced();
}

// All three parts are required, so the answer stays false while the system settings, the device
// state or the current preset is still outstanding.
bool Rb7kControllerStartHost::hasFirstPresetData() const {
    return m_controller && m_controller->systemSettings() && m_controller->deviceState() && m_controller->currentChainPreset();
}

// Transports from the hooks take precedence over those of the controller's link. No transports, or
// no current device, answers false.
bool Rb7kControllerStartHost::currentLinkIsBleMidi() const {
    links::DeviceTransports *transports = m_hooks.transports;
    if (!transports && m_controller && m_controller->link()) transports = startViewTransports(*m_controller->link());
    if (!transports) return false;
    const auto device = transports->currentLinkDevice();
    return device && device->type == links::XDeviceType::bleMidi;
}

} // namespace zyvo::control
