#pragma once

// The three families' controllers on links to their virtual devices, for the tuner tests.

#include "tests/support/stomp_state_seam.h"
#include "tests/support/rb7k_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/tools/tuner_state.h"
#include "tests/tools/tool_rig.h"
#include "tests/support/unstarted_controller.h"

#include <memory>

namespace zyvo::tools::test {

struct Qt40TunerRig : DeviceRig<virtual_devices::VirtualQt40> {
    std::unique_ptr<control::Qt40Controller> controller = std::make_unique<control::Qt40Controller>();
    Qt40TunerRig() { controller->setLink(&link); }
    std::unique_ptr<TunerDevice> tuner() { return tunerDevice(controller->commands()); }
    QByteArray &deviceTuner() { return device.tunerRecord; }
};

struct Rb7kTunerRig : DeviceRig<virtual_devices::VirtualRb7k> {
    std::shared_ptr<control::Rb7kController> controller;
    Rb7kTunerRig() {
        controller = control::newRb7kController(testkit::unstartedOptions<control::Rb7kControllerOptions>(link));
    }
    std::unique_ptr<TunerDevice> tuner() { return tunerDevice(controller->commands()); }
    QByteArray &deviceTuner() { return device.tuner; }
};

struct StompTunerRig : DeviceRig<virtual_devices::VirtualVk5a> {
    std::shared_ptr<control::StompController> controller;
    StompTunerRig() {
        controller = control::newStompController(testkit::unstartedOptions<control::StompControllerOptions>(link));
        // The initial read has run: the settings are held.
        testkit::StompStateSeam::setSystemSettings(*controller, std::make_unique<codec::SystemSettingsVk5a>());
    }
    std::unique_ptr<TunerDevice> tuner() { return tunerDevice(controller->commands()); }
    QByteArray &deviceTuner() { return device.tuner; }
};

// The tuner commands the device heard, as (sub-command, payload).
template <typename Rig>
QList<std::pair<int, QByteArray>> tunerTraffic(const Rig &rig) {
    QList<std::pair<int, QByteArray>> out;
    for (const auto &r : rig.tunerRequests()) out.append({r.dir, r.payload});
    return out;
}


// The QT-40 reading goes in through its commands; the other families hold it themselves.
inline void setReading(control::Qt40Controller &c, tools::TunerReading r) { tools::setTunerReading(c.commands(), r); }
template <class C> void setReading(C &c, tools::TunerReading r) { tools::setTunerReading(testkit::commandsOf(c), r); }
} // namespace zyvo::tools::test
