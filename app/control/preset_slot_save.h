#pragma once

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::control {

// A preset copy is stored under the preset-data command with a 3-byte header naming where it goes.
constexpr int kPresetSlotSaveCommand = 12;

// [number & 0xFF, (number >> 8) & 0xFF, scene]
QByteArray presetSlotHeader(int presetNumber, int scene);

// Writes one scene copy of a preset into the preset number on the device through the packaged transfer;
// true when the device accepted every package. A preset number outside 0..65535, a scene outside 0..2 or
// empty bytes are refused before anything is sent (the header could not name them). A family that keeps its
// stored presets under another command passes it.
QCoro::Task<bool> savePresetCopyToSlot(links::ProtocolLink &link, QByteArray bytes, int presetNumber, int scene,
                                       int command = kPresetSlotSaveCommand);
// The same through a family's commands, which hold the link; false when no link is set.
template <class Commands>
QCoro::Task<bool> savePresetCopy(Commands &commands, QByteArray bytes, int presetNumber, int scene,
                                 int command = kPresetSlotSaveCommand) {
    links::ProtocolLink *link = commands.link();
    if (!link) co_return false;
    co_return co_await savePresetCopyToSlot(*link, std::move(bytes), presetNumber, scene, command);
}

// ---- a save into a slot that lands whole or says how to get back to a whole slot ----
//
// A preset goes into its slot as several copies (one per scene), each a packaged transfer of its own that the
// device stores when its last package is in. A link that fails between them leaves the slot part new and part
// old, and only the user can say which of the two it should hold: the save says so and offers both ways.

// "U" (or another prefix) + bank from 1 + A..C for the place in the bank: 20 -> "U7C".
QString bankSlotLabel(int index, QChar prefix = QLatin1Char('U'));

enum class SlotSaveEnd {
    saved,    // the device confirmed every new copy
    restored, // the new preset did not land; the old one was written back whole and confirmed
    left,     // neither is confirmed: the slot may hold a mix, and the caller reads back what it holds
};
enum class SlotSaveChoice { writeAgain, restoreOld, leave };

struct SlotSavePlan {
    QString slotLabel; // as the slot lists show it ("U7C", "P05")
    // Copy i is written as scene i; an empty copy is not written (and needs no old one).
    QList<QByteArray> fresh;
    // What the slot held before, copy by copy, where the editor knows it; none: "restore" is not offered.
    std::optional<QList<QByteArray>> old;
    std::function<QCoro::Task<bool>(QByteArray bytes, int copy)> write;
    // Optional: a busy indicator around each round of writes; whether the save's owner is gone (the save
    // then ends as left, asking nothing more).
    std::function<void(bool)> busy;
    std::function<bool()> gone;
};

// What the user is asked after a round of writes the device did not confirm whole.
using SlotSaveAsker = std::function<QCoro::Task<SlotSaveChoice>(QString text, bool canRestore)>;
// Replaces the question (none: the control library's failed-save dialog); tests answer it themselves.
void setSlotSaveAsker(SlotSaveAsker asker);
QString slotSaveFailedText(const QString &slotLabel, bool restoring, bool canRestore);

// Writes the new copies in order and stops at the first one the device does not confirm; then asks, as often as
// it takes, whether to write the new preset again or to put the old one back, or to leave the slot as it is.
QCoro::Task<SlotSaveEnd> saveSlotWhole(SlotSavePlan plan);

} // namespace zyvo::control
