/*
 * Turns control changes reported by the device into controller updates and, for the looper, stomp
 * and CTRL/EXP switches, into dialog or page changes. Much of the protocol comes in pairs: a first
 * message names a slot, item or code, and a second carries the value. The first is kept in an
 * entry with its arrival time, and the value counts only inside the pair's time window. Messages
 * are handled one at a time under a lock, and a block's on/off report is applied after the lock is
 * released.
 */
#include "app/control/qt40/qt40_cc_handler.h"

#include "app/control/controller_requests.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/ui_port.h"
#include "app/controls/dialog_layer.h"
#include "app/frame/window_control.h"
#include "engine/timers.h"

#include <QPointer>
#include <stdexcept>

namespace zyvo::control {

using catalog::Qt40BlockType;
using E = Qt40CcEntry;
using G = Qt40Controller::GlobalSetting;

// The rows must stay in the order of Qt40CcEntry, because qt40CcPairing() uses the enum value as
// the index. The last number in a row is the pair's window in milliseconds.
const std::array<Qt40CcPairing, 10> &qt40CcPairings() {
    static const std::array<Qt40CcPairing, 10> table{{
        {E::blockOnOff, Qt40Cc::selectBlockSlot, Qt40Cc::blockOnOff, Qt40Cc::blockOnOff, 1100},
        {E::blockParams, Qt40Cc::selectBlockSlot, Qt40Cc::firstBlockParam, Qt40Cc::presetBank, 1100},
        {E::blockModel, Qt40Cc::selectBlockSlot, Qt40Cc::reportedBlockModel, Qt40Cc::reportedBlockModel, 1100},
        {E::bank, Qt40Cc::presetBank, Qt40Cc::presetInBank, Qt40Cc::presetInBank, 200},
        {E::slotInBank, Qt40Cc::presetInBank, Qt40Cc::presetBank, Qt40Cc::presetBank, 200},
        {E::setting, Qt40Cc::settingsAddress, Qt40Cc::settingsValue, Qt40Cc::settingsValue, 900},
        {E::looper, Qt40Cc::looperCode, Qt40Cc::looperValue, Qt40Cc::looperValue, 200},
        {E::tuner, Qt40Cc::tunerCode, Qt40Cc::tunerValue, Qt40Cc::tunerValue, 200},
        {E::onOffItem, Qt40Cc::globalSwitchItem, Qt40Cc::globalSwitchValue, Qt40Cc::globalSwitchValue, 200},
        {E::extraItem, Qt40Cc::presetExtraItem, Qt40Cc::presetExtraValue, Qt40Cc::presetExtraValue, 200},
    }};
    return table;
}

const Qt40CcPairing &qt40CcPairing(Qt40CcEntry entry) { return qt40CcPairings()[std::size_t(entry)]; }

namespace {

// The setting a reported code (CC 86) names, with its item index; none for the codes the device reports
// but the editor keeps no setting for.
std::optional<std::pair<G, int>> settingOfCode(int code) {
    // The low four bits are the item and the next three the group: code 0x13 is group 1, item 3,
    // so eqFilterByte with index 3.
    const int index = code & 0x0F;
    switch (code >> 4 & 0x07) {
    case 0: return std::make_pair(G::inputByte, index);
    case 1: return std::make_pair(G::eqFilterByte, index);
    case 2: return std::make_pair(G::levelByte, index);
    case 3:
        // This group ends at item 0x0B; codes 0x3C to 0x3F name no setting.
        if (index > 0x0B) return std::nullopt;
        // The pedal-sync switch has side effects of its own (tempo shown again); the other bytes of the
        // block are plain indexed bytes.
        if (code == Qt40Controller::globalSettingAddress(G::switchE6, 0)) return std::make_pair(G::switchE6, 0);
        return std::make_pair(G::systemByteE, index);
    case 4:
        switch (code) {
        case 0x41: return std::make_pair(G::midiChannel, 0);
        case 0x42: return std::make_pair(G::midiOptionA, 0);
        case 0x43: return std::make_pair(G::midiOptionB, 0);
        case 0x44: return std::make_pair(G::programChangeRange, 0);
        default: return std::nullopt;
        }
    // Every code of this group, 0x50 to 0x5F, leads to the same setting, with its index dropped.
    case 5: return std::make_pair(G::settingsByte80, 0);
    default: return std::nullopt;
    }
}

} // namespace

Qt40DeviceCcHandler::Qt40DeviceCcHandler(Qt40Controller &controller)
    : m_controller(controller), m_alive(&controller) {}

// Gives the value byte of the kept first message, or nothing when none is kept or it is too old.
// The entry is not cleared here: callers that want a first message used once reset it themselves.
std::optional<int> Qt40DeviceCcHandler::valueWithin(Qt40CcEntry e, qint64 now) {
    const Entry &kept = entry(e);
    if (!kept || !withinCcWindow(now, kept->first, qt40CcPairing(e).windowMs)) return std::nullopt;
    return int(quint8(kept->second.at(2)));
}

// A hook set in views takes precedence over the platform check. Without one, desktop platforms use
// dialogs and the others use pages.
bool Qt40DeviceCcHandler::dialogMode() const {
    if (views.dialogMode) return views.dialogMode();
    return frame::windowPlatform() != frame::WindowPlatform::NotDesktop;
}

bool Qt40DeviceCcHandler::dialogShown(const QString &tag) const {
    if (views.isDialogShown) return views.isDialogShown(tag);
    return uiPort().isDialogOpen({controls::DialogKind::Custom, controls::DialogKind::Attach}, tag);
}

bool Qt40DeviceCcHandler::closeDialog(const QString &tag) const {
    if (views.closeDialog) return views.closeDialog(tag);
    return uiPort().dismissDialog(tag, controls::CloseKind::All);
}

// The message is taken by value so that it lives in the coroutine's frame across the suspensions.
QCoro::Task<void> Qt40DeviceCcHandler::handleDeviceControlChange(QByteArray message) {
    // The time is taken before waiting for the lock. Otherwise a message queued behind a slow one
    // would look later than it was and could miss its pair's window.
    const qint64 arrived = engine::timers().now();
    // A local copy of the guard is needed: after a suspension the members may be gone, and reading
    // m_alive itself would then be invalid.
    const QPointer<QObject> alive = m_alive;
    // Locked and unlocked by hand: when the controller goes away mid-message the lock goes with it, and
    // nothing may touch it any more.
    const bool locked = co_await m_lock.lock();
    if (!locked || !alive) co_return;
    // Every update a message goes through tells its own part; after an error, anything may have changed.
    bool failed = false;
    // An exception must not leave this block, or the unlock below would be skipped and later
    // messages would wait forever.
    try {
        auto applying = apply(message, arrived);
        co_await applying;
    } catch (const std::exception &e) {
        logLine("onChangeValue error ", errorText(e));
        failed = true;
    }
    if (!alive) co_return;
    if (failed) m_controller.refreshPresetEditFlags();
    // The deferred report is taken out while the lock is still held, so the next message can
    // neither overwrite it nor apply it again.
    const auto onOff = std::exchange(m_deferredOnOff, std::nullopt);
    m_lock.unlock();
    if (onOff) m_controller.applyReportedBlockEnabled(onOff->first, onOff->second);
}

QCoro::Task<void> Qt40DeviceCcHandler::apply(QByteArray message, qint64 now) {
    // The bytes at 1 and 2 are read without further checks from here on. The exception is caught
    // and logged by handleDeviceControlChange.
    if (message.size() < 3) throw std::out_of_range("RangeError: a control change has three bytes");
    Qt40Controller &c = m_controller;
    const int n = quint8(message[1]);
    const int v = quint8(message[2]);
    const auto stamped = std::make_pair(now, message);

    if (n == Qt40Cc::blockModel) c.commands().setCurrentBlockModel(v);
    // This range includes the bank number, so a bank message passes through here before it is
    // treated as half of a preset selection.
    if (n >= Qt40Cc::firstBlockParam && n <= Qt40Cc::presetBank) applyBlockParam(n, v, now);
    // Preset halves are paired in either order and keep their own entries, so they return before
    // the general handling below.
    if (n == Qt40Cc::presetBank || n == Qt40Cc::presetInBank) {
        auto selecting = applyPresetHalf(n, stamped);
        co_await selecting;
        co_return;
    }
    // The first halves of the other pairs are kept with their arrival time.
    for (const auto &pairing : qt40CcPairings())
        if (pairing.setBy == n) entry(pairing.entry) = stamped;

    switch (n) {
    case Qt40Cc::scene:
        // Scenes are numbered 0 to 2; other values are ignored.
        if (v <= 2) c.commands().selectScene(v, false);
        break;
    case Qt40Cc::presetLevel: c.storePresetLevel(v); break;
    case Qt40Cc::reportedBlockModel:
        // The slot is checked because the model is stored by slot number, and the message may
        // carry one beyond the block area.
        if (const auto slot = valueWithin(E::blockModel, now); slot && *slot < catalog::kQt40BlockCount) {
            c.storeBlockModel(*slot, v);
            c.commands().selectChainItem(*slot, false, {}, true);
        }
        break;
    case Qt40Cc::blockOnOff:
        // The entry stays, so a further on/off value within the window applies to the same slot.
        if (const auto slot = valueWithin(E::blockOnOff, now)) deferBlockOnOff(*slot, v);
        break;
    case Qt40Cc::selectChainItem: c.commands().selectChainItem(v, false); break;
    case Qt40Cc::tunerValue: {
        auto storing = applyTuner(v, now);
        co_await storing;
        break;
    }
    case Qt40Cc::settingsValue:
        // The code stays: the device may send several values for one code.
        if (const auto code = valueWithin(E::setting, now)) applySetting(*code, v);
        break;
    case Qt40Cc::looperValue:
        if (const auto field = valueWithin(E::looper, now)) applyLooper(*field, v);
        // Cleared whether or not the value was used: each looper value needs a new code before it.
        entry(E::looper).reset();
        break;
    case Qt40Cc::presetExtraValue:
        if (const auto item = valueWithin(E::extraItem, now)) applyExtraItem(*item, v);
        break;
    case Qt40Cc::globalSwitchValue:
        if (const auto item = valueWithin(E::onOffItem, now)) {
            // Items below 16 are stored as switch items; the numbers from 16 on stand for the
            // stomp switch.
            if (*item < 16) c.storeSwitchItem(*item, v);
            else applyStompSwitch(v);
        }
        break;
    default: break;
    }
}

void Qt40DeviceCcHandler::applyBlockParam(int n, int v, qint64 now) {
    Qt40Controller &c = m_controller;
    if (const auto slot = valueWithin(E::blockParams, now)) {
        const int param = n - Qt40Cc::firstBlockParam;
        // A block record holds 15 parameters; the numbers past them would land in the next block.
        if (param < Qt40Cc::blockParamCount) c.commands().setBlockParam(param, v, *slot, false);
    }
    // From here on the block in question is the one selected in the device state, not the slot the
    // parameter was addressed to.
    const auto current = c.hasDeviceState() ? std::optional<int>(int(c.deviceState()->blockSlot.value())) : std::nullopt;
    if (!current || *current < 0 || *current >= c.chain().size()) return;
    // Just the first parameter and the cab IR parameter can lead to a refresh of the names.
    if (n != Qt40Cc::firstBlockParam && n != Qt40Cc::blockParam(Qt40Cc::cabIrParam)) return;
    const auto type = c.chain()[*current].type;
    // The name fields tell their own change; the block's parameters were told by the write above.
    if (type == Qt40BlockType::cab || type == Qt40BlockType::amp) c.refreshCabIrNames();
}

// Whichever half comes second completes the selection. The first one merely fills its entry and
// waits, for as long as its window lasts. The stamped reference stays valid because apply() holds
// the pair while awaiting this task.
QCoro::Task<void> Qt40DeviceCcHandler::applyPresetHalf(int n, const std::pair<qint64, QByteArray> &stamped) {
    const QPointer<QObject> alive = m_alive;
    Qt40Controller &c = m_controller;
    const qint64 now = stamped.first;
    const bool bankLast = n == Qt40Cc::presetBank;
    entry(bankLast ? E::bank : E::slotInBank) = stamped;
    const Entry &other = entry(bankLast ? E::slotInBank : E::bank);
    const int otherNumber = bankLast ? Qt40Cc::presetInBank : Qt40Cc::presetBank;
    if (!other || quint8(other->second.at(1)) != otherNumber ||
        !withinCcWindow(now, other->first, qt40CcPairing(bankLast ? E::slotInBank : E::bank).windowMs))
        co_return;
    const int bank = quint8(entry(E::bank)->second.at(2));
    const int slot = quint8(entry(E::slotInBank)->second.at(2));
    // Both halves are used up together, so the next selection needs a fresh bank and a fresh slot;
    // a leftover half could otherwise combine with a new one into a wrong preset.
    entry(E::bank).reset();
    entry(E::slotInBank).reset();
    // Bank 4 with slot 2 gives preset 4 * 3 + 2 = 14. A slot of 3 would run into the next bank,
    // hence the check below.
    const int number = bank * 3 + slot;
    // A slot outside A..C or a number past the last preset names no preset: nothing is selected.
    if (slot > 2 || number >= Qt40Controller::kPresetTotal) co_return;
    auto selecting = c.commands().setPresetIndex(number, false, !bankLast);
    co_await selecting;
    // The controller may have gone during the wait, and c would then refer to a destroyed object.
    if (!alive) co_return;
    // The new preset's block selection is taken from the device state after the preset change, and
    // the scene goes back to 0.
    if (c.hasDeviceState()) c.commands().selectChainItem(int(c.deviceState()->blockSlot.value()), bankLast, {}, true);
    c.commands().selectScene(0, false);
}

QCoro::Task<void> Qt40DeviceCcHandler::applyTuner(int v, qint64 now) {
    const auto field = valueWithin(E::tuner, now);
    // The code serves one value and is dropped even when it came too late, so a second value
    // without a new code is ignored.
    entry(E::tuner).reset();
    if (!field) co_return;
    // Codes 0 to 3 go straight to the tuner view, if it has set its hook, and are not stored in
    // the controller. Codes 4 to 7 go to the controller below.
    if (*field <= 3) {
        if (views.setTunerField) views.setTunerField(*field, v);
        co_return;
    }
    if (*field > 7) {
        logLine("CC_TUNERINDEXCC_TUNERINDEX ", QStringLiteral("%1 %2").arg(*field).arg(v));
        co_return;
    }
    Qt40Commands::TunerFields f;
    // Exactly one field is filled for each message. Of the codes 4 to 7, the one without a case of
    // its own goes to f3.
    switch (*field) {
    case Qt40TunerCode::field4: f.f4 = v; break;
    case Qt40TunerCode::field2: f.f2 = v; break;
    case Qt40TunerCode::field5: f.f5 = v; break;
    default: f.f3 = v; break;
    }
    auto storing = m_controller.commands().setTunerParams2(f, false, false);
    co_await storing;
}

// Just notes the report, with any nonzero value as 1; handleDeviceControlChange applies it once
// the lock is free.
void Qt40DeviceCcHandler::deferBlockOnOff(int slot, int v) {
    if (slot > kMaxOnOffSlot) logLine("Error TeCctableEnum.CC_MODULEENABLE Index 越界 错误", QString());
    else m_deferredOnOff = std::make_pair(slot, v ? 1 : 0);
}

// Items below the CTRL/EXP item keep their value as sent. The CTRL/EXP item is stored as 0 or 1
// and also opens or closes its dialog, while items past it are dropped.
void Qt40DeviceCcHandler::applyExtraItem(int item, int v) {
    if (item > Qt40Cc::ctrlExpItem) return;
    if (item < Qt40Cc::ctrlExpItem) {
        m_controller.commands().setPresetExtraParam(item, v, false);
        return;
    }
    m_controller.commands().setPresetExtraParam(Qt40Cc::ctrlExpItem, v ? 1 : 0, false);
    if (!v) closeDialog(kQt40CtrlExpDialogTag);
    else if (views.showDialog) views.showDialog(kQt40CtrlExpDialogTag);
}

void Qt40DeviceCcHandler::applySetting(int code, int value) {
    const auto setting = settingOfCode(code);
    if (!setting) return;
    m_controller.commands().sendGlobalSettingsCc(setting->second, setting->first, value, false, false);
}

void Qt40DeviceCcHandler::applyLooper(int field, int value) {
    Qt40Controller &c = m_controller;
    switch (field) {
    // Only field1 leaves the switch by break and goes on to the view handling; the other fields
    // return once stored.
    case Qt40LooperCode::state: c.commands().setLooperStateValue(value, false, true, std::nullopt, false); return;
    case Qt40LooperCode::field1: c.commands().setLooperParams(field, value, std::nullopt, std::nullopt, std::nullopt, false); break;
    case Qt40LooperCode::field2: c.commands().setLooperParams(field, std::nullopt, value, std::nullopt, std::nullopt, false); return;
    case Qt40LooperCode::field4: c.commands().setLooperParams(field, std::nullopt, std::nullopt, value, std::nullopt, false); return;
    case Qt40LooperCode::field6: c.commands().setLooperParams(field, std::nullopt, std::nullopt, std::nullopt, value, false); return;
    default: return;
    }
    // The first field is the looper's own switch: the looper view follows it. The loop page that switched
    // the looper on (its start-up poll) is that view already: a second one would stand over it.
    if (value == 1) {
        if (views.routeInStack && views.routeInStack(kQt40LoopRouteName)) return;
        if (dialogMode()) {
            if (!dialogShown(kQt40LoopDialogTag) && views.showDialog) views.showDialog(kQt40LoopDialogTag);
        } else if (views.openRoute) {
            views.openRoute(kQt40LoopRouteName, {});
        }
    } else if (value == 0) {
        if (dialogMode()) closeDialog(kQt40LoopDialogTag);
        else if (views.popToHome) views.popToHome();
    }
}

// Any value above 0 turns the switch on, while the view opens on 1 and closes on 0. Each branch
// first checks what is showing, so a repeated report does not open a second view or send the user
// home from another page.
void Qt40DeviceCcHandler::applyStompSwitch(int value) {
    m_controller.commands().setGlobalSwitch(value > 0, false);
    if (value == 1) {
        if (dialogMode()) {
            if (!dialogShown(kQt40StompDialogTag) && views.showDialog) views.showDialog(kQt40StompDialogTag);
        } else if (!(views.routeInStack && views.routeInStack(kQt40StompRouteName)) && views.openRoute) {
            views.openRoute(kQt40StompRouteName, {{QStringLiteral("isAuto"), QStringLiteral("true")}});
        }
    } else if (value == 0) {
        if (dialogMode()) {
            if (dialogShown(kQt40StompDialogTag)) closeDialog(kQt40StompDialogTag);
        } else if (views.routeInStack && views.routeInStack(kQt40StompRouteName) && views.popToHome) {
            views.popToHome();
        }
    }
}

} // namespace zyvo::control
