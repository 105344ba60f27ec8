// The QT-40 device's own reports: its control changes, preset and scene changes, settings and factory reset.
#include "app/control/qt40/qt40_controller.h"
#include "app/control/factory_reset_reports.h"
#include "app/control/qt40/qt40_cc_handler.h"

#include "app/codec/byte_utils.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// The listener comes off the old link before setLink runs, while m_link still names that link.
// Passing the current link again removes and re-adds the listener, so it is not registered twice;
// null registers none.
void Qt40Controller::attachToLink(links::ProtocolLink *link) {
    if (m_link) m_link->removeMessageListener(this);
    setLink(link);
    if (link) link->addMessageListener(this);
}

void Qt40Controller::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    forwardFactoryResetReport(*this, frame::FamilySlot::First, event);
}

void Qt40Controller::onControlChangeMessage(const links::DeviceMessageEvent &event) {
    const QByteArray &m = event.message;
    if (m.size() < 3 || (quint8(m[0]) & 0x0F) != kChannel) return;
    m_ccHandler->handleDeviceControlChange(m);
}

void Qt40Controller::applyReportedSetting(int address, int value) {
    if (!settings()) return;
    // Bits 4 to 6 give the block and the low four bits the index: address 0x23 becomes block 2,
    // index 3, and is stored with block number 3, index 3. Address 80 becomes block 5, index 0,
    // which is moved to index 2.
    const int block = (address >> 4) & 0x07;
    int index = address & 0x0F;
    // Block G is addressed only by its byte 2 (address 80).
    if (block == 5) {
        if (index != 0) return;
        index = 2;
    }
    static const int kSizes[] = {7, 12, 15, 15, 6, 3};
    // The mask above still lets blocks 6 and 7 through, so the block is tested before it indexes
    // the six sizes.
    if (block > 5 || index >= kSizes[block]) return;
    storeSettingsByte(block + 1, index, value);
}

QCoro::Task<void> Qt40Controller::onDevicePresetChanged(QByteArray message) {
    if (suppressDevicePresetChange() || message.size() < 3) co_return;
    const QPointer<QObject> alive(this);
    // Byte 0 counts in steps of 128 and byte 2 adds the rest: 1 and 5 give preset 133.
    const int n = quint8(message[0]) * 128 + quint8(message[2]);
    auto awaited40 = m_commands.setPresetIndex(n, false);
    co_await awaited40;
    if (!alive) co_return;
    refreshPresetEditFlags(StatePart::Preset);
    auto awaited41 = m_commands.reloadPreset(n, true, false);
    co_await awaited41;
    if (!alive || !deviceState()) co_return;
    // Searches from the front for the first item with the selected item's type and model. If none
    // matches, the slot held in the device state is selected at the end.
    if (selectedItemSlot() && *selectedItemSlot() < chain().size()) {
        const auto selectedType = chain()[*selectedItemSlot()].type;
        const auto selectedModel = this->selectedModel();
        const auto *p = currentBankPreset();
        for (int i = 0; i < chain().size(); ++i) {
            const std::optional<int> model = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, i)[2])) : std::nullopt;
            if (chain()[i].type == selectedType && model == selectedModel) {
                m_commands.selectChainItem(i, true, {}, true);
                co_return;
            }
        }
    }
    m_commands.selectChainItem(int(deviceState()->blockSlot.value()), true, {}, false);
}

QCoro::Task<void> Qt40Controller::onDeviceSceneDataChanged(QByteArray message) {
    const QPointer<QObject> alive(this);
    const std::optional<int> r = message.size() > 4 ? std::optional<int>(quint8(message[4])) : std::nullopt;
    // The layout and the slot's model are noted before the refresh, which can change the preset
    // they are read from. The comparison at the end selects the slot again only if one of them
    // differs.
    const auto *p = currentBankPreset();
    const int slot = deviceState() ? int(deviceState()->blockSlot.value()) : 0;
    const std::optional<int> selectedByte = p ? std::optional<int>(int(p->layoutMode.value())) : std::nullopt;
    const std::optional<int> model = p ? std::optional<int>(quint8(catalog::presetBlockBytes(*p, slot)[2])) : std::nullopt;
    if (!isBleMidiLink()) {
        auto awaited42 = m_commands.refreshCurrentPreset();
        auto reading = co_await awaited42;
        if (!alive) co_return;
        applyPresetGroup(reading);
        refreshPresetEditFlags(StatePart::Preset);
    } else {
        // A missing scene byte or one above 2 falls back to the scene in the device state, or to 0
        // without a state: byte 1 gives scene 1, byte 7 gives the state's scene.
        const int scene = (!r || *r > 2) ? (deviceState() ? int(deviceState()->scene.value()) : 0) : *r;
        auto awaited43 = m_commands.refreshCurrentPreset(true, false, true, scene);
        co_await awaited43;
        if (!alive) co_return;
        refreshPresetEditFlags(StatePart::Preset);
    }
    const auto *after = currentBankPreset();
    const std::optional<int> selectedAfter = after ? std::optional<int>(int(after->layoutMode.value())) : std::nullopt;
    const std::optional<int> modelAfter = after ? std::optional<int>(quint8(catalog::presetBlockBytes(*after, slot)[2])) : std::nullopt;
    if (selectedAfter != selectedByte || modelAfter != model) m_commands.selectChainItem(slot, true, {}, false);
}

QCoro::Task<void> Qt40Controller::applyReportedBlockEnabled(int slot, int state) {
    const QPointer<QObject> alive(this);
    const auto *p = currentBankPreset();
    // Only a block with type code 10 is switched at once; other blocks, and a missing preset, wait
    // 100 ms first. The range test keeps slots outside 0..15 away from blockTypeCodeOf.
    if (!(p && slot >= 0 && slot < 16 && blockTypeCodeOf(*p, slot) == 10)) {
        co_await engine::timers().sleep(100, this);
    }
    m_commands.setBlockEnabled(state, slot, false);
}

} // namespace zyvo::control
