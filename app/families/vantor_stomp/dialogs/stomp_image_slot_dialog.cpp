/*
 * Builds the slot dialog for the controller's black box list and runs the clear and import jobs it
 * starts. stompImageSlotDialogSpec makes the base spec; the variant for a downloaded model takes
 * that spec and replaces its import callback with one that carries the file. The tone site entry
 * leads back here: a model sent to the device opens that variant. The callbacks and both
 * coroutines hold the controller through a QPointer and test it before use, since it can go away
 * while a dialog is open.
 */
#include "app/families/vantor_stomp/dialogs/stomp_image_slot_dialog.h"

#include "app/control/stomp/stomp_commands.h"
#include "app/controls/toasts.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/models/site_pages/tone_site_entry.h"

#include <QPointer>

namespace zyvo::families::vantor_stomp {

namespace {

bool chinese() { return isChineseTexts(vk5aTextsOf()); }

// The language is looked up at each call, so a job started later uses the texts in force at that
// moment.
models::CaptureSlotUi slotUi() {
    models::CaptureSlotUi ui;
    ui.language = chinese() ? models::CaptureTextLanguage::SimplifiedChinese : models::CaptureTextLanguage::English;
    return ui;
}

// `file`: a model already on disk, taken without the picker and sent with its progress.
QCoro::Task<void> importInto(QPointer<control::StompCommands> controller, int slot,
                             std::optional<models::site::DownloadedModelFile> file = std::nullopt) {
    // The loader is an app service that may not be registered. In that case the user gets a toast
    // and nothing is sent.
    auto *loader = frame::appServices().find<models::CaptureLoaderClient>();
    if (!controller) co_return;
    if (!loader) {
        controls::showToast(models::captureText(models::CaptureText::notSupported, slotUi().language) + QLatin1Char('!'));
        co_return;
    }
    models::CaptureSlotUi ui = slotUi();
    // With a file given, the default UI is turned into one bound to that path and name; without
    // it, the default UI goes on unchanged.
    if (file) ui = models::site::downloadedModelSlotUi(std::move(ui), file->path, file->name);
    auto uploading = models::uploadCaptureToUserAmpSlot(*controller, *loader, slot, std::move(ui));
    co_await uploading;
}

QCoro::Task<void> clearSlot(QPointer<control::StompCommands> controller, int slot) {
    if (!controller) co_return;
    auto deleting = models::deleteUserAmpSlot(*controller, slot, slotUi());
    co_await deleting;
}

} // namespace

models::CaptureSlotDialogSpec stompImageSlotDialogSpec(control::StompCommands &c) {
    QPointer<control::StompCommands> controller(&c);
    models::CaptureSlotDialogSpec spec;
    spec.tag = QStringLiteral("StompImageSlotDialog");
    spec.columns = 3;
    spec.rows = 10;
    spec.scrollBar = true;
    spec.designSize = QSize(1700, 1150);
    spec.controller = &c.familyPart();
    // A controller that has gone away counts as zero slots, so the dialog has nothing to list.
    spec.slotCount = [controller] { return controller ? int(controller->model().blackBoxList0().size()) : 0; };
    // No value covers three cases: the controller is gone, the slot is out of range, or the slot
    // holds no record.
    spec.slotName = [controller](int slot) -> std::optional<QString> {
        if (!controller || slot < 0 || slot >= controller->model().blackBoxList0().size()) return std::nullopt;
        const auto &record = controller->model().blackBoxList0()[slot];
        if (!record) return std::nullopt;
        return codec::blackboxSlotName(*record);
    };
    spec.selectSlotText = chinese() ? QStringLiteral("请选择要导入的IMAGE") : QStringLiteral("Please select an IMAGE to import");
    spec.onDelete = [controller](int slot) { clearSlot(controller, slot); };
    spec.onImport = [controller](int slot) { importInto(controller, slot); };
    spec.onOpenSite = [] { openStompToneSite(); };
    return spec;
}

controls::DialogFuturePtr openStompImageSlotDialog(control::StompCommands &controller) {
    return models::showCaptureSlotDialog(stompImageSlotDialogSpec(controller));
}

// The controller is looked up when a model is sent, not when the site opens, so a device that came
// or went in between is noticed. True means that the slot dialog was opened, not that the model
// was uploaded.
void openStompToneSite() {
    models::site::ToneSiteEntry entry;
    entry.sendToDevice = [](const models::site::DownloadedModelFile &file) {
        frame::ServiceRegistry *registry = frame::savedFamilyContext(frame::FamilySlot::Third);
        auto *controller = registry ? control::findStompCommands(*registry) : nullptr;
        if (!controller) return false;
        openStompImageSlotDialogForFile(*controller, file);
        return true;
    };
    models::site::openToneSite(std::move(entry));
}

controls::DialogFuturePtr openStompImageSlotDialogForFile(control::StompCommands &c, models::site::DownloadedModelFile file) {
    models::CaptureSlotDialogSpec spec = stompImageSlotDialogSpec(c);
    models::site::forDownloadedModel(spec, file);
    QPointer<control::StompCommands> controller(&c);
    // Set after the base spec is made, so it replaces the import that has no file. The closure
    // keeps its own copy of the file, because this function returns before a slot is chosen.
    spec.onImport = [controller, file](int slot) { importInto(controller, slot, file); };
    return models::showCaptureSlotDialog(std::move(spec));
}

} // namespace zyvo::families::vantor_stomp
