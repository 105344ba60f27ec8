#pragma once

#include "app/control/ui_port.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace zyvo::testkit {

// Stands in for the screen while installed: each dialog a flow shows is kept open, with its tag, until
// the flow (or the test, through dismissDialog) closes it with an answer.
class RecordingUiPort final : public control::UiPort {
public:
    struct Shown {
        QString tag;
        bool attached = false;
        std::unique_ptr<QWidget> content;
        controls::DialogFuturePtr future;
    };

    RecordingUiPort() { control::setUiPort(this); }
    ~RecordingUiPort() override { control::setUiPort(m_previous); }
    RecordingUiPort(const RecordingUiPort &) = delete;
    RecordingUiPort &operator=(const RecordingUiPort &) = delete;

    controls::DialogFuturePtr showDialog(QWidget *content, const controls::DialogOptions &options) override {
        return record(content, options.tag, false);
    }
    controls::DialogFuturePtr showAttachedDialog(QWidget *, QWidget *content, const controls::AttachOptions &options) override {
        return record(content, options.tag, true);
    }
    bool dismissDialog(const QString &tag, controls::CloseKind, const QVariant &result = {}) override {
        bool closed = false;
        for (auto &s : shown) {
            if (s.tag != tag || s.future->isDone()) continue;
            s.future->complete(result);
            closed = true;
        }
        dismissed << tag;
        return closed;
    }
    bool isDialogOpen(const QList<controls::DialogKind> &, const QString &tag) const override {
        for (const auto &s : shown) {
            if (s.tag == tag && !s.future->isDone()) return true;
        }
        return false;
    }

    void showToast(const QString &text) override { toasts << text; }
    // Loading overlays as "show TAG" / "close TAG" ("" for the untagged one), in order.
    void showLoading(const QString &tag = {}) override { loadings << "show " + tag; }
    void dismissLoading(const QString &tag = {}) override { loadings << "close " + tag; }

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
};

} // namespace zyvo::testkit
