/*
 * Ties a family controller to the device-event hub and the connect router, and undoes both ties
 * when the linkage goes. The start functions build a linkage as the controller's child, give it
 * the initial read as a callback and set the controller's load-failure mark. For the Stomp and
 * Rb7k controllers the linkage itself becomes the router's listener, and zyvoInit() runs the read
 * and keeps its outcome for confirm(). For the Qt40 controller the linkage only joins the hub, and
 * the controller takes the listener's place.
 */
#include "app/control/family_controller_start.h"

#include "app/control/family_controller.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/frame/service_registry.h"
#include "app/ir/cab_tables.h"
#include "engine/logger.h"

#include <QPointer>
#include <QList>

#include <algorithm>

namespace zyvo::control {

FamilyControllerLinkage::FamilyControllerLinkage(FamilyController &controller, InitialRead initialRead,
                                                 std::function<void()> loadCabNames, links::DeviceEventDispatcher *hub,
                                                 ManagerLookup manager)
    : QObject(&controller), m_controller(controller), m_initialRead(std::move(initialRead)),
      m_loadCabNames(std::move(loadCabNames)), m_hub(hub), m_manager(std::move(manager)) {}

// When the controller deletes this as its child, the controller's own part is already destroyed,
// so release() may use m_controller for its address only. m_waits is ended first because the guard
// in zyvoInit() is taken from it.
FamilyControllerLinkage::~FamilyControllerLinkage() {
    m_waits.end();
    release();
}

// A failed lookup is logged and becomes null, which startConnectRouter() takes as a reason to do
// nothing.
links::ConnectionManager *FamilyControllerLinkage::rootConnectionManager() {
    try {
        return frame::rootNavigatorContext().find<links::ConnectionManager>();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("startConnectRouter error: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
}

QCoro::Task<void> FamilyControllerLinkage::prepare() { co_return; }

QCoro::Task<bool> FamilyControllerLinkage::zyvoInit() {
    // The linkage can be destroyed while the read is suspended. This guard lives in the
    // coroutine's frame, so it can be asked afterwards, before lastInitResult is touched.
    const QPointer<QObject> alive(m_waits);
    if (!m_initialRead || m_controller.isDisposed()) co_return false;
    auto read = m_initialRead();
    const frame::OperationResult<> result = co_await read;
    if (!alive) co_return false;
    lastInitResult = result.success;
    co_return lastInitResult;
}

// Asks the device nothing: it repeats the outcome of the last read that zyvoInit() saw through,
// and fails if there has been none.
QCoro::Task<frame::OperationResult<>> FamilyControllerLinkage::confirm() {
    co_return lastInitResult ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
}

QCoro::Task<void> FamilyControllerLinkage::finish() { co_return; }

void FamilyControllerLinkage::registerWithEventHub() {
    if (!m_hub || m_controller.isDisposed()) return;
    // Both lists, each only once (a second registration changes nothing).
    m_hub->addEventListener(this);
    // The pointer is made from a FamilyController, and release() must make it the same way: a void
    // pointer made from a derived class with several bases could hold another address and would
    // not match.
    m_hub->addOtherMember(static_cast<void *>(&m_controller));
}

void FamilyControllerLinkage::startConnectRouter() {
    if (m_controller.isDisposed()) return;
    links::ConnectionManager *manager = m_manager ? m_manager() : nullptr;
    if (!manager) return;
    // The listener stands before the router is reset and started, so that its first steps already
    // find it.
    catalog::setListener(*manager, static_cast<links::ConnectionListener *>(this));
    // Kept as a plain pointer for release(), so the manager has to exist until then.
    m_joinedManager = manager;
    manager->reset(false);
    // Not awaited: the router runs on its own from the current device.
    manager->serialPortListInit();
}

// The callback may be empty, as it is for the Qt40 controller; then this does nothing.
void FamilyControllerLinkage::loadCabNames() {
    if (m_loadCabNames && !m_controller.isDisposed()) m_loadCabNames();
}

void FamilyControllerLinkage::release() {
    if (m_hub) {
        const auto &first = m_hub->eventListeners();
        // The linkage can go before its delayed registration has run, so it is looked up before it
        // is removed.
        if (std::find(first.begin(), first.end(), this) != first.end()) m_hub->removeEventListener(this);
        // The controller's place in the second list came from here too.
        m_hub->removeOtherMember(static_cast<void *>(&m_controller));
    }
    // Another listener may have taken the slot since; clearing it without this comparison would
    // cut that one off. The cast matters, as the ConnectionListener base can have a different
    // address from the linkage itself.
    if (m_joinedManager && m_joinedManager->listener() == static_cast<links::ConnectionListener *>(this))
        m_joinedManager->storeListener(nullptr);
    m_joinedManager = nullptr;
}

namespace {

// A background read that failed twice reaches the device page through the connection state.
std::function<void()> loadFailureMark(FamilyControllerLinkage::ManagerLookup manager) {
    // The manager is looked up when a read fails, not when the mark is made, so a root view
    // mounted later is still found. Without a manager the mark does nothing.
    return [manager = std::move(manager)] {
        if (links::ConnectionManager *m = manager ? manager() : nullptr) m->markLoadFailed();
    };
}

} // namespace

FamilyControllerLinkage *startStompControllerLinkage(StompController &controller, links::DeviceEventDispatcher *hub,
                                                     FamilyControllerLinkage::ManagerLookup manager) {
    StompController *c = &controller;
    auto *linkage = new FamilyControllerLinkage(
        controller, [c] { return c->runInitialRead(); },
        [c] { c->loadCabNamesOnce(); },
        hub, manager);
    // The lookup is moved only here, after the linkage has taken its copy; moved any earlier, the
    // linkage could be left with an empty one.
    controller.markDeviceLoadFailed = loadFailureMark(std::move(manager));
    catalog::startStompController(*linkage, linkage);
    return linkage;
}

FamilyControllerLinkage *startRb7kControllerLinkage(Rb7kController &controller, links::DeviceEventDispatcher *hub,
                                                    FamilyControllerLinkage::ManagerLookup manager) {
    Rb7kController *c = &controller;
    auto *linkage = new FamilyControllerLinkage(
        controller, [c] { return c->runInitialRead(); },
        [c] { c->loadCabNames(); },
        hub, manager);
    controller.markDeviceLoadFailed = loadFailureMark(std::move(manager));
    catalog::startRb7kController(*linkage, linkage);
    return linkage;
}

FamilyControllerLinkage *startQt40ControllerLinkage(Qt40Controller &controller, links::DeviceEventDispatcher *hub,
                                                    FamilyControllerLinkage::ManagerLookup manager) {
    Qt40Controller *c = &controller;
    auto read = [c]() -> QCoro::Task<frame::OperationResult<>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto c) -> QCoro::Task<frame::OperationResult<>> {
            auto reading = c->runInitialRead();
            const bool ok = co_await reading;
            co_return ok ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
        }(c);
    };
    auto *linkage = new FamilyControllerLinkage(controller, std::move(read), std::function<void()>(), hub, manager);
    // Copied, not moved, because the delayed closure below captures the lookup as well.
    controller.markDeviceLoadFailed = loadFailureMark(manager);
    engine::timers().singleShot(catalog::kEventHubRegistrationDelayMs, linkage, [linkage, c, manager] {
        // The controller can be disposed during the delay while the object still exists; it must
        // then join neither the hub nor the router.
        if (c->isDisposed()) return;
        linkage->registerWithEventHub();
        links::ConnectionManager *m = manager ? manager() : nullptr;
        if (!m) return;
        // The first family's controller answers the router's steps itself.
        catalog::setListener(*m, static_cast<links::ConnectionListener *>(c));
        m->reset(false);
        m->serialPortListInit();
    });
    return linkage;
}

} // namespace zyvo::control
