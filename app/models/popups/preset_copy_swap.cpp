/*
 * Copies or swaps user presets between device slots and runs the small option pop-ups, all as
 * coroutines that wait for a dialog or a device answer. presetCopySwapDialog asks through
 * CopySwapUi which action is wanted and hands over to saveStompPresetToSlot or swapUserPresets.
 * Both work on renumbered deep copies and change the controller's list only after the device has
 * confirmed. Since a controller can be destroyed during a wait, a QPointer is checked before it is
 * used again. The option pop-ups take their picker as a parameter, so the choice can be supplied
 * without a real pop-up.
 */
#include "app/models/popups/preset_copy_swap.h"
#include "app/frame/l10n.h"

#include "app/codec/byte_utils.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/loading_view.h"
#include "app/controls/tagged_dialog.h"
#include "app/controls/view_helpers.h"
#include "app/models/site_pages/site_controls.h"
#include "app/control/preset_slot_save.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace zyvo::models {

namespace {

// Preset numbers are not list positions, so the number is searched for. Null entries are skipped,
// the first match wins, and -1 means that no entry has the number.
int indexOfNumber(const control::StompStateModel &c, int number) {
    for (int i = 0; i < c.presetList().size(); ++i)
        if (c.presetList()[i] && c.presetList()[i]->number == number) return i;
    return -1;
}

// A deep copy through the records' bytes, under another number.
control::DevicePresetGroupPtr copyGroup(const control::DevicePresetGroup &g, int number) {
    std::array<std::optional<QByteArray>, 3> places;
    // A place without a scene is passed on as empty, so the gaps of the group are kept.
    for (int i = 0; i < 3; ++i)
        if (g.places[i]) places[i] = g.places[i]->toBytes();
    return control::devicePresetGroupFromScenes(number, places);
}

// Turns the dialog's QVariant answer into an index. An invalid variant (closed without a choice)
// and one that does not convert to a number both give nothing, so index 0 stays a real choice.
QCoro::Task<std::optional<int>> awaitIndex(controls::DialogFuturePtr future) {
    auto wait = controls::waitDialog(future);
    const QVariant v = co_await wait;
    bool ok = false;
    const int index = v.toInt(&ok);
    if (!v.isValid() || !ok) co_return std::nullopt;
    co_return index;
}

// An empty string counts as no answer, just like a dialog closed without one.
QCoro::Task<std::optional<QString>> awaitText(controls::DialogFuturePtr future) {
    auto wait = controls::waitDialog(future);
    const QVariant v = co_await wait;
    if (!v.isValid() || v.toString().isEmpty()) co_return std::nullopt;
    co_return v.toString();
}

} // namespace

QString userPresetLabel(const control::DevicePresetGroup &group) {
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // A negative number is treated as 0 and shows as U1A; without this, -1 % 3 would be -1 and
    // index outside the letters. Number 7 gives 7 / 3 + 1 = 3 and 7 % 3 = 1, so "U3B".
    const int n = std::max(group.number, 0);
    QString name = QStringLiteral("------");
    if (group.places[0]) name = codec::bytesToText(group.places[0]->name.data());
    return QStringLiteral("U") + QString::number(n / 3 + 1) + letters.at(n % 3) + QStringLiteral(" - ") + name;
}

// The controller is used only before the wait, so no guard is needed here. Without a reply the
// result stays at its defaults, with ok false.
QCoro::Task<DeviceCommandResult> sendSwitchPresent(control::StompCommands &controller, int source, int destination) {
    DeviceCommandResult result;
    auto request = controller.sendSwitchPresets(source, destination);
    auto reply = co_await request;
    if (!reply) co_return result;
    result.reply = std::move(*reply);
    const QVariant data = result.reply.value(QStringLiteral("data"));
    // The type is checked rather than the mere presence of the key: a "data" entry that is not a
    // byte array counts as a refusal, but the whole reply is still handed back for the caller to
    // inspect.
    result.ok = data.typeId() == QMetaType::QByteArray;
    if (result.ok) result.data = data.toByteArray();
    co_return result;
}

QCoro::Task<DeviceCommandResult> swapUserPresets(control::StompCommands &controller, int source, int destination) {
    const int si = indexOfNumber(controller.model(), source);
    const int di = indexOfNumber(controller.model(), destination);
    if (si < 0 || di < 0 || !controller.model().hasLink()) co_return DeviceCommandResult{};
    // The stored copies trade places only once the device swapped them: a refused swap leaves the list as
    // the device holds it.
    auto sourceCopy = copyGroup(*controller.model().presetList()[si], destination);
    // Each copy carries the other's number: swapping 0 and 4 gives sourceCopy number 4 and
    // destinationCopy number 0.
    auto destinationCopy = copyGroup(*controller.model().presetList()[di], source);
    QPointer<control::StompCommands> guard(&controller);
    auto send = sendSwitchPresent(controller, source, destination);
    DeviceCommandResult result = co_await send;
    // When the controller is gone the device's answer is still returned, but the list is not
    // touched.
    if (!result.ok || !guard) co_return result;
    // The source index goes with destinationCopy, which already bears the source number, so each
    // position keeps its preset number while the contents change places.
    controller.swapStoredPresets(si, di, destinationCopy, sourceCopy);
    auto read = controller.readStateCurrentPreset();
    control::DevicePresetGroupPtr current = co_await read;
    if (!guard) co_return result;
    controller.showReadCurrentPreset(current);
    co_return result;
}

// Returns true only when every scene present in the source was saved. Copying before the first
// wait means that all scenes come from the same snapshot of the source.
QCoro::Task<bool> saveStompPresetToSlot(control::StompCommands &controller, control::DevicePresetGroupPtr source, int destination) {
    if (!source || !controller.model().hasLink()) co_return false;
    auto copy = copyGroup(*source, destination);
    QPointer<control::StompCommands> guard(&controller);
    for (int scene = 0; scene < 3; ++scene) {
        if (!copy->places[scene]) continue;
        const QByteArray bytes = copy->places[scene]->toBytes();
        auto save = control::savePresetCopy(controller, bytes, destination, scene);
        const bool ok = co_await save;
        // The first failed scene ends the work: if scene 1 fails, scene 2 is not sent and the list
        // keeps its old entry for the destination.
        if (!ok || !guard) co_return false;
    }
    controller.storeConfirmedPreset(destination, copy);
    co_return true;
}

CopySwapUi defaultCopySwapUi() {
    CopySwapUi ui;
    // The lambda captures nothing and takes its labels by value, so the coroutine owns its strings
    // while the pop-up is open.
    ui.choose = [](QWidget *target, QString sourceLabel, QString destinationLabel) -> QCoro::Task<std::optional<QString>> {
        controls::AttachedPopupOptions options;
        options.alignment = controls::Alignment{0, -1};
        options.dimMask = true;
        // Must be set before the builder below copies options, because the buttons take from that
        // copy the tag of the dialog they dismiss.
        options.tag = QStringLiteral("presetCopySwap");
        auto future = controls::showAttachedPopup(
            target,
            [=](const controls::PopupTargetInfo &) -> QWidget * {
                auto *box = new QWidget;
                box->setObjectName(QStringLiteral("copySwap"));
                box->setAttribute(Qt::WA_StyledBackground);
                box->setStyleSheet(QStringLiteral("#copySwap { background: #1E1E1E; border: 1px solid #333333; border-radius: 10px; }"));
                auto *col = new QVBoxLayout(box);
                col->addWidget(site::plainLabel(sourceLabel + QStringLiteral("  →  ") + destinationLabel, site::siteFont(26), Qt::white, box));
                auto *row = new QHBoxLayout;
                const QString tag = options.tag;
                // Only the caption is translated. The answer is a fixed word, so the comparison in
                // presetCopySwapDialog does not depend on the language.
                row->addWidget(new site::SiteButton(frame::vk5aTexts().text(QStringLiteral("Copy")), [tag] { controls::dismissDialog(tag, false, controls::CloseKind::Attach, QStringLiteral("copy")); },
                                                    site::SiteIcon::none, false, 1.0, box));
                row->addWidget(new site::SiteButton(frame::vk5aTexts().text(QStringLiteral("Swap")), [tag] { controls::dismissDialog(tag, false, controls::CloseKind::Attach, QStringLiteral("Swap")); },
                                                    site::SiteIcon::none, true, 1.0, box));
                col->addLayout(row);
                return box;
            },
            [](const QRectF &r) { return QPointF(r.center().x(), r.top()); }, options);
        auto answer = awaitText(future);
        co_return co_await answer;
    };
    ui.showLoading = [] {
        controls::DialogLayer::instance().showLoadingOverlay(new controls::LoadingSpinner(Qt::white, 48), controls::theme::kMaskDim,
                                                             controls::BackBehaviour::Blocked);
    };
    ui.closeLoading = [] { controls::DialogLayer::instance().closeLoadingOverlay(); };
    return ui;
}

QCoro::Task<void> presetCopySwapDialog(control::StompCommands *controller, QWidget *target, control::DevicePresetGroupPtr destination,
                                       control::DevicePresetGroupPtr source, CopySwapUi ui) {
    if (!controller || !destination || !source) co_return;
    QPointer<control::StompCommands> guard(controller);
    // Unlike the two loading callbacks, choose is called without a check, so a custom CopySwapUi
    // has to provide it.
    auto choosing = ui.choose(target, userPresetLabel(*source), userPresetLabel(*destination));
    const std::optional<QString> choice = co_await choosing;
    if (!choice || !guard) co_return;
    // The answers are compared exactly, with a small "copy" and a capital "Swap", and must match
    // what the buttons send. Any other text does nothing.
    if (*choice == QLatin1String("copy")) {
        if (ui.showLoading) ui.showLoading();
        auto save = saveStompPresetToSlot(*controller, source, destination->number);
        co_await save;
        // Runs whether the save succeeded or not, since the overlay blocks Back while it is up.
        if (ui.closeLoading) ui.closeLoading();
    } else if (*choice == QLatin1String("Swap")) {
        if (ui.showLoading) ui.showLoading();
        auto swap = swapUserPresets(*controller, source->number, destination->number);
        co_await swap;
        if (ui.closeLoading) ui.closeLoading();
    }
}

// ---- option pop-ups ----

OptionPicker defaultOptionPicker() {
    return [](QWidget *target, QStringList options, int current, bool below) -> QCoro::Task<std::optional<int>> {
        controls::ChoicePopupOptions o;
        o.alignment = below ? controls::Alignment{0, 1} : controls::Alignment{0, -1};
        auto future = controls::showChoicePopup(target, options, current, o);
        auto index = awaitIndex(future);
        co_return co_await index;
    };
}

// With tenths, value 25 shows entry 2. An index outside the list gives an empty label.
QString optionControlLabel(const OptionListControl &c) {
    const int index = c.tenths ? c.value / 10 : c.value;
    if (index < 0 || index >= c.options.size()) return QString();
    return c.options.at(index);
}

// The comparison is strict: on a screen 1080 high, a top at 539 opens below and one at 540 above.
bool optionPopupOpensBelow(double controlTop, double screenHeight) { return controlTop < screenHeight / 2; }

QCoro::Task<void> openOptionListPopup(QWidget *control, OptionListControl options, std::function<void(const QString &, int)> onChanged,
                                      OptionPicker picker) {
    // Stays below when the control is null or hidden and so has no useful position.
    bool below = true;
    if (control && control->isVisible()) {
        const QScreen *screen = control->screen();
        const double screenHeight = screen ? screen->geometry().height() : 1080;
        below = optionPopupOpensBelow(control->mapToGlobal(QPoint(0, 0)).y(), screenHeight);
    }
    const int current = options.tenths ? options.value / 10 : options.value;
    auto pick = picker(control, options.options, current, below);
    const std::optional<int> chosen = co_await pick;
    if (!chosen || !onChanged) co_return;
    // The index is scaled back to the control's own unit, so entry 2 is reported as 20 with
    // tenths. The fraction is not kept: a value of 25 becomes 20 when the same entry is picked
    // again.
    onChanged(options.key, options.tenths ? *chosen * 10 : *chosen);
}

QCoro::Task<void> openOptionButtonPopup(QWidget *button, QStringList options, int current, std::function<void(int)> onChosen,
                                        OptionPicker picker) {
    auto pick = picker(button, options, current, false);
    const std::optional<int> chosen = co_await pick;
    if (chosen && onChosen) onChosen(*chosen);
}

} // namespace zyvo::models
