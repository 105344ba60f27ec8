/*
 * Registers a listener for device-list changes with the connection manager and calls the offer
 * when a change arrives while USB devices are listed and the current link is of another type.
 */
#include "app/control/qt40/qt40_connection_watch.h"

#include "app/links/connection_manager.h"

namespace zyvo::control {

Qt40ConnectionWatch::Qt40ConnectionWatch(links::ConnectionManager *manager, Offer offer, QObject *parent)
    : QObject(parent), m_manager(manager), m_offer(std::move(offer)) {
    if (!m_manager || !m_offer) return;
    QPointer<Qt40ConnectionWatch> self(this);
    // The guarded pointer lets a call that arrives after this object is gone answer true without
    // touching it.
    m_listenerId = m_manager->addDiffListener([self](const links::DeviceListDiff &diff) {
        return self ? self->onDeviceListDiff(diff) : true;
    });
}

Qt40ConnectionWatch::~Qt40ConnectionWatch() {
    // An id of 0 means no listener was registered.
    if (m_manager && m_listenerId) m_manager->removeDiffListener(m_listenerId);
}

bool Qt40ConnectionWatch::onDeviceListDiff(const links::DeviceListDiff &diff) {
    if (diff.isEmpty() || !m_manager) return true;
    const auto &linkManager = m_manager->linkManager();
    const auto current = linkManager.currentLinkDevice();
    if (!current || m_manager->usbDevices().isEmpty()) return true;
    // Already on USB there is nothing to switch to.
    if (current->type == links::XDeviceType::usbMidi) return true;
    m_offer();
    return true;
}

} // namespace zyvo::control
