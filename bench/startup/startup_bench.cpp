// Whole-process start-up figures, as a timed command:
//   build/bench/zyvo_startup_bench [runs] [zyvo-audio path] [another zyvo-audio to compare]
//   (ZYVO_STARTUP_MODES="name,name" runs only the modes of those names)
// starts, offscreen, a bare Qt Widgets window of the editor's size (the reference), zyvo-audio, and
// zyvo-audio with each family's virtual device, each `runs` times after one warm-up (the modes taking
// turns, so that the machine's load falls on all alike), with a probe preloaded that reports the first
// paint of what a user can act on: for zyvo-audio the device list's product tiles, with a virtual device
// its family's home page (not the splash before either). Prints the median and the fastest time from
// process start to that paint (as the probe times it, inside the process) and the peak memory then; for a
// virtual device also the time until its connect is logged as done, the peak memory then, and the web
// engine's helper processes running by then.
// The "tapped" modes tap the editor's own start page the moment it shows (a user who does not wait for its
// hold), and the "editor start page" mode times the paint of that page itself (the "start page" mode's
// paint is the launcher's look-alike window before it). The last lines give the first screens in
// proportion to the bare window of the same run.
// All runs share one fresh home folder.
// ZYVO_STARTUP_QUIT="100,350,1000" adds, for each of those delays after start, `runs` runs of zyvo-audio
// (and of the bare window) in which every window is closed then as a user would, and prints the median
// and the slowest time from that close to the end of the process (the network as the machine has it:
// run it without a reachable name server for the offline figures).

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Sample {
    double paintMs = -1;
    long paintKb = -1;
    double connectMs = -1;
    long connectKb = -1;
    int helpers = 0;
    QByteArray painted;
};

// The web engine's helper processes among the child's own children.
int webHelpersOf(qint64 pid) {
    int n = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric) continue;
        QFile status(QStringLiteral("/proc/") + entry + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = status.readAll();
        if (!text.contains("\nPPid:\t" + QByteArray::number(pid) + '\n')) continue;
        if (text.startsWith("Name:\tQtWebEngineProc")) ++n;
    }
    return n;
}

long peakKbOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

Sample runChild(const QString &program, const QStringList &args, const QString &probe, const QString &home,
                const QString &firstPage, bool waitForDevice, const QString &tap = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    if (waitForDevice) env.insert(QStringLiteral("ZYVO_PROBE_KEEP_RUNNING"), QStringLiteral("1"));
    if (!firstPage.isEmpty()) env.insert(QStringLiteral("ZYVO_PROBE_WIDGET"), firstPage);
    if (!tap.isEmpty()) env.insert(QStringLiteral("ZYVO_PROBE_TAP"), tap);
    // The probe times the paint itself against this reading of the same clock.
    env.insert(QStringLiteral("ZYVO_PROBE_SPAWNED_NS"),
               QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count()));
    child.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    Sample s;
    QByteArray out, err;
    const auto done = [&] { return s.paintMs >= 0 && (!waitForDevice || s.connectMs >= 0); };
    while (!done() && clock.elapsed() < 60000) {
        if (child.state() == QProcess::NotRunning && child.bytesAvailable() == 0) break;
        child.waitForReadyRead(50);
        const double at = double(clock.nsecsElapsed()) / 1e6;
        child.setReadChannel(QProcess::StandardOutput);
        out += child.readAll();
        child.setReadChannel(QProcess::StandardError);
        err += child.readAll();
        if (s.paintMs < 0) {
            const qsizetype p = out.indexOf("painted ");
            if (p >= 0 && out.indexOf('\n', p) > p) {
                const QList<QByteArray> words = out.mid(p + 8, out.indexOf('\n', p) - p - 8).split(' ');
                s.paintKb = words.value(0).toLong();
                s.painted = words.value(1);
                bool timed = false;
                const double probeMs = words.value(2).toDouble(&timed);
                s.paintMs = timed && probeMs >= 0 ? probeMs : at;
            }
        }
        if (waitForDevice && s.connectMs < 0 && err.contains("virtual device connect done")) {
            s.connectMs = at;
            s.connectKb = peakKbOf(child.processId());
        }
        if (done()) s.helpers = webHelpersOf(child.processId());
    }
    if (!done()) {
        // A run that did not report: say how it ended, so a failure is not read as a slow run.
        const QList<QByteArray> lines = err.trimmed().split('\n');
        std::fprintf(stderr, "run without a report (%s, exit %d): %s\n",
                     child.state() == QProcess::NotRunning ? "ended" : "still running", child.exitCode(),
                     lines.isEmpty() ? "" : lines.last().constData());
    }
    child.kill();
    child.waitForFinished(5000);
    return s;
}

// Milliseconds from the probe's close of every window, quitAfterMs after start, to the end of the
// process; -1 when the process did not get there.
double quitRun(const QString &program, const QStringList &args, const QString &probe, const QString &home,
               int quitAfterMs) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), probe);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("ZYVO_PROBE_KEEP_RUNNING"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZYVO_PROBE_QUIT_AFTER_MS"), QString::number(quitAfterMs));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(program, args);
    QByteArray out;
    double quitAt = -1;
    while (quitAt < 0 && clock.elapsed() < 60000 && child.state() != QProcess::NotRunning) {
        child.waitForReadyRead(5);
        out += child.readAllStandardOutput();
        child.readAllStandardError();
        if (out.contains("quit\n")) quitAt = double(clock.nsecsElapsed()) / 1e6;
    }
    if (quitAt < 0) {
        child.kill();
        child.waitForFinished(5000);
        return -1;
    }
    // Drained as it runs, so that a full pipe does not hold the process up.
    while (child.state() != QProcess::NotRunning && clock.elapsed() < quitAt + 60000) {
        child.waitForFinished(5);
        child.readAllStandardOutput();
        child.readAllStandardError();
    }
    const double endedAt = double(clock.nsecsElapsed()) / 1e6;
    if (child.state() != QProcess::NotRunning) {
        child.kill();
        child.waitForFinished(5000);
        return -1;
    }
    return endedAt - quitAt;
}

double median(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printRow(const char *name, const std::vector<Sample> &samples, bool device) {
    std::vector<double> paint, connect;
    long kb = 0, connectKb = 0;
    for (const Sample &s : samples) {
        if (s.paintMs >= 0) paint.push_back(s.paintMs);
        if (s.connectMs >= 0) connect.push_back(s.connectMs);
        kb = std::max(kb, s.paintKb);
        connectKb = std::max(connectKb, s.connectKb);
    }
    int helpers = 0;
    QByteArray painted;
    for (const Sample &s : samples) {
        helpers = std::max(helpers, s.helpers);
        if (!s.painted.isEmpty()) painted = s.painted;
    }
    std::printf("%-28s first paint median %7.1f ms  fastest %7.1f ms  peak %6.1f MB  (%zu of %zu runs) %s\n", name,
                median(paint), paint.empty() ? -1.0 : *std::min_element(paint.begin(), paint.end()), kb / 1024.0,
                paint.size(), samples.size(), painted.constData());
    if (device)
        std::printf("%-28s connected  median %7.1f ms  fastest %7.1f ms  peak %6.1f MB  (%zu of %zu runs) "
                    "web helpers %d\n",
                    "", median(connect), connect.empty() ? -1.0 : *std::min_element(connect.begin(), connect.end()),
                    connectKb / 1024.0, connect.size(), samples.size(), helpers);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 11;
    const QString here = QCoreApplication::applicationDirPath();
    const QString zyvo = argc > 2 ? QString::fromLocal8Bit(argv[2]) : here + QStringLiteral("/../bin/zyvo-audio");
    const QString bare = here + QStringLiteral("/zyvo_bare_window");
    const QString probe = here + QStringLiteral("/libzyvo_first_paint_probe.so");
    QTemporaryDir home;
    struct Mode {
        std::string name;
        QString program;
        QStringList args;
        QString firstPage; // the page whose paint counts; empty: any paint of the window
        bool device;
        QString tap; // the page tapped the moment it is painted; empty: none
    };
    // The device list's tiles; a family's home page once its device is read.
    const QString tiles = QStringLiteral("productTile_*");
    const QString familyPages = QStringLiteral("homeChainStrip,rb7kEditHomePage,rb7kHomeBody,StompHomePage,homeScroll");
    const auto device = [](const char *model) { return QStringList{QStringLiteral("--virtual-device=") + model}; };
    // A second editor (another build) runs the same modes in the same turns, for a paired comparison.
    QStringList editors{zyvo};
    if (argc > 3) editors << QString::fromLocal8Bit(argv[3]);
    std::vector<Mode> modes = {{"bare Qt Widgets window", bare, {}, {}, false}};
    // The start page (the launcher's, then the editor's, both "splash"), before the device list it hands
    // over to once its hold has run.
    modes.push_back({"zyvo-audio start page", zyvo, {}, QStringLiteral("splash"), false});
    const QString editorStartPage = QStringLiteral("@zyvo::home::StartPage");
    for (int e = 0; e < editors.size(); ++e) {
        const char *tag = e == 0 ? "" : " (2nd)";
        const auto name = [&](const char *what) { return std::string(what) + tag; };
        const QString &program = editors[e];
        modes.push_back({name("zyvo-audio editor start page"), program, {}, editorStartPage, false});
        modes.push_back({name("zyvo-audio device list"), program, {}, tiles, false});
        modes.push_back({name("zyvo-audio device list tapped"), program, {}, tiles, false, editorStartPage});
        modes.push_back({name("zyvo-audio + virtual QT-40"), program, device("QT-40"), familyPages, true});
        modes.push_back({name("zyvo-audio + virtual ZRB-7K"), program, device("ZRB-7K"), familyPages, true});
        modes.push_back({name("zyvo-audio + virtual ZVK-5A"), program, device("ZVK-5A"), familyPages, true});
    }
    const QStringList only = qEnvironmentVariable("ZYVO_STARTUP_MODES").split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::vector<const Mode *> chosen;
    for (const Mode &m : modes) {
        if (only.isEmpty() || only.contains(QString::fromStdString(m.name))) chosen.push_back(&m);
    }
    for (const Mode *m : chosen) runChild(m->program, m->args, probe, home.path(), m->firstPage, m->device, m->tap); // warm-up
    std::vector<std::vector<Sample>> samples(chosen.size());
    for (int r = 0; r < runs; ++r) {
        for (std::size_t i = 0; i < chosen.size(); ++i)
            samples[i].push_back(runChild(chosen[i]->program, chosen[i]->args, probe, home.path(), chosen[i]->firstPage,
                                          chosen[i]->device, chosen[i]->tap));
    }
    for (std::size_t i = 0; i < chosen.size(); ++i) printRow(chosen[i]->name.c_str(), samples[i], chosen[i]->device);
    // The first screen in proportion to the bare window: the start page's paint, and the device list's
    // paint beyond the start page's hold (300 ms, StartPage::kHandOverMs).
    const auto medianPaint = [&](const std::string &name) {
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            if (chosen[i]->name != name) continue;
            std::vector<double> v;
            for (const Sample &x : samples[i])
                if (x.paintMs >= 0) v.push_back(x.paintMs);
            return median(v);
        }
        return -1.0;
    };
    constexpr double kHoldMs = 300;
    const double bareMs = medianPaint("bare Qt Widgets window");
    const double startMs = medianPaint("zyvo-audio start page"), listMs = medianPaint("zyvo-audio device list");
    if (bareMs > 0 && startMs > 0)
        std::printf("start page painted at %.1f ms: %.2fx the bare window's first paint\n", startMs, startMs / bareMs);
    if (bareMs > 0 && listMs > 0)
        std::printf("device list painted at %.1f ms: the hold (%.0f ms) plus %.1f ms, %.2fx the bare window's first "
                    "paint\n",
                    listMs, kHoldMs, listMs - kHoldMs, (listMs - kHoldMs) / bareMs);
    for (int e = 0; e < editors.size(); ++e) {
        const std::string tag = e == 0 ? "" : " (2nd)";
        const double editorStartMs = medianPaint("zyvo-audio editor start page" + tag);
        const double tappedMs = medianPaint("zyvo-audio device list tapped" + tag);
        if (bareMs > 0 && editorStartMs > 0)
            std::printf("editor start page%s painted at %.1f ms: %.2fx the bare window's first paint (goal: at most 2x)\n",
                        tag.c_str(), editorStartMs, editorStartMs / bareMs);
        if (bareMs > 0 && tappedMs > 0)
            std::printf("device list%s, start page tapped at once, painted at %.1f ms: %.2fx the bare window's first "
                        "paint (goal: at most 3x)\n",
                        tag.c_str(), tappedMs, tappedMs / bareMs);
    }
    for (const QString &delay : qEnvironmentVariable("ZYVO_STARTUP_QUIT").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int ms = delay.toInt();
        std::vector<double> bareExit, exit;
        for (int r = 0; r < runs; ++r) {
            const double b = quitRun(bare, {}, probe, home.path(), ms);
            const double z = quitRun(zyvo, {}, probe, home.path(), ms);
            if (b >= 0) bareExit.push_back(b);
            if (z >= 0) exit.push_back(z);
        }
        const auto slowest = [](const std::vector<double> &v) { return v.empty() ? -1.0 : *std::max_element(v.begin(), v.end()); };
        std::printf("quit %5d ms after start: zyvo-audio exits in median %7.1f ms, slowest %7.1f ms (%zu of %d runs); "
                    "bare window median %6.1f ms, slowest %6.1f ms\n",
                    ms, median(exit), slowest(exit), exit.size(), runs, median(bareExit), slowest(bareExit));
        std::fflush(stdout);
    }
    return 0;
}
