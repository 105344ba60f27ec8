// zyvo-virtual-device: one of the scripted virtual devices on a real MIDI port, for trying the editor (or
// testing it) against a port it finds like a plugged-in device's.
#include "app/device_ports/rtmidi_device_client.h"
#include "virtual_devices/port/midi_port_device.h"
#include "virtual_devices/virtual_device_session.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace zyvo;

namespace {

QString helpText() {
    return QStringLiteral(
               "Usage: zyvo-virtual-device --model=MODEL [options]\n"
               "\n"
               "Serves a scripted %1 on a MIDI port named as the device names its own\n"
               "(\"QT-40 MIDI 1\"), through the ALSA sequencer or, where there is none, JACK.\n"
               "\n"
               "Options:\n"
               "  --model=MODEL         the device (%1)\n"
               "  --firmware=X.Y.Z      the firmware version it reports\n"
               "  --requests            print every message the device takes in, one line each\n"
               "  --stdin               take lines from standard input: \"send F0 .. F7\" sends those\n"
               "                        bytes (hex) from the device, as if it sent them by itself\n"
               "  -h, --help            print this text and quit\n"
               "\n"
               "ZYVO_MIDI_API=jack (or alsa) picks the MIDI service. It runs until it is stopped\n"
               "(Ctrl+C or SIGTERM).\n")
        .arg(virtual_devices::virtualDeviceModels().join(QStringLiteral(", ")));
}

void say(const QString &line, FILE *to = stdout) {
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), to);
    std::fflush(to);
}

// SIGINT and SIGTERM end the event loop through a pipe, so the ports are closed as they should be.
int g_signalPipe[2] = {-1, -1};
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
}

} // namespace

int main(int argc, char **argv) {
    // Its JACK client's socket breaks when the server drops it or stops, and its output's pipe when the
    // reader goes: a write there is an error, not the end of the device.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.contains(QStringLiteral("-h")) || args.contains(QStringLiteral("--help"))) {
        say(helpText());
        return 0;
    }
    QString model;
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--model="))) model = a.mid(8);
    auto device = virtual_devices::makeVirtualDevice(model);
    if (!device) {
        say(QStringLiteral("zyvo-virtual-device: unknown model \"%1\" (known: %2)")
                .arg(model, virtual_devices::virtualDeviceModels().join(QStringLiteral(", "))),
            stderr);
        return 2;
    }
    QStringList firmwareArgs;
    for (const QString &a : args)
        if (a.startsWith(QStringLiteral("--firmware="))) firmwareArgs << QStringLiteral("--virtual-firmware=") + a.mid(11);
    QString firmwareError;
    if (const auto fw = virtual_devices::virtualFirmwareOption(firmwareArgs, &firmwareError)) {
        device->setFirmware(fw->major, fw->minor, fw->patch);
    } else if (!firmwareError.isEmpty()) {
        say(QStringLiteral("zyvo-virtual-device: ") + firmwareError.replace(QStringLiteral("--virtual-firmware"), QStringLiteral("--firmware")), stderr);
        return 2;
    }

    const links::MidiApiChoice choice = links::RtMidiDeviceClient::chooseApi();
    if (choice.api == links::MidiApiKind::none) {
        say(QStringLiteral("zyvo-virtual-device: no MIDI port can be opened: ") + choice.reason, stderr);
        return 1;
    }
    std::unique_ptr<virtual_devices::MidiPortDevice> port;
    try {
        port = std::make_unique<virtual_devices::MidiPortDevice>(std::move(device), choice.api);
    } catch (const std::exception &e) {
        say(QStringLiteral("zyvo-virtual-device: cannot open the port: ") + QString::fromLocal8Bit(e.what()), stderr);
        return 1;
    }
    if (args.contains(QStringLiteral("--requests")))
        port->onRequest = [](const virtual_devices::VirtualRequest &r) { say(QStringLiteral("request ") + virtual_devices::describeRequest(r)); };

    QByteArray stdinLine;
    if (args.contains(QStringLiteral("--stdin"))) {
        auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        virtual_devices::VirtualDevice *device = &port->device();
        QObject::connect(input, &QSocketNotifier::activated, &app, [input, device, &stdinLine] {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0) {
                input->setEnabled(false); // the other end closed; the device stays on its port
                return;
            }
            stdinLine.append(buffer, qsizetype(n));
            qsizetype end;
            while ((end = stdinLine.indexOf('\n')) >= 0) {
                const QByteArray line = stdinLine.left(end).trimmed();
                stdinLine.remove(0, end + 1);
                if (!line.startsWith("send ")) {
                    if (!line.isEmpty()) say(QStringLiteral("zyvo-virtual-device: not understood: ") + QString::fromLatin1(line.left(40)), stderr);
                    continue;
                }
                const QByteArray bytes = QByteArray::fromHex(line.mid(5));
                device->sendUnsolicited(bytes);
                say(QStringLiteral("sent bytes=%1").arg(bytes.size()));
            }
        });
    }
    if (::pipe(g_signalPipe) == 0) {
        auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    say(QStringLiteral("zyvo-virtual-device: %1 on port \"%2\" (client \"%3\") through the %4: %5")
            .arg(port->device().modelName(), port->portName(), port->clientName(), links::midiApiName(choice.api),
                 choice.reason));
    const int rc = app.exec();
    port.reset();
    say(QStringLiteral("zyvo-virtual-device: stopped"));
    return rc;
}
