#pragma once

#include "app/codec/fields.h"
#include "app/codec/ir_records.h"
#include "app/links/device_message_listener.h"
#include "app/links/nep_frame.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

// The syncing dialog's texts of a family, by the app's language.
enum class SyncTextFamily { First, Second };
struct SyncTexts {
    QString ir, image, general, close;
};
// languageCode / scriptCode as the app locale has them ("zh" + "Hant" is traditional Chinese).
SyncTexts syncTexts(SyncTextFamily family, const QString &languageCode, const QString &scriptCode = {});

// The device's slot synchronising reports: a blocking syncing dialog while the device works, a refresh of the slots
// it names, the dialog closed when it is done (never while a refresh still runs).
class SlotSyncHandler : public QObject, public links::DeviceMessageListener {
    Q_OBJECT
public:
    static constexpr quint8 kBleMarker = 0x5B; // "["
    static constexpr quint8 kOtherMarker = 0x5A; // "Z"
    static constexpr int kIrSlots = 100;
    static constexpr int kImageSlots = 102;

    struct Hooks {
        std::function<bool()> isBleMidiLink;
        // state: the report's state byte (20, 18 or 17 for IR; 20 or 18 for images).
        std::function<QCoro::Task<void>(int state)> refreshIr;
        std::function<QCoro::Task<void>(int state)> refreshImages;
        std::function<void()> furtherNotice; // state 22 (second family)
        // State 22 of the first family: the device's captured-model module changed; the link is dropped and
        // reset while the dialog stays up (the handler counts it as busy).
        std::function<QCoro::Task<void>()> moduleUpdated;
        // The dialog: defaults to the control library's loading dialog "loading2" over black at 46 %.
        std::function<void(const QString &text, const QString &closeLabel, std::function<void()> onClose)> showDialog;
        std::function<void()> closeDialog;
        // The app's language; defaults to the app locale.
        std::function<std::pair<QString, QString>()> language;
    };
    SlotSyncHandler(SyncTextFamily family, Hooks hooks, QObject *parent = nullptr);
    ~SlotSyncHandler() override;

    // Listens on the link's command 117 reports (and stops listening on the link it had).
    void attach(links::ProtocolLink *link);
    void onSpecialCommandMessage(const links::DeviceMessageEvent &event) override;

    void onSlotSyncMessage(const links::SyxReqCmdStruct &notification);
    void showSyncDialog(const QString &text, std::function<void()> onClose = {});
    void closeSyncDialog();

    bool syncing() const { return m_syncing; }
    int busy() const { return m_busy; }

private:
    QCoro::Task<void> runRefresh(std::function<QCoro::Task<void>(int)> refresh, int state);
    SyncTexts texts() const;

    SyncTextFamily m_family;
    Hooks m_hooks;
    links::ProtocolLink *m_link = nullptr;
    bool m_syncing = false;
    int m_busy = 0;
};

// The hooks of a family controller whose slot synchronising reports read its IR slots and its captured-model
// slots again, with the controller's own list reads.
template <class Controller>
SlotSyncHandler::Hooks listRereadHooks(Controller *c) {
    SlotSyncHandler::Hooks sync;
    sync.isBleMidiLink = [c] {
        if constexpr (!requires { &Controller::isBleMidiLink; }) {
            const auto &f = c->commands().isBleMidiLink; // the commands hold the link's hooks
            return f && f();
        } else if constexpr (std::is_member_function_pointer_v<decltype(&Controller::isBleMidiLink)>) {
            return c->isBleMidiLink();
        } else {
            return c->isBleMidiLink && c->isBleMidiLink();
        }
    };
    sync.refreshIr = [c](int) { return c->runIrInit(); };
    sync.refreshImages = [c](int) { return c->runBlackBoxInit(); };
    return sync;
}

} // namespace zyvo::control
