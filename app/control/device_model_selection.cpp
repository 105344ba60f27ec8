#include "app/control/device_model_selection.h"

#include "app/control/product_pages.h"
#include "app/controls/widget_handles.h"
#include "engine/timers.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

DeviceModelSelection::DeviceModelSelection(links::ProductRegistry *registry, Hooks hooks, QObject *parent)
    : QObject(parent), m_registry(registry), m_hooks(std::move(hooks)) {}

void DeviceModelSelection::makeCurrent(links::ProductPtr product) {
    m_current = std::move(product);
    if (!m_current || !m_hooks.registerNames) return;
    links::LinkOptions o = links::familyLinkOptions(m_current->bleNames + m_current->usbNames);
    o.midiId = m_current->midiId;
    m_hooks.registerNames(o);
}

void DeviceModelSelection::selectDeviceModel(links::ProductPtr product, bool force) {
    auto run = selectDeviceModelAsync(std::move(product), force);
    (void)run;
}

QCoro::Task<bool> DeviceModelSelection::selectDeviceModelAsync(links::ProductPtr product, bool force) {
    const QPointer<QObject> alive(this);
    const links::ProductPtr before = m_current;
    m_forced = force;
    if (force) {
        makeCurrent(product);
    } else if (!m_current) {
        const links::XDeviceOpt device = m_hooks.linkedDevice ? m_hooks.linkedDevice() : std::nullopt;
        if (!device) co_return false;
        if (m_hooks.connect) {
            auto connecting = m_hooks.connect(*device);
            const bool connected = co_await connecting;
            if (!alive || !connected) co_return false;
        }
        const auto match = m_registry ? m_registry->matchProductForDevice(*device) : std::nullopt;
        if (!match) co_return false;
        makeCurrent(match->product);
    }
    if (!m_current) co_return false;
    // A product after a cleared one is news too (the page state stays 1 across a clear), or the pages
    // that follow the service would keep showing nothing.
    if (m_pageState != 1 || m_current != before) {
        m_pageState = 1;
        emit changed();
    }
    co_return true;
}

void DeviceModelSelection::clearSelectedDeviceModel() {
    if (m_current) {
        // The version entries' cached pages belong to the route that showed them.
        // A page no view holds any more goes with the cache (its family view disposes its objects then).
        for (auto &entry : productPages(*m_current).versions) {
            controls::releaseUnheldPage(entry.cachedPage);
            entry.cachedPage = nullptr;
        }
    }
    m_current.reset();
    engine::timers().singleShot(0, this, [this] { emit changed(); });
}

void DeviceModelSelection::leaveCurrentProduct() {
    m_current.reset();
    m_forced = false;
    m_pageState = 0;
    emit changed();
}

} // namespace zyvo::control
