/*
 * Sends a family's settings record to the device as one run of bytes, and re-reads it a short
 * while after the last request for a refresh. The write functions only return the device's reply:
 * they leave the model as it was, so new values reach it through the refresh path. Each scheduling
 * function picks the delay, the read and the store for its family and hands them to
 * restartRefresh(). The timer lives in a named child object of the controller's family part, where
 * the pending test and the cancel find it again.
 */
#include "app/control/system_settings_write.h"

#include "app/control/device_requests.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "engine/timers.h"

#include <QPointer>

namespace zyvo::control {

using codec::DeviceReplyResult;

namespace {

// Made locally, without asking the device; fields other than the result map keep their defaults.
DeviceReplyResult failure(const QString &text) {
    DeviceReplyResult out;
    out.result = {{QStringLiteral("type"), QStringLiteral("error")},
                  {QStringLiteral("data"), text},
                  {QStringLiteral("success"), false}};
    return out;
}

// ---- refresh timer: one per controller, kept in a small child object so the last request wins ----

class RefreshTimer : public QObject {
public:
    explicit RefreshTimer(QObject *parent) : QObject(parent) { setObjectName(objectNameText()); }
    static QString objectNameText() { return QStringLiteral("zyvoSystemSettingsRefresh"); }
    engine::TimerHandle handle;
};

// The child belongs to the controller and is deleted with it. Only restartRefresh() passes create
// as true; a caller that merely asks gets null when no refresh was ever scheduled. The const_cast
// is needed because a QObject parent must be non-const, while the pending test holds a const
// controller.
RefreshTimer *refreshTimerOf(const FamilyController &c, bool create) {
    auto *t = c.findChild<RefreshTimer *>(RefreshTimer::objectNameText(), Qt::FindDirectChildrenOnly);
    if (!t && create) t = new RefreshTimer(const_cast<FamilyController *>(&c));
    return t;
}

// The QT-40 commands' family-neutral part carries the timer and the notification.
const FamilyController &familyOf(Qt40Commands &c) { return c.familyPart(); }
const FamilyController &familyOf(Rb7kCommands &c) { return c.familyPart(); }
const FamilyController &familyOf(StompCommands &c) { return c.familyPart(); }
// The first family's settings store tells its own part; the others are told here.
void notifyStored(Qt40Commands &) {}
void notifyStored(Rb7kCommands &c) { c.refreshAll(); }
void notifyStored(StompCommands &c) { c.refreshAll(); }

// Each call drops the timer still waiting and starts the full delay anew. On a BLE link, requests
// at 0 ms and 300 ms give one read, at 800 ms. A read that has already begun is not stopped by
// this.
template <class C, class Read, class Store>
void restartRefresh(C &controller, bool ble, Read read, Store store) {
    auto *timer = refreshTimerOf(familyOf(controller), true);
    timer->handle.cancel();
    QPointer<C> guard(&controller);
    timer->handle = engine::timers().singleShot(ble ? 500 : 160, timer, [guard, read, store]() {
        if (!guard) return;
        // The coroutine captures nothing and takes its values as parameters, which are copied into
        // its own frame. Captures would belong to the timer's closure, which need not outlive the
        // first suspension.
        [](QPointer<C> g, Read rd, Store st) -> QCoro::Task<void> {
            auto reading = rd(*g);
            auto record = co_await reading;
            // The controller may have been destroyed during the read, so the guard is tested again
            // before the record is stored.
            if (!g) co_return;
            st(*g, std::move(record));
            notifyStored(*g);
        }(guard, read, store);
    });
}

} // namespace

QString settingsNotTakenText() {
    return writeFailedText(QStringLiteral("Changing the settings"), QStringLiteral("the settings it had"));
}

// Given data wins over the model, even when it is an empty array, and needs no record in the
// model. The bytes are a copy taken before sending, so later edits of the model do not change
// them.
QCoro::Task<DeviceReplyResult> writeSystemSettings(Qt40Commands &controller, std::optional<QByteArray> data) {
    if (!data && !controller.model().settings()) co_return failure(QStringLiteral("no system settings"));
    const QByteArray bytes = data ? *data : controller.model().settings()->toBytes();
    auto sending = sendSystemSettingsBytes(controller.link(), bytes);
    co_return co_await sending;
}

QCoro::Task<DeviceReplyResult> writeSystemSettings(Rb7kCommands &controller, std::optional<QByteArray> data) {
    if (!data && !controller.model().systemSettings()) co_return failure(QStringLiteral("no system settings"));
    const QByteArray bytes = data ? *data : controller.model().systemSettings()->toBytes();
    auto sending = sendSystemSettingsBytes(controller.link(), bytes);
    co_return co_await sending;
}

void scheduleSystemSettingsRefresh(Qt40Commands &controller) {
    const bool ble = controller.model().isBleMidiLink();
    restartRefresh(
        controller, ble, [](Qt40Commands &c) { return c.fetchSystemSettings(); },
        [](Qt40Commands &c, std::unique_ptr<codec::SystemSettingsQt40> s) { c.storeSystemSettings(std::move(s)); });
}

void scheduleSystemSettingsRefresh(Rb7kCommands &controller) {
    // The callable may be unset, so it is tested before the call; unset counts as not BLE and
    // gives the 160 ms delay.
    const bool ble = controller.isBleMidiLink && controller.isBleMidiLink();
    restartRefresh(
        controller, ble, [](Rb7kCommands &c) { return c.fetchSystemSettings(); },
        [](Rb7kCommands &c, std::unique_ptr<codec::SystemSettingsRb7k> s) { c.storeSystemSettings(std::move(s)); });
}

void scheduleSystemSettingsRefresh(StompCommands &controller) {
    const bool ble = controller.isBleMidiLink && controller.isBleMidiLink();
    restartRefresh(
        controller, ble, [](StompCommands &c) { return c.fetchSystemSettings(); },
        [](StompCommands &c, std::unique_ptr<codec::SystemSettingsVk5a> s) { c.storeSettingsRecord(std::move(s)); });
}

// Passes create as false, so asking does not add a child to the controller.
bool systemSettingsRefreshPending(const FamilyController &controller) {
    const auto *t = refreshTimerOf(controller, false);
    return t && t->handle.isActive();
}

// Stops the waiting timer only; a read already started still stores its record and notifies.
void cancelSystemSettingsRefresh(FamilyController &controller) {
    if (auto *t = refreshTimerOf(controller, false)) t->handle.cancel();
}

} // namespace zyvo::control
