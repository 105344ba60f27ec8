// The first family's live edits: global settings, block parameters and on/off, chain edits, looper and tuner,
// preset name and tempo, scene copies.
#include "app/control/qt40_controller.h"
#include "app/control/ui_port.h"

#include "app/catalog/qt40_defaults.h"
#include "app/catalog/qt40_models.h"
#include "app/codec/byte_utils.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "app/links/device_model_requests.h"
#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"
#include "app/control/controller_requests.h"
#include "app/control/preset_slot_save.h"
#include "engine/logger.h"

#include <QPointer>

#include <cmath>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

using catalog::Qt40BlockType;
using G = Qt40Controller::GlobalSetting;

namespace {

// The settings blocks are fields 1..6 of the 59-byte record (after the header byte): B 7, C 12, D 15, E 15,
// F 6, G 3 bytes.
constexpr int kB = 1, kC = 2, kD = 3, kE = 4, kF = 5, kG = 6;
constexpr int kBSize = 7, kCSize = 12, kDSize = 15, kESize = 15, kFSize = 6;

// A row describes either a fixed setting, with its own address and byte index, or an indexed one,
// whose address is -1 and whose item index supplies both the address offset and the byte.
struct SettingRow {
    int address;     // -1: indexed, computed from the item index
    int base;        // indexed: address base
    int blockField; // the record's field of the block
    int blockSize;
    int fixedIndex;  // fixed options: the byte in the block
    // True if the select message alone already stores the value in the local record. Otherwise the
    // record changes only with the value message.
    bool selectMirrors;
};

// For blocks E and F a fixed address is the block's base plus the byte index: switchE9 is 48 + 9 =
// 57 and midiChannel is 64 + 1 = 65. A wrong index would send to one setting and store another, so
// the two columns have to be changed together.
SettingRow rowOf(G o) {
    switch (o) {
    case G::settingsByte80: return {80, 0, kG, 3, 2, false};
    case G::midiChannel: return {65, 0, kF, kFSize, 1, false};
    case G::midiOptionA: return {66, 0, kF, kFSize, 2, true};
    case G::midiOptionB: return {67, 0, kF, kFSize, 3, true};
    case G::programChangeRange: return {68, 0, kF, kFSize, 4, true};
    case G::switchE9: return {57, 0, kE, kESize, 9, true};
    case G::switchE11: return {59, 0, kE, kESize, 11, true};
    case G::switchE7: return {55, 0, kE, kESize, 7, true};
    case G::switchE6: return {54, 0, kE, kESize, 6, false};
    case G::switchE5: return {53, 0, kE, kESize, 5, true};
    // These three options share a row; the item index passed by the caller tells them apart.
    case G::systemByteE:
    case G::systemByteE2:
    case G::systemByteE3: return {-1, 0x30, kE, kESize, -1, true};
    case G::outputModeOption: return {56, 0, kE, kESize, 8, true};
    case G::eqFilterByte: return {-1, 0x10, kC, kCSize, -1, false};
    case G::levelByte: return {-1, 0x20, kD, kDSize, -1, false};
    case G::inputByte: return {-1, 0x00, kB, kBSize, -1, false};
    case G::displayOptionA: return {50, 0, kE, kESize, 2, false};
    case G::displayOptionB: return {51, 0, kE, kESize, 3, false};
    }
    // Reached only for a value outside the enum. The block size of 0 makes globalSettingOffset
    // return nothing, so no byte of the record is changed.
    return {0, 0, 0, 0, 0, false};
}

QString l10nText(const char *key) {
    const auto texts = frame::appTextsOrNull();
    const QString k = QString::fromUtf8(key);
    return texts ? texts->text(k) : k;
}

} // namespace

// ---------------------------------------------------------------- global settings

int Qt40StateModel::globalSettingAddress(GlobalSetting option, int itemIndex) {
    const SettingRow r = rowOf(option);
    // Item 4 of levelByte is 0x20 + 4 = 36. The mask keeps the offset within 0..15, so an index
    // that is too large cannot reach into the next base.
    return r.address >= 0 ? r.address : r.base + (itemIndex & 0x0F);
}

// Gives the record field and the byte in it where a setting is stored, or nothing if the index
// lies outside the block. Block C has 12 bytes, so item 11 of eqFilterByte is valid and item 12 is
// not.
std::optional<std::pair<int, int>> Qt40StateModel::globalSettingOffset(GlobalSetting option, int itemIndex) {
    const SettingRow r = rowOf(option);
    const int index = r.fixedIndex >= 0 ? r.fixedIndex : itemIndex;
    if (index < 0 || index >= r.blockSize) return std::nullopt;
    return std::make_pair(r.blockField, index);
}

// The list is empty until the settings have been read, so callers must check its length before
// indexing.
QList<int> Qt40StateModel::midiSettingBytes() const {
    QList<int> out;
    if (!m_settings) return out;
    const QByteArray block = m_settings->fieldAs<codec::ByteBlockField>(kF)->data();
    for (char b : block) out << (quint8(b) & 0x7F);
    return out;
}

// A change takes two calls: one with selectOnly, which queues the address, and one without it,
// which adds the value. Both calls need the same option and item index, since the queue name that
// joins them is built from the address.
void Qt40Commands::sendGlobalSettingsCc(int itemIndex, GlobalSetting option, int value, bool selectOnly, bool send) {
    const SettingRow row = rowOf(option);
    const auto offset = globalSettingOffset(option, itemIndex);
    auto mirror = [&] {
        if (m_settings && offset) m_settings->fieldAs<codec::ByteBlockField>(offset->first)->setByteAt(offset->second, quint8(value & 0x7F));
    };
    // The address and the value travel as a pair: the select queues the address as an item named after it,
    // and the value joins that item while it still waits last in the queue, so the pair goes out as one.
    // A further change of the same setting made while its pair waits replaces the pair's value (a slider
    // drag sends where it ended, not one pair per step), and its select is not queued again. Anything
    // queued in between ends the run: a value never moves before its address or onto another address. A
    // value whose address is already on the wire goes out on its own, as before.
    const int address = globalSettingAddress(option, itemIndex);
    // The address is part of the name, so a value can join only the waiting select of its own
    // setting.
    const QString pairName = QStringLiteral("cc_%1_%2_%3").arg(kChannel).arg(Qt40Cc::settingsAddress).arg(address);
    auto waitingPair = [this, &pairName]() -> links::SendItemPtr {
        if (!m_link) return nullptr;
        const links::SendItemPtr last = m_link->queue().lastItem();
        // Only the last item qualifies, and only while it is not yet checking. Anything queued
        // after the select, or a select already being sent, makes this return null.
        return last && last->name == pairName && !last->checking ? last : nullptr;
    };
    auto sendHalf = [this, &pairName, &waitingPair](int cc, int v) {
        if (!m_link) return;
        if (cc == Qt40Cc::settingsValue) {
            if (const auto pair = waitingPair()) {
                QByteArray packet;
                // A complete MIDI control change is built by hand: status 0xB0 with the channel in
                // the low four bits, then controller and value in 7 bits each. It has to be raw
                // bytes because it is placed in an item that is already queued.
                packet.append(char(0xB0 | (kChannel & 0x0F)));
                packet.append(char(cc & 0x7F));
                packet.append(char(v & 0x7F));
                // The first packet is the address and the second the value. If a drag passes 10,
                // 20 and 30 while the pair waits, the second packet is overwritten twice and the
                // device receives the address followed by 30.
                if (pair->packets.size() < 2) pair->packets.append(packet);
                else pair->packets[1] = packet;
                return;
            }
            sendControlChange(cc, v, false);
            return;
        }
        if (waitingPair()) return;
        m_link->sendControlChangeOnChannel(cc, v, kCcTimeoutMs, kChannel, 5, false, pairName);
    };
    if (selectOnly) {
        if (row.selectMirrors) mirror();
        sendHalf(Qt40Cc::settingsAddress, address);
        notifyUnlessDisposed();
        return;
    }
    if (option == G::switchE6) {
        // The comparison has to come before mirror(), which overwrites the old byte. The pending
        // record is dropped only when the value really changes.
        if (m_settings && offset &&
            m_settings->fieldAs<codec::ByteBlockField>(offset->first)->byteAt(offset->second) != (value & 0x7F))
            setPendingRecord(std::nullopt);
        mirror();
        showPresetTempoQt40();
    } else {
        mirror();
    }
    // With send false only the local record and the listeners are updated, and nothing goes to the
    // device.
    if (send) sendHalf(Qt40Cc::settingsValue, value & 0x7F);
    notifyUnlessDisposed();
}

// ---------------------------------------------------------------- block parameters and on/off

void Qt40Commands::setBlockParam(int n, int value, std::optional<int> slot, bool send) {
    // Without an explicit slot, the block currently selected in the device state is meant.
    if (!slot && m_state) slot = int(m_state->blockSlot.value());
    auto *p = currentBankPreset();
    if (send && m_lastBlockSelection && slot) {
        const qint64 elapsed = std::abs(engine::timers().now() - m_lastBlockSelection->first);
        // The control change names no block, so the right one must be selected first. Quick
        // changes to the same block skip this until 900 ms have passed since the selection.
        if (elapsed > 900 || m_lastBlockSelection->second != *slot) selectBlockSlot(*slot);
    }
    if (!slot || !p || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    // The first parameter of a div block also counts as a change of the chain, so the chain
    // revision is raised along with the stored byte.
    if (catalog::qt40BlockTypeForCode(blockTypeCodeOf(*p, *slot)) == Qt40BlockType::div && n == 0) bumpChainRevision();
    setBlockByte(*p, *slot, Qt40BlockByte::firstParam + n, value);
    if (send) {
        sendControlChange(Qt40Cc::blockParam(n), value);
        notifyUnlessDisposed();
    }
}

// Changes the local preset and rebuilds the chain, but sends nothing; setSelectedBlockModel adds
// the control change. The selected slot is not checked here, so callers must make sure that it is
// a valid block index.
void Qt40Commands::setCurrentBlockModel(int model) {
    auto *p = currentBankPreset();
    if (!m_state || !p) return;
    const int slot = int(m_state->blockSlot.value());
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    setBlockByte(*p, slot, Qt40BlockByte::model, model);
    buildChainFromPreset(p, false);
    notifyUnlessDisposed();
}

// The model must fit the 7-bit value of a control change, so numbers outside 0..127 are ignored.
// Choosing the model that the block already has sends nothing.
void Qt40Commands::setSelectedBlockModel(int model) {
    auto *p = currentBankPreset();
    if (!p || !m_state || model < 0 || model > 127) return;
    const int slot = int(m_state->blockSlot.value());
    if (slot < 0 || slot >= catalog::kQt40BlockCount) return;
    if (quint8(catalog::presetBlockBytes(*p, slot)[Qt40BlockByte::model]) == model) return;
    setCurrentBlockModel(model);
    // The page's selected model follows the new byte.
    selectChainItem(slot, false, {}, true);
    sendControlChange(Qt40Cc::blockModel, model, false);
}

// Only asks the device to reset the block. The local preset bytes are not changed here.
void Qt40Commands::resetSelectedBlock() {
    uiPort().showLoading();
    try {
        if (m_state) sendControlChange(Qt40Cc::resetBlock, int(m_state->blockSlot.value()), false);
    } catch (const std::exception &e) {
        logLine("resetEffectValue error ", errorText(e));
    }
    uiPort().dismissLoading();
}

// The result has three states: true if the device took the preset, false if the transfer failed,
// and no value if nothing was sent, an exception was caught or the controller went away. The bytes
// must cover a whole block, and any excess is cut off.
QCoro::Task<std::optional<bool>> Qt40Commands::pasteBlock(int slot, Qt40BlockType type, QByteArray bytes, int model, bool on) {
    auto *p = currentBankPreset();
    if (!p || slot < 0 || slot >= catalog::kQt40BlockCount || bytes.size() < catalog::kQt40BlockSize) co_return std::nullopt;
    try {
        // The copied bytes still carry the instance number of their source. A free one is taken
        // instead, so that two blocks of one type can be told apart; when all are used, the paste
        // ends before the preset is touched.
        const int instance = nextFreeBlockInstance(type);
        if (instance < 0) co_return std::nullopt;
        bytes = bytes.left(catalog::kQt40BlockSize);
        // The device's own on/off bytes, so the chain reads the pasted block back in the place's state.
        bytes[Qt40BlockByte::onOff] = char(catalog::qt40BlockOnOffByte(on));
        // The low five bits hold the type and the bits above them the instance: type code 10 with
        // instance 2 gives 10 + 64 = 74.
        bytes[Qt40BlockByte::typeCode] = char(catalog::qt40BlockCode(type) | (instance << 5));
        bytes[Qt40BlockByte::model] = char(model);
        catalog::setPresetBlockBytes(*p, slot, bytes);
        const QPointer<QObject> alive(this);
        auto sending = sendPresetGroupToDevice();
        const bool sent = co_await sending;
        if (!alive) co_return std::nullopt;
        buildChainFromPreset(currentBankPreset(), false);
        bumpChainRevision();
        if (m_state) selectChainItem(int(m_state->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        logLine("pasteEffect error: ", errorText(e));
        co_return std::nullopt;
    }
}

// Changes only the local preset. The result tells setPresetLevelDb whether there was a preset at
// all, and without one no level is sent.
bool Qt40Commands::storePresetLevel(int level) {
    auto *p = currentBankPreset();
    if (!p) return false;
    p->level.setValue(level);
    return true;
}

void Qt40Commands::sendPresetLevel(int level) { sendControlChange(Qt40Cc::presetLevel, level, false); }

void Qt40Commands::setPresetLevelDb(double dB) {
    dB = std::clamp(dB, -12.0, 12.0);
    // Maps -12..12 dB onto 0..100, rounding down: 0 dB gives 50 and 3 dB gives 62.5, so 62. The
    // clamp above keeps the result within the range.
    const int level = int(std::floor((dB + 12) / 24 * 100));
    if (storePresetLevel(level)) sendPresetLevel(level);
    // The text gets whole decibels cut toward zero, so -3.7 dB is shown from -3 although the level
    // sent is 34.
    levelText.setText(presetLevelDbText(int(dB)));
    refreshPresetEditFlags();
}

void Qt40Commands::setBlockEnabled(int state, std::optional<int> slot, bool send) {
    if (!slot && m_state) slot = int(m_state->blockSlot.value());
    auto *p = currentBankPreset();
    if (!slot || !p || *slot < 0 || *slot >= catalog::kQt40BlockCount) return;
    // Only 1 means on, and any other number switches the block off. The stored byte uses 2 for on,
    // so it must not be passed in here as it is.
    const bool wanted = state == 1;
    // Returns if the block is already in the wanted state, so a repeated report causes neither a
    // rebuild nor a message.
    if (wanted == catalog::qt40BlockIsOn(quint8(catalog::presetBlockBytes(*p, *slot)[0]))) return;
    // Stored as the device reports it (2 on, 1 off), so the chain reads the block back as switched.
    setBlockByte(*p, *slot, 0, catalog::qt40BlockOnOffByte(wanted));
    buildChainFromPreset(p, false);
    if (send) {
        selectBlockSlot(*slot);
        // The control change uses 1 and 0, unlike the 2 and 1 stored in the block byte above.
        sendControlChange(Qt40Cc::blockOnOff, wanted ? 1 : 0);
        notifyUnlessDisposed();
    }
}

// Applies an on/off state that the device has reported. A block with type code 10 in the slot is
// switched at once; otherwise the change is made after 100 ms.
QCoro::Task<void> Qt40Controller::applyReportedBlockEnabled(int slot, int state) {
    const QPointer<QObject> alive(this);
    const auto *p = currentBankPreset();
    if (!(p && slot >= 0 && slot < 16 && blockTypeCodeOf(*p, slot) == 10)) {
        co_await engine::timers().sleep(100, this);
    }
    // send is false because the state came from the device, and sending it back would only echo
    // it.
    setBlockEnabled(state, slot, false);
}

QCoro::Task<void> Qt40Commands::setChainIndex(int layout) {
    const QPointer<QObject> alive(this);
    auto *p = currentBankPreset();
    if (!p) co_return;
    p->layoutMode.setValue(layout);
    notifyUnlessDisposed();
    sendControlChange(Qt40Cc::chainLayout, layout, false);
    uiPort().showLoading();
    // The preset is read again a second after the layout was sent, and the loading overlay covers
    // both the pause and the read.
    co_await engine::timers().sleep(1000, this);
    const int scene = m_state ? int(m_state->scene.value()) : 0;
    auto reading = refreshCurrentPreset(true, false, true, scene);
    co_await reading;
    if (!alive) co_return;
    if (m_state) selectChainItem(int(m_state->blockSlot.value()), false);
    uiPort().dismissLoading();
    if (!isBleMidiLink()) sendControlChange(Qt40Cc::chainLayout, layout, false);
}

// ---------------------------------------------------------------- effect chain edits

int Qt40StateModel::nextFreeBlockInstance(Qt40BlockType type) const {
    const auto *p = currentBankPreset();
    // The instance number has two bits in the block's type byte, so at most four numbers, 0 to 3,
    // can exist, whatever the catalog gives.
    const int limit = std::clamp(catalog::qt40BlockSecondValue(type), 0, 4);
    QList<int> used;
    if (p) {
        for (int n = 0; n < catalog::kQt40BlockCount; ++n) {
            // Byte 0x2A splits into type 10 in the low five bits and instance 1 in the next two.
            // Only blocks of the requested type count as used.
            const int byte1 = quint8(catalog::presetBlockBytes(*p, n)[1]);
            if ((byte1 & 0x1F) == catalog::qt40BlockCode(type)) used << ((byte1 >> 5) & 0x03);
        }
    }
    // The lowest gap is taken: with 0 and 2 in use and a limit of 3, the result is 1. If no number
    // is free, or the limit is 0, the caller gets -1 and must not build a type byte from it.
    for (int i = 0; i < limit; ++i) {
        if (!used.contains(i)) return i;
    }
    return -1;
}

// Indices up to the cut stay as they are, and those after it continue from 98. With a cut of 40,
// index 40 remains 40, 41 becomes 98 and 45 becomes 102.
int Qt40StateModel::adjustedEffectIndex(int effectIndex, int ampListCut) {
    return ampListCut < effectIndex ? effectIndex + 97 - ampListCut : effectIndex;
}

// Builds a complete block record from the catalog defaults, writes it into the slot and sends the
// preset. If the device refuses it, the whole group goes back to its earlier copy. In both cases
// the chain is rebuilt and the selection renewed.
QCoro::Task<bool> Qt40Commands::onAddEffect(int slot, Qt40BlockType type, std::optional<Qt40BlockType> itemType,
                                             std::optional<int> itemInstance, int effectIndex) {
    const QPointer<QObject> alive(this);
    auto *p = currentBankPreset();
    if (!p || !m_state || slot < 0 || slot >= catalog::kQt40BlockCount) co_return false;
    try {
        QByteArray record;
        if (type == Qt40BlockType::bp) {
            // A bp block has no instance number and may lack catalog defaults; the bytes it does
            // not get are filled with zeros below. Other types need both an instance and defaults,
            // or the edit ends here.
            record.append(char(2)).append(char(0)).append(char(effectIndex));
            const auto defaults = catalog::zyvoEffectDefaultValue(Qt40BlockType::bp, effectIndex);
            if (defaults)
                for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        } else {
            // Replacing an effect by another of the same type keeps the block's instance number,
            // so the change also works when all numbers of that type are in use. A different type
            // takes the next free number.
            const int instance = (itemType == type && itemInstance) ? *itemInstance : nextFreeBlockInstance(type);
            if (instance < 0) co_return false;
            const auto defaults = catalog::zyvoEffectDefaultValue(type, effectIndex);
            if (!defaults) co_return false;
            record.append(char(catalog::kQt40BlockOnByte));
            record.append(char(catalog::qt40BlockCode(type) | (instance << 5)));
            record.append(char(effectIndex));
            // Copying starts at entry 1, so the first entry of the defaults does not go into the
            // record.
            for (int i = 1; i < defaults->size(); ++i) record.append(char(defaults->at(i)));
        }
        // Brings the record to exactly one block: a short one is padded with zeros and a long one
        // is cut, so the neighbouring block is not overwritten.
        record = record.leftJustified(catalog::kQt40BlockSize, '\0', true);
        // Kept to undo the edit when the device refuses the preset.
        auto before = copyPresetGroup(*m_group);
        catalog::setPresetBlockBytes(*p, slot, record);
        // A wah is also entered in the preset's extra bytes. This has to happen before the send,
        // so that both parts go out in the same preset.
        if (type == Qt40BlockType::wah) {
            p->extraBytes.setByteAt(0, 10);
            p->extraBytes.setByteAt(1, quint8(effectIndex));
            p->extraBytes.setByteAt(2, 0);
        }
        auto sending = sendPresetGroupToDevice();
        const bool sent = co_await sending;
        if (!alive) co_return false;
        if (!sent) {
            m_group = before;
            uiPort().showToast(writeFailedText(QStringLiteral("Changing the block"), QStringLiteral("the block it had")));
        }
        // The preset is looked up again because p points into the group that the undo may just
        // have replaced.
        buildChainFromPreset(currentBankPreset(), false);
        // The rebuild keeps each tile's model list; the written slot may now hold another kind.
        if (slot < m_chain.size()) m_chain[slot].models = catalog::qt40ModelsForBlockType(m_chain[slot].type);
        selectChainItem(int(m_state->blockSlot.value()), false, {}, true);
        co_return sent;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onAddEffect error: ") + QString::fromUtf8(e.what()));
        co_return false;
    }
}

// Firmware older than 1.1.1 gets only the first 342 bytes of the record, and later firmware gets
// all of it.
QByteArray Qt40Commands::presetCopyBytes(const catalog::Qt40PresetRecord &copy) const {
    const QByteArray bytes = copy.toBytes();
    return firmwareAtLeast(QStringLiteral("1.1.1")) ? bytes : bytes.left(342);
}

// Makes the same choice for a firmware text given by the caller. If the firmware is unknown, the
// full record is used.
QByteArray Qt40Commands::presetCopyBytesFor(const catalog::Qt40PresetRecord &copy, const std::optional<QString> &firmware) {
    const QByteArray bytes = copy.toBytes();
    if (!firmware || frame::versionAtLeast(*firmware, QStringLiteral("1.1.1"))) return bytes;
    return bytes.left(342);
}

QCoro::Task<bool> Qt40Commands::writePresetCopy(QByteArray bytes, int command, int presetNumber, int scene) {
    if (!m_link) co_return false;
    QByteArray params;
    // The preset number goes out low byte first, followed by the scene: preset 300 in scene 1
    // gives 44, 1, 1.
    params.append(char(presetNumber & 0xFF));
    params.append(char((presetNumber >> 8) & 0xFF));
    params.append(char(scene));
    links::TransferOptions o;
    o.params = params;
    auto sending = links::sendPackagedData(*m_link, command, bytes, o);
    co_return co_await sending;
}

// With a scene, exactly that copy is written, from data if given and otherwise from the group.
// Without one, the copies that exist are written one after another and data is not used. The group
// is held by value, so it stays alive through the waits even if the controller replaces its own.
QCoro::Task<bool> Qt40Commands::writePresetCopies(Qt40PresetGroupPtr group, int presetNumber, std::optional<QByteArray> data,
                                                    std::optional<int> scene, int command) {
    const QPointer<QObject> alive(this);
    if (!group) co_return false;
    if (scene) {
        if (*scene < 0 || *scene > 2 || (!data && !group->scenes[*scene])) co_return false;
        const QByteArray bytes = data ? *data : presetCopyBytes(*group->scenes[*scene]);
        auto writing = writePresetCopy(bytes, command, presetNumber, *scene);
        co_return co_await writing;
    }
    bool ok = false;
    for (int s = 0; s < 3; ++s) {
        if (!group->scenes[s]) continue;
        auto writing = writePresetCopy(presetCopyBytes(*group->scenes[s]), command, presetNumber, s);
        ok = co_await writing;
        if (!alive) co_return false;
    }
    co_return ok;
}

// Writes only the copy of the current scene, not the whole group; sendCurrentPresetGroup writes
// all the scenes. The command decides how the device takes the data, as with reorderedPreset after
// a move.
QCoro::Task<bool> Qt40Commands::sendPresetGroupToDevice(int command) {
    const auto n = presetNumber14();
    if (!n || !m_group) co_return false;
    uiPort().showLoading();
    const int scene = m_state ? int(m_state->scene.value()) : 0;
    auto writing = writePresetCopies(m_group, *n, std::nullopt, scene, command);
    const bool ok = co_await writing;
    // uiPort() does not belong to the controller, so the overlay can be closed here without
    // testing whether the controller still exists.
    uiPort().dismissLoading();
    co_return ok;
}

// Puts the block records into the order of the given items and sends the preset. Items are matched
// by type and instance, not by position, so the instance numbers have to be the ones in the
// preset.
QCoro::Task<bool> Qt40Commands::reorderChainBlocks(QList<catalog::ChainBlockItem> newOrder, std::optional<int> slotForEmpty) {
    const QPointer<QObject> alive(this);
    auto *p = currentBankPreset();
    if (!p || !m_state) co_return false;
    // The blocks are read from this copy while the preset is overwritten. Without it, moving slot
    // 3 to slot 0 would destroy the record that slot 1 may need next.
    const QByteArray old = p->blocks.data();
    const auto before = copyPresetGroup(*m_group);
    for (int j = 0; j < newOrder.size() && j < catalog::kQt40BlockCount; ++j) {
        const int wanted = catalog::qt40BlockCode(newOrder[j].type) | (newOrder[j].instance.value_or(0) << 5);
        std::optional<int> match;
        for (int k = 0; k < catalog::kQt40BlockCount; ++k) {
            if (quint8(old[k * catalog::kQt40BlockSize + 1]) == wanted) match = k;
        }
        // An item without a matching record leaves the bytes of its slot as they were, and so do
        // slots beyond the end of the new order.
        if (match) catalog::setPresetBlockBytes(*p, j, old.mid(*match * catalog::kQt40BlockSize, catalog::kQt40BlockSize));
    }
    bumpChainRevision();
    auto sending = sendPresetGroupToDevice(Qt40Command::reorderedPreset);
    const bool sent = co_await sending;
    if (!alive) co_return false;
    if (!sent) {
        m_group = before;
        uiPort().showToast(writeFailedText(QStringLiteral("Moving the block"), QStringLiteral("the chain as it was")));
    }
    // The selected tile is copied before the chain is rebuilt. Its type and instance are then
    // searched for in the new chain, so the selection follows the block to its new place instead
    // of staying on the old slot number.
    const auto selected = m_selectedItemSlot && *m_selectedItemSlot < m_chain.size()
                              ? std::optional<catalog::ChainBlockItem>(m_chain[*m_selectedItemSlot])
                              : std::nullopt;
    buildChainFromPreset(currentBankPreset(), false);
    if (!selected) {
        selectChainItem(int(m_state->blockSlot.value()), false);
    } else {
        for (int j = 0; j < m_chain.size(); ++j) {
            if (selected->type == Qt40BlockType::bp && slotForEmpty) selectChainItem(*slotForEmpty, false, {}, true);
            if (m_chain[j].type == selected->type && m_chain[j].instance == selected->instance) {
                selectChainItem(j, false, {}, true);
                break;
            }
        }
    }
    co_return sent;
}

// ---------------------------------------------------------------- looper and tuner

void Qt40Commands::setLooperParams(std::optional<int> index, std::optional<int> f1, std::optional<int> f2,
                                     std::optional<int> f4, std::optional<int> f6, bool send) {
    // Nothing happens until a looper state exists and an index is given.
    if (!loopState || !index) return;
    auto &r = *loopState;
    r[2] = looperStateNumber.value_or(0);
    r[1] = looperField2Value;
    // Each given field is stored, but only one code and value pair is sent. The order of the tests
    // decides which: with f1 and f2 both given, both are stored and f2 is sent, because it is
    // tested last.
    int code = *index;
    std::optional<int> value;
    if (f1) {
        r[0] = *f1;
        code = Qt40LooperCode::field1;
        value = f1;
    }
    if (f4) {
        r[3] = *f4;
        code = Qt40LooperCode::field4;
        value = f4;
    }
    if (f6) {
        r[5] = *f6;
        code = Qt40LooperCode::field6;
        value = f6;
    }
    if (f2) {
        r[1] = *f2;
        looperField2Value = *f2;
        code = Qt40LooperCode::field2;
        value = f2;
    }
    if (send && value) {
        // The code tells the device which field the next value belongs to, so it has to go first.
        sendControlChange(Qt40Cc::looperCode, code, false);
        sendControlChange(Qt40Cc::looperValue, *value, false);
    }
}

// Storing and sending are independent: with store false the remembered state stays, and sendValue
// lets the device get a different number from the one stored.
void Qt40Commands::setLooperStateValue(int state, bool send, bool store, std::optional<int> sendValue, bool showLoading) {
    if (showLoading) uiPort().showLoading();
    if (store) looperStateNumber = state;
    if (send) {
        sendControlChange(Qt40Cc::looperCode, Qt40Cc::looperStateCode, false);
        sendControlChange(Qt40Cc::looperValue, sendValue.value_or(state), false);
    }
    if (showLoading) uiPort().dismissLoading();
    notifyUnlessDisposed();
}

// The given fields go into the tuner record, but one call sends only a single value, the last
// given of f2 to f5. f1 has no code and is only stored, so asking to send f1 alone returns false.
QCoro::Task<bool> Qt40Commands::setTunerParams2(TunerFields f, bool showLoading, bool send) {
    const QPointer<QObject> alive(this);
    if (!m_settings) {
        uiPort().dismissLoading();
        co_return false;
    }
    const bool shown = showLoading && send;
    if (shown) uiPort().showLoading();
    std::optional<std::pair<int, int>> codeValue;
    if (f.f1) tunerRecord[0] = *f.f1;
    if (f.f2) {
        tunerRecord[1] = *f.f2;
        codeValue = std::make_pair(Qt40TunerCode::field2, *f.f2);
    }
    if (f.f3) {
        tunerRecord[2] = *f.f3;
        codeValue = std::make_pair(Qt40TunerCode::field3, *f.f3);
    }
    if (f.f4) {
        tunerRecord[3] = *f.f4;
        codeValue = std::make_pair(Qt40TunerCode::field4, *f.f4);
    }
    if (f.f5) {
        tunerRecord[4] = *f.f5;
        codeValue = std::make_pair(Qt40TunerCode::field5, *f.f5);
    }
    bool ok = true;
    if (send) {
        if (!codeValue || !m_link) {
            ok = false;
        } else {
            sendControlChange(Qt40Cc::tunerCode, codeValue->first, false);
            // Keeps 10 ms between the code and the value that belongs to it.
            co_await engine::timers().sleep(10, this);
            sendControlChange(Qt40Cc::tunerValue, codeValue->second & 0x7F, false);
        }
    }
    bumpLooperRevisionQt40();
    if (shown) uiPort().dismissLoading();
    co_return ok;
}

// ---------------------------------------------------------------- preset name and tempo

QCoro::Task<bool> Qt40Commands::setModuleInfo(QByteArray nameCodes) {
    if (!m_link) co_return false;
    QByteArray payload;
    payload.append(char(24));
    // The payload is 32 bytes for any name: the leading 24, then the name padded with zeros or cut
    // to 31.
    payload.append(nameCodes.leftJustified(31, '\0', true));
    // The unit takes the name without an answer the reply check can match, so waiting for one would only run
    // into its time-outs and re-sends: the request goes out like a control change, and sent counts as done.
    m_link->sendUncheckedRequest(QStringLiteral("setModuleInfo"), Qt40Command::moduleInfo, Qt40Command::write, payload);
    co_return true;
}

// Renames the current preset locally first and then sends the name. An unchanged name returns
// false without a message, and a blank one puts the old name back into the text field.
QCoro::Task<bool> Qt40Commands::submitPresetName(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = currentBankPreset();
    if (!m_group || !p) co_return false;
    const QString old = codec::bytesToText(p->name.data());
    if (entry == old) co_return false;
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("Name cannot be empty"));
        presetNameText.setText(old);
        co_return false;
    }
    // Codes beyond the 24-byte field still go to the device (the request carries 31); the field keeps what
    // fits, cut at a character boundary.
    QByteArray codes = entry.toUtf8();
    if (codes.size() < 24) codes = codes.leftJustified(24, '\0');
    const QByteArray field = nameFieldBytes(entry, 24);
    // The scenes of a preset share its name, so each existing copy gets it. Changing only the
    // current one would make the name differ after a scene change.
    for (auto &copy : m_group->scenes) {
        if (copy) copy->name.setData(field);
    }
    presetNameText.setText(codec::bytesToText(field));
    uiPort().showLoading();
    auto request = setModuleInfo(codes);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    if (!ok) {
        // Nothing went out (no link): the page keeps the name the unit has.
        for (auto &copy : m_group->scenes) {
            if (copy) copy->name.setData(nameFieldBytes(old, 24));
        }
        presetNameText.setText(old);
        uiPort().showToast(nameNotStoredText(old));
    }
    notifyUnlessDisposed();
    co_return ok;
}

// Sends a tempo typed by the user. The field shows the corrected number at once and returns to the
// old tempo if the device does not take it.
QCoro::Task<bool> Qt40Commands::submitTempoFieldQt40(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = currentBankPreset();
    if (!p || !m_state) co_return false;
    const QString old = QString::number(catalog::presetTempo(*p));
    if (entry.trimmed().isEmpty()) {
        uiPort().showToast(l10nText("This field cannot be empty."));
        tempoText.setText(old);
        co_return false;
    }
    bool parsed = false;
    int value = entry.trimmed().toInt(&parsed);
    // Text that is not a number counts as 0, which the clamp raises to the lowest tempo that the
    // firmware allows. An entry of 999 becomes 240.
    if (!parsed) value = 0;
    value = std::clamp(value, links::minimumTempo(firmwareAtLeast(QStringLiteral("1.1.1"))), 240);
    const QString text = QString::number(value);
    // A tempo equal to the current one counts as success without a request; the field is still
    // rewritten, so that 0120 is shown as 120.
    if (text == old) {
        tempoText.setText(text);
        notifyUnlessDisposed();
        co_return true;
    }
    tempoText.setText(text);
    uiPort().showLoading();
    BpmOptions o;
    o.value = value;
    // Link mode 0 makes the tempo global and mode 2 clears the global one. In other modes neither
    // option is set.
    o.makeGlobal = linkMode == 0;
    o.clearGlobal = linkMode == 2;
    auto request = setPresetBpm(3, o);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    if (!ok) tempoText.setText(old);
    co_return ok;
}

// ---------------------------------------------------------------- scene copy

namespace {
// The loading overlay of a scene copy: closed however the copy ends, also when it throws or its controller
// goes during one of its waits.
class SceneCopyLoading {
public:
    SceneCopyLoading() { uiPort().showLoading(); }
    ~SceneCopyLoading() { uiPort().dismissLoading(); }
    // Copying is ruled out because each object closes the overlay once when it is destroyed; a
    // copy would close it a second time.
    SceneCopyLoading(const SceneCopyLoading &) = delete;
    SceneCopyLoading &operator=(const SceneCopyLoading &) = delete;
};
} // namespace

QCoro::Task<bool> Qt40Commands::sendCurrentPresetGroup() {
    const auto n = presetNumber14();
    if (!n || !m_group) co_return false;
    bool ok = false;
    {
        // The inner scope ends before the message, so the overlay is already closed when the
        // result is shown.
        SceneCopyLoading loading;
        auto writing = writePresetCopies(m_group, *n);
        ok = co_await writing;
    }
    if (ok) uiPort().showToast(l10nText("Saved"));
    co_return ok;
}

// Copies the current scene over another scene of the same preset, switches to the target and
// writes the group to the device. Scenes are numbered 0 to 2, and the current one must exist.
QCoro::Task<bool> Qt40Commands::copySceneToScene(int target) {
    const QPointer<QObject> alive(this);
    const int scene = m_state ? int(m_state->scene.value()) : 0;
    if (!m_group || target < 0 || target > 2 || scene < 0 || scene > 2 || !m_group->scenes[scene]) co_return false;
    // The target gets a copy and not the source's pointer, so that a later edit of one scene does
    // not show up in the other.
    m_group->scenes[target] = catalog::copyPresetStruct(*m_group->scenes[scene]);
    selectScene(target);
    co_await engine::timers().sleep(160, this);
    auto sending = sendCurrentPresetGroup();
    const bool ok = co_await sending;
    if (!alive) co_return false;
    notifyUnlessDisposed();
    co_return ok;
}

QCoro::Task<bool> Qt40Commands::copySceneToPreset(int preset, int scene) {
    const QPointer<QObject> alive(this);
    const int current = m_state ? int(m_state->scene.value()) : 0;
    if (!m_group || scene < 0 || scene > 2 || current < 0 || current > 2 || !m_group->scenes[current]) co_return false;
    // The snapshot has to be taken before setPresetIndex, because that call makes another preset
    // the current one and m_group then no longer holds the source.
    auto snapshot = catalog::copyPresetStruct(*m_group->scenes[current]);
    SceneCopyLoading loading;
    auto selecting = setPresetIndex(preset, false);
    co_await selecting;
    if (!alive) co_return false;
    selectScene(scene, false);
    co_await engine::timers().sleep(160, this);
    // The target keeps its own name.
    const catalog::Qt40PresetGroup *target = presetAtNumber14(preset);
    // The target's name comes from the stored preset if that scene is there, otherwise from the
    // group just loaded. If neither has it, the snapshot keeps the name of its source.
    if (target && target->scenes[scene]) snapshot->name.setData(target->scenes[scene]->name.data());
    else if (m_group && m_group->scenes[scene]) snapshot->name.setData(m_group->scenes[scene]->name.data());
    // The bytes are made here because the next line moves the snapshot into the group and leaves
    // the pointer empty.
    const QByteArray bytes = presetCopyBytes(*snapshot);
    if (m_group) m_group->scenes[scene] = std::move(snapshot);
    auto writing = writePresetCopies(m_group, preset, bytes, scene);
    const bool ok = co_await writing;
    if (!alive) co_return false;
    // The stored preset is replaced only after a successful write, and with a separate copy, so
    // later edits of the current group do not reach it.
    if (ok && m_group) storePreset(preset, copyPresetGroup(*m_group));
    co_await engine::timers().sleep(160, this);
    // Presets are counted from 0 inside and from 1 on the page, so index 41 is shown as 42.
    presetNumberText.setText(QString::number(preset + 1));
    buildChainFromPreset(currentBankPreset(), false);
    if (m_state) selectChainItem(int(m_state->blockSlot.value()), false);
    notifyUnlessDisposed();
    co_return ok;
}

} // namespace zyvo::control
