/*
 * Builds the third family's controller, starts it and finds it again for the rest of the app.
 * newStompController works in a fixed order: texts, start state, page preparation, link, then the
 * optional start. The registry functions wrap it so that the controller is made when first read,
 * and the lookups hand out its commands object, or null where there is no controller.
 */
#include "app/control/stomp/stomp_start_read.h"

#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/device_model_service.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/frame/service_registry.h"
#include "app/links/device_transports.h"
#include "app/links/product_registry.h"
#include "app/links/protocol_link.h"

namespace zyvo::control {

// Uses dynamic_cast because StompStartState has no Q_OBJECT macro, which qobject_cast needs.
StompStartState *stompStartState(const StompStateModel &controller) {
    for (QObject *child : controller.children()) {
        if (auto *state = dynamic_cast<StompStartState *>(child)) return state;
    }
    return nullptr;
}

namespace {
// A function-local static is built on first use, so the source can be set at any point of the
// program's start.
std::function<bool()> &chineseTextsSource() {
    static std::function<bool()> source;
    return source;
}
} // namespace

void setStompChineseTextsSource(std::function<bool()> inUse) { chineseTextsSource() = std::move(inUse); }

std::shared_ptr<StompController> newStompController(StompControllerOptions options) {
    auto controller = std::make_shared<StompController>();
    if (chineseTextsSource()) controller->commands().useChineseTexts(chineseTextsSource());
    // Owned by its Qt parent, the controller, which deletes it.
    new StompStartState(controller.get());
    controller->prepareForPages();
    if (!options.link) {
        // The family's own link frames with the family's identifier once its options are applied; the
        // patterns follow the open model (the device-model service's product).
        auto &own = links::familyProtocolLink(QStringLiteral("vk5a"));
        const auto current = deviceModelService().currentProduct();
        links::configureVk5aLink(own, links::DeviceTransports::shared(),
                                 links::vk5aNamePatterns(links::ProductRegistry::shared(), current ? current->code : QString()));
        options.link = &own;
    }
    controller->attachToLink(options.link);
    if (options.start) {
        auto manager = options.manager ? std::move(options.manager)
                                       : FamilyControllerLinkage::ManagerLookup(FamilyControllerLinkage::rootConnectionManager);
        startStompControllerLinkage(*controller, options.hub, std::move(manager));
    }
    return controller;
}

// The factory is stored in the registry and so holds it weakly; a shared pointer would keep the
// registry alive through itself. The catalogue state may not exist yet when the factory runs, and
// then null is handed over.
void provideStompController(const std::shared_ptr<frame::ServiceRegistry> &registry, StompControllerOptions options) {
    std::weak_ptr<frame::ServiceRegistry> weak = registry;
    registry->provideLazy<StompController>([options, weak] {
        auto controller = newStompController(options);
        if (auto r = weak.lock()) controller->setAppState(r->findCreated<catalog::StompCatalogueState>());
        return controller;
    });
}

// Reading the controller first may run its factory before the catalogue state is made. The state
// is therefore handed over here when the controller has none yet.
StompCommands *readStompFamilyObjects(frame::ServiceRegistry &registry) {
    auto *controller = registry.find<StompController>();
    auto *appState = registry.find<catalog::StompCatalogueState>();
    if (appState) appState->context = &registry;
    if (controller && !controller->appState()) controller->setAppState(appState);
    return controller ? &controller->commands() : nullptr;
}

void disposeCreatedStompController(const frame::ServiceRegistry &registry, TeardownPeers peers) {
    if (auto *c = registry.findCreated<StompController>()) disposeStompController(*c, peers);
}

namespace {
StompCommands *commandsOf(StompController *c) { return c ? &c->commands() : nullptr; }
} // namespace

StompCommands *findStompCommands(frame::ServiceRegistry &registry) { return commandsOf(registry.find<StompController>()); }

StompCommands *findCreatedStompCommands(const frame::ServiceRegistry &registry) {
    return commandsOf(registry.findCreated<StompController>());
}

// The cast gives null for another family's controller, and commandsOf passes that null on.
StompCommands *stompCommandsOf(FamilyController *controller) { return commandsOf(qobject_cast<StompController *>(controller)); }
StompCommands *appStompCommands() { return commandsOf(frame::appStateOf<StompController>()); }

} // namespace zyvo::control
