/*
 * Runs the user's preset, scene, layout and effect choices as coroutines that show a dialog, wait
 * for its answer and then send the matching command. A dialog is closed by its tag, and the value
 * given to dismissDialog becomes the answer the waiting flow reads; a dismissed dialog yields no
 * number and ends the flow. Views and a scene picker registered in static storage take the place
 * of the plain lists, so they have to be set before a flow starts to have an effect on it. Since
 * the controller can be destroyed during a wait, the flows test a QPointer before they use it
 * again.
 */
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_controller.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/control/ui_port.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/controls/plain_panels.h"
#include "engine/timers.h"

#include <QPointer>

namespace zyvo::control {

namespace {


// A list pop-up hanging from the context; completes with the tapped row or none.
controls::DialogFuturePtr showRowsAttached(QWidget *context, const QStringList &rows, int current, const QString &tag,
                                           QColor mask, controls::Alignment alignment) {
    // The callback runs after this function has returned, so it holds its own copy of the tag. It
    // has to be the same tag as in the options below, or the tap would not close this list.
    QWidget *list = controls::makeChoiceList(rows, current, [tag](int index) {
        uiPort().dismissDialog(tag, controls::CloseKind::Attach, index);
    });
    controls::AttachOptions options;
    options.tag = tag;
    options.maskColour = mask;
    options.alignment = alignment;
    return uiPort().showAttachedDialog(context, list, options);
}

// Without loaded app texts the key itself is shown; the keys used here are readable English
// sentences.
QString appText(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

// Keeps a tap on row 0 apart from a dismissed dialog: 0 comes back as a number, while an invalid
// or non-numeric value comes back as none.
std::optional<int> intResult(const QVariant &v) {
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!v.isValid() || !ok) return std::nullopt;
    return n;
}

// The function-local static is created on first use, so views can be registered during start-up
// regardless of the order in which other statics are initialised.
Qt40DialogViews &dialogViews() {
    static Qt40DialogViews views;
    return views;
}

} // namespace

void setQt40DialogViews(Qt40DialogViews views) { dialogViews() = std::move(views); }
const Qt40DialogViews &qt40DialogViews() { return dialogViews(); }

QStringList qt40PresetListRows(const Qt40StateModel &controller) {
    QStringList rows;
    for (const auto &group : controller.presetList()) {
        // An empty group still produces a row, with a blank name. Skipping it would shift the
        // later rows, and the tapped row index is used directly as the preset number.
        const auto *copy = group ? group->scenes[0].get() : nullptr;
        const QString name = copy ? codec::bytesToText(copy->name.data()) : QString();
        // The size is read before the row is appended, so the first row is numbered 01 and the
        // tenth 10. The name is filled in last, so a name containing something like %1 is not
        // taken for a placeholder.
        rows << QStringLiteral("%1  %2").arg(rows.size() + 1, 2, 10, QLatin1Char('0')).arg(name);
    }
    return rows;
}

controls::DialogFuturePtr showQt40PresetListDialog(const Qt40StateModel &controller, const QString &title,
                                                   const QString &tag) {
    // A registered view replaces the whole panel but receives the same tag, and its answer is read
    // the same way, as a preset index from 0.
    if (dialogViews().presetList) return dialogViews().presetList(controller, title, tag);
    QWidget *panel = controls::makeTitledChoicePanel(
        QStringLiteral("qt40PresetListPanel"), title, qt40PresetListRows(controller),
        controller.presetNumber14().value_or(-1),
        [tag](int index) { uiPort().dismissDialog(tag, controls::CloseKind::Custom, index); });
    controls::DialogOptions options;
    options.tag = tag;
    options.animationMs = 0;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    options.maskColour = QColor(0, 0, 0, 117);
    return uiPort().showDialog(panel, options);
}

controls::DialogFuturePtr showListReadDialog(Qt40Controller &controller, const Qt40ListReadReport &report) {
    // The list's number is part of the tag, so the buttons of one report cannot close the report
    // of another list.
    const QString tag = kQt40ListReadDialogTag + QString::number(int(report.list));
    Qt40Controller *c = &controller;
    const QPointer<QObject> alive(&controller);
    // Copied out because the button callbacks outlive the report reference.
    const auto list = report.list;
    QWidget *panel = controls::makeRetryPanel(
        Qt40Controller::listReadText(report), [tag] { uiPort().dismissDialog(tag, controls::CloseKind::Custom); },
        [tag, c, alive, list] {
            // The dialog is closed before the read starts: a new report for the same list would
            // carry the same tag, and a later dismissal could close that one instead. The dialog
            // can also outlive the controller, hence the check before the raw pointer is used.
            uiPort().dismissDialog(tag, controls::CloseKind::Custom, true);
            if (alive) c->retryListRead(list);
        });
    controls::DialogOptions options;
    options.tag = tag;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 117);
    return uiPort().showDialog(panel, options);
}

QCoro::Task<bool> confirmLeavingEditedPreset(Qt40Commands &controller, int target) {
    const QPointer<QObject> alive(&controller);
    const std::optional<int> leaving = controller.model().presetNumber14();
    const PresetModifiedRecord &edits = controller.model().presetModified();
    // One edited place is enough to ask. The edits reference points into the model and is read
    // only here, before the first wait.
    if (!leaving || *leaving == target || !controller.model().currentGroup() || !(edits.place0 || edits.place1 || edits.place2))
        co_return true;
    auto future = controls::showSaveWarningDialog();
    auto waiting = controls::waitDialog(future);
    const QVariant answer = co_await waiting;
    if (!alive) co_return false;
    // Esc or a tap beside the box: no answer, the switch is called off and the user stays on the edited
    // preset with the edits intact. CANCEL means "do not save": the switch goes on and the edits are dropped,
    // as when the preset is switched on the unit's own footswitch. SAVE goes on once the device took the save.
    if (!answer.isValid()) co_return false;
    if (!answer.toBool()) co_return bool(alive);
    // The unit switched by itself meanwhile: the edit buffer now holds another preset, and writing it over
    // the slot the question named would destroy that slot's preset.
    if (controller.model().presetNumber14() != leaving || !controller.model().currentGroup()) co_return false;
    // The save works on a copy held by this coroutine, so changes to the live group during the
    // transfer do not reach what is written, and the raw pointer passed on stays valid until the
    // save ends.
    const Qt40PresetGroupPtr edited = copyPresetGroup(*controller.model().currentGroup());
    uiPort().showLoading();
    auto saving = saveQt40PresetToSlot(controller, edited.get(), *leaving);
    const bool ok = co_await saving;
    // The loading overlay belongs to the UI port and not to the controller, so it has to be taken
    // down even when the controller is gone.
    if (!alive) {
        uiPort().dismissLoading();
        co_return false;
    }
    uiPort().dismissLoading();
    const QString text = appText(ok ? QStringLiteral("Preset saved successfully!") : QStringLiteral("Save failed"));
    uiPort().showToast(text);
    // A save the device refused keeps the user where the edits are: leaving now would drop them.
    co_return ok;
}

QCoro::Task<void> openPresetSelectListQt40(Qt40Commands &controller) {
    const QPointer<QObject> alive(&controller);
    auto future = showQt40PresetListDialog(controller.model(), QStringLiteral("Presets"));
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    const auto preset = intResult(result);
    if (!preset || !alive) co_return;
    // After the frame that closed the dialog.
    auto frame = engine::timers().sleep(0, &controller);
    co_await frame;
    if (!alive) co_return;
    // The question comes before setPresetIndex, because loading the new preset replaces the edit
    // buffer that a save would have to read.
    auto asking = confirmLeavingEditedPreset(controller, *preset);
    const bool goOn = co_await asking;
    if (!goOn || !alive) co_return;
    auto loading = controller.setPresetIndex(*preset);
    co_await loading;
    if (!alive) co_return;
    // Scene 0 is selected only after the load has finished, so it applies to the new preset and
    // not to the one being left.
    controller.selectScene(0, false);
}

namespace {
PresetScenePicker &presetScenePicker() {
    static PresetScenePicker picker;
    return picker;
}
} // namespace

void setQt40PresetScenePicker(PresetScenePicker picker) { presetScenePicker() = std::move(picker); }

QCoro::Task<void> showSceneCopyPopup(Qt40Commands &controller, QWidget *context, bool thirdSceneEnabled) {
    const QPointer<QObject> alive(&controller);
    const int sceneCount = thirdSceneEnabled ? 3 : 2;
    // Without a device state no scene equals -1, so none is left out of the list.
    const int current = controller.model().deviceState() ? int(controller.model().deviceState()->scene.value()) : -1;
    QStringList rows;
    // Runs parallel to the rows, because leaving out the current scene shifts them. With scene 1
    // current and three scenes, the rows read Scene 1, Scene 3 and the other-preset entry, and the
    // targets are 0, 2 and 20; tapping the second row copies to scene 2.
    QList<int> targets;
    for (int s = 0; s < sceneCount; ++s) {
        if (s == current) continue;
        rows << QStringLiteral("Scene %1").arg(s + 1);
        targets << s;
    }
    rows << QStringLiteral("Copy to another preset");
    targets << kSceneCopyToAnotherPreset;
    int answer = -1;
    if (dialogViews().sceneCopy) {
        auto future = dialogViews().sceneCopy(context, current, thirdSceneEnabled);
        auto waiting = controls::waitDialog(future);
        const QVariant result = co_await waiting;
        const auto chosen = intResult(result);
        if (!chosen || !alive) co_return;
        // A registered view answers with the scene itself, not with a row, and uses 10 for the
        // other-preset button, which is translated to 20 here. A scene that is not among the
        // targets, such as the current one or a disabled third, ends the flow.
        if (*chosen == kSceneCopyDialogOtherPreset) answer = kSceneCopyToAnotherPreset;
        else if (targets.contains(*chosen)) answer = *chosen;
        else co_return;
    } else {
        auto future = showRowsAttached(context, rows, -1, kQt40SceneCopyPopupTag, Qt::transparent, {0, 1});
        auto waiting = controls::waitDialog(future);
        const QVariant result = co_await waiting;
        auto row = intResult(result);
        if (!row || !alive || *row < 0 || *row >= targets.size()) co_return;
        answer = targets[*row];
    }
    if (answer != kSceneCopyToAnotherPreset) {
        auto copying = controller.copySceneToScene(answer);
        co_await copying;
        co_return;
    }
    // A registered picker asks for preset and scene in one step; its answer holds the preset first
    // and the scene second.
    if (const auto &picker = presetScenePicker()) {
        auto picking = picker(controller, sceneCount);
        const auto target = co_await picking;
        if (!target || !alive) co_return;
        auto copying = controller.copySceneToPreset(target->first, target->second);
        co_await copying;
        co_return;
    }
    // The target: a preset from the list, then one of its scenes.
    auto presetFuture = showQt40PresetListDialog(controller.model(), QStringLiteral("Copy to preset"),
                                                 QStringLiteral("Qt40SceneCopyTargetDialog"));
    auto presetWaiting = controls::waitDialog(presetFuture);
    const QVariant presetResult = co_await presetWaiting;
    const auto preset = intResult(presetResult);
    if (!preset || !alive) co_return;
    QStringList sceneCells;
    // No scene is left out here, since the target is another preset, so the tapped cell is the
    // scene number: S2 answers 1.
    for (int s = 0; s < sceneCount; ++s) sceneCells << QStringLiteral("S%1").arg(s + 1);
    auto sceneFuture = showRowsAttached(context, sceneCells, -1, kQt40SceneCopyPopupTag, Qt::transparent, {0, 1});
    auto sceneWaiting = controls::waitDialog(sceneFuture);
    const QVariant sceneResult = co_await sceneWaiting;
    const auto scene = intResult(sceneResult);
    if (!scene || !alive || *scene < 0 || *scene >= sceneCount) co_return;
    auto copying = controller.copySceneToPreset(*preset, *scene);
    co_await copying;
}

QCoro::Task<void> showChainLayoutPopup(Qt40Commands &controller, QWidget *context, QStringList layoutNames) {
    const QPointer<QObject> alive(&controller);
    auto future = dialogViews().chainLayout
                      ? dialogViews().chainLayout(context, controller.model().layoutValue())
                      : showRowsAttached(context, layoutNames, -1, kQt40ChainLayoutPopupTag, QColor(0, 0, 0, 117), {0, 1});
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    // The tapped row is passed on as the layout without any mapping, so the names have to arrive
    // in layout order.
    const auto layout = intResult(result);
    if (!layout || !alive) co_return;
    auto applying = controller.setChainIndex(*layout);
    co_await applying;
}

EffectModelPicker controlLibraryModelPicker(std::optional<int> selectedModel, int ampListCut) {
    return [selectedModel, ampListCut](catalog::ChainBlockItem item) -> QCoro::Task<std::optional<PickedEffect>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto selectedModel, auto ampListCut, catalog::ChainBlockItem item) -> QCoro::Task<std::optional<PickedEffect>> {
            QStringList names;
            // The names keep the order of the item's models, so the tapped row is also the index
            // into them. Any correction for the amp list cut is left to the caller.
            for (const auto &model : item.models) names << model.name;
            auto *view = controls::makeModelPickerView(names, selectedModel, ampListCut);
            controls::DialogOptions options;
            options.tag = kEffectModelPickerTag;
            options.keepSingle = true;
            // Also the way out of a picker without models.
            options.closeOnMaskTap = true;
            options.maskColour = QColor(0, 0, 0, 117);
            auto future = controls::showTaggedDialog(view, options);
            auto waiting = controls::waitDialog(future);
            const QVariant result = co_await waiting;
            const auto row = intResult(result);
            if (!row) co_return std::nullopt;
            PickedEffect picked{item.type, *row};
            co_return picked;
        }(selectedModel, ampListCut, item);
    };
}

QCoro::Task<bool> pickAndAddEffect(Qt40Commands &controller, std::optional<int> slot,
                                   std::optional<catalog::ChainBlockItem> item, std::optional<catalog::Qt40BlockType> type,
                                   std::optional<int> effectIndex, EffectModelPicker picker, int ampListCut) {
    const QPointer<QObject> alive(&controller);
    if (!slot && controller.model().deviceState()) slot = int(controller.model().deviceState()->blockSlot.value());
    if (!item) {
        const auto selected = controller.model().selectedItemSlot();
        // The stored selection can point past the end of the current chain, so it is checked
        // before use; without a usable item nothing is added.
        if (selected && *selected >= 0 && *selected < controller.model().chain().size()) item = controller.model().chain()[*selected];
    }
    if (!slot || !item) co_return false;
    // With a type given no dialog opens and the effect index is used as it stands, 0 if absent.
    // The cut is not applied on this path.
    if (type) {
        auto adding = controller.onAddEffect(*slot, *type, item->type, item->instance, effectIndex.value_or(0));
        const bool added = co_await adding;
        co_return added;
    }
    if (!picker) {
        std::optional<int> current;
        const auto *preset = controller.model().currentBankPreset();
        // An unreadable slot leaves the current model empty, and the picker then opens without a
        // model to mark.
        if (preset && *slot >= 0 && *slot < catalog::kQt40BlockCount)
            current = quint8(catalog::presetBlockBytes(*preset, *slot).at(2));
        picker = controlLibraryModelPicker(current, ampListCut);
    }
    auto picking = picker(*item);
    const std::optional<PickedEffect> picked = co_await picking;
    if (!picked || !alive) co_return false;
    // The picker answers with a list row, which has to be turned into the device's model index
    // before it is sent.
    const int index = Qt40StateModel::adjustedEffectIndex(picked->effectIndex, ampListCut);
    auto adding = controller.onAddEffect(*slot, picked->type, item->type, item->instance, index);
    const bool added = co_await adding;
    co_return added;
}

QCoro::Task<void> showEffectOperationPopup(Qt40Commands &controller, int slot, catalog::ChainBlockItem item,
                                           QWidget *context, EffectModelPicker picker, int ampListCut) {
    const QPointer<QObject> alive(&controller);
    const QStringList rows{QStringLiteral("Clear"), QStringLiteral("Change")};
    auto future = dialogViews().effectOperation
                      ? dialogViews().effectOperation(context)
                      : showRowsAttached(context, rows, -1, kEffectOperationPopupTag, QColor(0, 0, 0, 117), {0, -1});
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    const auto row = intResult(result);
    if (!row || !alive) co_return;
    auto pause = engine::timers().sleep(300, &controller);
    co_await pause;
    if (!alive) co_return;
    // Clear passes a type, so pickAndAddEffect stores bp with model 0 and asks nothing. Change
    // passes none, which makes it open the picker. Any answer other than 0 counts as Change.
    if (*row == 0) {
        auto clearing = pickAndAddEffect(controller, slot, item, catalog::Qt40BlockType::bp, 0);
        co_await clearing;
    } else {
        auto changing = pickAndAddEffect(controller, slot, item, std::nullopt, std::nullopt, picker, ampListCut);
        co_await changing;
    }
}

} // namespace zyvo::control
