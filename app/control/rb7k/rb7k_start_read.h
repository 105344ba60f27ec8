#pragma once

#include "app/catalog/family_providers.h"
#include "app/control/family_controller_start.h"
#include "app/control/rb7k/rb7k_state_model.h"
#include "app/frame/enums.h"
#include "app/links/device_transports.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

namespace zyvo::control {

class Rb7kController;

// The transport set a protocol link writes through, from which the second family's start step reads the
// current device; none when the link is bound to something else (a test transport, say).
links::DeviceTransports *startViewTransports(links::ProtocolLink &link);
// The second family's shared link's transport set.
links::DeviceTransports *startViewTransports();

// The display text of the second family's device descriptor (its product name), shown on the start screen.
QString rb7kDescriptorText();

// What the second family's controller holds besides its device data from the moment it is made: the tap-tempo
// reference values, its model catalogue (sets filled, first block entry current, cabinet records built), the
// tuner display and the value it took over from the home page. A child of the controller.
class Rb7kStartState : public QObject {
public:
    explicit Rb7kStartState(QObject *parent = nullptr) : QObject(parent) {}
    catalog::TapTempo tapTempo;
    catalog::Rb7kControllerCatalogue catalogue;
    frame::TunerDisplay tunerDisplay = frame::TunerDisplay::Tuner_Flowing_Display;
    std::array<int, 4> tunerRecord{0, 0, 0, 0};
    QVariant homePageValue;
};
Rb7kStartState *rb7kStartState(const Rb7kStateModel &controller);

struct Rb7kControllerOptions {
    // The home page's argument; the controller keeps it as it came.
    QVariant homePageValue;
    // The link the controller reads and writes through; the family's shared link when none is given.
    links::ProtocolLink *link = nullptr;
    links::DeviceEventDispatcher *hub = &links::DeviceEventHub::shared();
    std::function<links::ConnectionManager *()> manager;
    // Whether to run the start (hub after 1 s, connect router and cabinet records at once); off for a
    // controller a caller starts itself.
    bool start = true;
};

// A new second-family controller in its start state: 99 empty preset places, the catalogue initialised and
// the capture slots shown in its amp list, on its link; then started (see the options).
std::shared_ptr<Rb7kController> newRb7kController(Rb7kControllerOptions options = {});

struct Rb7kStartHostHooks {
    // Switches the family pages' texts to English (the pages own their locale; the controller may not
    // include them). Nothing when not given.
    std::function<QCoro::Task<void>()> useEnglishTexts;
    // The device-model service's "chosen by hand" flag; the app-wide service's when not given.
    std::function<bool()> deviceModelReady;
    // The transport set whose current device is looked at; the shared link's when not given.
    links::DeviceTransports *transports = nullptr;
};

// The start host over the second family's controller: its first preset data is the two records its initial
// read stores (the system settings and the device state) together with the current preset; the device-model
// readiness is the device-model service's "chosen by hand" flag; the BLE check reads the transport set's
// current device (the USB MIDI link's, else the BLE MIDI link's).
class Rb7kControllerStartHost : public catalog::Rb7kStartHost {
public:
    using Hooks = Rb7kStartHostHooks;
    Rb7kControllerStartHost(std::shared_ptr<Rb7kController> controller, Hooks hooks = {});

    QCoro::Task<void> useEnglishTexts() override;
    bool deviceModelReady() const override;
    bool hasFirstPresetData() const override;
    bool currentLinkIsBleMidi() const override;

    Rb7kController *controller() const { return m_controller.get(); }

private:
    std::shared_ptr<Rb7kController> m_controller;
    Hooks m_hooks;
};

} // namespace zyvo::control
