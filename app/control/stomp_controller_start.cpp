/*
 * Builds a StompController with its preset list sized and its link attached, then starts its
 * connection linkage if the options ask for it. The start state travels with the controller as a
 * QObject child, so stompStartState can find it by searching the children. The linkage starts
 * last, when link and list are already in place.
 */
#include "app/control/stomp_controller_start.h"

#include "app/links/protocol_link.h"

namespace zyvo::control {

StompStartState *stompStartState(const StompController &controller) {
    for (QObject *child : controller.children()) {
        if (auto *state = dynamic_cast<StompStartState *>(child)) return state;
    }
    return nullptr;
}

std::shared_ptr<StompController> newStompController(StompControllerOptions options) {
    auto controller = std::make_shared<StompController>();
    // The pointer is not kept here: the controller is the parent, so it holds the state and
    // deletes it.
    new StompStartState(controller.get());
    controller->presetList = QList<DevicePresetGroupPtr>(StompController::kPresetTotal);
    controller->attachToLink(options.link ? options.link : &links::familyProtocolLink(QStringLiteral("vk5a")));
    if (options.start) {
        auto manager = options.manager ? std::move(options.manager)
                                       : FamilyControllerLinkage::ManagerLookup(FamilyControllerLinkage::rootConnectionManager);
        startStompControllerLinkage(*controller, options.hub, std::move(manager));
    }
    return controller;
}

} // namespace zyvo::control
