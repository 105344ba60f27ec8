/*
 * Describes the dialog that imports captures into the image slots or deletes them, and ties its
 * buttons to the shared capture flows. The same spec serves two routes: opened directly, import
 * asks for a file; opened for a model from the tone site, import takes that file. The site route
 * starts at the dialog's own site button and comes back through sendToDevice, which looks up the
 * commands anew. The button callbacks run later than the code that sets them, so they hold the
 * commands through QPointer.
 */
#include "app/families/rb7k/home/rb7k_capture_slots.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/rb7k/rb7k_wiring.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/models/site_pages/tone_site_entry.h"

#include <QPointer>

namespace zyvo::families::rb7k {

namespace {

// `file`: a model already on disk, taken without the picker and sent with its progress.
QCoro::Task<void> importInto(QPointer<control::Rb7kCommands> controller, int slot,
                             std::optional<models::site::DownloadedModelFile> file = std::nullopt) {
    auto *loader = frame::appServices().find<models::CaptureLoaderClient>();
    if (!controller) co_return;
    // Without a registered loader the user gets a message and the slot is left untouched.
    if (!loader) {
        controls::showToast(models::captureText(models::CaptureText::notSupported, models::CaptureTextLanguage::English) +
                            QLatin1Char('!'));
        co_return;
    }
    models::CaptureSlotUi ui;
    if (file) ui = models::site::downloadedModelSlotUi(std::move(ui), file->path, file->name);
    // The task is a named local, so it lives in this coroutine's frame until the await is over.
    auto importing = models::importCaptureToSlot(*controller, *loader, slot, std::move(ui));
    co_await importing;
}

// Takes the pointer by value, because the coroutine keeps its own copy in its frame after the
// caller has returned; if the commands are already gone it does nothing.
QCoro::Task<void> clearSlot(QPointer<control::Rb7kCommands> controller, int slot) {
    if (!controller) co_return;
    auto deleting = models::deleteCaptureSlot(*controller, slot);
    co_await deleting;
}

} // namespace

models::CaptureSlotDialogSpec imageSlotDialogSpec(control::Rb7kCommands &c) {
    QPointer<control::Rb7kCommands> controller(&c);
    models::CaptureSlotDialogSpec spec;
    spec.tag = QStringLiteral("ImageSlotDialog");
    spec.columns = 2;
    // Cells fill down each column, so with ten rows index 10 stands at the top of the second one.
    spec.columnMajor = true;
    spec.rows = 10;
    spec.designSize = QSize(1400, 1150);
    spec.titleHeight = 160;
    spec.controller = &c.familyPart();
    spec.slotCount = [] { return kRb7kImageSlots; };
    spec.slotName = [controller](int slot) -> std::optional<QString> {
        // The list may be shorter than the slot count or hold no record for a slot; both give no
        // name instead of an access past the end.
        if (!controller || slot < 0 || slot >= controller->model().blackBoxList0().size()) return std::nullopt;
        const auto &record = controller->model().blackBoxList0()[slot];
        if (!record) return std::nullopt;
        return codec::blackboxSlotName(*record);
    };
    // The family's table gives the Chinese texts; a language it does not have shows the English one.
    const auto texts = frame::lookupL10n();
    const frame::L10nTexts shown = texts ? *texts : frame::L10nModule::named(QStringLiteral("ZRB7KL10n"))->english();
    spec.selectSlotText = shown.text(QStringLiteral("Please select an IMAGE to import"));
    spec.cancelLabel = shown.text(QStringLiteral("CANCEL"));
    spec.deleteLabel = shown.text(QStringLiteral("DELETE"));
    spec.importLabel = shown.text(QStringLiteral("IMPORT"));
    // The returned task is dropped on purpose: a QCoro task starts when called and runs on without
    // its Task object, so the button does not wait.
    spec.onDelete = [controller](int slot) { clearSlot(controller, slot); };
    spec.onImport = [controller](int slot) { importInto(controller, slot); };
    spec.onOpenSite = [] { openRb7kToneSite(); };
    return spec;
}

controls::DialogFuturePtr openImageSlotDialog(control::Rb7kCommands &controller) {
    return models::showCaptureSlotDialog(imageSlotDialogSpec(controller));
}

void openRb7kToneSite() {
    models::site::ToneSiteEntry entry;
    entry.sendToDevice = [](const models::site::DownloadedModelFile &file) {
        // Looked up when a file arrives, not when the site opens, as the device may have changed
        // meanwhile. False means no commands were found and no dialog opened; true means only that
        // the dialog was opened, not that the file was imported.
        frame::ServiceRegistry *registry = frame::savedFamilyContext(frame::FamilySlot::Second);
        auto *controller = registry ? control::rb7kCommandsIn(*registry) : nullptr;
        if (!controller) return false;
        openImageSlotDialogForFile(*controller, file);
        return true;
    };
    models::site::openToneSite(std::move(entry));
}

controls::DialogFuturePtr openImageSlotDialogForFile(control::Rb7kCommands &c, models::site::DownloadedModelFile file) {
    models::CaptureSlotDialogSpec spec = imageSlotDialogSpec(c);
    models::site::forDownloadedModel(spec, file);
    QPointer<control::Rb7kCommands> controller(&c);
    // Replaces the import that asks for a file. The file is captured by value, since a slot is
    // chosen only after this function has returned.
    spec.onImport = [controller, file](int slot) { importInto(controller, slot, file); };
    return models::showCaptureSlotDialog(std::move(spec));
}

} // namespace zyvo::families::rb7k
