// Preloaded into a Qt Widgets process (LD_PRELOAD) by the start-up benchmark: on the first paint of the
// main window it writes "painted <peak memory in kB>" to stdout and ends the process at once, unless
// ZYVO_PROBE_KEEP_RUNNING is set (the benchmark then waits for a later line of the process itself).
// With ZYVO_PROBE_WIDGET set, only the paint of the widget of that object name counts (the first
// screen's page rather than an empty frame before it).

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QWidget>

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

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!m_painted && event->type() == QEvent::Paint && watched->isWidgetType() &&
            qobject_cast<QMainWindow *>(static_cast<QWidget *>(watched)->window()) &&
            (m_widget.isEmpty() || watched->objectName() == m_widget)) {
            m_painted = true;
            std::printf("painted %ld\n", peakKb());
            std::fflush(stdout);
            if (!std::getenv("ZYVO_PROBE_KEEP_RUNNING")) _exit(0);
        }
        return false;
    }

private:
    bool m_painted = false;
    const QString m_widget = QString::fromLocal8Bit(qgetenv("ZYVO_PROBE_WIDGET"));
};

void installProbe() { qApp->installEventFilter(new FirstPaintProbe(qApp)); }
Q_COREAPP_STARTUP_FUNCTION(installProbe)

} // namespace
