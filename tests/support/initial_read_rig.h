#pragma once

// A family controller on a link to a virtual device, with its IR cache in a temporary folder, that runs the
// controller's initial read on virtual time.
#include "tests/support/virtual_device_link.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include <optional>

namespace zyvo::testkit {

template <class Controller, class Device>
struct InitialReadRig : VirtualDeviceLink<Device> {
    Controller controller;
    QTemporaryDir cache;
    InitialReadRig() {
        controller.setLink(&this->link);
        const QString folder = cache.path();
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        controller.markDeviceLoadFailed = [] {};
    }
    // Whether the initial read succeeded; none when it did not finish within 400 virtual seconds.
    std::optional<bool> runRead() {
        std::optional<bool> ok;
        auto wrap = [](Controller *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < 8000 && !ok; ++i) this->vt.advanceBy(50);
        return ok;
    }
};

} // namespace zyvo::testkit
