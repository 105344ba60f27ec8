/*
 * Opens the family's page over a virtual device and drives it on virtual time, so tests wait
 * without real delays. Constructing the rig selects preset index 2 and builds and shows the page,
 * but reads nothing. A test must then call open(), which runs the controller's initial read until
 * the pages appear, and settle() after each action so that timers, requests and repaints take
 * effect.
 */
#pragma once

// The second family's page opened as its descriptor opens it, over the virtual ZRB-7K, on virtual time.
#include "app/control/rb7k/rb7k_controller.h"
#include "app/families/rb7k/rb7k_home_page.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"

#include <QApplication>
#include <QTemporaryDir>

namespace zyvo::test {

// The family page over the virtual device, opened as the descriptor would open it, after the initial read.
struct Rb7kFamilyRig : testkit::VirtualDeviceLink<virtual_devices::VirtualRb7k> {
    // The page's options point at hub, so hub is declared before root and outlives it on
    // destruction.
    links::DeviceEventDispatcher hub;
    QTemporaryDir cache;
    std::unique_ptr<controls::FamilyAppView> root;
    control::Rb7kController *controller = nullptr;

    Rb7kFamilyRig() {
        device.selectPreset(2);
        families::rb7k::Rb7kHomePageOptions options;
        options.controller.link = &link;
        options.controller.hub = &hub;
        options.controller.manager = [] { return nullptr; };
        options.startHooks.deviceModelReady = [] { return false; };
        root.reset(families::rb7k::buildRb7kHomePage(std::move(options)));
        root->resize(1090, 855);
        root->show();
        controller = root->registry()->find<control::Rb7kController>();
        const QString folder = cache.path();
        controller->commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
    }
    // ok stays empty until the read ends. Gives up after 4000 steps of 10 ms, 40 s of virtual
    // time.
    bool open() {
        std::optional<bool> ok;
        auto wrap = [](control::Rb7kController *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(controller, &ok);
        for (int i = 0; i < 4000 && !(ok && root->pagesShown()); ++i) {
            vt.advanceBy(10);
            QApplication::processEvents();
        }
        return ok.value_or(false) && root->pagesShown();
    }
    families::rb7k::Rb7kRouteHost *host() { return root->findChild<families::rb7k::Rb7kRouteHost *>(); }
    // Advances 200 ms in ten steps, handling events between them, so work started in one step can
    // go on in the next.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            vt.advanceBy(20);
            QApplication::processEvents();
        }
    }
};

} // namespace zyvo::test
