#include "app/cloud/backup_dialog_state.h"

#include "engine/timers.h"

#include <QPointer>

namespace zyvo::cloud {

BackupDialogState::BackupDialogState(BackupDialog dialog, std::optional<control::PresetFileInfo> product,
                                     QObject *parent)
    : frame::ChangeNotifier(parent), m_dialog(std::move(dialog)) {
    if (m_dialog.backup) {
        titleInput.setText(m_dialog.backup->name);
        noteInput.setText(m_dialog.backup->note);
    }
    if (m_dialog.mode == BackupDialogMode::add && !m_dialog.backup) {
        const QString seed = product ? product->productDisplayName : QString();
        titleInput.setText(seed);
        noteInput.setText(seed);
    }
    titleLength.setValue(int(titleInput.text().size()));
    noteLength.setValue(int(noteInput.text().size()));
    m_titleListener = connect(&titleInput, &TextController::changed, this,
                              [this] { titleLength.setValue(int(titleInput.text().size())); });
    m_noteListener = connect(&noteInput, &TextController::changed, this,
                             [this] { noteLength.setValue(int(noteInput.text().size())); });
}

void BackupDialogState::typeTitle(const QString &text) {
    if (!inputsEnabled()) return;
    titleInput.setText(text.left(kTitleLimit));
}

void BackupDialogState::typeNote(const QString &text) {
    if (!inputsEnabled()) return;
    noteInput.setText(text.left(kNoteLimit));
}

void BackupDialogState::toggleUploadGlobalSetting() {
    uploadGlobalSetting = !uploadGlobalSetting;
    notifyUnlessDisposed();
}

std::optional<QVariantList> BackupDialogState::presetItems() const {
    if (presets.typeId() == QMetaType::QVariantList) return presets.toList();
    if (presets.typeId() == QMetaType::QVariantMap) {
        const QVariant list = presets.toMap().value(QStringLiteral("itemList"));
        if (list.typeId() == QMetaType::QVariantList) return list.toList();
    }
    return std::nullopt;
}

QVariantMap BackupDialogState::answer() const {
    const auto items = presetItems();
    return QVariantMap{{QStringLiteral("title"), titleInput.text()},
                       {QStringLiteral("note"), noteInput.text()},
                       {QStringLiteral("presets"), items ? QVariant(*items) : QVariant()},
                       {QStringLiteral("isUploadGlobalSetting"), uploadGlobalSetting}};
}

QCoro::Task<void> BackupDialogState::submitBackupDialog() {
    if (busy) co_return;
    busy = true;
    notifyUnlessDisposed();
    QPointer<BackupDialogState> self(this);
    bool created = false;
    try {
        if (m_dialog.onConfirm) {
            auto confirm = m_dialog.onConfirm(answer());
            created = co_await confirm;
        }
    } catch (...) {
        if (self) {
            self->busy = false;
            self->notifyUnlessDisposed();
        }
        throw;
    }
    if (!self) co_return;
    if (created) closeBackupDialogLater();
    busy = false;
    notifyUnlessDisposed();
}

QCoro::Task<void> BackupDialogState::deleteBackup() {
    if (!m_dialog.onDelete) co_return;
    QPointer<BackupDialogState> self(this);
    auto run = m_dialog.onDelete();
    const bool done = co_await run;
    if (self && done) self->closeBackupDialogLater();
}

QCoro::Task<void> BackupDialogState::restoreBackup() {
    if (!m_dialog.onRestore) co_return;
    QPointer<BackupDialogState> self(this);
    auto run = m_dialog.onRestore();
    const bool done = co_await run;
    if (self && done) self->closeBackupDialogLater();
}

QCoro::Task<void> BackupDialogState::closeBackupDialogLater() {
    QPointer<BackupDialogState> self(this);
    co_await engine::timers().sleep(kCloseDelayMs);
    if (self && self->close) self->close();
}

void disposeBackupDialogState(BackupDialogState &state) {
    QObject::disconnect(state.m_titleListener);
    QObject::disconnect(state.m_noteListener);
    frame::disposeController(state);
}

} // namespace zyvo::cloud
