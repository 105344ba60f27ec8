/*
 * Translates the settings pages' groups and flags into field indexes of the settings record and
 * into lists of the CC map. Reads fall back to 0 or null when the record, field or byte is absent,
 * so pages can ask before the device has answered. A level write needs the CC map first, then
 * stores the byte, then sends it. The preset reset is a separate coroutine that waits, sends one
 * request and reports whether a reply with data came.
 */
#include "app/control/rb7k/rb7k_settings.h"

#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_protocol_numbers.h"
#include "app/control/ui_port.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace zyvo::control {

namespace {

int fieldOf(Rb7kLevelGroup group) {
    switch (group) {
    case Rb7kLevelGroup::globalEq: return Rb7kSettingsField::globalEq;
    case Rb7kLevelGroup::usb: return Rb7kSettingsField::usb;
    case Rb7kLevelGroup::micPod: return Rb7kSettingsField::micPod;
    }
    // Reached only for a value outside the enum; rb7kSettingsBlock turns the -1 into a null block.
    return -1;
}

const QString &ccListOf(Rb7kLevelGroup group) {
    switch (group) {
    case Rb7kLevelGroup::globalEq: return Rb7kStateModel::kSettingsTripleC;
    case Rb7kLevelGroup::usb: return Rb7kStateModel::kSettingsTripleA;
    case Rb7kLevelGroup::micPod: break;
    }
    // The micPod group leaves the switch by its break and gets this list, as would a value outside
    // the enum, because a reference has to be returned in any case.
    return Rb7kStateModel::kSettingsTripleB;
}

// The pages treat a block that cannot hold the four values they know as absent.
constexpr int kShortestBlock = 4;

} // namespace

const codec::ByteBlockField *rb7kSettingsBlock(const Rb7kStateModel &controller, Rb7kLevelGroup group) {
    auto *record = controller.systemSettings();
    const int index = fieldOf(group);
    if (!record || index < 0 || index >= record->fieldCount()) return nullptr;
    // The cast gives null when the field at this index is not a byte block, so callers need a
    // single null test for a missing record, a short record and a wrong field type.
    return dynamic_cast<codec::ByteBlockField *>(record->field(index));
}

const codec::IntField *rb7kSettingsFlagField(const Rb7kStateModel &controller, Rb7kSettingFlag flag) {
    auto *record = controller.systemSettings();
    // Both indexes are non-negative constants (3 and 8), which is why only the upper bound is
    // checked below.
    const int index = flag == Rb7kSettingFlag::paraFollow ? Rb7kSettingsField::paraFollow : Rb7kSettingsField::tempoMode;
    if (!record || index >= record->fieldCount()) return nullptr;
    return dynamic_cast<codec::IntField *>(record->field(index));
}

int rb7kSettingsByte(const Rb7kStateModel &controller, Rb7kLevelGroup group, int index) {
    const auto *block = rb7kSettingsBlock(controller, group);
    // A block of three bytes yields 0 even for index 0, since it is treated as absent. A returned
    // 0 can therefore mean either a stored zero or no value.
    if (!block || block->length() < kShortestBlock || index < 0 || index >= block->length()) return 0;
    return block->byteAt(index);
}

int rb7kSettingsFlag(const Rb7kStateModel &controller, Rb7kSettingFlag flag) {
    const auto *field = rb7kSettingsFlagField(controller, flag);
    return field ? int(field->value()) : 0;
}

std::optional<int> rb7kSettingsCc(const Rb7kStateModel &controller, Rb7kLevelGroup group, int index) {
    if (!controller.ccMap()) return std::nullopt;
    const auto list = controller.ccMap()->block(ccListOf(group));
    if (!list || index < 0 || index >= list->size()) return std::nullopt;
    // Numbers are stored as chars, which may be signed; without quint8 a byte of 200 could come
    // out as -56.
    return int(quint8(list->at(index)));
}

// The same clamped number is stored and sent, so record and device agree: 130 becomes 100 and -5
// becomes 0. Storing comes first, and when it fails nothing is sent.
bool rb7kSetSettingsLevel(Rb7kCommands &controller, Rb7kLevelGroup group, int index, int value) {
    if (!controller.model().ccMap()) return false;
    const int v = std::clamp(value, 0, 100);
    if (!controller.setSettingsByte(fieldOf(group), index, v)) return false;
    controller.sendChainCc(rb7kSettingsCc(controller.model(), group, index), v);
    return true;
}

std::optional<QString> rb7kFirmwareText(const Rb7kStateModel &controller) { return controller.firmwareText(); }

bool isDeviceLinkReady(const Rb7kCommands &controller) {
    if (!controller.hasLink() || controller.model().isDisposed()) return false;
    // Without an isDeviceReady check installed, a link on a controller that is not disposed is
    // enough.
    return !controller.isDeviceReady || controller.isDeviceReady();
}

QCoro::Task<bool> resetAllPresets(Rb7kCommands &controller) {
    if (!isDeviceLinkReady(controller)) {
        engine::zlog(QStringLiteral("resetAllPreset: the device link is not ready"));
        co_return false;
    }
    // The controller can be destroyed or lose its link during the wait, so it is reached only
    // through this guard afterwards and tested before the loading overlay opens.
    QPointer<Rb7kCommands> guard(&controller);
    co_await engine::timers().sleep(300, &controller);
    if (!guard || !guard->link()) co_return false;
    uiPort().showLoading();
    bool ok = false;
    try {
        links::RequestOptions o;
        o.failAsError = false;
        o.acceptAnyDir = true;
        const QString name = QStringLiteral("resetAllPreset");
        auto request = guard->link()->sendAndWaitReply(name, Rb7kCommand::specialCommand, Rb7kCommand::write, o);
        const QVariantMap reply = co_await request;
        // Only a reply whose "data" entry is a byte array counts as an answer; a reply without it
        // leaves the result false.
        ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
    } catch (const std::exception &e) {
        // The exception ends here so that control still reaches dismissLoading(); otherwise the
        // overlay would stay open.
        engine::zlog(QStringLiteral("resetAllPreset error ") + QString::fromUtf8(e.what()));
    }
    uiPort().dismissLoading();
    engine::zlog(QStringLiteral("resetAllPreset ") + (ok ? QStringLiteral("answered") : QStringLiteral("not answered")));
    co_return ok;
}

} // namespace zyvo::control
