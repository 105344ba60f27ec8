// Preloaded into a Qt Widgets process (LD_PRELOAD) by the start-up benchmark: on the first paint of the
// main window it writes "painted <peak memory in kB> <name> <ms since spawn>" to stdout and ends the
// process at once, unless ZYVO_PROBE_KEEP_RUNNING is set (the benchmark then waits for a later line of the
// process itself). With ZYVO_PROBE_WIDGET set, only the paint of a widget of one of those object names
// counts (the first screen's page rather than an empty frame or a splash before it; a paint inside such a
// widget counts too): a comma-separated list, where a name ending in '*' stands for every name that starts
// with it. The name in the line is the painted one's ("window" without the list).
// With ZYVO_PROBE_QUIT_AFTER_MS set, that many milliseconds after the application object exists it
// closes every window as a user would (the process keeps running for it) and writes "quit" to stdout.

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

long peakKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Milliseconds of the steady clock since ZYVO_PROBE_SPAWNED_NS (the benchmark's reading of the same clock
// just before it started this process); -1 without it. Taken here, at the paint, so that the figure does
// not include how long the process takes to end or the benchmark to notice the line.
double msSinceSpawn() {
    bool ok = false;
    const qint64 spawned = qEnvironmentVariable("ZYVO_PROBE_SPAWNED_NS").toLongLong(&ok);
    if (!ok) return -1;
    const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return double(now - spawned) / 1e6;
}

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A hidden widget's paint is a drawing into a picture (QWidget::render), not the screen.
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isVisible() &&
            qobject_cast<QMainWindow *>(static_cast<QWidget *>(watched)->window()) &&
            (m_names.isEmpty() || matchedAncestor(static_cast<QWidget *>(watched)))) {
            m_painted = true;
            const QWidget *page = matchedAncestor(static_cast<QWidget *>(watched));
            std::printf("painted %ld %s %.2f\n", peakKb(), page ? qPrintable(page->objectName()) : "window",
                        msSinceSpawn());
            std::fflush(stdout);
            if (!std::getenv("ZYVO_PROBE_KEEP_RUNNING")) _exit(0);
        }
        return false;
    }

private:
    // The painted widget or the nearest widget around it with one of the names: a page counts as painted
    // when any part of it is.
    const QWidget *matchedAncestor(const QWidget *w) const {
        for (; w; w = w->parentWidget()) {
            if (matches(w->objectName())) return w;
        }
        return nullptr;
    }
    bool matches(const QString &name) const {
        for (const QString &want : m_names) {
            if (want.endsWith(QLatin1Char('*')) ? name.startsWith(want.chopped(1)) : name == want) return true;
        }
        return false;
    }
    bool m_painted = false;
    const QStringList m_names =
        QString::fromLocal8Bit(qgetenv("ZYVO_PROBE_WIDGET")).split(QLatin1Char(','), Qt::SkipEmptyParts);
};

void installProbe() {
    qApp->installEventFilter(new FirstPaintProbe(qApp));
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("ZYVO_PROBE_QUIT_AFTER_MS", &ok);
    if (!ok) return;
    QTimer::singleShot(quitAfter, qApp, [] {
        std::printf("quit\n");
        std::fflush(stdout);
        QApplication::closeAllWindows();
    });
}
Q_COREAPP_STARTUP_FUNCTION(installProbe)

} // namespace
