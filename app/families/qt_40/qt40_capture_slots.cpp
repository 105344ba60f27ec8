/*
 * Builds the capture slot dialog for this device family and runs what its buttons start: clearing
 * a slot, importing a capture or opening the tone site. One spec serves both ways in; for a
 * downloaded model the import callback is replaced, so that the file goes straight to the chosen
 * slot. The tone site leads back here, since its send action opens that second dialog. The
 * callbacks hold the controller through a QPointer and test it before use, because a dialog or a
 * transfer can outlast it.
 */
#include "app/families/qt_40/qt40_capture_slots.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_capture_name_dialog.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "app/home/capture_slot_records.h"
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "app/home/device_home_common.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/models/site_pages/tone_site_entry.h"

#include <QPointer>

namespace zyvo::families::qt40 {

namespace {

bool chinese(const control::Qt40StateModel &c) { return c.deviceLanguage() == QStringLiteral("zh"); }

// Built anew for each operation, so the texts follow the device language of that moment; any
// language but zh gets English.
models::CaptureSlotUi slotUi(const control::Qt40StateModel &c) {
    models::CaptureSlotUi ui;
    ui.language = chinese(c) ? models::CaptureTextLanguage::SimplifiedChinese : models::CaptureTextLanguage::English;
    // The loading overlay dims the page to 70 % black while the slot is written.
    ui.showLoading = [] { controls::showLoading(QColor(0, 0, 0, 178)); };
    // The slot takes the name the user confirms, offered with the file's.
    ui.askName = [](QString suggested) { return askQt40CaptureName(std::move(suggested)); };
    return ui;
}

// `file`: a model already on disk (path, name), taken without the picker and sent with its progress.
QCoro::Task<void> importInto(QPointer<control::Qt40Commands> controller, int slot,
                             std::optional<models::site::DownloadedModelFile> file = std::nullopt) {
    auto *loader = frame::appServices().find<models::CaptureLoaderClient>();
    if (!controller) co_return;
    // Without a registered loader nothing can be sent: the user gets the toast and the slot stays
    // as it was.
    if (!loader) {
        controls::showToast(models::captureText(models::CaptureText::notSupported, slotUi(controller->model()).language) + QLatin1Char('!'));
        co_return;
    }
    models::CaptureSlotUi ui = slotUi(controller->model());
    if (file) ui = models::site::downloadedModelSlotUi(std::move(ui), file->path, file->name);
    auto loading = models::loadCaptureIntoSlot(*controller, *loader, slot, std::move(ui));
    // The controller can be destroyed while the transfer is awaited, so the QPointer is tested
    // again before the record is fetched.
    const bool loaded = co_await loading;
    // The transfer can end before the start-up read fetched the delay-time record; fetch it now.
    if (loaded && controller) home::refreshRecord120Callback(*controller)();
}

// The QPointer is taken by value so that the coroutine keeps its own copy while it is suspended.
QCoro::Task<void> clearSlot(QPointer<control::Qt40Commands> controller, int slot) {
    if (!controller) co_return;
    auto clearing = models::resetCaptureSlot(*controller, slot, slotUi(controller->model()));
    co_await clearing;
}

} // namespace

models::CaptureSlotDialogSpec qt40CaptureSlotDialogSpec(control::Qt40Commands &c) {
    QPointer<control::Qt40Commands> controller(&c);
    models::CaptureSlotDialogSpec spec;
    spec.tag = QStringLiteral("BlackboxSlotDialog");
    spec.columns = 10;
    spec.rows = 3;
    spec.designSize = QSize(2000, 1100);
    spec.titleHeight = 160;
    // Ten to a row: a size smaller than the two- and three-column dialogs, so names stay readable.
    spec.fontSize = 24;
    spec.selectedFontSize = 26;
    spec.controller = &c.familyPart();
    spec.slotCount = [] { return models::kQt40CaptureSlots; };
    // The list is read at each call, so names follow the model; nullopt covers a destroyed
    // controller, a slot beyond the list and a slot without a record.
    spec.slotName = [controller](int slot) -> std::optional<QString> {
        if (!controller || slot < 0 || slot >= controller->model().blackBoxList0().size()) return std::nullopt;
        const auto &record = controller->model().blackBoxList0()[slot];
        if (!record) return std::nullopt;
        return codec::blackboxSlotName(*record);
    };
    spec.selectSlotText = home::qt40Text(QStringLiteral("Please select an IMAGE to import"));
    spec.cancelLabel = home::qt40Text(QStringLiteral("Cancel")).toUpper();
    spec.deleteLabel = home::qt40Text(QStringLiteral("Delete")).toUpper();
    spec.importLabel = home::qt40Text(QStringLiteral("Import")).toUpper();
    // The returned task is dropped; a QCoro coroutine starts at once and runs on without it.
    spec.onDelete = [controller](int slot) { clearSlot(controller, slot); };
    spec.onImport = [controller](int slot) { importInto(controller, slot); };
    spec.onOpenSite = [controller] { openQt40ToneSite(controller); };
    return spec;
}

controls::DialogFuturePtr openQt40CaptureSlotDialog(control::Qt40Commands &controller) {
    return models::showCaptureSlotDialog(qt40CaptureSlotDialogSpec(controller));
}

void openQt40ToneSite(QPointer<control::Qt40Commands> controller) {
    models::site::ToneSiteEntry entry;
    entry.openNarrowPage = [] { frame::openRoute(QString::fromLatin1(models::site::kNarrowRouteName)); };
    // True means that the slot dialog was opened, not that the file has reached the device; false
    // means that the controller is gone.
    entry.sendToDevice = [controller](const models::site::DownloadedModelFile &file) {
        if (!controller) return false;
        openQt40CaptureSlotDialogForFile(*controller, file);
        return true;
    };
    models::site::openToneSite(std::move(entry));
}

controls::DialogFuturePtr openQt40CaptureSlotDialogForFile(control::Qt40Commands &c, models::site::DownloadedModelFile file) {
    models::CaptureSlotDialogSpec spec = qt40CaptureSlotDialogSpec(c);
    models::site::forDownloadedModel(spec, file);
    QPointer<control::Qt40Commands> controller(&c);
    // Replaces the picker import set by the base spec; the file is copied into the callback
    // because the user picks a slot after this function has returned.
    spec.onImport = [controller, file](int slot) { importInto(controller, slot, file); };
    return models::showCaptureSlotDialog(std::move(spec));
}

} // namespace zyvo::families::qt40
