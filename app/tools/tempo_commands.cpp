/*
 * Reads the global tempo, takes in tempo reports from the device and sets a new tempo by command.
 * A report is stored with sending turned off; a command can send first and stores after the device
 * accepted it. Both coroutines check that the controller still exists after waiting.
 */
#include "app/tools/tempo_commands.h"

#include "app/codec/tool_records.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/rb7k/rb7k_commands.h"

#include <QPointer>

namespace zyvo::tools {

std::optional<int> getBpmValue(const control::Qt40StateModel &controller) {
    const auto t = controller.globalTempo();
    if (!t) return std::nullopt;
    return codec::tempoFromBytes(t->high, t->low);
}

QCoro::Task<bool> onTempoReportQt40(control::Qt40Commands &controller, QByteArray data) {
    if (data.size() < 4 || !controller.model().settings()) co_return false;
    const QPointer<QObject> alive(&controller);
    // The two tempo bytes keep their low seven bits, so 0x85 becomes 5; the option byte is taken
    // whole.
    const control::TempoTriple triple{quint8(data[0]) & 0x7F, quint8(data[1]) & 0x7F, quint8(data[2])};
    const QByteArray settings = controller.model().settings()->toBytes();
    // A record of 12 bytes or fewer gives -1, which matches neither 0 nor 1 and leaves both global
    // flags false.
    const int linkSetting = settings.size() > 12 ? quint8(settings[12]) : -1;
    control::Qt40Commands::BpmOptions o;
    o.send = false;
    o.triple = triple;
    bool stored = false;
    if (triple.option != 0) {
        o.makeGlobal = linkSetting == 1;
        o.clearGlobal = linkSetting == 0;
        auto storing = controller.setPresetBpm(triple.option, o);
        stored = co_await storing;
    } else if (controller.model().hasDeviceState()) {
        // With option 0 the tempo is stored for the current scene, which is known only once there
        // is a device state; without one nothing is stored and the result is false.
        o.scene = int(controller.model().deviceState()->scene.value());
        auto storing = controller.setPresetBpm(triple.option, o);
        stored = co_await storing;
    }
    if (!alive) co_return false;
    co_return stored;
}

QCoro::Task<bool> setBpm(control::Rb7kCommands &controller, int tempo, std::optional<int> flag, bool send) {
    if (!controller.model().currentChainPreset()) co_return false;
    QPointer<control::Rb7kCommands> guard(&controller);
    if (send) {
        auto sending = setBpmV2(controller, tempo);
        const CommandResult result = co_await sending; // its error passes out, the record untouched
        if (!guard || !result.ok) co_return false;
    }
    // A sent tempo is stored with flag 1 whatever the caller passed: `send` true with flag 0
    // stores 1, while `send` false passes the 0 through.
    co_return controller.storePresetTempo(tempo, send ? std::optional<int>(1) : flag);
}

} // namespace zyvo::tools
