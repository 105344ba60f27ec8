/*
 * Builds the callbacks through which the preset selection page picks a folder, exports the
 * all-presets bundle and exports chosen presets. The bundle takes two calls in order: the build
 * fills a record that both closures share, then the write turns it into a file and empties it. The
 * controller is held weakly, so a hook that needs it gives false, no path or no export once it is
 * gone.
 */
#include "app/tools/qt40_preset_file_hooks.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/presets/qt40_preset_export.h"

#include <memory>

namespace zyvo::tools {

Qt40PresetExportHost::FileHooks qt40PresetFileHooks(control::Qt40Commands *controller) {
    QPointer<control::Qt40Commands> c = controller;
    // The all-presets record lives between the build and the write of one export.
    auto built = std::make_shared<std::unique_ptr<presets::PresetExportDataQt40>>();
    Qt40PresetExportHost::FileHooks hooks;
    hooks.pickExportFolder = []() -> QCoro::Task<std::optional<QString>> {
        auto picking = presets::pickExportFolderQt40();
        co_return co_await picking;
    };
    hooks.buildAllPresetExport = [c, built](controls::PresetExportProgress &progress) -> QCoro::Task<bool> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto c, auto built, controls::PresetExportProgress &progress) -> QCoro::Task<bool> {
            // Drops the record of an earlier build first, so a build that fails here leaves
            // nothing for the write to pick up.
            built->reset();
            if (!c) co_return false;
            QList<int> all;
            // Empty entries are skipped, but the numbers stay positions in the full list: with
            // entries 0 and 2 filled, `all` holds 0 and 2.
            for (int n = 0; n < int(c->model().presetList().size()); ++n)
                if (c->model().presetList()[std::size_t(n)]) all << n;
            if (all.isEmpty()) co_return false;
            // The progress object can go away while the build is suspended, so the callback
            // reaches it through a weak pointer.
            QPointer<controls::PresetExportProgress> shown = &progress;
            presets::Qt40ExportProgress report;
            // An empty text keeps the name already shown and moves just the count.
            report.update = [shown](const QString &text, int value) {
                if (!shown) return;
                if (!text.isEmpty()) shown->setName(text);
                shown->setCount(value);
            };
            auto building = presets::buildExportDataQt40(*c, all, report, false, false);
            *built = co_await building;
            co_return bool(*built);
        }(c, built, progress);
    };
    hooks.writeAllPresetBundle = [c, built](QString folder) -> QCoro::Task<std::optional<QString>> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto c, auto built, QString folder) -> QCoro::Task<std::optional<QString>> {
            // Without a successful build before it there is no record to write, and the caller
            // gets no path.
            if (!c || !*built) co_return std::nullopt;
            const auto path = presets::writePresetBundleQt40(**built, c->model(), folder, presets::kQt40AllPresetSuffix,
                                                             presets::kQt40AllPresetSuffix);
            built->reset();
            co_return path;
        }(c, built, folder);
    };
    hooks.exportPresetsToFiles = [c](QList<int> numbers, std::function<void()> done) -> QCoro::Task<void> {
        if (!c) co_return;
        presets::Qt40ExportOptions options;
        options.onAllDone = std::move(done);
        // The captured `c` is read for the last time here, before the coroutine can suspend, so
        // this closure needs no inner frame of copies.
        auto exporting = presets::exportPresetsQt40(*c, numbers, options);
        co_await exporting;
    };
    return hooks;
}

} // namespace zyvo::tools
