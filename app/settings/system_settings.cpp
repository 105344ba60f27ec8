#include "app/settings/system_settings.h"

#include "app/codec/byte_utils.h"
#include "app/control/device_requests.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/ui_port.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <exception>

namespace zyvo::settings {

namespace {

const QString kRequestName = QStringLiteral("getSystemSet");

// The overlay of the controller's dialog layer, or the UI port's when the controller has none.
template <class C> void openOverlay(C &c, std::function<void()> C::*hook) {
    if (hook && c.*hook) (c.*hook)();
    else control::uiPort().showLoading();
}
template <class C> void closeOverlay(C *c, std::function<void()> C::*hook) {
    if (hook && c && c->*hook) (c->*hook)();
    else control::uiPort().dismissLoading();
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
        if (restoreIfUnchanged(record, snap)) notify(controller);
    }
    co_return out;
}

// The second family writes a copy of the record it last sent with the change; the model takes it only once the device has
// (a refused or unanswered write leaves the model as the device holds it). The target names a field of the
// model's record; the same field of the copy takes the value.
QCoro::Task<SettingWriteResult> writeRb7kSetting(control::Rb7kCommands &controller, int value, const codec::StructNode *target, int index,
                                                 QString name) {
    SettingWriteResult out;
    const auto *record = controller.model().systemSettings();
    if (!record) {
        // Nothing to store or send before the first read; the overlay still tells the user the tap was taken.
        control::uiPort().showLoading();
        control::uiPort().dismissLoading();
        co_return out;
    }
    auto copy = controller.settingsCopy();
    SettingTarget onCopy;
    onCopy.index = index;
    for (int i = 0; i < record->fieldCount(); ++i) {
        if (!target || record->field(i) != target) continue;
        onCopy.byteBlock = dynamic_cast<codec::ByteBlockField *>(copy->field(i));
        onCopy.intField = dynamic_cast<codec::IntField *>(copy->field(i));
    }
    if (!applyTarget(value, onCopy)) co_return out;
    out.applied = true;
    QPointer<control::Rb7kCommands> guard(&controller);
    control::uiPort().showLoading();
    try {
        auto writing = controller.writeSettingsCopy(std::move(copy));
        out.written = co_await writing;
    } catch (const std::exception &e) {
        engine::zlog(name + QStringLiteral(" error ") + QString::fromUtf8(e.what()));
    }
    control::uiPort().dismissLoading();
    if (!guard) co_return out;
    if (!out.written) engine::zlog(name + QStringLiteral(" error ") + kRequestName + QStringLiteral(" not taken"));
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

// ---------------------------------------------------------------- edit and write

// The same target in another copy of the record: the field at the same place.
SettingTarget targetIn(const SettingTarget &t, const codec::OwningRecord &from, codec::OwningRecord &to) {
    SettingTarget out;
    out.index = t.index;
    for (int i = 0; i < from.fieldCount() && i < to.fieldCount(); ++i) {
        if (t.byteBlock && from.field(i) == t.byteBlock) out.byteBlock = dynamic_cast<codec::ByteBlockField *>(to.field(i));
        if (t.intField && from.field(i) == t.intField) out.intField = dynamic_cast<codec::IntField *>(to.field(i));
    }
    return out;
}

// The third family edits a copy of its settings and the model takes it once the device has: the pages
// never show a setting the device did not take.
QCoro::Task<SettingWriteResult> writeStompSetting(control::StompCommands &controller, int value, SettingTarget target, QString name) {
    SettingWriteResult out;
    auto copy = controller.settingsCopy();
    if (!copy) {
        // Nothing to store or send before the first read; the overlay still tells the user the tap was taken.
        control::uiPort().showLoading();
        control::uiPort().dismissLoading();
        co_return out;
    }
    if (!applyTarget(value, targetIn(target, *controller.model().systemSettings(), *copy))) co_return out;
    out.applied = true;
    QPointer<control::StompCommands> guard(&controller);
    control::uiPort().showLoading();
    auto writing = controller.writeSettingsCopy(std::move(copy));
    out.written = co_await writing;
    control::uiPort().dismissLoading();
    if (!out.written) engine::zlog(name + QStringLiteral(" error ") + kRequestName + QStringLiteral(" not taken"));
    co_return out;
}

QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::StompCommands &controller, bool on, SettingTarget target) {
    auto running = writeStompSetting(controller, on ? 1 : 0, target, QStringLiteral("setSystemFlagAndWrite"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> setSystemFlagAndWrite(control::Rb7kCommands &controller, bool on, const codec::IntField *field) {
    auto running = writeRb7kSetting(controller, on ? 1 : 0, field, 0, QStringLiteral("setSystemFlagAndWrite"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::StompCommands &controller, int value, SettingTarget target) {
    auto running = writeStompSetting(controller, value, target, QStringLiteral("applyAndWriteSystemSetting"));
    co_return co_await running;
}

QCoro::Task<SettingWriteResult> applyAndWriteSystemSetting(control::Rb7kCommands &controller, int value, int index,
                                                           const codec::ByteBlockField *block) {
    if (!block) co_return SettingWriteResult{};
    auto running = writeRb7kSetting(controller, value, block, index, QStringLiteral("applyAndWriteSystemSetting"));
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
