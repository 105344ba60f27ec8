// The single-scene controller's knob writes, looper setter and the device's own control changes.
#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_start_host.h"
#include "app/control/ir_slot_rename.h"
#include "app/control/ui_port.h"
#include "app/ir/ir_cache.h"
#include "app/ir/ir_wav_record.h"

#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>
#include <cmath>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {
int blockTypeNumber(const QString &name) {
    static const QStringList names{"ng", "cmp", "efx", "amp", "ir", "eq", "mod", "dly"};
    const int i = int(names.indexOf(name));
    if (i >= 0) return i;
    return name == QLatin1String("rvb") ? 16 : -1;
}
} // namespace

codec::ByteBlockField *Rb7kStateModel::editableBlock(const QString &name) const {
    auto *p = editablePreset();
    return p ? p->blockForType(blockTypeNumber(name)) : nullptr;
}

const codec::ByteBlockField *Rb7kStateModel::currentBlockByName(const QString &name) const { return editableBlock(name); }

bool Rb7kCommands::sendKnobValue(int paramIndex, const QString &blockName, double position, bool rounding,
                                   std::optional<int> cc) {
    if (!cc && m_ccMap) {
        const auto list = m_ccMap->block(blockName);
        if (list && paramIndex >= 0 && paramIndex < list->size()) cc = quint8(list->at(paramIndex));
    }
    const double clamped = std::clamp(position, 0.0, 1.0);
    const int value = rounding ? links::sliderToPercentByte(clamped) : int(std::floor(clamped * 100.0));
    if (auto *block = editableBlock(blockName); block && paramIndex >= 0 && paramIndex < block->byteSize()) {
        block->setByteAt(paramIndex, quint8(value));
        refreshChainAndNotify();
    }
    if (!cc) return false;
    sendChainCc(cc, value);
    return true;
}

void Rb7kCommands::toggleBlockOn(const QString &blockName) {
    if (!m_ccMap) return;
    auto *block = editableBlock(blockName);
    constexpr int onOff = Rb7kCcKey::blockOnOffPosition;
    if (!block || block->length() <= onOff) return;
    const int on = block->byteAt(onOff) == 1 ? 0 : 1;
    block->setByteAt(onOff, quint8(on));
    if (const auto numbers = m_ccMap->block(blockName); numbers && numbers->size() > onOff) sendChainCc(quint8(numbers->at(onOff)), on);
    refreshChainState();
}

QCoro::Task<bool> Rb7kCommands::setLooperParamsAlt(std::optional<int> f1, std::optional<int> f4, std::optional<int> f5,
                                                     bool send) {
    if (!m_loopState) co_return false;
    auto &r = *m_loopState;
    r[2] = m_looperValue.value_or(0);
    r[1] = m_looperLevel;
    if (f1) r[0] = *f1;
    if (!f4 && !f5) {
        if (!m_link) co_return false;
        QByteArray payload;
        for (int v : r) payload.append(char(v & 0x7F));
        links::RequestOptions o;
        o.payload = payload;
        o.failAsError = false;
        const QString name = QStringLiteral("setLoop");
        auto request = m_link->sendAndWaitReply(name, Rb7kCommand::loop, Rb7kCommand::write, o);
        const QVariantMap reply = co_await request;
        co_return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
    }
    std::optional<int> cc;
    int value = 0;
    if (f5) {
        r[4] = *f5;
        value = *f5;
        if (m_ccMap) cc = m_ccMap->single(Rb7kCcKey::looperField5);
    }
    if (f4) {
        r[3] = *f4;
        value = *f4;
        if (m_ccMap) cc = m_ccMap->single(Rb7kCcKey::looperField4);
    }
    if (send) sendChainCc(cc, value);
    co_return true;
}

namespace {
// Fields of the second family's settings record: the global EQ (5 bytes), the USB levels and the Mic&Pod
// levels (4 bytes each), and its four single bytes (the second of them Para.Follow, the last the tempo mode).
constexpr int kGlobalEqBlockField = Rb7kSettingsField::globalEq;
constexpr int kUsbBlockField = Rb7kSettingsField::usb;
constexpr int kMicPodBlockField = Rb7kSettingsField::micPod;
constexpr const int *kSingleSettingFields = Rb7kSettingsField::singles;
} // namespace

bool Rb7kCommands::setSingleSetting(int entry, int value, bool send) {
    if (!m_systemSettings || entry < 1 || entry > 4) return false;
    auto *field = dynamic_cast<codec::IntField *>(m_systemSettings->field(kSingleSettingFields[entry - 1]));
    if (!field) return false;
    field->setValue(value);
    if (send && m_ccMap) {
        if (const auto list = m_ccMap->block(kSingleSettings); list && entry <= list->size())
            sendChainCc(quint8(list->at(entry - 1)), value);
    }
    refreshChainAndNotify();
    return true;
}

QCoro::Task<bool> Rb7kController::applyChainControlChange(QByteArray message) {
    const QPointer<QObject> alive(this);
    if (message.size() < 3 || !m_ccMap) co_return false;
    const int cc = quint8(message[1]);
    const int value = quint8(message[2]);
    // A copy: the steps below may await, and the map may be replaced meanwhile.
    const CcMap map = *m_ccMap;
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
        if (!m_systemSettings) return;
        auto *block = dynamic_cast<codec::ByteBlockField *>(m_systemSettings->field(fieldIndex));
        if (!block) return;
        bool changed = false;
        for (int j : positionsOf(name, 3)) {
            if (j >= block->byteSize()) continue;
            block->setByteAt(j, quint8(value));
            changed = true;
        }
        if (changed) {
            refreshChainAndNotify();
            matched = true;
        }
    };
    applySettingsTriple(kSettingsTripleA, kUsbBlockField);
    for (int j : positionsOf(kSingleSettings, 4)) matched = setSingleSetting(j + 1, value, false) || matched;
    if (auto *p = editablePreset()) {
        // The preset's extra fields 1..3 follow its extra switch; the last two carry the tempo.
        codec::Uint8Field *extras[] = {&p->carried, &p->tempoHigh, &p->tempoLow};
        const QList<int> hits = positionsOf(kPresetExtras, 3);
        for (int j : hits) extras[j]->setValue(value);
        if (!hits.isEmpty()) {
            showChainPresetTempo();
            refreshChainAndNotify();
            matched = true;
        }
    }
    applySettingsTriple(kSettingsTripleB, kMicPodBlockField);
    applySettingsTriple(kSettingsTripleC, kGlobalEqBlockField);

    if (map.single(Rb7kCcKey::looperField2) == cc && m_loopState) {
        (*m_loopState)[1] = value;
        m_looperLevel = value;
        refreshChainAndNotify();
        matched = true;
    }
    if (map.single(Rb7kCcKey::looper) == cc) {
        setLooperStateValueB(value, false, true);
        matched = true;
    }
    if (map.single(Rb7kCcKey::looperField5) == cc) {
        auto applying = setLooperParamsAlt(std::nullopt, std::nullopt, value, false);
        const bool applied = co_await applying;
        if (!alive) co_return false;
        if (applied) refreshChainAndNotify();
        matched = applied || matched;
    }
    if (map.single(Rb7kCcKey::looperField4) == cc) {
        auto applying = setLooperParamsAlt(std::nullopt, value, std::nullopt, false);
        const bool applied = co_await applying;
        if (!alive) co_return false;
        if (applied) refreshChainAndNotify();
        matched = applied || matched;
    }

    if (auto *start = rb7kStartState(*this)) {
        const QList<int> hits = positionsOf(kTunerQuad, 4);
        // State, note, string number, then the deviation in cents (the device sends it offset by 50).
        for (int j : hits) start->tunerRecord[std::size_t(j)] = j == 3 ? value - 50 : value;
        if (!hits.isEmpty()) {
            bumpLooperRevisionRb7k();
            matched = true;
        }
    }

    if (map.single(Rb7kCcKey::presetValue) == cc && editablePreset()) {
        setPresetByteAndSend(value, false);
        matched = true;
    }
    if (map.single(Rb7kCcKey::blockSelect) == cc) {
        setBlockValueAndSend(value, false);
        refreshChainState();
        matched = true;
    }

    // The ir block's bytes: the user IR slot and the cabinet decide the IR name and both curves.
    if (auto *p = editablePreset()) {
        const QList<int> hits = positionsOf(kPresetItemBytes, p->ir.byteSize());
        for (int j : hits) {
            p->ir.setByteAt(j, quint8(value));
            refreshChainModifiedState();
        }
        if (!hits.isEmpty()) {
            matched = true;
            refreshIrNameField();
            auto curves = refreshCabResponses();
            co_await curves;
            if (!alive) co_return false;
        }
    }

    // The block whose parameter row holds the number takes the value at that parameter.
    if (const auto name = blockTypeOfCcRb7k(cc)) {
        const auto list = map.block(*name);
        auto *block = editableBlock(*name);
        if (list && block) {
            for (int j = 0; j < list->size() && j < block->byteSize(); ++j) {
                if (quint8(list->at(j)) == cc) block->setByteAt(j, quint8(value));
            }
            refreshChainAndNotify();
            matched = true;
        }
    }
    co_return matched;
}

QCoro::Task<bool> Rb7kCommands::onIRNameSubmitted() {
    const auto *preset = editablePreset();
    if (!preset || m_chainList.isEmpty()) co_return false;
    const int slot = quint8(preset->ir.byteAt(1));
    const QString text = m_irNameText.text();
    const QString oldName = currentIrName();
    const int userIndex = slot - kFirstUserIrSlot;
    // An emptied field would leave the slot without a name: it gets its name back instead.
    if (text == oldName || text.isEmpty() || userIndex < 0 || userIndex >= m_userIrEntries.size() || !m_link) {
        refreshIrNameField();
        co_return false;
    }
    const QPointer<QObject> alive(this);
    uiPort().showLoading();
    // The family's one side has the first side's code.
    IrRenameRequest request = irRenameRequest(ir::IrFamily::Rb7k, m_link, isBleMidiLink && isBleMidiLink(), slot, userIndex, 2,
                                              m_userIrEntries[userIndex], text, oldName, irCacheDirectory, alive);
    const IrSlotListEntry renamed = request.renamed;
    const bool sent = co_await sendIrRename(std::move(request));
    if (!alive) co_return sent;
    if (sent && userIndex < m_userIrEntries.size()) m_userIrEntries[userIndex] = renamed;
    uiPort().dismissLoading();
    // The field shows what the slot is now called (the old name after a refusal).
    refreshIrNameField();
    co_return sent;
}

} // namespace zyvo::control
