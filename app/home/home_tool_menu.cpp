/*
 * Turns a picked tool menu entry into work on the device, a dialog or a call of one of the page's
 * hooks, and draws the three-dot button that opens the menu. The first family's entries run
 * through a plain function that starts its built-in saves as coroutines and returns; the third
 * family's runner is a coroutine itself. A save settles on a preset number first, from a hook, a
 * list dialog or the current selection, and then awaits the code that writes it. Dialogs and
 * transfers can outlast the controller, so guarded pointers are tested after a wait before the
 * controller is used again.
 */
#include "app/home/home_tool_menu.h"
#include "app/controls/interaction_wrappers.h"
#include "app/home/more_menu.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/control/qt40/qt40_preset_actions.h"
#include "app/control/stomp/stomp_dialogs.h"
#include "app/control/list_read_end.h"
#include "app/control/preset_slot_save.h"
#include "app/control/stomp/stomp_preset_save.h"
#include "app/control/ui_port.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/toasts.h"
#include "app/tools/tool_dialogs.h"
#include "engine/logger.h"

#include <QPointer>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>

namespace zyvo::home {

namespace {

void toast(control::Qt40Commands &, const QString &text) { control::uiPort().showToast(text); }

} // namespace

QCoro::Task<void> saveQt40PresetWithToast(control::Qt40Commands &controller, int n) {
    // The coroutine holds the controller only by reference and cannot see it go. This pointer
    // turns null if the controller is destroyed while the write is awaited.
    const QPointer<QObject> alive(&controller);
    auto *group = controller.model().currentGroup();
    // Without a current group there is nothing to write. Leaving before the overlay goes up means
    // there is none to take down.
    if (!group) co_return;
    control::uiPort().showLoading();
    auto writing = control::saveQt40PresetToSlot(controller, group, n);
    const bool ok = co_await writing;
    if (!alive) co_return;
    control::uiPort().dismissLoading();
    toast(controller, qt40Text(ok ? QStringLiteral("Preset saved successfully!") : QStringLiteral("Save failed")));
}

namespace {

// Gets the number from the page's chooser if there is one, otherwise from the built-in preset
// list, and then shares the write and its messages with the plain save. The hooks come by value
// because the coroutine keeps running after its caller has returned; a reference could dangle by
// the time the chooser answers.
QCoro::Task<void> saveAs(control::Qt40Commands &controller, HomePageHooks hooks, QWidget *context) {
    const QPointer<QObject> alive(&controller);
    std::optional<int> slot;
    if (hooks.chooseSaveSlot) {
        auto choosing = hooks.chooseSaveSlot(context);
        slot = co_await choosing;
    } else {
        auto future = control::showQt40PresetListDialog(controller.model(), qt40Text(QStringLiteral("Preset Save As")),
                                                        QStringLiteral("Qt40SaveSlotDialog"));
        auto waiting = controls::waitDialog(future);
        const QVariant v = co_await waiting;
        bool ok = false;
        const int n = v.toInt(&ok);
        // A closed dialog gives an invalid QVariant. The ok flag also refuses an answer that is
        // not a number: the text "7" converts to 7 and counts, but "abc" would convert to 0 and
        // pass for preset number 0 without the flag.
        if (v.isValid() && ok) slot = n;
    }
    // An empty slot means nothing was chosen. The guard has to be tested here, as either chooser
    // may have stayed open until after the controller was destroyed.
    if (!slot || !alive) co_return;
    auto saving = saveQt40PresetWithToast(controller, *slot);
    co_await saving;
}

} // namespace

// Returns at once: dialogs are opened by tag, and the built-in saves go on as coroutines
// afterwards. The controller must be alive for the call itself; the coroutines guard it from their
// first wait on.
void runQt40ToolEntry(control::Qt40Commands &controller, Qt40ToolEntry entry, const HomePageHooks &hooks, QWidget *context) {
    const auto family = frame::FamilySlot::First;
    switch (entry) {
    case Qt40ToolEntry::stomp: tools::openToolDialog(kStompDialogTag, family); break;
    case Qt40ToolEntry::ctrl:
        // The device learns that the CTRL/EXP editor is open (sent only when item 10 changes).
        controller.setPresetExtraParam(10, 1);
        tools::openToolDialog(kCtrlExpDialogTag, family);
        break;
    case Qt40ToolEntry::loop: tools::openToolDialog(tools::loopDialogTag(), family); break;
    case Qt40ToolEntry::tuner: tools::openToolDialog(tools::tunerDialogTag(), family); break;
    case Qt40ToolEntry::save: {
        // The hook replaces the whole built-in save, including the test below for a selected
        // preset and the toasts.
        if (hooks.savePreset) {
            hooks.savePreset(context);
            break;
        }
        const auto n = controller.model().presetNumber14();
        // Two things can be lacking: a current number at all, or a preset stored in the model
        // under that number. Both end in the same message, and nothing is sent.
        if (!n || !controller.model().presetAtNumber14(*n)) {
            toast(controller, qt40Text(QStringLiteral("Please select a preset to overwrite.")));
            break;
        }
        // This lambda captures nothing on purpose: a coroutine lambda's captures live in the
        // closure, which is a temporary gone after this statement, while its parameters are kept
        // in the coroutine frame until it ends.
        [](control::Qt40Commands &c, int number) -> QCoro::Task<void> {
            auto saving = saveQt40PresetWithToast(c, number);
            co_await saving;
        }(controller, *n);
        break;
    }
    case Qt40ToolEntry::saveAs:
        if (hooks.saveAsPreset) {
            hooks.saveAsPreset(context);
            break;
        }
        // Takes the hooks by value for the same lifetime reason: the caller's reference may be
        // gone while the chooser is open. The frame's copy is then moved on into saveAs.
        [](control::Qt40Commands &c, HomePageHooks h, QWidget *ctx) -> QCoro::Task<void> {
            auto running = saveAs(c, std::move(h), ctx);
            co_await running;
        }(controller, hooks, context);
        break;
    case Qt40ToolEntry::importPresets:
        // This entry and the three after it have no built-in action, so they do nothing when the
        // page supplies no hook.
        if (hooks.importPresets) hooks.importPresets(context);
        break;
    case Qt40ToolEntry::exportPresets:
        if (hooks.exportPresets) hooks.exportPresets(context);
        break;
    case Qt40ToolEntry::midiList:
        if (hooks.openMidiList) hooks.openMidiList(context);
        break;
    case Qt40ToolEntry::settings:
        if (hooks.openSettings) hooks.openSettings(context);
        break;
    }
}

namespace {

void stompToast(control::StompCommands &, const QString &text) { control::uiPort().showToast(text); }

// A save that cannot reach the device, or has no preset to write, says so before anything is sent.
bool stompSaveCanStart(control::StompCommands &controller) {
    const auto &model = controller.model();
    if (!model.hasLinkedDevice()) {
        stompToast(controller, control::stompText(model, QStringLiteral("Please connect the device first")));
        return false;
    }
    // The "Save Preset" path reads the selection without testing it again and relies on this
    // check. The link is tested first, so a missing device is reported as such and not as data
    // still loading.
    if (!model.selection() || !model.currentGroup()) {
        stompToast(controller, control::stompText(model, QStringLiteral("Please wait while data is loading.")));
        return false;
    }
    return true;
}

// Holds the hooks by reference, which works because the caller keeps its own copy in its frame and
// awaits this task to the end. A new caller has to do the same.
QCoro::Task<std::optional<int>> chooseStompSlot(control::StompCommands &controller, const HomePageHooks &hooks, QWidget *context) {
    std::optional<int> slot;
    if (hooks.chooseSaveSlot) {
        auto choosing = hooks.chooseSaveSlot(context);
        slot = co_await choosing;
    } else {
        auto future = control::showStompPresetListDialog(controller.model());
        auto waiting = controls::waitDialog(future);
        const QVariant v = co_await waiting;
        // Accepts a value only if it really holds an int, without converting; text such as "7"
        // counts as no choice here.
        if (v.isValid() && v.typeId() == QMetaType::Int) slot = v.toInt();
    }
    // Only a user preset can take the save.
    if (slot && (*slot < 0 || control::isStompFactoryPreset(*slot))) slot.reset();
    // Empty after a closed chooser as well as after a negative or factory number, so callers need
    // one test for both.
    co_return slot;
}

} // namespace

QCoro::Task<void> runStompToolEntry(control::StompCommands &controller, StompToolEntry entry, HomePageHooks hooks,
                                    QWidget *context) {
    // Tested after each slot choice. The controller reference alone would dangle if the controller
    // were destroyed while the chooser is open.
    QPointer<control::StompCommands> guard(&controller);
    switch (entry) {
    case StompToolEntry::savePreset: {
        if (!stompSaveCanStart(controller)) co_return;
        // Only once both lists are read (done) may the save go ahead.
        if (controller.model().presetTaskState() != control::ListReadEnd::kDone) {
            stompToast(controller, QStringLiteral("Preset is loading, please wait!"));
            co_return;
        }
        if (controller.model().irTaskState() != control::ListReadEnd::kDone) {
            stompToast(controller, QStringLiteral("Ir is loading, pleaseR wait!"));
            co_return;
        }
        // The selection can be dereferenced because stompSaveCanStart has just found it, and no
        // co_await lies between that check and this line.
        const int current = int(controller.model().selection()->presetNumber.value());
        if (!control::isStompFactoryPreset(current)) {
            auto saving = control::saveCurrentStompPreset(controller);
            co_await saving;
            co_return;
        }
        auto choosing = chooseStompSlot(controller, hooks, context);
        const auto slot = co_await choosing;
        // Both tests are needed before the save: no slot means the user backed out, and a null
        // guard means the reference must not be touched.
        if (!slot || !guard) co_return;
        auto saving = control::saveCurrentStompPreset(controller, true, *slot);
        co_await saving;
        co_return;
    }
    case StompToolEntry::saveAsPreset: {
        if (!stompSaveCanStart(controller)) co_return;
        auto choosing = chooseStompSlot(controller, hooks, context);
        const auto slot = co_await choosing;
        if (!slot || !guard) co_return;
        auto saving = control::saveCurrentStompPreset(controller, true, *slot);
        co_await saving;
        co_return;
    }
    case StompToolEntry::importPreset:
        if (hooks.importPresets) hooks.importPresets(context);
        co_return;
    case StompToolEntry::exportPreset:
        if (hooks.exportPresets) hooks.exportPresets(context);
        co_return;
    case StompToolEntry::midiList:
        if (hooks.openMidiList) hooks.openMidiList(context);
        co_return;
    case StompToolEntry::settings:
        if (hooks.openSettings) hooks.openSettings(context);
        co_return;
    }
}

// Completes with an empty value when the control is null, the pop-up is closed, the answer is not
// an int in range, or the controller has gone meanwhile. Otherwise it completes after the
// selection call has finished.
QCoro::Task<std::optional<int>> pickPresetNumber(control::StompCommands &controller, QWidget *control) {
    std::optional<int> none;
    if (!control) co_return none;
    QPointer<control::StompCommands> guard(&controller);
    QStringList numbers;
    // Labels are added in preset order, so an index in the pop-up is the preset number itself.
    // Factory labels count from zero again under the letter F: preset kStompUserPresetCount + 3 is
    // labelled from index 3.
    for (int n = 0; n < control::StompStateModel::kPresetTotal; ++n)
        numbers << (control::isStompFactoryPreset(n) ? control::bankSlotLabel(n - control::kStompUserPresetCount, QLatin1Char('F'))
                                                      : control::bankSlotLabel(n));
    const auto *selection = controller.model().selection();
    // With no selection yet, -1 is passed, which is no index of the list.
    const int current = selection ? int(selection->presetNumber.value()) : -1;
    controls::ChoicePopupOptions options;
    options.alignment = controls::Alignment{0, 1};
    options.tag = kPresetNumberPopupTag;
    options.matchTargetWidth = true;
    options.minWidth = controls::wi(640);
    auto future = controls::showChoicePopup(control, numbers, current, options);
    auto waiting = controls::waitDialog(future);
    const QVariant v = co_await waiting;
    // The guard comes first because it is dereferenced below to select the preset, possibly long
    // after the pop-up was opened.
    if (!guard || !v.isValid() || v.typeId() != QMetaType::Int) co_return none;
    const int chosen = v.toInt();
    if (chosen < 0 || chosen >= numbers.size()) co_return none;
    auto selecting = guard->selectStatePreset(chosen);
    co_await selecting;
    co_return chosen;
}

StompToolMenuButton::StompToolMenuButton(control::StompCommands &controller, HomePageHooks hooks, QWidget *parent)
    : ToolMenuButton([guard = QPointer<control::StompCommands>(&controller), hooks](QWidget *button) {
          if (!guard) return;
          // Builds one callback per entry. The menu opens at one moment and an entry is picked at
          // a later one, so the guard is tested in both places, and the button is held weakly: if
          // it has gone by then, the entry runs with a null context.
          auto entry = [guard, hooks, button = QPointer<QWidget>(button)](StompToolEntry e) {
              return [guard, hooks, button, e] {
                  if (!guard) return;
                  // Dropping the task does not stop it: a QCoro task starts when called and runs
                  // on to its end without its handle. The hooks are copied into it, so it does not
                  // depend on this closure.
                  auto running = runStompToolEntry(*guard, e, hooks, button);
                  (void)running;
              };
          };
          MoreMenuOptions o;
          o.savePreset = entry(StompToolEntry::savePreset);
          o.saveAsPreset = entry(StompToolEntry::saveAsPreset);
          o.importPreset = entry(StompToolEntry::importPreset);
          o.exportPreset = entry(StompToolEntry::exportPreset);
          o.midiList = entry(StompToolEntry::midiList);
          if (hooks.openSettings) o.settings = entry(StompToolEntry::settings);
          o.context = button;
          showMoreMenu(button, MoreMenuVariant::Short, o, kToolMenuTag);
      }, parent) {}

ToolMenuButton::ToolMenuButton(std::function<void(QWidget *)> open, QWidget *parent)
    : QWidget(parent), m_open(std::move(open)) {
    setObjectName(QStringLiteral("toolMenuButton"));
    controls::ClickRegion::attach(this);
    setAttribute(Qt::WA_Hover);
    // The size is computed once, at construction. Inside a constructor the call resolves to this
    // class's sizeHint, so an override in a derived class would not be used here.
    setFixedSize(sizeHint());
}

QSize ToolMenuButton::sizeHint() const {
    // The floor keeps the button tappable on small windows: if the scaled side came to 20 pixels,
    // it would still be 24.
    const int s = std::max(24, controls::wi(200));
    return {s, s};
}

void ToolMenuButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Painted before the dots, so the highlight lies behind them.
    if (m_hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 20));
        p.drawRoundedRect(rect(), 12, 12);
    }
    const double d = std::max(3.0, controls::w(32));
    const double gap = std::max(2.0, controls::w(26));
    const double total = 3 * d + 2 * gap;
    // Centres the row of dots. Unscaled, with a width of 200: 3 * 32 + 2 * 26 = 148, so the dots
    // start at 26, 84 and 142, and the last one ends at 174, leaving 26 on both sides.
    const double x0 = (width() - total) / 2;
    p.setBrush(QColor(255, 255, 255, 102));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(x0 + i * (d + gap), (height() - d) / 2, d, d));
}

void ToolMenuButton::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}
void ToolMenuButton::leaveEvent(QEvent *) {
    m_hovered = false;
    update();
}

void ToolMenuButton::mouseReleaseEvent(QMouseEvent *e) {
    // The tap counts on release inside the button, so dragging off before letting go cancels it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openToolMenu();
}

void ToolMenuButton::openToolMenu() {
    if (m_open) m_open(this);
}

} // namespace zyvo::home
