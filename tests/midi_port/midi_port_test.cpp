// The editor's MIDI path against a device simulator process on a real port: JACK's dummy back end (no sound
// hardware, no ALSA sequencer needed), zyvo-virtual-device serving a scripted device, and the editor's own
// port client, links and family controllers reading it. Everything here is a real process, so the waits
// are deadlines on what the processes say, never fixed sleeps.
#include "app/control/qt40/qt40_controller.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/frame/preferences.h"
#include "app/links/connection_manager.h"
#include "app/links/device_transports.h"
#include "app/device_ports/rtmidi_device_client.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/log_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <functional>

using namespace zyvo;
using namespace zyvo::links;

namespace {

bool onCi() { return qEnvironmentVariable("CI") == QLatin1String("true"); }

// A child of the test ends with it, even when the test itself dies: no server or device is left behind.
void endWithThisProcess(QProcess &child) {
    child.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

QString binary(const char *name) { return QStringLiteral(ZYVO_BINARY_DIR "/bin/") + QLatin1String(name); }

// A JACK server of its own name on the dummy back end, for the life of the test suite.
class JackServer {
public:
    bool start(QString *why) {
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty()) {
            *why = QStringLiteral("jackd is not installed (Debian package jackd1)");
            return false;
        }
        m_name = QStringLiteral("zyvo-test-%1").arg(QCoreApplication::applicationPid());
        qputenv("JACK_DEFAULT_SERVER", m_name.toLocal8Bit());
        qputenv(kMidiApiVariable, "jack");
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        endWithThisProcess(m_process);
        // A short period keeps each message's way short; 48 kHz as any interface would run. -Z: on a loaded
        // machine the server would otherwise drop a client it finds too slow, and a dropped client's next
        // call into the library blocks for good (closing a port at the end of a test hung that way).
        m_process.start(jackd, {QStringLiteral("-Z"), QStringLiteral("-n"), m_name, QStringLiteral("-d"), QStringLiteral("dummy"),
                                QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-p"), QStringLiteral("256")});
        if (!m_process.waitForStarted(5000)) {
            *why = QStringLiteral("jackd does not start: ") + m_process.errorString();
            return false;
        }
        // Up once a client of it opens.
        const bool up = testkit::spinUntil([] { return RtMidiDeviceClient::chooseApi().api == MidiApiKind::jack; }, 10000);
        if (!up) *why = QStringLiteral("jackd does not answer: ") + QString::fromLocal8Bit(m_process.readAll());
        return up;
    }
    ~JackServer() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }

private:
    QProcess m_process;
    QString m_name;
};

JackServer *g_jack = nullptr;
QString g_jackMissing;

// zyvo-virtual-device with a model, its output collected line by line.
class Simulator {
public:
    explicit Simulator(const QString &model) {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_buffer += QString::fromLocal8Bit(m_process.readAllStandardOutput());
            qsizetype end;
            while ((end = m_buffer.indexOf(QLatin1Char('\n'))) >= 0) {
                m_lines << m_buffer.left(end);
                m_buffer.remove(0, end + 1);
            }
        });
        endWithThisProcess(m_process);
        m_process.start(binary("zyvo-virtual-device"),
                        {QStringLiteral("--model=") + model, QStringLiteral("--requests"), QStringLiteral("--stdin")});
    }
    ~Simulator() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    bool waitForLine(const QRegularExpression &pattern, int deadlineMs = 10000) {
        return testkit::spinUntil([&] { return !lines(pattern).isEmpty(); }, deadlineMs);
    }
    QStringList lines(const QRegularExpression &pattern) const { return m_lines.filter(pattern); }
    void write(const QByteArray &line) { m_process.write(line + '\n'); }
    // Ends the simulator as a user quitting it would: its port closes.
    void stop() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    void killNow() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QProcess m_process;
    QString m_buffer;
    QStringList m_lines;
};

// The editor's link layers over the real port client, as the app builds them.
struct EditorLinks {
    QTemporaryDir dir;
    RtMidiDeviceClient midi;
    testkit::FakeBleClient bleClient;
    BleMidiLink ble{&bleClient};
    UsbMidiLink usb{&midi, &ble};
    DeviceTransports transports{&ble, &usb};
    SendQueue queue;
    ProtocolLink link{&queue};
    QStringList events;

    EditorLinks() {
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        bleClient.state = BleAdapterState::unknown;
        LinkOptions o = startupLinkOptions();
        o.bleEnabled = false;
        o.midiId = kDefaultIdentifier;
        o.onLinkEvent = [this](const QString &name, const XDeviceSendResult &) { events << name; };
        attachOptions(link, transports, o);
    }
    ~EditorLinks() { frame::installPreferences(nullptr); }

    // Finds the device whose port carries `name` and connects it, as a click on its tile does.
    std::optional<XDeviceInfo> findAndConnect(const QString &name) {
        std::optional<XDeviceInfo> found;
        const bool listed = testkit::spinUntil(
            [&] {
                for (const auto &d : usb.getDevices())
                    if (d.name == name) found = d;
                return found.has_value();
            },
            10000);
        if (!listed) return std::nullopt;
        std::printf("editor found the device on port \"%s\" (MIDI through %s)\n", qPrintable(found->name),
                    qPrintable(midiApiName(midi.api())));
        std::fflush(stdout);
        const auto connected = testkit::awaitTask(usb.connectDevice(*found), 10000);
        if (!connected || !*connected) return std::nullopt;
        return found;
    }
};

class MidiPort : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        g_jack = new JackServer;
        if (!g_jack->start(&g_jackMissing)) {
            delete g_jack;
            g_jack = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete g_jack;
        g_jack = nullptr;
    }

protected:
    void SetUp() override {
        if (g_jack) return;
        // On CI the step exists to run this; a machine without JACK fails it there.
        if (onCi()) FAIL() << "the MIDI port tests need JACK on CI: " << qPrintable(g_jackMissing);
        GTEST_SKIP() << "no JACK server for the MIDI port tests: " << qPrintable(g_jackMissing);
    }
    testkit::LogCapture log;
};

QRegularExpression rx(const QString &p) { return QRegularExpression(p); }

// A first-family controller on the editor's link, its IR cache in a folder of its own.
struct Qt40OnLink {
    QTemporaryDir cache;
    control::Qt40Controller c;
    QList<control::Qt40Controller::ListReadReport> reports;
    explicit Qt40OnLink(EditorLinks &editor) {
        c.attachToLink(&editor.link);
        c.setLinkConnectedSource([&editor] { return editor.usb.currentDevice.has_value(); });
        c.listReadEnded = [this](const control::Qt40Controller::ListReadReport &r) { reports << r; };
        const QString folder = cache.path();
        c.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
    }
    // The initial read (its background list reads go on after it).
    bool read() {
        const auto ok = testkit::awaitTask(c.runInitialRead(), 60000);
        return ok && *ok;
    }
};

} // namespace

TEST_F(MidiPort, theEditorFindsAQt40OnItsPortReadsItAndAKnobEditReachesTheDevice) {
    Simulator sim(QStringLiteral("QT-40"));
    ASSERT_TRUE(sim.waitForLine(rx("on port \"QT-40 MIDI 1\""))) << qPrintable(sim.errors());
    EditorLinks editor;
    ASSERT_TRUE(editor.midi.available()) << qPrintable(editor.midi.unavailableReason());
    EXPECT_EQ(editor.midi.api(), MidiApiKind::jack);
    EXPECT_TRUE(log.contains("MIDI ports through the JACK"));
    ASSERT_TRUE(editor.findAndConnect(QStringLiteral("QT-40 MIDI 1")));

    Qt40OnLink qt40(editor);
    auto &c = qt40.c;
    ASSERT_TRUE(qt40.read()) << "the QT-40's initial read did not end well";
    EXPECT_TRUE(c.currentBankPreset());
    EXPECT_FALSE(sim.lines(rx("request packaged-read command=12")).isEmpty());

    // A knob of the selected block: the device takes the control change and applies it.
    c.commands().setBlockParam(0, 13, 4);
    EXPECT_TRUE(sim.waitForLine(rx("request cc channel=15 controller=68 value=13")));
}

TEST_F(MidiPort, aDeviceThatComesAfterTheLinkIsAttachedIsListedWithoutAScanAndGoesWhenItStops) {
    EditorLinks editor;
    ASSERT_TRUE(editor.midi.available()) << qPrintable(editor.midi.unavailableReason());
    // The editor's device list as the start page builds it: the link manager's events reach the
    // connection manager, whose lists the Nearby Devices grid shows.
    ProductRegistry registry;
    auto zvk = std::make_shared<ProductDefinition>();
    zvk->name = QStringLiteral("ZVK-5A");
    zvk->code = QStringLiteral("vk5a");
    zvk->bleNames = zvk->usbNames = {QStringLiteral(".*ZYVO ZVK-5A.*")};
    registry.registerProduct(zvk);
    LinkManager manager(&editor.link, &editor.transports);
    ConnectionManager cm(&manager, &registry);
    manager.addEventListener(&cm);
    LinkOptions o = copyLinkOptions(startupLinkOptions(), false, registry.allNamePatterns());
    o.midiId = kDefaultIdentifier;
    manager.attach(o);
    const QString port = QStringLiteral("ZYVO ZVK-5A MIDI 1");
    auto listed = [&] {
        return std::any_of(cm.usbDevices().begin(), cm.usbDevices().end(), [&](const XDeviceInfo &d) { return d.name == port; });
    };
    // The link's first look at the ports, with nothing plugged in yet.
    ASSERT_TRUE(testkit::spinUntil([&] { return editor.events.contains("deviceListChanged"); }, 5000));
    EXPECT_FALSE(listed());

    Simulator sim(QStringLiteral("ZVK-5A"));
    ASSERT_TRUE(sim.waitForLine(rx("on port \"" + port + "\""))) << qPrintable(sim.errors());
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(testkit::spinUntil(listed, 5000)) << "the device is not listed without a scan";
    std::printf("the device list shows \"%s\" %lld ms after its port came\n", qPrintable(port), since.elapsed());
    std::fflush(stdout);
    EXPECT_FALSE(editor.usb.currentDevice) << "the start-up options connect nothing by themselves";

    sim.stop();
    since.restart();
    EXPECT_TRUE(testkit::spinUntil([&] { return !listed(); }, 5000)) << "the device stays listed after it stopped";
    std::printf("and drops it %lld ms after the simulator stopped\n", since.elapsed());
    std::fflush(stdout);
}

TEST_F(MidiPort, aSysexOfSeveralKilobytesArrivesWholeEitherWay) {
    Simulator sim(QStringLiteral("QT-40"));
    ASSERT_TRUE(sim.waitForLine(rx("on port \"QT-40 MIDI 1\""))) << qPrintable(sim.errors());
    EditorLinks editor;
    ASSERT_TRUE(editor.findAndConnect(QStringLiteral("QT-40 MIDI 1")));
    QByteArray big(6000, '\x11');
    big[0] = char(0xF0);
    big[1] = char(0x7D); // the non-commercial identifier: the device takes it in and leaves it unanswered
    big[big.size() - 1] = char(0xF7);
    for (qsizetype i = 2; i < big.size() - 1; ++i) big[i] = char(i % 128);

    editor.midi.sendData(big);
    EXPECT_TRUE(sim.waitForLine(rx("request other bytes=6000 whole-sysex")));

    QList<QByteArray> received;
    const int sub = editor.midi.subscribeReceived([&](const MidiPacket &p) { received << p.data; });
    sim.write("send " + big.toHex());
    EXPECT_TRUE(testkit::spinUntil([&] { return received.contains(big); }, 10000))
        << "pieces received: " << received.size();
    editor.midi.unsubscribe(sub);
}

TEST_F(MidiPort, aZrb7kIsReadOnItsPortToo) {
    Simulator sim(QStringLiteral("ZRB-7K"));
    ASSERT_TRUE(sim.waitForLine(rx("on port \"ZYVO ZRB-7K MIDI 1\""))) << qPrintable(sim.errors());
    EditorLinks editor;
    ASSERT_TRUE(editor.findAndConnect(QStringLiteral("ZYVO ZRB-7K MIDI 1")));
    QTemporaryDir cache;
    control::Rb7kController c;
    c.setLink(&editor.link);
    const QString folder = cache.path();
    c.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
    const auto read = testkit::awaitTask(c.runInitialRead(), 60000);
    ASSERT_TRUE(read) << "the ZRB-7K's initial read did not end";
    EXPECT_TRUE(read->success);
}

TEST_F(MidiPort, aSimulatorKilledMidReadLeavesTheEditorSayingTheDeviceIsGone) {
    Simulator sim(QStringLiteral("QT-40"));
    ASSERT_TRUE(sim.waitForLine(rx("on port \"QT-40 MIDI 1\""))) << qPrintable(sim.errors());
    EditorLinks editor;
    ASSERT_TRUE(editor.findAndConnect(QStringLiteral("QT-40 MIDI 1")));
    Qt40OnLink qt40(editor);
    auto &c = qt40.c;
    ASSERT_TRUE(qt40.read());
    // The stored presets are still being read in the background when the device goes.
    ASSERT_TRUE(testkit::spinUntil([&] { return !sim.lines(rx("request packaged-read command=11")).isEmpty(); }, 20000));
    ASSERT_GT(c.runningBackgroundTasks(), 0);
    sim.killNow();

    EXPECT_TRUE(testkit::spinUntil([&] { return editor.events.contains("disconnected"); }, 15000)) << qPrintable(editor.events.join(", "));
    EXPECT_FALSE(editor.usb.currentDevice);
    EXPECT_TRUE(log.contains("MIDI port of \"QT-40 MIDI 1\" is gone"));
    // The reads give up by their time-outs instead of hanging, and say what they could not read.
    EXPECT_TRUE(testkit::spinUntil([&] { return c.runningBackgroundTasks() == 0; }, 120000));
    bool presetsReported = false;
    for (const auto &r : qt40.reports)
        if (r.list == control::Qt40Controller::ListReadReport::List::presets) presetsReported = !r.missing.isEmpty();
    EXPECT_TRUE(presetsReported);
    // Nothing half-written in the IR cache: only whole files, no save in progress left behind.
    for (const QFileInfo &f : QDir(qt40.cache.path()).entryInfoList(QDir::Files))
        EXPECT_FALSE(f.fileName().contains(QLatin1Char('~')) || f.suffix().size() == 6) << qPrintable(f.fileName());
}
