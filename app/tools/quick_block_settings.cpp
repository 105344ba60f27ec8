/*
 * Maps Quick Block values to pictures and reads and writes the four slot bytes in the device's
 * settings record. Reading goes from record to byte block to four integers, and a missing piece on
 * the way ends as zeros. Writing changes one byte in a copy of the record and sends that copy
 * whole.
 */
#include "app/tools/quick_block_settings.h"

#include "app/codec/device_records.h"
#include "app/codec/fields.h"
#include "app/control/device_requests.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/toasts.h"
#include "engine/logger.h"

#include <QPointer>

#include <exception>

namespace zyvo::tools {

namespace {
// The position is the value stored in the device, and the name is part of the picture's file name:
// value 3 shows quick_block_EFX.png. Reordering this list would change the meaning of stored
// settings.
const char *const kChoiceNames[] = {"add", "NG", "CMP", "EFX", "AMP", "MOD", "IR", "EQ", "DLY", "RVB", "SR"};
constexpr int kChoiceCount = int(std::size(kChoiceNames));

// Gives null for a missing record, a record with too few fields or a field of another type;
// callers need just that one check.
codec::ByteBlockField *quickBlockField(const codec::SystemSettingsVk5a *settings) {
    if (!settings || settings->fieldCount() <= kQuickBlockSettingsField) return nullptr;
    return dynamic_cast<codec::ByteBlockField *>(settings->field(kQuickBlockSettingsField));
}

QString choicePicture(int value) {
    return QStringLiteral("assets/image/settings/quick_block/quick_block_%1.png").arg(QLatin1String(kChoiceNames[value]));
}

} // namespace

QList<QuickBlockChoice> quickBlockChoices() {
    QList<QuickBlockChoice> list;
    list.reserve(kChoiceCount);
    for (int v = 0; v < kChoiceCount; ++v) list.append(QuickBlockChoice{choicePicture(v), v, false});
    return list;
}

QString quickBlockPicture(int value) {
    return choicePicture(value >= 0 && value < kChoiceCount ? value : 0);
}

QByteArray quickBlockBlock(const codec::SystemSettingsVk5a *settings) {
    const auto *field = quickBlockField(settings);
    return field ? field->data() : QByteArray();
}

std::array<int, kQuickBlockSlotCount> quickBlockSlotValues(const QByteArray &block) {
    std::array<int, kQuickBlockSlotCount> values{};
    if (block.size() < kQuickBlockSlotCount) return values;
    // The unsigned cast keeps bytes from 128 up positive, so 0xC8 reads as 200 and not as -56.
    for (int i = 0; i < kQuickBlockSlotCount; ++i) values[std::size_t(i)] = quint8(block[i]);
    return values;
}

QCoro::Task<void> setQuickBlockSlot(control::StompCommands &controller, int slot, int value) {
    auto copy = controller.settingsCopy();
    auto *field = quickBlockField(copy.get());
    // Checked before the overlay is shown, so these early returns have no overlay to take down.
    if (!field || slot < 0 || slot >= kQuickBlockSlotCount || slot >= field->length()) co_return;
    field->setByteAt(slot, std::uint8_t(value));
    control::uiPort().showLoading();
    auto sending = controller.writeSettingsCopy(std::move(copy));
    co_await sending;
    control::uiPort().dismissLoading();
}

} // namespace zyvo::tools
