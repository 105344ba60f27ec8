#pragma once

#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "tests/control/control_fixture.h"
#include "tests/support/virtual_device_link.h"
#include "virtual_devices/virtual_qt40.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zyvo::control::test {

// A first-family controller on a link to a virtual QT-40 (or a test's own kind of it), with the IR cache in a temporary folder.
template <typename Device = virtual_devices::VirtualQt40>
struct Qt40DeviceFixtureT : testkit::VirtualDeviceLink<Device> {
    using testkit::VirtualDeviceLink<Device>::vt;
    using testkit::VirtualDeviceLink<Device>::link;
    using testkit::VirtualDeviceLink<Device>::device;
    QTemporaryDir cacheDir;
    std::unique_ptr<Qt40Controller> controller = std::make_unique<Qt40Controller>();
    bool connected = true;
    int loadFailures = 0;
    // How each background list read ended, in order.
    QList<Qt40Controller::ListReadReport> reports;

    Qt40DeviceFixtureT() { wire(*controller); }
    void wire(Qt40Controller &c) {
        c.attachToLink(&link);
        c.setLinkConnectedSource([this] { return connected; });
        c.markDeviceLoadFailed = [this] { ++loadFailures; };
        c.listReadEnded = [this](const Qt40Controller::ListReadReport &r) { reports << r; };
        const QString dir = cacheDir.path();
        c.commands().irCacheDirectory = [dir]() -> QCoro::Task<std::optional<QString>> { co_return dir; };
    }
    // Runs the initial read and every background task it starts to their end.
    std::optional<bool> readAll(int budgetMs = 600000) {
        std::optional<bool> result;
        auto wrap = [](Qt40Controller *c, std::optional<bool> *out) -> QCoro::Task<void> {
            auto read = c->runInitialRead();
            *out = co_await read;
        };
        auto w = wrap(controller.get(), &result);
        for (int spent = 0; spent < budgetMs; spent += 1000) {
            vt.advanceBy(1000);
            if (result && controller->runningBackgroundTasks() == 0) break;
        }
        return result;
    }
    // The report of one list's last read, if it ended.
    std::optional<Qt40Controller::ListReadReport> lastReport(Qt40Controller::ListReadReport::List list) const {
        for (auto it = reports.crbegin(); it != reports.crend(); ++it) {
            if (it->list == list) return *it;
        }
        return std::nullopt;
    }
    template <typename T>
    std::optional<T> run(QCoro::Task<T> task, int ms = 120000) {
        return runFor(vt, std::move(task), ms);
    }
    bool runVoid(QCoro::Task<void> task, int ms = 30000) { return runVoidFor(vt, std::move(task), ms); }
    QList<virtual_devices::VirtualRequest> framedAndPackaged() const {
        QList<virtual_devices::VirtualRequest> out;
        for (const auto &r : device.requests()) {
            if (r.kind == virtual_devices::VirtualRequest::Kind::framed || r.kind == virtual_devices::VirtualRequest::Kind::raw ||
                (r.kind == virtual_devices::VirtualRequest::Kind::packagedRead && r.offset == 0))
                out << r;
        }
        return out;
    }
};

using Qt40DeviceFixture = Qt40DeviceFixtureT<>;

// The fixture after a whole read of a device on firmware 1.1.1, with the requests of the read forgotten.
struct Qt40ReadDeviceFixture : Qt40DeviceFixture {
    Qt40ReadDeviceFixture() {
        device.setFirmware(1, 1, 1);
        const auto ok = readAll();
        EXPECT_TRUE(ok && *ok);
        device.clearRequests();
    }
    // The control changes the device took since, as (controller, value).
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
};

} // namespace zyvo::control::test
