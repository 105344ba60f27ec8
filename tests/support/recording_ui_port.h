#pragma once

#include "app/control/ui_port.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zyvo::testkit {

// Stands in for the screen while installed: each dialog a flow shows is kept open, with its tag, until
// the flow (or the test, through dismissDialog) closes it with an answer. Built with KeepDialogs, it
// records only the toasts and loading overlays and hands the dialogs on to the port installed before it.
class RecordingUiPort final : public control::UiPort {
public:
    struct KeepDialogs {};
    struct Shown {
        QString tag;
        bool attached = false;
        std::unique_ptr<QWidget> content;
        controls::DialogFuturePtr future;
    };

    RecordingUiPort() { control::setUiPort(this); }
    explicit RecordingUiPort(KeepDialogs) : m_keepDialogs(true) { control::setUiPort(this); }
    ~RecordingUiPort() override { control::setUiPort(m_previous); }
    RecordingUiPort(const RecordingUiPort &) = delete;
    RecordingUiPort &operator=(const RecordingUiPort &) = delete;

    controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &options) override {
        if (m_keepDialogs) return m_previous->showDialog(content, options);
        return record(content, options.tag, false);
    }
    controls::DialogFuturePtr showAttachedDialog(QWidget *target, QWidget *content, const controls::AttachOptions &options) override {
        if (m_keepDialogs) return m_previous->showAttachedDialog(target, content, options);
        return record(content, options.tag, true);
    }
    bool dismissDialog(const QString &tag, controls::CloseKind kind, const QVariant &result = {}) override {
        if (m_keepDialogs) return m_previous->dismissDialog(tag, kind, result);
        bool closed = false;
        for (auto &s : shown) {
            if (s.tag != tag || s.future->isDone()) continue;
            s.future->complete(result);
            closed = true;
        }
        dismissed << tag;
        return closed;
    }
    bool isDialogOpen(const QList<controls::DialogKind> &kinds, const QString &tag) const override {
        if (m_keepDialogs) return m_previous->isDialogOpen(kinds, tag);
        for (const auto &s : shown) {
            if (s.tag == tag && !s.future->isDone()) return true;
        }
        return false;
    }

    void showToast(const QString &text) override { toasts << text; }
    // Loading overlays as "show TAG" / "close TAG" ("" for the untagged one), in order.
    void showLoading(const QString &tag = {}) override { loadings << "show " + tag; }
    void dismissLoading(const QString &tag = {}) override { loadings << "close " + tag; }
    void showLoadingWithMinimum(int minimumMs) override { loadings << QStringLiteral("show at least %1 ms").arg(minimumMs); }

    std::vector<Shown> shown;
    QStringList dismissed;
    QStringList toasts;
    QStringList loadings;

private:
    controls::DialogFuturePtr record(QWidget *content, const QString &tag, bool attached) {
        auto future = std::make_shared<controls::DialogFuture>();
        shown.push_back({tag, attached, std::unique_ptr<QWidget>(content), future});
        return future;
    }
    control::UiPort *m_previous = &control::uiPort();
    bool m_keepDialogs = false;
};

} // namespace zyvo::testkit
