/*
 * Forwards the UI port's calls to the control library: dialogs go to the single DialogLayer
 * instance, toasts and loading overlays to free functions. The port keeps no state, so what is
 * open is known only to the control library. Mounting the root view installs it through
 * installDialogLayerUiPort.
 */
#include "app/shell/dialog_layer_ui_port.h"

#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"

#include <QColor>

namespace zyvo::shell {

controls::DialogFuturePtr DialogLayerUiPort::showDialog(QWidget *content, const controls::DialogOptions &options) {
    return controls::DialogLayer::instance().showCustom(content, options);
}

controls::DialogFuturePtr DialogLayerUiPort::showAttachedDialog(QWidget *target, QWidget *content,
                                                                const controls::AttachOptions &options) {
    return controls::DialogLayer::instance().showAttached(target, content, options);
}

bool DialogLayerUiPort::dismissDialog(const QString &tag, controls::CloseKind kind, const QVariant &result) {
    // The false asks for an unforced close; the error zone's hook passes true here to close
    // permanent dialogs as well.
    return controls::DialogLayer::instance().dismiss(tag, false, kind, result);
}

bool DialogLayerUiPort::isDialogOpen(const QList<controls::DialogKind> &kinds, const QString &tag) const {
    return controls::DialogLayer::instance().isOpen(kinds, tag);
}

void DialogLayerUiPort::showToast(const QString &text) { controls::showToast(text); }

void DialogLayerUiPort::showLoadingWithMinimum(int minimumMs) { controls::showLoadingWithMinimum(minimumMs); }

void DialogLayerUiPort::showLoading(const QString &tag) {
    // An empty tag selects the untagged overlay. dismissLoading makes the same split, so dismiss
    // with the tag used to show.
    if (tag.isEmpty()) {
        controls::showLoading();
        return;
    }
    controls::TaggedLoadingOptions options;
    options.tag = tag;
    controls::showTaggedLoading(options);
}

void DialogLayerUiPort::dismissLoading(const QString &tag) {
    if (tag.isEmpty()) controls::dismissLoading();
    else controls::dismissTaggedLoading(tag);
}

void DialogLayerUiPort::showProgressLoading(controls::ProgressState &state) {
    // The builder lambda keeps the address of the caller's state, which must therefore stay alive
    // while the overlay uses it.
    controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [s = &state]() -> QWidget * { return controls::makeProgressPanel(s); });
}

void DialogLayerUiPort::showTaggedLoading(const controls::TaggedLoadingOptions &options) {
    controls::showTaggedLoading(options);
}

void installDialogLayerUiPort() {
    // A local static lives until the program exits, so the installed pointer stays valid; another
    // call sets the same pointer.
    static DialogLayerUiPort port;
    control::setUiPort(&port);
}

} // namespace zyvo::shell
