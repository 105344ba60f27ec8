#pragma once

// A link to a virtual device on virtual time, for the tool commands and the tuner pages.

#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace zyvo::tools::test {

template <typename Device>
struct DeviceRig : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::vt;
    using testkit::VirtualDeviceLink<Device>::device;

    // Runs a task on virtual time for at most ms; its result, none when it did not finish.
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task, int ms = 10000) {
        std::optional<T> out;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int spent = 0; spent < ms && !out; spent += 10) vt.advanceBy(10);
        return out;
    }
    bool runVoid(QCoro::Task<void> task, int ms = 10000) {
        bool done = false;
        auto wrap = [](QCoro::Task<void> t, bool *d) -> QCoro::Task<void> {
            co_await std::move(t);
            *d = true;
        };
        auto w = wrap(std::move(task), &done);
        for (int spent = 0; spent < ms && !done; spent += 10) vt.advanceBy(10);
        return done;
    }
    QList<virtual_devices::VirtualRequest> tunerRequests() const {
        return device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 111);
    }
};

} // namespace zyvo::tools::test
