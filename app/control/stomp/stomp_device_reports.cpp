// What the third family's device reports on its own: program and control changes, its preset event and its
// factory reset.
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_block_params.h"

#include "app/catalog/block_model_selection.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/device_version.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ir_slot_reader.h"
#include "app/control/preset_list_read.h"
#include "app/control/startup_reader.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_names.h"
#include "app/ir/ir_transfers.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>
#include <stdexcept>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {
// The block lists an incoming control change is applied with (the IR list is the preset-byte list).
const QStringList kStompParamLists{"cmp", "efx", "amp", "eq", "ng", "mod", "dly", "rvb", "sr", "rout"};
}

void StompController::attachToLink(links::ProtocolLink *link) {
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void StompController::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::Third, event);
}

void StompController::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    onStateControlChange(event.message);
}

void StompController::onProgramChangeMessage(const links::DeviceMessageEvent &event) {
    onStatePresetEvent(event.message);
}

QCoro::Task<void> StompController::onStatePresetEvent(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (!selection() || message.size() < 2) co_return;
    auto bound1 = m_commands.selectStatePreset(quint8(message[1]), false);
    co_await bound1;
    if (!alive) co_return;
    co_await m_commands.refreshCabResponses();
    if (alive) refreshPresetState();
}

QCoro::Task<void> StompController::onStateControlChange(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (!ccMap() || message.size() < 3) co_return;
    const int cc = quint8(message[1]);
    const int v = quint8(message[2]);
    const CcMap map = *ccMap();

    if (map.single(StompCcKey::mode) == cc) storeModeValue(v);
    if (map.single(StompCcKey::looper) == cc) m_commands.setLooperStateValueAlt(v, false, true, std::nullopt, false);
    const QByteArray looperList = map.block(QStringLiteral("looperList")).value_or(QByteArray());
    for (int i = 0; i < looperList.size() && i < 4; ++i) {
        if (quint8(looperList[i]) != cc) continue;
        LooperStatusUpdate u;
        if (i == 0) u.state = v;
        else if (i == 1) u.value1 = v;
        else if (i == 2) u.value2 = v;
        else u.value3 = v - 50;
        setLooperStatus(u);
        break;
    }
    if (map.single(StompCcKey::scene) == cc) {
        m_commands.selectStateScene(v);
        refreshPresetState();
    }
    if (map.single(StompCcKey::blockSelect) == cc) {
        if (appState()) catalog::selectChainSlot(*appState(), v);
        syncSelectedModelIndex();
        refreshPresetModifiedState();
        notifyPart(StatePart::Chain);
    }

    // The IR group's list: its bytes 2 and 9 are the cabinet indexes of both sides, which every scene shares.
    const QByteArray presetBytes = map.block(QStringLiteral("ir")).value_or(QByteArray());
    bool matched = false;
    for (int j = 0; j < presetBytes.size(); ++j) {
        if (quint8(presetBytes[j]) != cc) continue;
        storeIrByte(j, v, j == 2 || j == 9);
        matched = true;
    }
    if (matched) {
        refreshCabIrTextField(true, false);
        refreshCabIrTextField(false, false);
        co_await m_commands.refreshCabResponses();
        if (!alive) co_return;
    }

    // Each block has control numbers of its own: only the block the number belongs to changed (its on/off
    // or model byte also changes the chain, which applyBlockCc tells).
    for (const QString &type : kStompParamLists)
        if (const auto list = map.block(type)) m_commands.applyBlockCc(type, *list, cc, v);
}

} // namespace zyvo::control
