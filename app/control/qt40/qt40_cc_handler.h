#pragma once

// The first family's listener for the control changes the device sends on its own (a knob turned, a
// footswitch pressed, a preset picked on the unit). Most changes arrive as two control changes: one that
// names the item and one that carries its value; the first is kept with its arrival time and the pair is
// applied only when the second follows within that pair's window.

#include "app/control/family_controller.h"
#include "engine/async_mutex.h"

#include <QPointer>
#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace zyvo::control {

class Qt40Controller;

inline const QString kQt40LoopDialogTag = QStringLiteral("LoopDialog");
inline const QString kQt40StompDialogTag = QStringLiteral("StompDialog");
inline const QString kQt40CtrlExpDialogTag = QStringLiteral("CtrlExpDialog");
inline const QString kQt40LoopRouteName = QStringLiteral("loopPage_qt_40");
inline const QString kQt40StompRouteName = QStringLiteral("stompPage_qt_40");

// The pending first halves of the device's pairs.
enum class Qt40CcEntry { blockOnOff, blockParams, blockModel, bank, slotInBank, setting, looper, tuner, onOffItem, extraItem };

// One pairing: the control change that stores the entry, the range of control changes that read it and
// how long (ms) the entry stays usable.
struct Qt40CcPairing {
    Qt40CcEntry entry;
    int setBy;
    int readFirst;
    int readLast;
    int windowMs;
};
const std::array<Qt40CcPairing, 10> &qt40CcPairings();
const Qt40CcPairing &qt40CcPairing(Qt40CcEntry entry);

// Whether two arrival times (ms) are within a window: the whole-millisecond distance is below it.
constexpr bool withinCcWindow(qint64 a, qint64 b, int windowMs) { return (a > b ? a - b : b - a) < windowMs; }

// The views the handler opens and closes. The control folder builds no view, so the family's page wires
// these; the dialog-layer ones have working defaults, the rest do nothing while unset.
struct Qt40CcViews {
    // Dialog mode (the desktop form factor) shows the looper and stomp views as tagged dialogs; otherwise
    // they are pages on the family's route stack.
    std::function<bool()> dialogMode;
    std::function<bool(const QString &tag)> isDialogShown;
    std::function<void(const QString &tag)> showDialog;
    std::function<bool(const QString &tag)> closeDialog;
    std::function<void(const QString &route, const QVariantMap &arguments)> openRoute;
    // Whether the route is on the page stack.
    std::function<bool(const QString &route)> routeInStack;
    std::function<void()> popToHome;
    // The live tuner reading's fields 0..3 (signal flag, note, string, deviation).
    std::function<void(int field, int value)> setTunerField;
};

class Qt40DeviceCcHandler {
public:
    // Slots above this are outside anything the device can switch.
    static constexpr int kMaxOnOffSlot = 20;

    explicit Qt40DeviceCcHandler(Qt40Controller &controller);
    Qt40DeviceCcHandler(const Qt40DeviceCcHandler &) = delete;
    Qt40DeviceCcHandler &operator=(const Qt40DeviceCcHandler &) = delete;

    // Mirrors one control change (status, controller number, value) into the controller without echoing it
    // to the device. Messages are handled one at a time; each keeps the time it arrived.
    QCoro::Task<void> handleDeviceControlChange(QByteArray message);

    Qt40CcViews views;
    bool hasPending(Qt40CcEntry entry) const { return bool(m_entries[std::size_t(entry)]); }
    bool busy() const { return m_lock.isLocked(); }

private:
    using Entry = std::optional<std::pair<qint64, QByteArray>>;
    Entry &entry(Qt40CcEntry e) { return m_entries[std::size_t(e)]; }
    // The entry's value (byte 2) when it is within its window of now.
    std::optional<int> valueWithin(Qt40CcEntry e, qint64 now);
    // Every model update the message goes through tells its own part.
    QCoro::Task<void> apply(QByteArray message, qint64 arrived);
    void applyBlockParam(int cc, int value, qint64 now);
    // One half of a preset's bank and slot pair; the pair selects the preset.
    QCoro::Task<void> applyPresetHalf(int cc, const std::pair<qint64, QByteArray> &stamped);
    QCoro::Task<void> applyTuner(int value, qint64 now);
    void applyExtraItem(int item, int value);
    void deferBlockOnOff(int slot, int value);
    void applySetting(int code, int value);
    void applyLooper(int field, int value);
    void applyStompSwitch(int value);
    bool dialogMode() const;
    bool dialogShown(const QString &tag) const;
    bool closeDialog(const QString &tag) const;

    Qt40Controller &m_controller;
    QPointer<QObject> m_alive;
    engine::AsyncMutex m_lock;
    std::array<Entry, 10> m_entries;
    // A block switch the device reported, applied in its own task once the message is done.
    std::optional<std::pair<int, int>> m_deferredOnOff;
};

} // namespace zyvo::control
