// The first family's device information reads (command 14).
#include "app/control/qt40/qt40_controller.h"

#include "app/links/packaged_transfer.h"
#include "app/links/protocol_link.h"

#include <QPointer>

namespace zyvo::control {

namespace {
// Sends the payload as the request's single parameter byte. Without a link the result is empty, so
// callers only check the size.
QCoro::Task<QByteArray> readInfo(links::ProtocolLink *link, int payload) {
    if (!link) co_return QByteArray();
    links::TransferOptions o;
    o.params = QByteArray(1, char(payload));
    co_return co_await links::requestDeviceBytes(*link, Qt40Command::deviceInfo, o);
}
} // namespace

// Dropping a QCoro task does not cancel its coroutine, so both reads run on after this returns.
void Qt40Controller::readFamilyDeviceInfo() {
    // Neither read is waited for: each stores what it gets as it comes.
    readFamilyInfoAndSettings();
    readFamilyModelInfo();
    refreshPresetEditFlags();
}

QCoro::Task<std::optional<QByteArray>> Qt40Controller::readFamilyInfoAndSettings() {
    // The controller may be destroyed while a reply is awaited, so this guard is checked after
    // each co_await before a member is touched.
    const QPointer<QObject> alive(this);
    std::optional<QByteArray> none;
    auto reading = readInfo(link(), 1);
    const QByteArray info = co_await reading;
    if (!alive) co_return none;
    if (info.size() > 1) storeModelInfoSecond(quint8(info[1]));
    auto settingsReading = readInfo(link(), 4);
    const QByteArray settings = co_await settingsReading;
    if (!alive || settings.isEmpty()) co_return none;
    storeSettingsInfo(settings);
    co_return settings;
}

QCoro::Task<void> Qt40Controller::readFamilyModelInfo() {
    const QPointer<QObject> alive(this);
    // Calling an empty std::function throws, so an unset check counts as not ready.
    if (isModelTableReady && isModelTableReady()) {
        auto reading = readInfo(link(), 5);
        const QByteArray bytes = co_await reading;
        if (!alive) co_return;
        // Short replies keep what was read before.
        if (bytes.size() >= 6) {
            storeModelInfoBytes(bytes);
            co_return;
        }
    }
    // Reached when the table is not ready or the reply was short, for example 5 bytes; a stored
    // reply has already returned.
    refreshPresetEditFlags();
}

} // namespace zyvo::control
