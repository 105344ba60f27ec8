#pragma once

#include "app/codec/byte_utils.h"
#include "app/control/device_version.h"
#include "app/links/nep_frame.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/await_task.h"
#include "virtual_devices/virtual_device.h"
#include "tests/support/virtual_device_link.h"

#include <QCoro/QCoroTask>

namespace zyvo::testkit {

// A virtual device of any family on a link, a controller of its family using that link, overlay counters.
template <class Device, class Controller> struct SettingsRig : VirtualDeviceLink<Device> {
    using VirtualDeviceLink<Device>::vt;
    using VirtualDeviceLink<Device>::link;
    using VirtualDeviceLink<Device>::device;
    Controller controller;
    int overlaysShown = 0, overlaysClosed = 0, notifications = 0;

    SettingsRig() {
        controller.setLink(&link);
        QObject::connect(&controller, &Controller::changed, [this] { ++notifications; });
    }
    ~SettingsRig() { device.detach(); }

    // The 7-bit payloads of every "getSystemSet" write, unpacked.
    QList<QByteArray> settingsWrites() const {
        QList<QByteArray> out;
        for (const auto &r : device.requests())
            if (r.kind == virtual_devices::VirtualRequest::Kind::framed && r.command == 20 && r.dir == 1)
                out.append(codec::unpack7BitBytes(r.payload));
        return out;
    }
    int settingsReads() const {
        int n = 0;
        for (const auto &r : device.requests())
            if (r.kind == virtual_devices::VirtualRequest::Kind::framed && r.command == 20 && r.dir == 0) ++n;
        return n;
    }
    // The firmware text of the device's version record, as the initial read takes it.
    void readFirmware() {
        auto reading = control::readFirmwareText(controller, 1);
        if (runFor(reading)) testkit::StompStateSeam::setFirmwareText(controller, *awaitTask(reading));
    }
    // Runs the task while virtual time moves on in steps, up to limitMs.
    template <class T> bool runFor(QCoro::Task<T> &task, int limitMs = 20000, int stepMs = 10) {
        for (int t = 0; t <= limitMs && !task.isReady(); t += stepMs) vt.advanceBy(stepMs);
        return task.isReady();
    }
};

} // namespace zyvo::testkit
