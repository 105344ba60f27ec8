#pragma once

#include "app/catalog/family_providers.h"
#include "app/frame/operation_result.h"
#include "app/links/connection_manager.h"
#include "app/links/device_events.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace zyvo::control {

class FamilyController;
class Qt40Controller;
class StompController;
class Rb7kController;

// How a second or third family controller takes part in connecting: the connect router's listener (the
// controller's initial read is its zyvoInit step) and a member of the device-event hub. It stands in the hub's
// first list (as the event listener) and puts the controller itself in the second, so the controller's own
// disposal finds it there.
class FamilyControllerLinkage : public QObject,
                                public links::ConnectionListener,
                                public links::DeviceEventListener,
                                public catalog::FamilyControllerStart {
    Q_OBJECT
public:
    using InitialRead = std::function<QCoro::Task<frame::OperationResult<>>()>;
    using ManagerLookup = std::function<links::ConnectionManager *()>;

    FamilyControllerLinkage(FamilyController &controller, InitialRead initialRead, std::function<void()> loadCabNames,
                            links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared(),
                            ManagerLookup manager = rootConnectionManager);
    ~FamilyControllerLinkage() override;

    // The root navigator's connection manager; none (logged) while the root view is not mounted.
    static links::ConnectionManager *rootConnectionManager();

    // ---- the router's steps ----
    QCoro::Task<void> prepare() override;
    QCoro::Task<bool> zyvoInit() override;
    QCoro::Task<frame::OperationResult<>> confirm() override;
    QCoro::Task<void> finish() override;
    bool lastInitResult = false;

    // ---- the controller's start ----
    void registerWithEventHub() override;
    void startConnectRouter() override;
    void loadCabNames() override;

    // Leaves the hub (both entries it made) and the router's listener slot (where it stands there); the
    // destructor too.
    void release();

private:
    FamilyController &m_controller;
    InitialRead m_initialRead;
    std::function<void()> m_loadCabNames;
    links::DeviceEventDispatcher *m_hub;
    ManagerLookup m_manager;
    links::ConnectionManager *m_joinedManager = nullptr;
    engine::WaitContext m_waits;
};

// Created with the controller: the third family joins the hub after 1 s and starts the router (then loads its
// cabinet-name table) after the next frame; the second family joins after 1 s and starts the router and builds
// its cabinet records at once. The linkage lives as long as the controller (it is the controller's child).
FamilyControllerLinkage *startStompControllerLinkage(StompController &controller,
                                                     links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared(),
                                                     FamilyControllerLinkage::ManagerLookup manager =
                                                         FamilyControllerLinkage::rootConnectionManager);
FamilyControllerLinkage *startRb7kControllerLinkage(Rb7kController &controller,
                                                    links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared(),
                                                    FamilyControllerLinkage::ManagerLookup manager =
                                                        FamilyControllerLinkage::rootConnectionManager);

// The first family's start: one second after creation the controller joins the hub (the linkage in the first
// list, the controller in the second), then becomes the router's listener itself, the router is reset without
// emptying the send queue and started on the current device. Gone with the controller.
FamilyControllerLinkage *startQt40ControllerLinkage(Qt40Controller &controller,
                                                    links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared(),
                                                    FamilyControllerLinkage::ManagerLookup manager =
                                                        FamilyControllerLinkage::rootConnectionManager);

} // namespace zyvo::control
