#pragma once

#include "app/controls/tagged_dialog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::controls {

// Progress of the all-preset export, read by the family's progress view.
class PresetExportProgress : public QObject {
    Q_OBJECT
public:
    int stage() const { return m_stage; }
    int count() const { return m_count; }
    QString name() const { return m_name; }
    void setStage(int s) { if (s != m_stage) { m_stage = s; emit changed(); } }
    void setCount(int c) { if (c != m_count) { m_count = c; emit changed(); } }
    void setName(const QString &n) { if (n != m_name) { m_name = n; emit changed(); } }
signals:
    void changed();

private:
    int m_stage = 0;
    int m_count = 0;
    QString m_name;
};

// What the export list needs of the family's controller and preset files; the family side
// implements it (the control library sees neither the controller nor the file code).
class PresetExportHost {
public:
    virtual ~PresetExportHost() = default;
    // The preset record exists and holds a copy for the current scene.
    virtual bool presetReady(int number) const = 0;
    virtual QVariant presetRecord(int number) const = 0;
    virtual int presetCount() const = 0;
    virtual int irSlotState() const = 0;       // 1 reading, 2 done
    virtual int capturedSlotState() const = 0; // 1 reading, 2 done
    virtual QCoro::Task<std::optional<QString>> pickExportFolder() = 0;
    // Builds the all-preset export record (advancing the progress holders); false when none came back.
    virtual QCoro::Task<bool> buildAllPresetExport(PresetExportProgress &progress) = 0;
    // Writes the bundle "qt40AllPreset" into the folder; the file path, or none on failure.
    virtual QCoro::Task<std::optional<QString>> writeAllPresetBundle(const QString &folder) = 0;
    virtual QCoro::Task<void> exportPresetsToFiles(const QList<int> &numbers, std::function<void()> done) = 0;
    virtual QWidget *progressView(PresetExportProgress *progress) = 0;
    // Localised texts.
    virtual QString chooseRequestText() const { return QStringLiteral("Please select a preset to export."); }
    virtual QString loadingNoticeText() const { return QStringLiteral("Data is loading, please wait"); }
    virtual QString allExportFailedText() const { return QStringLiteral("Failed to export!"); }
    virtual QString allExportDoneText() const { return QStringLiteral("Complete!"); }
};

struct PresetListState {
    QList<int> chosen;  // in ticking order
    bool allChosen = false;
    bool chooseOnly = false;
    QPointer<TaggedDialogView> view;
    // What a finished export does; closes the list's dialog when unset (a page closes itself instead).
    std::function<void()> onExported;
};

// The confirm button of the preset list: checks, then returns the choice or exports.
QCoro::Task<void> confirmPresetList(PresetListState &state, PresetExportHost &host);
// Exports every preset into one bundle behind a progress cover.
QCoro::Task<void> exportAllPresetsQt40(PresetExportHost &host, std::function<void()> done);

} // namespace zyvo::controls
