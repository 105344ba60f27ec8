/*
 * Turns the ticked presets into a dialog result or an export. The checks come first and end in a
 * toast; then choose-only returns the records, a full selection goes into one bundle, and the rest
 * goes to the host's file export. The host is held by reference across suspensions, so it must
 * outlive the task.
 */
#include "app/controls/preset_export_actions.h"

#include "app/controls/toasts.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <exception>
#include <memory>

namespace zyvo::controls {

QCoro::Task<void> confirmPresetList(PresetListState &state, PresetExportHost &host) {
    if (state.chosen.isEmpty()) {
        showTopToast(host.chooseRequestText());
        co_return;
    }
    // One unready preset refuses the whole selection, so the search stops at the first.
    bool missing = false;
    for (int n : state.chosen)
        if (!host.presetReady(n)) {
            missing = true;
            break;
        }
    if (!(host.irSlotState() == 2 && !missing && host.irSlotState() == 2 && host.capturedSlotState() == 2)) {
        showToast(host.loadingNoticeText() + QStringLiteral("."));
        co_return;
    }
    QPointer<TaggedDialogView> view = state.view;
    // The fallback captures its own guarded view pointer and does not reach back into the state
    // when the export finishes.
    std::function<void()> close = state.onExported ? state.onExported : std::function<void()>([view] { closeDialogWithResult(view); });
    if (state.chooseOnly) {
        QVariantList records;
        // Filled in step with the records, in ticking order: 5 ticked before 2 gives 5, 2.
        QVariantList indices;
        for (int n : state.chosen) {
            records << host.presetRecord(n);
            indices << n;
        }
        const QVariantMap result{{QStringLiteral("indexList"), indices},
                                 {QStringLiteral("isSelectAll"), state.allChosen},
                                 {QStringLiteral("itemList"), records}};
        co_await closeDialogWithResult(view, std::nullopt, result);
        co_return;
    }
    if (state.allChosen) {
        co_await exportAllPresetsQt40(host, close);
        co_return;
    }
    co_await host.exportPresetsToFiles(state.chosen, close);
}

QCoro::Task<void> exportAllPresetsQt40(PresetExportHost &host, std::function<void()> done) {
    auto progress = std::make_shared<PresetExportProgress>();
    try {
        // The builder shares ownership of the progress its view reads. Alpha 179 of 255 makes the
        // cover about 70 percent opaque.
        showLoading(QColor(0, 0, 0, 179), [&host, progress] { return host.progressView(progress.get()); });
        const std::optional<QString> folder = co_await host.pickExportFolder();
        if (!folder) {
            // No folder means no message and no call of done. A return skips the dismissal at the
            // end, so the cover is taken down here.
            dismissLoading();
            co_return;
        }
        progress->setStage(2);
        const bool built = co_await host.buildAllPresetExport(*progress);
        if (!built) {
            engine::zlog(QStringLiteral("exportOnePresetVersion3 error exportData == null"));
            dismissLoading();
            co_return;
        }
        const std::optional<QString> path = co_await host.writeAllPresetBundle(*folder);
        if (!path) {
            dismissLoading();
            showToastMessage(host.allExportFailedText());
            dismissLoading();
            co_return;
        }
        progress->setStage(4);
        co_await engine::timers().sleep(200);
        if (done) done();
        showToast(host.allExportDoneText());
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_exportAllPreset error ") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught exception alike.
    dismissLoading();
}

} // namespace zyvo::controls
