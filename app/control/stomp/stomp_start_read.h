#pragma once

#include "app/control/controller_teardown.h"
#include "app/control/family_controller_start.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/frame/enums.h"

#include <QObject>

#include <array>
#include <memory>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::control {

// What the third family's controller holds besides its device data from the moment it is made: the tuner
// display and its record. A child of the controller.
class StompStartState : public QObject {
public:
    explicit StompStartState(QObject *parent = nullptr) : QObject(parent) {}
    frame::TunerDisplay tunerDisplay = frame::TunerDisplay::Tuner_Flowing_Display;
    std::array<int, 4> tunerRecord{0, 0, 0, 0};
};
StompStartState *stompStartState(const StompStateModel &controller);

struct StompControllerOptions {
    // The link the controller reads and writes through; the family's shared link when none is given.
    links::ProtocolLink *link = nullptr;
    links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared();
    std::function<links::ConnectionManager *()> manager;
    // Whether to run the start (hub after 1 s, connect router and cabinet-name table after the next frame).
    bool start = true;
};

// The app's choice of the family's Chinese texts (the shell hands it in from the app's language); every new
// controller takes it through its commands.
void setStompChineseTextsSource(std::function<bool()> inUse);

// A new third-family controller in its start state (54 empty preset places, "--" as preset name) on its link;
// then started (see the options).
std::shared_ptr<StompController> newStompController(StompControllerOptions options = {});

// The family's objects in its registry: the controller, made by newStompController on its first read (it reads
// its model tables through the registry's catalogue state), and its disposal when the family closes (only when
// it was made; a lookup here makes nothing).
void provideStompController(const std::shared_ptr<frame::ServiceRegistry> &registry, StompControllerOptions options);
// The family view builder's first reads: the controller, then the app state, which keeps the family context
// and which the controller reads its model tables through. The controller, none when the registry has none.
StompCommands *readStompFamilyObjects(frame::ServiceRegistry &registry);
void disposeCreatedStompController(const frame::ServiceRegistry &registry, TeardownPeers peers);

} // namespace zyvo::control
