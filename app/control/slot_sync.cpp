/*
 * Turns a device's slot synchronising reports into a dialog and list rereads. A report enters
 * through onSpecialCommandMessage, is matched on marker, family and state in onSlotSyncMessage,
 * and then opens the dialog, starts a refresh or closes the dialog. Refreshes run detached and are
 * counted in m_busy; closeSyncDialog does nothing while that count is above zero, so a finished
 * report cannot take the dialog away from a running refresh. Dialog, language and refreshes are
 * reached through hooks, and the constructor fills in the dialog and language hooks left empty.
 */
#include "app/control/slot_sync.h"

#include "app/codec/codec_errors.h"
#include "app/control/ui_port.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>
#include <exception>

namespace zyvo::control {

namespace {

QString u(const char *s) { return QString::fromUtf8(s); }

} // namespace

SyncTexts syncTexts(SyncTextFamily family, const QString &language, const QString &script) {
    const bool zh = language == QLatin1String("zh");
    // The script counts only together with "zh": "zh" with an empty script gets the simplified
    // texts.
    const bool hant = zh && (script == QLatin1String("Hant"));
    if (family == SyncTextFamily::Second) {
        if (hant) return {u("數據Ir同步中"), u("數據Image同步中"), u("數據同步中"), u("關閉")};
        if (zh) return {u("数据Ir同步中"), u("数据Image同步中"), u("数据同步中"), u("关闭")};
        return {u("Syncing Ir data"), u("Syncing Image data"), u("Syncing data"), u("close")};
    }
    // kind is a function rather than a prefix because the slot word does not stand at the same
    // place in every language: "Ir wird synchronisiert", but "Syncing Ir data".
    auto make = [](std::function<QString(const QString &)> kind, const char *general, const char *close) {
        return SyncTexts{kind(QStringLiteral("Ir")), kind(QStringLiteral("Image")), u(general), u(close)};
    };
    // The close label is the first family's own close text of the language.
    if (hant) return make([](const QString &k) { return u("數據") + k + u("同步中"); }, "數據同步中", "關閉");
    if (zh) return make([](const QString &k) { return u("数据") + k + u("同步中"); }, "数据同步中", "关闭");
    if (language == QLatin1String("de"))
        return make([](const QString &k) { return k + u(" wird synchronisiert"); }, "Synchronisiere Daten", "Schließen");
    if (language == QLatin1String("es"))
        return make([](const QString &k) { return u("Sincronizando datos de ") + k; }, "Sincronizando datos...", "Cerrar");
    if (language == QLatin1String("fr"))
        return make([](const QString &k) { return u("Synchronisation des données de ") + k; },
                    "Synchronisation des données", "Fermer");
    if (language == QLatin1String("it"))
        return make([](const QString &k) { return u("Sincronizzazione dati ") + k; }, "Sincronizzazione dati", "Chiudi");
    if (language == QLatin1String("ko"))
        return make([](const QString &k) { return k + u(" 데이터 동기화 중"); }, "데이터 동기화 중", "닫기");
    if (language == QLatin1String("pt"))
        return make([](const QString &k) { return u("Sincronizando dados de ") + k; }, "Sincronizando dados", "Fechar");
    if (language == QLatin1String("ru"))
        return make([](const QString &k) { return u("Синхронизация данных ") + k; }, "Синхронизация данных", "Закрыть");
    return make([](const QString &k) { return u("Syncing ") + k + u(" data"); }, "Syncing data", "Close");
}

SlotSyncHandler::SlotSyncHandler(SyncTextFamily family, Hooks hooks, QObject *parent)
    : QObject(parent), m_family(family), m_hooks(std::move(hooks)) {
    if (!m_hooks.showDialog)
        m_hooks.showDialog = [](const QString &text, const QString &closeLabel, std::function<void()> onClose) {
            controls::TaggedLoadingOptions o;
            o.message = text;
            o.maskColour = QColor(0, 0, 0, 117); // black at 46 %
            o.buttonLabel = closeLabel;
            // Has to be read before the move below empties onClose. Without a close handler the
            // dialog gets no button.
            o.showButton = bool(onClose);
            if (onClose) o.onButton = std::move(onClose);
            uiPort().showTaggedLoading(o);
        };
    // Default-built options carry the tag the default showDialog opened with, so this closes that
    // same dialog.
    if (!m_hooks.closeDialog) m_hooks.closeDialog = [] { uiPort().dismissLoading(controls::TaggedLoadingOptions().tag); };
    if (!m_hooks.language)
        m_hooks.language = [] {
            const auto &locale = frame::appLocaleHolder().locale();
            // Without a locale both strings are empty, which syncTexts answers with the English
            // texts.
            return locale ? std::make_pair(locale->languageCode, locale->scriptCode) : std::make_pair(QString(), QString());
        };
}

SlotSyncHandler::~SlotSyncHandler() {
    if (m_link) m_link->removeMessageListener(this);
}

void SlotSyncHandler::attach(links::ProtocolLink *link) {
    // Null only detaches. The link is kept as a plain pointer and used again here and in the
    // destructor, so it must live until one of them has run.
    if (m_link) m_link->removeMessageListener(this);
    m_link = link;
    if (link) link->addMessageListener(this);
}

void SlotSyncHandler::onSpecialCommandMessage(const links::DeviceMessageEvent &event) {
    if (event.record) onSlotSyncMessage(*event.record);
}

SyncTexts SlotSyncHandler::texts() const {
    const auto [language, script] = m_hooks.language();
    return syncTexts(m_family, language, script);
}

void SlotSyncHandler::showSyncDialog(const QString &text, std::function<void()> onClose) {
    if (m_hooks.showDialog) m_hooks.showDialog(text, texts().close, std::move(onClose));
}

void SlotSyncHandler::closeSyncDialog() {
    if (m_busy > 0) return;
    if (m_hooks.closeDialog) m_hooks.closeDialog();
}

// The callable is taken by value so that it lives in this coroutine's frame until the refresh has
// finished: a lambda that is itself a coroutine reads its captures from there.
QCoro::Task<void> SlotSyncHandler::runRefresh(std::function<QCoro::Task<void>(int)> refresh, int state) {
    const QPointer<QObject> alive(this);
    // Counted up before the refresh starts. With two refreshes running the count is 2: the first
    // to end brings it to 1 and closeSyncDialog returns early, the second brings it to 0 and the
    // dialog closes.
    ++m_busy;
    try {
        auto running = refresh(state);
        co_await running;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_blackBoxModuleUpdate error ") + QString::fromUtf8(e.what()));
    }
    // The handler may have been destroyed while the refresh was suspended, and then no member may
    // be touched. A refresh that threw a standard exception was logged and comes through here too,
    // so the count still goes down.
    if (!alive) co_return;
    --m_busy;
    closeSyncDialog();
}

void SlotSyncHandler::onSlotSyncMessage(const links::SyxReqCmdStruct &n) {
    const QByteArray &b = n.buffer;
    if (b.size() < 5) return;
    const bool ble = m_hooks.isBleMidiLink && m_hooks.isBleMidiLink();
    // With the hook unset the link counts as not BLE, and the report must then begin with 0x5A.
    if (quint8(b[0]) != (ble ? kBleMarker : kOtherMarker)) return;
    const int family = quint8(b[1]);
    const int state = quint8(b[2]);
    const SyncTexts t = texts();

    if (family == kIrSlots) {
        if (state == 10) showSyncDialog(t.ir);
        else if ((state == 20 || state == 18 || state == 17) && m_hooks.refreshIr) runRefresh(m_hooks.refreshIr, state);
        else if (state == 11 || state == 21) closeSyncDialog();
    } else if (family == kImageSlots) {
        if (state == 10) showSyncDialog(t.image);
        else if ((state == 20 || state == 18) && m_hooks.refreshImages) runRefresh(m_hooks.refreshImages, state);
        else if (state == 11 || state == 21) closeSyncDialog();
    }

    // Checked whatever the family byte says, so reports naming neither IR nor image slots are
    // handled here too.
    if (state == 10) {
        std::function<void()> onClose;
        if (quint8(b[3]) == 2) {
            m_syncing = true;
            const QPointer<QObject> alive(this);
            // The dialog may hold this callback longer than the handler lives, hence the guard. It
            // calls the closeDialog hook directly, not closeSyncDialog, so the user's button works
            // even while m_busy is above zero.
            onClose = [this, alive] {
                if (!alive) return;
                m_syncing = false;
                if (m_hooks.closeDialog) m_hooks.closeDialog();
            };
        }
        showSyncDialog(t.general, std::move(onClose));
    } else if (state == 22) {
        if (m_hooks.furtherNotice) m_hooks.furtherNotice();
        // The wrapper drops the state argument that moduleUpdated does not take. Going through
        // runRefresh counts the update as busy, so a finished report arriving meanwhile leaves the
        // dialog up.
        if (m_hooks.moduleUpdated) runRefresh([update = m_hooks.moduleUpdated](int) { return update(); }, state);
    } else if (state == 11 || state == 21) {
        m_syncing = false;
        closeSyncDialog();
    }
}

} // namespace zyvo::control
