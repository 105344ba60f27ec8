/*
 * Saves a preset to a device slot and stays with the user until the slot is whole or they give up.
 * saveSlotWhole writes the new copies through the plan's writer, and when one is not confirmed it
 * asks what to do and writes the new or the old copies, round after round. The question goes to a
 * replaceable asker or, without one, to the built-in dialog. savePresetCopyToSlot is the single
 * packaged transfer of one copy, with the slot header in front.
 */
#include "app/control/preset_slot_save.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/frame/l10n.h"
#include "engine/logger.h"

namespace zyvo::control {

// The number goes low byte first: preset 300 with scene 1 gives 0x2C, 0x01, 0x01.
QByteArray presetSlotHeader(int presetNumber, int scene) {
    QByteArray header;
    header.append(char(presetNumber & 0xFF));
    header.append(char((presetNumber >> 8) & 0xFF));
    header.append(char(scene));
    return header;
}

QCoro::Task<bool> savePresetCopyToSlot(links::ProtocolLink &link, QByteArray bytes, int presetNumber, int scene, int command) {
    // Refused before anything is sent: the number has to fit the two header bytes and the scene
    // has to be 0, 1 or 2.
    if (presetNumber < 0 || presetNumber > 0xFFFF || scene < 0 || scene > 2 || bytes.isEmpty()) co_return false;
    links::TransferOptions options;
    options.params = presetSlotHeader(presetNumber, scene);
    auto sending = links::sendPackagedData(link, command, bytes, options);
    const bool ok = co_await sending;
    co_return ok;
}

namespace {

SlotSaveAsker &customAsker() {
    static SlotSaveAsker asker;
    return asker;
}

QCoro::Task<SlotSaveChoice> askWithDialog(QString text, bool canRestore) {
    auto future = controls::showSlotSaveFailedDialog(text, canRestore);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // Validity is tested first because an invalid QVariant converts to 0, which could equal a real
    // answer. Whatever matches no answer ends as leave.
    if (answer.isValid() && answer.toInt() == int(controls::SlotSaveAnswer::writeAgain)) co_return SlotSaveChoice::writeAgain;
    if (canRestore && answer.isValid() && answer.toInt() == int(controls::SlotSaveAnswer::restoreOld))
        co_return SlotSaveChoice::restoreOld;
    co_return SlotSaveChoice::leave;
}

QCoro::Task<SlotSaveChoice> ask(QString text, bool canRestore) {
    // A copy in this frame: the asker may be replaced while its question is open.
    if (const SlotSaveAsker asker = customAsker()) {
        auto asking = asker(text, canRestore);
        co_return co_await asking;
    }
    auto asking = askWithDialog(text, canRestore);
    co_return co_await asking;
}

// One round: every non-empty copy in order, stopping at the first the device does not confirm.
QCoro::Task<bool> writeCopies(std::function<QCoro::Task<bool>(QByteArray, int)> write, QList<QByteArray> copies,
                              std::function<void(bool)> busy) {
    if (busy) busy(true);
    bool ok = true;
    for (int i = 0; i < copies.size() && ok; ++i) {
        // Skipped copies keep their place in the count: for {A, empty, C} the writer is called
        // with 0 and 2. A list with nothing to write counts as confirmed.
        if (copies[i].isEmpty()) continue;
        auto writing = write(copies[i], i);
        ok = co_await writing;
    }
    if (busy) busy(false);
    co_return ok;
}

} // namespace

// Three slots to a bank, with the index counted from 0: index 4 gives bank 4 / 3 + 1 = 2 and
// letter 'A' + 1, so prefix P reads "P2B".
QString bankSlotLabel(int index, QChar prefix) {
    return prefix + QString::number(index / 3 + 1) + QChar('A' + index % 3);
}

// An empty asker brings the built-in dialog back.
void setSlotSaveAsker(SlotSaveAsker asker) { customAsker() = std::move(asker); }

QString slotSaveFailedText(const QString &slotLabel, bool restoring, bool canRestore) {
    const frame::L10nTexts texts = frame::uniqueUiTexts();
    const QString what = restoring
                             ? texts.text(QStringLiteral("The old preset could not be written back to {0}: the slot may hold parts of both presets."),
                                          slotLabel)
                             : texts.text(QStringLiteral("The preset could not be saved to {0}: the device did not confirm all of it, so the slot may hold part of the new preset."),
                                          slotLabel);
    const QString question = canRestore ? texts.text(QStringLiteral("Write the new preset again, or restore the old one?"))
                                        : texts.text(QStringLiteral("Write the new preset again?"));
    return what + QLatin1Char(' ') + question;
}

QCoro::Task<SlotSaveEnd> saveSlotWhole(SlotSavePlan plan) {
    if (!plan.write) co_return SlotSaveEnd::left;
    // Refers to the plan in this coroutine's frame, so it sees the same state before and after
    // each wait; without a gone callback the owner counts as present.
    auto gone = [&plan] { return plan.gone && plan.gone(); };
    auto first = writeCopies(plan.write, plan.fresh, plan.busy);
    if (co_await first) co_return SlotSaveEnd::saved;
    // Restoring writes back every copy the save may have touched, so each needs its old one.
    QList<QByteArray> oldCopies;
    bool canRestore = plan.old.has_value();
    for (int i = 0; canRestore && i < plan.fresh.size(); ++i) {
        const QByteArray old = i < plan.old->size() ? plan.old->at(i) : QByteArray();
        // One missing old copy rules out the restore: new copies {A, B, C} with old ones {a, b}
        // leave the third place without a counterpart.
        if (!plan.fresh[i].isEmpty() && old.isEmpty()) canRestore = false;
        // Places the save does not write stay empty here too, so the indexes match and a restore
        // leaves those places alone.
        oldCopies << (plan.fresh[i].isEmpty() ? QByteArray() : old);
    }
    bool restoring = false;
    // There is no limit on rounds; the loop ends with a confirmed write, the choice to leave or
    // the owner going away.
    while (!gone()) {
        engine::zlog(QStringLiteral("saveSlotWhole: %1 not confirmed whole").arg(plan.slotLabel));
        auto asking = ask(slotSaveFailedText(plan.slotLabel, restoring, canRestore), canRestore);
        const SlotSaveChoice choice = co_await asking;
        // The owner may have gone while the question was open, in which case the answer no longer
        // counts.
        if (gone() || choice == SlotSaveChoice::leave) break;
        // Carried into the next round, so a failed restore is worded as such. The user can still
        // switch back to writing the new preset, and a restore answer that was not on offer is
        // treated as writing again.
        restoring = choice == SlotSaveChoice::restoreOld && canRestore;
        auto again = writeCopies(plan.write, restoring ? oldCopies : plan.fresh, plan.busy);
        if (co_await again) co_return restoring ? SlotSaveEnd::restored : SlotSaveEnd::saved;
    }
    co_return SlotSaveEnd::left;
}

} // namespace zyvo::control
