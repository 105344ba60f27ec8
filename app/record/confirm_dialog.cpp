/*
 * Gives the recording pages' question its default texts and shows it, leaving the dialog's
 * behaviour to the base class in controls.
 */
#include "app/record/confirm_dialog.h"

#include "app/record/track_editing_model.h"

#include <QVBoxLayout>

namespace zyvo::record {

namespace {
const QString kTag = QStringLiteral("RecordConfirmDialog");
}

QString ConfirmDialog::defaultMessage() {
    // The texts go to recText in the order English, Simplified Chinese, Traditional Chinese; keep
    // it for new ones.
    return recText(QStringLiteral("The playback is not at the maximum, It will affect the recording experience. Tweak "
                                  "the volume to maximum?"),
                   QStringLiteral("当前播放音量未调到最大，这会影响录制体验。是否调整到最大音量？"),
                   QStringLiteral("目前播放音量未調到最大，這會影響錄製體驗。是否調整到最大音量？"));
}
QString ConfirmDialog::defaultConfirmText() {
    return recText(QStringLiteral("MAXIMUM LEVEL"), QStringLiteral("最大音量"), QStringLiteral("最大音量"));
}
QString ConfirmDialog::defaultCancelText() {
    return recText(QStringLiteral("Cancel"), QStringLiteral("取消"), QStringLiteral("取消"));
}

// Each text falls back on its own, so a caller may pass only a message and keep both default
// buttons. An empty string counts as given and is not replaced.
ConfirmDialog::ConfirmDialog(std::optional<QString> message, std::optional<QString> confirmText,
                             std::optional<QString> cancelText, QWidget *parent)
    : controls::ConfirmDialog(message.value_or(defaultMessage()), confirmText.value_or(defaultConfirmText()),
                              cancelText.value_or(defaultCancelText()), parent) {}

QCoro::Task<bool> askConfirm(std::optional<QString> message, std::optional<QString> confirmText,
                             std::optional<QString> cancelText) {
    return controls::askConfirmDialog(new ConfirmDialog(message, confirmText, cancelText), kTag);
}

} // namespace zyvo::record
