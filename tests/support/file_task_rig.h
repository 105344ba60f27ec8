#pragma once

// What the family preset-file tests share: a window of the editor's default size hosting the dialog layer,
// a temporary folder for the files, and tasks run on virtual time in 10 ms steps, so that the toast a task
// leaves is still on screen when it ends.

#include "app/controls/dialog_layer.h"
#include "app/controls/toasts.h"
#include "tests/support/virtual_timers.h"

#include <QCoro/QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>

namespace zyvo::testkit {

// The words of the toast the dialog layer shows now; empty while none shows.
inline QString shownToastText() {
    auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
    return t ? t->text() : QString();
}

class FileTaskRig {
public:
    explicit FileTaskRig(ScopedVirtualTime &vt) : m_vt(vt) {
        window->resize(1090, 855);
        window->show();
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(window.get());
    }
    ~FileTaskRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    FileTaskRig(const FileTaskRig &) = delete;
    FileTaskRig &operator=(const FileTaskRig &) = delete;

    template <typename T>
    std::optional<T> finish(QCoro::Task<T> task, int budgetMs = 60000) {
        std::optional<T> result;
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &result);
        for (int spent = 0; !result && spent < budgetMs; spent += 10) m_vt.advanceBy(10);
        return result;
    }
    // Runs the family's start-up read until its preset and IR lists are in; whether the read succeeded.
    template <typename Controller>
    bool readWholeDevice(Controller &controller) {
        std::optional<bool> ok;
        auto wrap = [](Controller *c, std::optional<bool> *o) -> QCoro::Task<void> {
            auto reading = c->runInitialRead();
            const auto r = co_await reading;
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < 8000 && !(ok && controller.presetTaskState() == 2 && controller.irTaskState() == 2); ++i)
            m_vt.advanceBy(50);
        return ok.value_or(false);
    }
    QString toast() const { return shownToastText(); }
    static QByteArray readFile(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
    // Writes the bytes to a file of that name in the folder and gives its path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = out.path() + "/" + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return path;
    }

    QTemporaryDir out;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

private:
    ScopedVirtualTime &m_vt;
};

} // namespace zyvo::testkit
