#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <array>

namespace zyvo::codec {
class SystemSettingsVk5a;
}
namespace zyvo::control {
class StompCommands;
}

namespace zyvo::tools {

// One choice of a Quick Block slot: its picture, its value (the index in the choice list) and whether
// the picker marks it as the slot's current value.
struct QuickBlockChoice {
    QString picture;
    int value = 0;
    bool marked = false;
    bool operator==(const QuickBlockChoice &) const = default;
};

constexpr int kQuickBlockSlotCount = 4;
// Position of the Quick Block byte block among the fields of the third family's settings record (offset 23).
constexpr int kQuickBlockSettingsField = 8;

// A new list of the eleven choices, values 0 (empty slot) to 10.
QList<QuickBlockChoice> quickBlockChoices();
// The picture a slot value shows; a value the list does not hold shows the empty slot.
QString quickBlockPicture(int value);

// The Quick Block block of a settings record; empty without a record.
QByteArray quickBlockBlock(const codec::SystemSettingsVk5a *settings);
// Bytes 0 to 3 of the block; all four 0 when the block holds fewer than 4 bytes.
std::array<int, kQuickBlockSlotCount> quickBlockSlotValues(const QByteArray &block);

// Writes a slot's new value in a copy of the settings record behind the loading overlay; the pages show it
// once the device took the record. Nothing happens without a settings record or for a slot outside 0 to 3;
// the send's outcome is not reported.
QCoro::Task<void> setQuickBlockSlot(control::StompCommands &controller, int slot, int value);

} // namespace zyvo::tools
