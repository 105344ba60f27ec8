/*
 * Labels and lists the presets, asks about unsaved edits and selects the picked preset. A panel's
 * callback dismisses its dialog by tag with a result, and the coroutine waiting on the dialog's
 * future reads that result as a QVariant. openPresetSelectList ties the steps together: refresh
 * the state, ask and save if needed, show the list, select. The controller may be destroyed during
 * a wait, so it is held by a QPointer and checked before the work goes on.
 */
#include "app/control/stomp/stomp_dialogs.h"

#include "app/codec/byte_utils.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/control/ui_port.h"
#include "app/controls/plain_panels.h"
#include "engine/timers.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

namespace {

// An invalid or non-numeric variant becomes none instead of the 0 that toInt returns, since 0 is a
// real preset number.
std::optional<int> intResult(const QVariant &v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!v.isValid() || !ok) return std::nullopt;
    return n;
}

controls::DialogOptions panelOptions(const QString &tag) {
    controls::DialogOptions options;
    options.tag = tag;
    options.animationMs = 0;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 117);
    return options;
}

bool anyPlaceModified(const PresetModifiedRecord &m) { return m.place0 || m.place1 || m.place2; }

} // namespace

// Three presets share a digit: number 4 gives 4 / 3 + 1 = 2 and letter 4 % 3 = 1, so U2B. Factory
// numbers count from zero again after the user presets, so the first is F1A. A negative number has
// an empty label.
QString stompPresetLabel(int number) {
    if (number < 0) return {};
    static const QString letters = QStringLiteral("ABC");
    const bool user = number < kStompUserPresetCount;
    const int e = user ? number : number - kStompUserPresetCount;
    return (user ? QStringLiteral("U") : QStringLiteral("F")) + QString::number(e / 3 + 1) + letters[e % 3];
}

// The row index must equal the preset number, because the list dialog returns the index as its
// result. A missing group therefore still adds a row with a label and no name; skipping it would
// shift the presets after it.
QStringList stompPresetListRows(const StompStateModel &controller) {
    QStringList rows;
    for (const auto &group : controller.presetList()) {
        const auto *copy = group ? group->places[0].get() : nullptr;
        const QString name = copy ? codec::bytesToText(copy->name.data()) : QString();
        // rows.size() is read before the append: with two rows present it is 2, so the third row
        // is U1C.
        rows << QStringLiteral("%1  %2").arg(stompPresetLabel(int(rows.size())), name);
    }
    return rows;
}

controls::DialogFuturePtr showStompPresetListDialog(const StompStateModel &controller) {
    const QString tag = kStompPresetListDialogTag;
    const int current = controller.selection() ? int(controller.selection()->presetNumber.value()) : -1;
    QWidget *panel = controls::makeTitledChoicePanel(
        QStringLiteral("stompPresetListPanel"), stompText(controller, QStringLiteral("Preset")),
        stompPresetListRows(controller), current,
        [tag](int index) { uiPort().dismissDialog(tag, controls::CloseKind::Custom, index); });
    return uiPort().showDialog(panel, panelOptions(tag));
}

QCoro::Task<bool> askToSaveChangedPreset(const StompStateModel &controller) {
    const QString tag = kUnsavedChangesQuestionTag;
    // YES keeps the edits, so it is the main answer.
    QWidget *panel = controls::makeYesNoPanel(
        QStringLiteral("unsavedChangesPanel"),
        {stompText(controller, QStringLiteral("Save Preset")) + QStringLiteral("?"),
         stompText(controller, QStringLiteral("NO")), stompText(controller, QStringLiteral("YES"))},
        QColor(0x98, 0xE8, 0xE8),
        [tag](bool yes) { uiPort().dismissDialog(tag, controls::CloseKind::Custom, yes); });
    // Only the two answers close it (a back press counts as no).
    auto options = panelOptions(tag);
    options.closeOnMaskTap = false;
    auto future = uiPort().showDialog(panel, options);
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    // The type is checked first, so a result that is not a bool counts as no.
    co_return answer.typeId() == QMetaType::Bool && answer.toBool();
}

QCoro::Task<void> openPresetSelectList(StompCommands &controller, bool direct, SaveQuestion ask, PresetListDialog dialog) {
    QPointer<StompCommands> self(&controller);
    if (!direct && controller.model().selection()) {
        controller.refreshPresetState();
        const int number = int(controller.model().selection()->presetNumber.value());
        if (anyPlaceModified(controller.model().presetModified()) && !isStompFactoryPreset(number)) {
            auto asking = ask ? ask() : askToSaveChangedPreset(controller.model());
            const bool save = co_await asking;
            if (!self) co_return;
            // NO goes on to the list with the edits unsaved. YES goes on only after a successful
            // save, so a failed one cannot lead to another preset being selected over the edits.
            if (save) {
                auto saving = saveCurrentStompPreset(*self, true);
                const bool saved = co_await saving;
                if (!self || !saved) co_return;
                auto pause = engine::timers().sleep(200, &controller);
                co_await pause;
                if (!self) co_return;
            }
        }
    }
    auto future = dialog ? dialog(*self) : showStompPresetListDialog(self->model());
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    const auto preset = intResult(result);
    // Without a pick the current preset stays selected.
    if (!preset || !self) co_return;
    auto selecting = self->selectStatePreset(*preset);
    co_await selecting;
}

} // namespace zyvo::control
