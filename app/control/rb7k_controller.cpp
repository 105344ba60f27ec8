/*
 * Turns the current preset group into what the pages show and sends the user's changes to the
 * device as MIDI messages or link requests. Preset edits change the current group in place and end
 * in refreshChainAndNotify, which works out the modified mark against the stored copy before it
 * tells the pages. The chain list is derived from the preset's order bytes by enabledBlockTypes.
 * reorderBlocksRb7k and debouncedRefresh resume later, so they check that the object still exists
 * before touching it.
 */
#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_ir_side.h"

#include "app/codec/byte_utils.h"
#include "app/codec/record_hash.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/control/controller_requests.h"
#include "app/control/device_requests.h"
#include "app/control/ui_port.h"

#include <QPointer>
#include <algorithm>

namespace zyvo::control {

namespace {
// Here eq stands before ir, while the preset record has ir first, so a position in this list is
// not a position in the record.
const QStringList kRb7kCcOrder{"ng", "cmp", "efx", "amp", "eq", "ir", "mod", "dly", "rvb"};
}

codec::ByteBlockField *ChainPresetRecord::blockForType(int type) {
    switch (type) {
    case 0: return &ng;
    case 1: return &cmp;
    case 2: return &efx;
    case 3: return &amp;
    case 4: return &ir;
    case 5: return &eq;
    case 6: return &mod;
    case 7: return &dly;
    case 16: return &rvb;
    default: return nullptr;
    }
}

ChainPresetGroupPtr chainPresetGroupFromBytes(int number, const std::optional<QByteArray> &bytes) {
    auto g = std::make_shared<ChainPresetGroup>();
    g->number = number;
    // Without bytes the group keeps its number but has no record, so callers test `place` as well
    // as the group.
    if (bytes) {
        g->place = std::make_unique<ChainPresetRecord>();
        g->place->fromBytesPadded(*bytes, ChainPresetRecord::kSize);
    }
    return g;
}

Rb7kController::Rb7kController(QObject *parent) : Rb7kCommands(parent) {}

Rb7kController::~Rb7kController() {
    if (m_link) m_link->removeMessageListener(this);
}

Rb7kCommands::~Rb7kCommands() {
    m_refreshTimer.cancel();
    m_selectTimer.cancel();
}

ChainPresetGroup *Rb7kStateModel::storedChainPreset() const {
    // The preset number is used directly as the list index. While the list holds 3 presets, number
    // 5 has no stored copy and gives null.
    if (!presetNumber || *presetNumber < 0 || *presetNumber >= presetList.size()) return nullptr;
    return presetList[*presetNumber].get();
}

void Rb7kCommands::applyChainPresetGroup(ChainPresetGroupPtr group) {
    // The group must be in place first: the name, IR name and tempo below are read back through
    // currentChainPreset().
    m_group = std::move(group);
    const auto *p = currentChainPreset();
    presetNameText.setText(p ? codec::bytesToText(p->name.data()) : QStringLiteral("--"));
    refreshIrNameField();
    showChainPresetTempo();
}

QString Rb7kStateModel::currentIrName() const {
    const auto *p = currentChainPreset();
    if (!p) return QString();
    // Byte 1 of the ir block is the IR slot number. The cast keeps it in 0..255, as irSlotEntry
    // refuses negative slots.
    const auto entry = irSlotEntry(quint8(p->ir.byteAt(1)));
    return entry ? irSlotDisplayName(entry->storedName()) : QString();
}

std::optional<IrSlotListEntry> Rb7kStateModel::irSlotEntry(int slot) const {
    if (slot < 0) return std::nullopt;
    const bool user = slot >= kFirstUserIrSlot;
    const auto &list = user ? m_userIrEntries : m_irEntries;
    // Slot 12 is factory index 12 and slot 53 is user index 3. Slot 30 with 20 factory entries
    // falls past the list and gives none.
    const int index = user ? slot - kFirstUserIrSlot : slot;
    return index < list.size() ? list[index] : std::nullopt;
}

void Rb7kCommands::markUserIrChanged() {
    if (!m_userIrChanged) refreshChainState();
    m_userIrChanged = true;
    // Cancelling restarts the hour: with writes at minute 0 and minute 40, the flag clears at
    // minute 100.
    m_userIrTimer.cancel();
    m_userIrTimer = engine::timers().singleShot(kUserIrChangedMs, this, [this] {
        m_userIrChanged = false;
        refreshChainState();
    });
}

void Rb7kCommands::refreshIrNameField() {
    irNameText.setText(currentIrName());
    refreshChainModifiedState();
    refreshChainAndNotify();
}

void Rb7kCommands::showChainPresetTempo() {
    const auto *p = currentChainPreset();
    if (!p) return;
    // The bytes are joined as 7-bit halves: high 1 and low 12 give 128 + 12 = 140.
    tempoText.setText(QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value())));
}

void Rb7kCommands::refreshChainModifiedState() {
    const auto *stored = storedChainPreset();
    if (!m_group) return;
    // A preset chosen before the background read reached its stored copy has nothing to differ from yet;
    // keeping the last preset's flags would mark a freshly loaded preset as changed.
    if (!stored || !stored->place || !m_group->place) {
        m_modified = {false, true, true};
        return;
    }
    // The mark is computed afresh from the two records, so an edit that is turned back to the
    // stored value no longer counts as a change.
    m_modified = {!codec::structValueEquals(*m_group->place, *stored->place), true, true};
}

void Rb7kCommands::refreshChainAndNotify() {
    // The mark comes before the signal, so a page that reads it on waking gets the current one.
    refreshChainModifiedState();
    notifyUnlessDisposed();
}

void Rb7kCommands::refreshChainState() {
    refreshChainModifiedState();
    refreshChainAndNotify();
}

void Rb7kCommands::bumpLooperRevisionRb7k() {
    m_looperRevision = nextRevision(m_looperRevision, kRevisionLimit);
    refreshChainModifiedState();
    refreshChainAndNotify();
}

void Rb7kCommands::setLooperStatusRb7k(const LooperStatusUpdate &u) {
    // The update is applied before the revision moves, so whoever the refresh wakes finds the new
    // looper state.
    applyLooperUpdate(u);
    bumpLooperRevisionRb7k();
}

int Rb7kStateModel::cabOrIrIndexOfChain(bool flag) const {
    const auto *p = currentChainPreset();
    // 0 stands for a missing preset and a false flag as well as for a real zero byte, so callers
    // cannot tell these apart.
    return (p && flag) ? quint8(p->ir.byteAt(2)) : 0;
}

int Rb7kStateModel::cabOrIrIndexOfEditor(bool flag) const {
    const auto *p = currentChainPreset();
    return (p && flag) ? quint8(p->ir.byteAt(1)) : 0;
}

std::optional<QString> Rb7kStateModel::blockTypeOfCcRb7k(int cc) const {
    if (!ccMap) return std::nullopt;
    return ccMap->blockOfCc(cc, kRb7kCcOrder);
}

void Rb7kCommands::enabledBlockTypes() {
    const auto *p = currentChainPreset();
    if (!p || !ccMap) return;
    QList<catalog::Rb7kBlockType> types;
    const QByteArray order = p->chainOrder.data();
    for (char c : order) {
        const auto t = catalog::rb7kBlockTypeForCode(quint8(c));
        // Keeps the first place of a repeated type; the zeros that pad the order therefore add at
        // most one type.
        if (!types.contains(t)) types << t;
    }
    const auto entries = catalog::rb7kBlockEntries(QStringLiteral("plugins/rb7k/assets/image/icon"));
    QList<catalog::Rb7kBlockEntry> list;
    // Types are the outer loop so that the list follows the chain's order, not the order of the
    // entries. A type without an entry drops out.
    for (auto t : types) {
        for (const auto &e : entries) {
            if (e.type == t) list << e;
        }
    }
    m_chainList = list;
    refreshChainModifiedState();
    refreshChainAndNotify();
}

void Rb7kCommands::sendChainCc(std::optional<int> cc, int value) {
    // The number is optional so that a CC map lookup can be passed straight in; a number the map
    // lacks sends nothing.
    if (!cc || !m_link) return;
    m_link->sendControlChangeOnChannel(*cc, value, 1, 0, 5, true);
}

void Rb7kCommands::sendProgramChangeRb7k(int program) {
    if (!m_link) return;
    QByteArray packet;
    packet.append(char(0xC0));
    // A MIDI data byte has 7 bits, so program 130 would go out as 2, while the item's name keeps
    // 130.
    packet.append(char(program & 0x7F));
    links::SendItemOptions o;
    o.collapse = false;
    m_link->queue().enqueueSendItem(links::initSendItem(QStringLiteral("pc_0_%1").arg(program), {packet}, 1, o));
}

void Rb7kCommands::setBlockValueAndSend(int value, bool send) {
    if (send && ccMap) sendChainCc(ccMap->single(Rb7kCcKey::blockSelect), value);
    // Stored whether or not anything was sent. Nothing is told here, so a caller that needs the
    // pages updated must refresh, as reorderBlocksRb7k does.
    selectedBlockValue = value;
}

void Rb7kCommands::toggleSwitchAndSend(bool send, std::optional<int> value) {
    if (!ccMap) return;
    if (send) {
        // When sending, `value` is ignored and the current state is flipped; an unset state counts
        // as 0, so the first toggle sends 1.
        const int negated = switchValue.value_or(0) == 0 ? 1 : 0;
        sendChainCc(ccMap->single(Rb7kCcKey::switchToggle), negated);
        switchValue = negated;
    } else {
        switchValue = value;
        refreshChainAndNotify();
    }
    refreshChainAndNotify();
}

void Rb7kCommands::setPresetByteAndSend(int value, bool send) {
    auto *p = currentChainPreset();
    if (!p || !ccMap) return;
    // This changes the current group and not the stored copy, which is how the refresh below comes
    // to see a difference.
    p->presetValue.setValue(value);
    if (send) sendChainCc(ccMap->single(Rb7kCcKey::presetValue), value);
    refreshChainAndNotify();
}

int Rb7kStateModel::presetLevel() const {
    const auto *p = currentChainPreset();
    return p ? int(p->presetValue.value()) : 0;
}

// The range is kept here, not in setPresetByteAndSend: 130 becomes 100 and -5 becomes 0.
void Rb7kCommands::setPresetLevel(int level, bool send) { setPresetByteAndSend(std::clamp(level, 0, 100), send); }

QCoro::Task<bool> Rb7kCommands::reorderBlocksRb7k(int from, int to) {
    const QPointer<QObject> alive(this);
    auto *preset = currentChainPreset();
    if (from == to || !preset || from < 0 || to < 0 || from >= m_chainList.size() || to >= m_chainList.size()) co_return false;
    if (!m_link) co_return false;
    const QByteArray previous = preset->chainOrder.data();
    // Remembered by type, since after the move the same index may name another block. With the
    // middle of three blocks selected, moving the last to the front shifts it from 1 to 2.
    std::optional<catalog::Rb7kBlockType> selectedType;
    if (selectedBlockValue && *selectedBlockValue >= 0 && *selectedBlockValue < m_chainList.size())
        selectedType = m_chainList[*selectedBlockValue].type;
    m_chainList.move(from, to);
    QByteArray order;
    for (const auto &entry : m_chainList) {
        const char code = char(catalog::rb7kBlockCode(entry.type));
        if (!order.contains(code)) order.append(code);
    }
    // Pads or cuts to the field's exact length: nine codes in a 12-byte field gain three zeros.
    order = order.leftJustified(preset->chainOrder.length(), '\0', true);
    preset->chainOrder.setData(order);
    refreshChainState();
    uiPort().showLoading();
    bool ok = false;
    try {
        auto request = requestCurrentPresetLink(*m_link, order);
        const QVariantMap reply = co_await request;
        if (!alive) co_return false;
        // The device answers with the order it now plays; that, not our guess, is what the strip shows.
        if (isByteData(reply)) {
            const QByteArray played = reply.value(QStringLiteral("data")).toByteArray();
            // The preset is fetched again because the group may have been replaced during the
            // wait, which would leave the earlier pointer dangling.
            if (auto *p = currentChainPreset(); p && !played.isEmpty())
                p->chainOrder.setData(played.leftJustified(p->chainOrder.length(), '\0', true));
            ok = true;
        }
    } catch (const std::exception &e) {
        logLine("effectListOnReorder :error ", errorText(e));
    }
    if (!alive) co_return false;
    // Without the device's answer the move is not known to have happened: ask the device what it plays, and
    // when it does not say, show the order it played before.
    if (!ok) {
        const auto played = co_await readCurrentPresetLink();
        if (!alive) co_return false;
        if (auto *p = currentChainPreset()) {
            if (played && !played->isEmpty()) p->chainOrder.setData(played->leftJustified(p->chainOrder.length(), '\0', true));
            else if (p->chainOrder.length() == previous.size()) p->chainOrder.setData(previous);
        }
    }
    uiPort().dismissLoading();
    // The list still holds the order guessed above; it is rebuilt from the record before the
    // search below relies on its positions.
    enabledBlockTypes();
    // The selection is a place in the chain: the block that was selected is selected where it stands now,
    // so the editor keeps showing it instead of the block that moved into its old place.
    if (selectedType) {
        for (int i = 0; i < m_chainList.size(); ++i) {
            if (m_chainList[i].type != *selectedType) continue;
            if (selectedBlockValue != i) {
                setBlockValueAndSend(i, true);
                refreshChainAndNotify();
            }
            break;
        }
    }
    co_return ok;
}

void Rb7kCommands::setLooperStateValueB(int value, bool send, bool store, std::optional<int> sendValue, bool loading) {
    if (!ccMap) return;
    if (loading) uiPort().showLoading();
    // Storing and sending are independent, and the two values may differ: value 2 with sendValue 5
    // keeps 2 and sends 5.
    if (store) looperValue = value;
    if (send) sendChainCc(ccMap->single(Rb7kCcKey::looper), sendValue.value_or(value));
    if (loading) uiPort().dismissLoading();
    refreshChainModifiedState();
    refreshChainAndNotify();
}

void Rb7kCommands::debouncedRefresh() {
    // Each call restarts the wait, so calls at 0, 100 and 200 ms lead to one refresh at 360 ms.
    m_refreshTimer.cancel();
    const QPointer<QObject> alive(this);
    m_refreshTimer = engine::timers().singleShot(160, [this, alive] {
        if (!alive) return;
        refreshChainModifiedState();
        refreshChainAndNotify();
    });
}

} // namespace zyvo::control
