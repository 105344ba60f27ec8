// What the second family's device reports on its own: program and control changes, its preset event and
// its factory reset.
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/ui_port.h"
#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/codec/tool_records.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_wav_record.h"
#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "engine/logger.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace zyvo::control {

void Rb7kController::attachToLink(links::ProtocolLink *link) {
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void Rb7kController::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::Second, event);
}

void Rb7kController::onProgramChangeMessage(const links::DeviceMessageEvent &event) {
    onSinglePresetEvent(event.message);
}

void Rb7kController::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    applyChainControlChange(event.message);
}

QCoro::Task<void> Rb7kController::onSinglePresetEvent(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (!deviceState() || message.size() < 2) co_return;
    auto bound1 = m_commands.selectPresetDebounced(quint8(message[1]), false);
    co_await bound1;
    if (!alive) co_return;
    auto bound2 = m_commands.loadCabResponseSingle(cabOrIrIndexOfChain(true), cabOrIrIndexOfEditor(true), true);
    co_await bound2;
    if (alive) notifyPart(StatePart::IrLists);
}

QCoro::Task<bool> Rb7kController::applyChainControlChange(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (message.size() < 3 || !ccMap()) co_return false;
    const int cc = quint8(message[1]);
    const int value = quint8(message[2]);
    // A copy: the steps below may await, and the map may be replaced meanwhile.
    const CcMap map = *ccMap();
    // Positions j of a list whose number is the reported one (at most `limit` of them).
    const auto positionsOf = [&map, cc](const QString &name, int limit) {
        QList<int> found;
        const QByteArray list = map.block(name).value_or(QByteArray());
        for (int j = 0; j < limit && j < list.size(); ++j) {
            if (quint8(list[j]) == cc) found << j;
        }
        return found;
    };
    bool matched = false;

    // Settings the device changed itself: byte j of the settings block the list stands for.
    const auto applySettingsTriple = [&](const QString &name, int fieldIndex) {
        for (int j : positionsOf(name, 3)) matched = m_commands.setSettingsByte(fieldIndex, j, value) || matched;
    };
    applySettingsTriple(kSettingsTripleA, Rb7kSettingsField::usb);
    for (int j : positionsOf(kSingleSettings, 4)) matched = m_commands.setSingleSetting(j + 1, value, false) || matched;
    // The preset's extra fields 1..3 follow its extra switch.
    if (storePresetExtras(positionsOf(kPresetExtras, 3), value)) matched = true;
    applySettingsTriple(kSettingsTripleB, Rb7kSettingsField::micPod);
    applySettingsTriple(kSettingsTripleC, Rb7kSettingsField::globalEq);

    if (map.single(Rb7kCcKey::looperField2) == cc && loopState()) {
        auto record = *loopState();
        record[1] = value;
        storeLoopRecord(record, value, looperValue());
        matched = true;
    }
    if (map.single(Rb7kCcKey::looper) == cc) {
        m_commands.setLooperStateValueB(value, false, true);
        matched = true;
    }
    if (map.single(Rb7kCcKey::looperField5) == cc) {
        auto applying = m_commands.setLooperParamsAlt(std::nullopt, std::nullopt, value, false);
        const bool applied = co_await applying;
        if (!alive) co_return false;
        matched = applied || matched;
    }
    if (map.single(Rb7kCcKey::looperField4) == cc) {
        auto applying = m_commands.setLooperParamsAlt(std::nullopt, value, std::nullopt, false);
        const bool applied = co_await applying;
        if (!alive) co_return false;
        matched = applied || matched;
    }

    if (auto *start = rb7kStartState(*this)) {
        const QList<int> hits = positionsOf(kTunerQuad, 4);
        // State, note, string number, then the deviation in cents (the device sends it offset by 50).
        for (int j : hits) start->tunerRecord[std::size_t(j)] = j == 3 ? value - 50 : value;
        if (!hits.isEmpty()) {
            m_commands.bumpLooperRevisionRb7k();
            matched = true;
        }
    }

    if (map.single(Rb7kCcKey::presetValue) == cc && currentChainPreset()) {
        m_commands.setPresetByteAndSend(value, false);
        matched = true;
    }
    if (map.single(Rb7kCcKey::blockSelect) == cc) {
        m_commands.setBlockValueAndSend(value, false);
        m_commands.refreshChainState(StatePart::Chain);
        matched = true;
    }

    // The ir block's bytes: the user IR slot and the cabinet decide the IR name and both curves.
    if (const auto *p = currentChainPreset()) {
        const QList<int> hits = positionsOf(kPresetItemBytes, p->ir.byteSize());
        for (int j : hits) m_commands.setBlockByte(QStringLiteral("ir"), j, value);
        if (!hits.isEmpty()) {
            matched = true;
            m_commands.refreshIrNameField();
            auto curves = m_commands.refreshCabResponses();
            co_await curves;
            if (!alive) co_return false;
        }
    }

    // The block whose parameter row holds the number takes the value at that parameter.
    // Only that block's bindings wake.
    if (const auto name = blockTypeOfCcRb7k(cc)) {
        const QByteArray list = map.block(*name).value_or(QByteArray());
        for (int j = 0; j < list.size(); ++j)
            if (quint8(list[j]) == cc) matched = m_commands.setBlockByte(*name, j, value) || matched;
    }
    co_return matched;
}

} // namespace zyvo::control
