#pragma once

#include "app/control/ui_port.h"

namespace zyvo::shell {

// The editor's UI port: the device flows' dialogs go to the main window's dialog layer.
class DialogLayerUiPort final : public control::UiPort {
public:
    controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &options) override;
    controls::DialogFuturePtr showAttachedDialog(QWidget *target, QWidget *content,
                                                 const controls::AttachOptions &options) override;
    bool dismissDialog(const QString &tag, controls::CloseKind kind, const QVariant &result = {}) override;
    bool isDialogOpen(const QList<controls::DialogKind> &kinds, const QString &tag) const override;
    void showToast(const QString &text) override;
    void showLoading(const QString &tag = {}) override;
    void dismissLoading(const QString &tag = {}) override;
    void showLoadingWithMinimum(int minimumMs) override;
    void showProgressLoading(controls::ProgressState &state) override;
    void showTaggedLoading(const controls::TaggedLoadingOptions &options) override;
};

// Installs the dialog layer's port for the rest of the run (once is enough; again does nothing).
void installDialogLayerUiPort();

} // namespace zyvo::shell
