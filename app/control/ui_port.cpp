/*
 * Holds the pointer to the installed screen port and a silent fallback for when there is none.
 * uiPort() looks at the pointer on each call, so a change of port counts from the next call on.
 * Dialogs asked of the fallback return a future that is already complete, so a flow waiting for
 * the answer does not hang.
 */
#include "app/control/ui_port.h"

#include "app/controls/toasts.h"
#include "app/controls/widget_handles.h"

#include <memory>

namespace zyvo::control {

// Defined here because the header only forward-declares the options type, whose tag is read here.
void UiPort::showTaggedLoading(const controls::TaggedLoadingOptions &options) { showLoading(options.tag); }

namespace {

class QuietUiPort final : public UiPort {
public:
    controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &) override {
        return dismissed(content);
    }
    controls::DialogFuturePtr showAttachedDialog(QWidget *, QWidget *content, const controls::AttachOptions &) override {
        return dismissed(content);
    }
    bool dismissDialog(const QString &, controls::CloseKind, const QVariant &) override { return false; }
    bool isDialogOpen(const QList<controls::DialogKind> &, const QString &) const override { return false; }
    void showToast(const QString &) override {}
    void showLoading(const QString &) override {}
    void dismissLoading(const QString &) override {}

private:
    // The port owns the content it is given, so it is discarded here although never shown; the
    // invalid QVariant is the answer.
    static controls::DialogFuturePtr dismissed(QWidget *content) {
        controls::discardWidget(content);
        auto future = std::make_shared<controls::DialogFuture>();
        future->complete(QVariant());
        return future;
    }
};

QuietUiPort &quietPort() {
    static QuietUiPort port;
    return port;
}

// Not owned: replacing or clearing it deletes nothing.
UiPort *g_port = nullptr;

} // namespace

UiPort &uiPort() { return g_port ? *g_port : quietPort(); }

void setUiPort(UiPort *port) { g_port = port; }

} // namespace zyvo::control
