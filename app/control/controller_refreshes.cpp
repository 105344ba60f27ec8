// The controllers' small re-reads: the device-state tempo record and preset group, the single-scene preset group.
#include "app/control/rb7k_controller.h"
#include "app/control/stomp_controller.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

QCoro::Task<bool> StompCommands::refreshTempoRecord() {
    const QPointer<QObject> alive(this);
    auto reading = readStateTempo();
    const auto triple = co_await reading;
    if (!alive || !triple) co_return false;
    m_tempo = triple;
    auto applying = setStateTempo(triple->bpm(), false, triple);
    co_await applying;
    if (!alive) co_return false;
    refreshPresetState();
    co_return true;
}

QCoro::Task<bool> StompCommands::reloadStatePresetGroup() {
    const QPointer<QObject> alive(this);
    auto reading = readStateCurrentPreset();
    auto group = co_await reading;
    if (!alive || !group) co_return false;
    applyDevicePresetGroup(group);
    co_return true;
}

} // namespace zyvo::control
