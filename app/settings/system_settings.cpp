#include "app/settings/system_settings.h"

#include "app/codec/byte_utils.h"
#include "app/control/device_requests.h"
#include "app/control/qt40_commands.h"
#include "app/control/rb7k_commands.h"
#include "app/control/stomp_commands.h"
#include "app/control/ui_port.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <exception>

namespace zyvo::settings {

namespace {

const QString kRequestName = QStringLiteral("getSystemSet");

DeviceReplyResult failure(const QString &text) {
    DeviceReplyResult out;
    out.result = {{QStringLiteral("type"), QStringLiteral("error")},
                  {QStringLiteral("data"), text},
                  {QStringLiteral("success"), false}};
    return out;
}

// The overlay of the controller's dialog layer, or the UI port's when the controller has none.
template <class C> void openOverlay(C &c, std::function<void()> C::*hook) {
    if (hook && c.*hook) (c.*hook)();
    else control::uiPort().showLoading();
}
template <class C> void closeOverlay(C *c, std::function<void()> C::*hook) {
    if (hook && c && c->*hook) (c->*hook)();
    else control::uiPort().dismissLoading();
}

// ---- refresh timer: one per controller, kept in a small child object so the last request wins ----

class RefreshTimer : public QObject {
public:
    explicit RefreshTimer(QObject *parent) : QObject(parent) { setObjectName(objectNameText()); }
    static QString objectNameText() { return QStringLiteral("zyvoSystemSettingsRefresh"); }
    engine::TimerHandle handle;
};

// The QT-40 commands' family-neutral part carries the timer and the notification.
control::FamilyController &familyOf(control::FamilyController &c) { return c; }
control::FamilyController &familyOf(control::Qt40Commands &c) { return c.familyPart(); }

RefreshTimer *refreshTimerOf(const control::FamilyController &c, bool create) {
    auto *t = c.findChild<RefreshTimer *>(RefreshTimer::objectNameText(), Qt::FindDirectChildrenOnly);
    if (!t && create) t = new RefreshTimer(const_cast<control::FamilyController *>(&c));
    return t;
}

template <class C, class Read, class Store>
void restartRefresh(C &controller, bool ble, Read read, Store store) {
    auto *timer = refreshTimerOf(familyOf(controller), true);
    timer->handle.cancel();
    QPointer<C> guard(&controller);
    timer->handle = engine::timers().singleShot(ble ? 500 : 160, timer, [guard, read, store]() {
        if (!guard) return;
        [](QPointer<C> g, Read rd, Store st) -> QCoro::Task<void> {
            auto reading = rd(*g);
            auto record = co_await reading;
            if (!g) co_return;
            st(*g, std::move(record));
            familyOf(*g).notifyUnlessDisposed();
        }(guard, read, store);
    });
}

// Snapshot of a record before an edit, put back when the device did not take the write.
struct Snapshot {
    QByteArray before;
    QByteArray sent;
};

template <class R> bool restoreIfUnchanged(R *record, const Snapshot &s) {
    if (!record || s.before.isEmpty()) return false;
    if (record->toBytes() != s.sent) return false; // a later edit owns the record now
    record->fromBytesPadded(s.before, record->byteSize());
    return true;
}

bool applyTarget(int value, const SettingTarget &t) {
    if (t.byteBlock) {
        if (t.index < 0 || t.index >= t.byteBlock->length()) return false;
        t.byteBlock->setByteAt(t.index, quint8(value));
        return true;
    }
    if (t.intField) {
        t.intField->setValue(value);
        return true;
    }
    return false;
}

template <class C, class R>
QCoro::Task<SettingWriteResult> storeAndWrite(C &controller, R *record, std::function<bool()> apply,
                                              std::function<void(C &)> notify, std::function<void()> C::*show,
                                              std::function<void()> C::*hide, QString name) {
    SettingWriteResult out;
    if (!record) {
        // Nothing to store or send before the first read; the overlay still tells the user the tap was taken.
        openOverlay(controller, show);
        closeOverlay(&controller, hide);
        co_return out;
    }
    Snapshot snap;
    snap.before = record->toBytes();
    if (!apply()) co_return out;
    out.applied = true;
    snap.sent = record->toBytes();
    notify(controller);
    QPointer<C> guard(&controller);
    openOverlay(controller, show);
    try {
        auto writing = writeSystemSettings(controller);
        const DeviceReplyResult r = co_await writing;
        out.written = r.ok;
    } catch (const std::exception &e) {
        engine::zlog(name + QStringLiteral(" error ") + QString::fromUtf8(e.what()));
    }
    closeOverlay(guard.data(), hide);
    if (!guard) co_return out;
    if (!out.written) {
        engine::zlog(name + QStringLiteral(" error ") + kRequestName + QStringLiteral(" not taken"));
        if (restoreIfUnchanged(controller.systemSettings.get(), snap)) notify(controller);
    }
    co_return out;
}

} // namespace

// ---------------------------------------------------------------- field access

codec::ByteBlockField *blockField(const codec::OwningRecord *record, int index) {
    if (!record || index < 0 || index >= record->fieldCount()) return nullptr;
    return dynamic_cast<codec::ByteBlockField *>(record->field(index));
}

codec::IntField *intField(const codec::OwningRecord *record, int index) {
    if (!record || index < 0 || index >= record->fieldCount()) return nullptr;
    return dynamic_cast<codec::IntField *>(record->field(index));
}

int blockByte(const codec::OwningRecord *record, int field, int index) {
    const auto *b = blockField(record, field);
    if (!b || index < 0 || index >= b->length()) return 0;
    return b->byteAt(index);
}

int intValue(const codec::OwningRecord *record, int field) {
    const auto *f = intField(record, field);
    return f ? int(f->value()) : 0;
}

// ---------------------------------------------------------------- requests

QCoro::Task<DeviceReplyResult> writeSystemSettings(control::Qt40Commands &controller, std::optional<QByteArray> data) {
    if (!data && !controller.model().settings()) co_return failure(QStringLiteral("no system settings"));
    const QByteArray bytes = data ? *data : controller.model().settings()->toBytes();
    auto sending = sendSystemSettingsBytes(controller.model().link(), bytes);
    co_return co_await sending;
}

QCoro::Task<DeviceReplyResult> writeSystemSettings(control::Rb7kCommands &controller, std::optional<QByteArray> data) {
    if (!data && !controller.systemSettings) co_return failure(QStringLiteral("no system settings"));
    const QByteArray bytes = data ? *data : controller.systemSettings->toBytes();
    auto sending = sendSystemSettingsBytes(controller.link(), bytes);
    co_return co_await sending;
}

QCoro::Task<DeviceReplyResult> writeSystemSettings(control::StompCommands &controller) {
    if (!controller.systemSettings) co_return failure(QStringLiteral("no system settings"));
    const QByteArray bytes = controller.systemSettings->toBytes();
    auto sending = sendSystemSettingsBytes(controller.link(), bytes);
    co_return co_await sending;
}

// ---------------------------------------------------------------- refresh

void scheduleSystemSettingsRefresh(control::Qt40Commands &controller) {
    const bool ble = controller.model().isBleMidiLink() && controller.model().isBleMidiLink();
    restartRefresh(
        controller, ble, [](control::Qt40Commands &c) { return c.fetchSystemSettings(); },
        [](control::Qt40Commands &c, std::unique_ptr<codec::SystemSettingsQt40> s) { c.storeSystemSettings(std::move(s)); });
}

void scheduleSystemSettingsRefresh(control::Rb7kCommands &controller) {
    const bool ble = controller.isBleMidiLink && controller.isBleMidiLink();
    restartRefresh(
        controller, ble, [](control::Rb7kCommands &c) { return c.fetchSystemSettings(); },
        [](control::Rb7kCommands &c, std::unique_ptr<codec::SystemSettingsRb7k> s) { c.systemSettings = std::move(s); });
}

void scheduleSystemSettingsRefresh(control::StompCommands &controller) {
    const bool ble = controller.isBleMidiLink && controller.isBleMidiLink();
    restartRefresh(
        controller, ble, [](control::StompCommands &c) { return c.fetchSystemSettings(); },
        [](control::StompCommands &c, std::unique_ptr<codec::SystemSettingsVk5a> s) { c.storeSettings(std::move(s)); });
}

bool systemSettingsRefreshPending(const control::FamilyController &controller) {
    const auto *t = refreshTimerOf(controller, false);
    return t && t->handle.isActive();
}

void cancelSystemSettingsRefresh(control::FamilyController &controller) {
    if (auto *t = refreshTimerOf(controller, false)) t->handle.cancel();
}

// ---------------------------------------------------------------- edit and write

QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::StompCommands &controller, bool on, SettingTarget target) {
    auto *record = controller.systemSettings.get();
    auto running = storeAndWrite<control::StompCommands>(
        controller, record, [&] { return applyTarget(on ? 1 : 0, target); },
        [](control::StompCommands &c) { c.refreshAndNotify(); }, nullptr, nullptr, QStringLiteral("setSystemFlagAndWrite"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::Rb7kCommands &controller, bool on, codec::IntField *field) {
    auto *record = controller.systemSettings.get();
    SettingTarget target;
    target.intField = field;
    auto running = storeAndWrite<control::Rb7kCommands>(
        controller, record, [&] { return applyTarget(on ? 1 : 0, target); },
        [](control::Rb7kCommands &c) { c.notifyUnlessDisposed(); }, nullptr, nullptr, QStringLiteral("setSystemFlagAndWrite"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::StompCommands &controller, int value, SettingTarget target) {
    auto *record = controller.systemSettings.get();
    auto running = storeAndWrite<control::StompCommands>(
        controller, record, [&] { return applyTarget(value, target); },
        [](control::StompCommands &c) { c.refreshAndNotify(); }, nullptr, nullptr, QStringLiteral("applyAndWriteSystemSetting"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::Rb7kCommands &controller, int value, int index,
                                                           codec::ByteBlockField *block) {
    auto *record = controller.systemSettings.get();
    SettingTarget target;
    target.index = index;
    target.byteBlock = block;
    if (!block) co_return SettingWriteResult{};
    auto running = storeAndWrite<control::Rb7kCommands>(
        controller, record, [&] { return applyTarget(value, target); },
        [](control::Rb7kCommands &c) { c.notifyUnlessDisposed(); }, nullptr, nullptr, QStringLiteral("applyAndWriteSystemSetting"));
    co_return co_await running;
}

// ---------------------------------------------------------------- first family EQ reset

QCoro::Task<void> resetGlobalSetting(control::Qt40Commands &controller) {
    using G = control::Qt40StateModel::GlobalSetting;
    QPointer<control::Qt40Commands> guard(&controller);
    control::uiPort().showLoading();
    try {
        for (int j = 0; j < 12; ++j) {
            if (!guard) break;
            guard->sendGlobalSettingsCc(j, G::eqFilterByte, 0, true);
            guard->sendGlobalSettingsCc(j, G::eqFilterByte, kFlatGlobalEq[j]);
            co_await engine::timers().sleep(100);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("resetGlobalSetting error ") + QString::fromUtf8(e.what()));
    }
    control::uiPort().dismissLoading();
}

} // namespace zyvo::settings
