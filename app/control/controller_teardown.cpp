/*
 * Detaches a family controller from the connection manager, its timers and the device-event hub,
 * then disposes it. The three disposal functions begin with their family's own steps and end in
 * the same helper, which must come last because the controller is disposed there. Either peer
 * pointer may be null, and the steps that need it are then skipped while the others still run.
 */
#include "app/control/controller_teardown.h"

#include "app/control/family_controller_start.h"

#include "app/catalog/qt40_models.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_record120_refresh.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/frame/service_registry.h"
#include "app/control/link_teardown.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

namespace zyvo::control {

namespace {

// A null receiver and a null slot drop every connection of this one signal, whoever made it; other
// signals of the holder stay connected.
void silence(const TextHolder &holder) { QObject::disconnect(&holder, &TextHolder::changed, nullptr, nullptr); }

void leaveHubAndDispose(FamilyController &controller, const TeardownPeers &peers) {
    // The linkage of a second or third family controller stands in the hub's first list for it.
    for (auto *linkage : controller.findChildren<FamilyControllerLinkage *>(Qt::FindDirectChildrenOnly)) linkage->release();
    // The hub is given the address of the FamilyController part, which can differ from that of the
    // derived object under multiple inheritance, so membership has to be keyed by the same base
    // pointer.
    if (peers.hub) control::leaveDeviceEventHub(*peers.hub, static_cast<void *>(&controller));
    control::disposeController(controller);
}

} // namespace

void Qt40Controller::cancelOwnTimers() { m_commands.cancelTimers(); }
void StompController::cancelOwnTimers() { cancelSelectTimer(); }

TeardownPeers appTeardownPeers() {
    TeardownPeers peers;
    peers.hub = &links::DeviceEventHub::shared();
    if (frame::isRootViewMounted()) peers.manager = frame::appServices().findCreated<links::ConnectionManager>();
    return peers;
}

void disposeQt40Controller(Qt40Controller &c, TeardownPeers peers) {
    c.commands().setPendingRecord(std::nullopt);
    for (const TextHolder *t : {&c.presetNameText(), &c.presetNumberText(), &c.levelText(), &c.tempoText(), &c.cabNameText(), &c.irNameText()})
        silence(*t);
    if (peers.manager) {
        control::releaseManagerListener(*peers.manager, &c);
        // The six texts have lost their listeners by now, so a request that fails here cannot
        // refresh a page through them.
        peers.manager->linkManager().protocolLink().queue().clearQueue();
    }
    engine::zdebug(QStringLiteral("disposedisposedispose "));
    // Cleared only while this controller is still the source; one that has since taken its place
    // keeps the catalogue.
    if (catalog::qt40CatalogSource() == &c) catalog::setQt40CatalogSource(nullptr);
    // The device's own preset changes must not reach a closed family.
    if (c.link()) c.link()->removeMessageListener(&c);
    c.cancelOwnTimers();
    cancelRecord120Refresh(c);
    leaveHubAndDispose(c, peers);
}

// Unlike the first family's disposal, this one leaves the manager's request queue as it is;
// cancelDeviceManagerRequests() empties it separately.
void disposeRb7kController(Rb7kController &c, TeardownPeers peers) {
    if (peers.manager) control::releaseManagerListener(*peers.manager, &c);
    c.cancelOwnTimers();
    leaveHubAndDispose(c, peers);
}

void disposeStompController(StompController &c, TeardownPeers peers) {
    if (peers.manager) control::releaseManagerListener(*peers.manager, &c);
    c.cancelOwnTimers();
    leaveHubAndDispose(c, peers);
}

void cancelDeviceManagerRequests(links::ConnectionManager *manager) {
    if (manager) manager->linkManager().protocolLink().queue().clearQueue();
}

void disposeStompAppState(catalog::StompCatalogueState &state) {
    // Cleared first, so dispose() already runs without a context.
    state.context = nullptr;
    state.dispose();
}

} // namespace zyvo::control
