#pragma once

#include "app/controls/preset_export_actions.h"

#include <QPointer>

#include <functional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::tools {

// Whether the first-family controller may export: its two readiness values (the IR slot read and the
// captured-model slot read) both stand at 2, done.
bool qt40ExportReady(const control::Qt40StateModel &controller);

// The export side the preset selection page works against, over the first-family controller: readiness
// and preset data come from the controller; writing the files is the preset-file service's, handed in as
// hooks (a hook left unset is the first family's preset-file export, qt40PresetFileHooks).
class Qt40PresetExportHost : public controls::PresetExportHost {
public:
    struct FileHooks {
        std::function<QCoro::Task<std::optional<QString>>()> pickExportFolder;
        std::function<QCoro::Task<bool>(controls::PresetExportProgress &)> buildAllPresetExport;
        std::function<QCoro::Task<std::optional<QString>>(QString folder)> writeAllPresetBundle;
        std::function<QCoro::Task<void>(QList<int> numbers, std::function<void()> done)> exportPresetsToFiles;
        std::function<QWidget *(controls::PresetExportProgress *)> progressView;
    };

    explicit Qt40PresetExportHost(control::Qt40Commands *controller, FileHooks hooks = {});

    // The preset store holds the preset with a copy for the device's current scene.
    bool presetReady(int number) const override;
    QVariant presetRecord(int number) const override;
    int presetCount() const override;
    int irSlotState() const override;
    int capturedSlotState() const override;
    QCoro::Task<std::optional<QString>> pickExportFolder() override;
    QCoro::Task<bool> buildAllPresetExport(controls::PresetExportProgress &progress) override;
    QCoro::Task<std::optional<QString>> writeAllPresetBundle(const QString &folder) override;
    QCoro::Task<void> exportPresetsToFiles(const QList<int> &numbers, std::function<void()> done) override;
    QWidget *progressView(controls::PresetExportProgress *progress) override;
    QString chooseRequestText() const override;
    QString loadingNoticeText() const override;
    QString allExportFailedText() const override;
    QString allExportDoneText() const override;

private:
    QPointer<control::Qt40Commands> m_controller;
    FileHooks m_hooks;
};

} // namespace zyvo::tools
