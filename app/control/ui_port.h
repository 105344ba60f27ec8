#pragma once

#include "app/controls/dialog_layer.h"

#include <QList>
#include <QString>
#include <QVariant>

class QWidget;

namespace zyvo::controls {
class ProgressState;
struct TaggedLoadingOptions;
}

namespace zyvo::control {

// What the device flows ask of the screen: dialogs (found and closed by their tag), toasts and the
// loading overlay. The flows never reach for the dialog layer themselves: the shell installs a port
// backed by it, and a test installs a recording fake to see what a flow showed.
class UiPort {
public:
    virtual ~UiPort() = default;

    // The port takes the content: it shows it until the dialog closes, then frees it.
    virtual controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &options) = 0;
    virtual controls::DialogFuturePtr showAttachedDialog(QWidget *target, QWidget *content,
                                                         const controls::AttachOptions &options) = 0;
    // Closes the dialogs of that kind carrying the tag, completing them with result; true when one closed.
    virtual bool dismissDialog(const QString &tag, controls::CloseKind kind, const QVariant &result = {}) = 0;
    // Whether a dialog of one of the kinds (all kinds when empty) carrying the tag is open.
    virtual bool isDialogOpen(const QList<controls::DialogKind> &kinds, const QString &tag) const = 0;

    // A short message at the foot of the window.
    virtual void showToast(const QString &text) = 0;
    // The loading overlay over the page: the untagged one (tag empty), or a tagged one that only its tag
    // closes. Closing one that is not shown does nothing.
    virtual void showLoading(const QString &tag = {}) = 0;
    virtual void dismissLoading(const QString &tag = {}) = 0;
    // The untagged loading overlay that stays up at least minimumMs even when dismissed sooner, so that a
    // quick step does not just flash it. A port without that timing shows the plain one.
    virtual void showLoadingWithMinimum(int minimumMs) {
        (void)minimumMs;
        showLoading();
    }
    // The loading overlay with a progress panel that follows state (title, mode, percent) until
    // dismissLoading(); the state outlives the overlay. A port without such a panel shows the plain one.
    virtual void showProgressLoading(controls::ProgressState &state) {
        (void)state;
        showLoading();
    }
    // A tagged loading overlay with a message and maybe a button; a port without one shows the tag's plain one.
    virtual void showTaggedLoading(const controls::TaggedLoadingOptions &options);
};

// The installed port. Until one is installed, a quiet one: it shows nothing, frees the content and
// answers every dialog as dismissed.
UiPort &uiPort();
// Installs port (nullptr: back to the quiet one); the caller keeps it alive while it is installed.
void setUiPort(UiPort *port);

} // namespace zyvo::control
