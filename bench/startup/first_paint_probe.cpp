// Preloaded into a Qt Widgets process (LD_PRELOAD) by the start-up benchmark: on the first paint of the
// main window it writes "painted <peak memory in kB> <name> <ms since spawn>" to stdout and ends the
// process at once, unless ZYVO_PROBE_KEEP_RUNNING is set (the benchmark then waits for a later line of the
// process itself). With ZYVO_PROBE_WIDGET set, only the paint of a widget of one of those object names
// counts (the first screen's page rather than an empty frame or a splash before it; a paint inside such a
// widget counts too): a comma-separated list, where a name ending in '*' stands for every name that starts
// with it. The name in the line is the painted one's ("window" without the list).
// A name starting with '@' stands for a class instead ("@zyvo::home::StartPage": the editor's own start
// page, not the launcher's look-alike window before it).
// With ZYVO_PROBE_TAP set (names as above), the first paint of such a widget is answered at once with a
// tap (a press and a release of the left button in its middle), as a user who does not wait would; it
// writes "tapped <ms since spawn>" to stdout.
// With ZYVO_PROBE_QUIT_AFTER_MS set, that many milliseconds after the application object exists it
// closes every window as a user would (the process keeps running for it) and writes "quit" to stdout.

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMouseEvent>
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
        if (!m_tapped && !m_tap.isEmpty() && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isVisible()) {
            if (QWidget *target = const_cast<QWidget *>(matchedAncestor(static_cast<QWidget *>(watched), m_tap))) {
                m_tapped = true;
                std::printf("tapped %.2f\n", msSinceSpawn());
                std::fflush(stdout);
                const QPointF at = QPointF(target->rect().center());
                const QPointF global = target->mapToGlobal(at);
                QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                    Qt::LeftButton, Qt::NoModifier));
                QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                                    Qt::NoButton, Qt::NoModifier));
            }
        }
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isVisible() &&
            qobject_cast<QMainWindow *>(static_cast<QWidget *>(watched)->window()) &&
            (m_names.isEmpty() || matchedAncestor(static_cast<QWidget *>(watched), m_names))) {
            m_painted = true;
            const QWidget *page = matchedAncestor(static_cast<QWidget *>(watched), m_names);
            const QString name = !page ? QStringLiteral("window")
                                 : page->objectName().isEmpty() ? QString::fromLatin1(page->metaObject()->className())
                                                                : page->objectName();
            std::printf("painted %ld %s %.2f\n", peakKb(), qPrintable(name), msSinceSpawn());
            std::fflush(stdout);
            if (!std::getenv("ZYVO_PROBE_KEEP_RUNNING")) _exit(0);
        }
        return false;
    }

private:
    // The painted widget or the nearest widget around it with one of the names: a page counts as painted
    // when any part of it is.
    static const QWidget *matchedAncestor(const QWidget *w, const QStringList &names) {
        for (; w; w = w->parentWidget()) {
            if (matches(w, names)) return w;
        }
        return nullptr;
    }
    static bool matches(const QWidget *w, const QStringList &names) {
        const QString name = w->objectName();
        for (const QString &want : names) {
            if (want.startsWith(QLatin1Char('@'))) {
                if (want.mid(1) == QLatin1String(w->metaObject()->className())) return true;
            } else if (want.endsWith(QLatin1Char('*')) ? name.startsWith(want.chopped(1)) : name == want) {
                return true;
            }
        }
        return false;
    }
    bool m_painted = false;
    bool m_tapped = false;
    const QStringList m_tap = QString::fromLocal8Bit(qgetenv("ZYVO_PROBE_TAP")).split(QLatin1Char(','), Qt::SkipEmptyParts);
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
