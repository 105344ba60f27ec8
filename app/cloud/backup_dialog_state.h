#pragma once

#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_text_models.h"
#include "app/control/product_descriptors.h"
#include "app/frame/change_notifier.h"
#include "app/frame/enums.h"

#include <QMetaObject>
#include <QVariant>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace zyvo::cloud {

using BackupDialogMode = frame::ZyvoCloudBackupOperateType;
using BackupFileScope = frame::ZyvoCloudBackupType;

// What the opener of the backup dialog gives it.
struct BackupDialog {
    BackupDialogMode mode = BackupDialogMode::add;
    BackupFileScope scope = BackupFileScope::allPreset;
    std::optional<UserBackup> backup; // edit mode
    // Add mode: given the answer map, whether the backup was created.
    std::function<QCoro::Task<bool>(QVariantMap answer)> onConfirm;
    // Edit mode.
    std::function<QCoro::Task<bool>()> onDelete;
    std::function<QCoro::Task<bool>()> onRestore;
};

// The backup dialog's editor model: the title and note inputs with their live lengths, the global-settings
// flag and the busy and loading flags.
class BackupDialogState : public frame::ChangeNotifier {
    Q_OBJECT
public:
    static constexpr int kTitleLimit = 30;
    static constexpr int kNoteLimit = 256;
    static constexpr qint64 kCloseDelayMs = 250;

    // product: the connected product (its display name seeds both inputs of a new backup).
    BackupDialogState(BackupDialog dialog, std::optional<control::PresetFileInfo> product, QObject *parent = nullptr);

    const BackupDialog &dialog() const { return m_dialog; }
    BackupDialogMode mode() const { return m_dialog.mode; }
    BackupFileScope scope() const { return m_dialog.scope; }
    const std::optional<UserBackup> &backup() const { return m_dialog.backup; }
    // The inputs can be typed in unless the dialog looks at an existing backup.
    bool inputsEnabled() const { return m_dialog.mode != BackupDialogMode::edit; }

    TextController titleInput;
    TextController noteInput;
    ObservableInt titleLength; // follows titleInput
    ObservableInt noteLength;  // follows noteInput
    bool uploadGlobalSetting = true;
    bool busy = false;
    bool loading = false;
    // The preset items handed in by a selection, if any (the dialog never fills it itself).
    QVariant presets;

    // What a field takes of a typed text: the text cut at the field's limit (characters beyond it refused).
    void typeTitle(const QString &text);
    void typeNote(const QString &text);
    void toggleUploadGlobalSetting();

    // The presets as a list: the value itself when it is a list, the "itemList" of a map holding one.
    std::optional<QVariantList> presetItems() const;
    // The answer map the confirm callback gets.
    QVariantMap answer() const;

    // Confirm: ignored while busy; runs the confirm callback and, when it answers true, closes the dialog
    // 250 ms later. Busy is cleared in every case (an exception from the callback passes on).
    QCoro::Task<void> submitBackupDialog();
    // Delete and restore: their callbacks, closing later when they answer true.
    QCoro::Task<void> deleteBackup();
    QCoro::Task<void> restoreBackup();
    // Waits 250 ms, then closes the dialog through `close`.
    QCoro::Task<void> closeBackupDialogLater();
    std::function<void()> close;

private:
    friend void disposeBackupDialogState(BackupDialogState &state);
    BackupDialog m_dialog;
    QMetaObject::Connection m_titleListener;
    QMetaObject::Connection m_noteListener;
};

// The editor model's disposal: the two text-mirroring listeners removed from the two inputs, then the base
// disposal.
void disposeBackupDialogState(BackupDialogState &state);

} // namespace zyvo::cloud
