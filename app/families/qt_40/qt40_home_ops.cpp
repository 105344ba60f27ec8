/*
 * Carries the home page's edits to the controller: copying and pasting a block, the preset level,
 * the tempo, the name field and the reload. The functions keep no state of their own; the copied
 * block sits in a child object of the controller and the reload flag in one of its properties.
 * Work that outlasts its call, as a coroutine or a throttled send, carries a QPointer and tests it
 * before touching the controller again. The wheel steps work out the new value at once and leave
 * the sending to the throttle passed in by the page.
 */
#include "app/families/qt_40/qt40_home_ops.h"

#include "app/controls/text_input_box.h"
#include <QPointer>

#include "app/catalog/qt40_preset_record.h"
#include "app/codec/tool_records.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/toasts.h"
#include "app/home/device_home_common.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/tasks.h"

#include <cmath>

namespace zyvo::families::qt40 {

using namespace home;

using catalog::Qt40BlockType;

namespace {

// A child of the controller, so the clipboard is deleted with it. The class has no Q_OBJECT, so a
// lookup by type matches as for a plain QObject; the object name is what singles the holder out
// and must stay unique among the controller's direct children.
class ClipboardHolder : public QObject {
public:
    explicit ClipboardHolder(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("homeBlockClipboard")); }
    BlockClipboard clipboard;
};

void toast(control::Qt40Commands &, const QString &text) { control::uiPort().showToast(text); }

} // namespace

// Creates the holder on first use. The reference stays good for as long as the controller lives,
// so test the controller after a wait before calling this again.
BlockClipboard &blockClipboardOf(control::Qt40Commands &controller) {
    auto *holder = controller.findChild<ClipboardHolder *>(QStringLiteral("homeBlockClipboard"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new ClipboardHolder(&controller);
    return holder->clipboard;
}

int countBlocksOfType(const control::Qt40StateModel &controller, Qt40BlockType type) {
    int n = 0;
    for (const auto &item : controller.chain()) n += item.type == type ? 1 : 0;
    return n;
}

bool mayAddBlockOfType(const control::Qt40StateModel &controller, Qt40BlockType type) {
    // The kind's own limit is held within 0..4: a value of 6 still refuses a fifth block, and 0 or
    // less refuses the first.
    return countBlocksOfType(controller, type) < std::clamp(catalog::qt40BlockSecondValue(type), 0, 4);
}

bool copyChainBlock(control::Qt40Commands &controller, const catalog::ChainBlockItem &item, int slot) {
    const auto bytes = controller.model().currentBlockBytes(slot);
    // Tested before the clipboard is touched, so a failed copy leaves the earlier one in place.
    if (!bytes || !controller.model().hasDeviceState()) return false;
    auto &clip = blockClipboardOf(controller);
    clip.item = item;
    clip.bytes = *bytes;
    // Read as unsigned: byte 0xC8 gives 200 and not a negative number.
    clip.model = quint8(clip.bytes[control::Qt40BlockByte::model]);
    // Instances count from 0 and are shown from 1; a block without an instance is shown as 1.
    const QString what = catalog::qt40BlockDisplayName(item.type) + QLatin1Char(' ') + QString::number(item.instance.value_or(0) + 1);
    toast(controller, qt40Text(QStringLiteral("Copy {0} Success!")).replace(QStringLiteral("{0}"), what));
    return true;
}

QCoro::Task<bool> pasteEffect(control::Qt40Commands &controller, int slot, catalog::ChainBlockItem item) {
    const auto &clip = blockClipboardOf(controller);
    if (!clip.filled()) co_return false;
    const QPointer<QObject> alive(&controller);
    auto pasting = controller.pasteBlock(slot, clip.item->type, clip.bytes, clip.model, item.on);
    const std::optional<bool> sent = co_await pasting;
    // No result and a controller that went away during the wait both count as not pasted. The test
    // must come before the clipboard is looked up again.
    if (!sent || !alive) co_return false;
    // A paste the device did not take keeps what was copied, for another try.
    if (*sent) blockClipboardOf(controller).clear();
    co_return *sent;
}

// Runs on each edit, so half-typed text has to pass: "-" alone stays "-". "+1x5dB" gives the sign
// "+", the digits "15" cut to "12", and so "+12dB".
QString filterLevelText(const QString &text) {
    const QString t = text.trimmed();
    QString sign;
    QString digits;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        // A sign counts only as the first character after trimming. Digits of other scripts also
        // pass isDigit, hence the limit to ASCII.
        if (i == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-'))) sign = c;
        else if (c.isDigit() && c.unicode() < 128) digits.append(c);
    }
    if (digits.isEmpty()) return sign;
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // With nothing but digits in the text a failed conversion means overflow, which is treated as
    // too large.
    if (!ok || v > 12) digits = QStringLiteral("12");
    // A unit the player left in place stays; any other letter is dropped.
    const bool unit = t.endsWith(QStringLiteral("dB"), Qt::CaseInsensitive);
    return sign + digits + (unit ? QStringLiteral("dB") : QString());
}

// "+5dB" is stripped to "5" and passed on as 5.0. The early return, the normal end and a caught
// exception all dismiss the loading overlay.
void onPresetMasterSubmitted(control::Qt40Commands &controller, const QString &entry) {
    try {
        QString t = entry;
        t.remove(QLatin1Char('+'));
        t.remove(QStringLiteral("dB"), Qt::CaseInsensitive);
        bool ok = false;
        double dB = t.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(dB)) {
            // No number: the device keeps its level and the field shows it again.
            toast(controller, qt40Text(QStringLiteral("This field cannot be empty.")));
            control::uiPort().dismissLoading();
            return;
        }
        controller.setPresetLevelDb(dB);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("onPresetMasterSubmitted error ") + QString::fromUtf8(e.what()));
    }
    control::uiPort().dismissLoading();
}

void stepPresetLevel(control::Qt40Commands &controller, int delta, controls::SendThrottle &throttle) {
    const auto held = controller.model().presetLevel();
    if (!held) return;
    const int level = std::clamp(*held + delta, 0, 100);
    // At either end of the range a further step changes nothing and sends nothing.
    if (level == *held) return;
    // Stored before the throttled send, so the next wheel step starts from this level even if it
    // has not gone out yet.
    controller.storePresetLevel(level);
    control::Qt40Commands *c = &controller;
    const QPointer<QObject> alive(&controller);
    controls::throttledRun(throttle, [c, alive, level] {
        if (alive) c->sendPresetLevel(level);
    }, true);
}

void sendTileTempo(control::Qt40Commands &controller, int bpm, controls::SendThrottle &throttle) {
    control::Qt40Commands *c = &controller;
    const QPointer<QObject> alive(&controller);
    controls::throttledRun(throttle, [c, alive, bpm] {
        if (!alive) return;
        control::Qt40Commands::BpmOptions o;
        o.value = bpm;
        // The link mode is read when the throttle runs the send, not when the step was made. Mode
        // 0 makes the tempo global, 2 clears the global one, and other modes do neither.
        o.makeGlobal = c->model().linkMode() == 0;
        o.clearGlobal = c->model().linkMode() == 2;
        engine::launch(c->setPresetBpm(3, o));
    }, true);
}

std::optional<int> stepTileTempo(control::Qt40Commands &controller, const QString &shown, int delta,
                                 controls::SendThrottle &throttle) {
    if (!controller.model().currentBankPreset()) return std::nullopt;
    const int low = codec::minimumTempo(controller.model().firmwareAtLeast(QStringLiteral("1.1.1")));
    bool ok = false;
    int value = shown.toInt(&ok);
    // Unreadable text counts as the lowest tempo before the step is added: one step up gives low +
    // 1, one step down stays at low.
    if (!ok) value = low;
    value = std::clamp(value + delta, low, 240);
    sendTileTempo(controller, value, throttle);
    return value;
}

QCoro::Task<void> reloadDeviceDataShown(QPointer<control::Qt40Commands> controller) {
    // The flag is a property of the controller, so it holds for every caller. It is set before the
    // first wait, which is what turns a second tap away.
    if (!controller || controller->property("reloadingDeviceData").toBool()) co_return;
    controller->setProperty("reloadingDeviceData", true);
    control::uiPort().showLoading();
    auto reloading = controller->reloadDeviceData();
    const bool read = co_await reloading;
    if (!controller) co_return;
    controller->setProperty("reloadingDeviceData", false);
    control::uiPort().dismissLoading();
    if (!read)
        toast(*controller, qt40Text(QStringLiteral("The device data could not be read again. Check the connection and tap the title to retry.")));
}

void submitPresetNameField(control::Qt40Commands &controller, controls::TextInputBox *field, const QString &entry) {
    // The lambda captures nothing on purpose: parameters are copied into the coroutine's frame,
    // while captures would vanish with the temporary lambda at the first wait. Controller and
    // field may each be gone afterwards, so both are tested.
    [](QPointer<control::Qt40Commands> c, QPointer<controls::TextInputBox> f, QString text) -> QCoro::Task<void> {
        if (!c) co_return;
        auto submitting = c->submitPresetName(text);
        co_await submitting;
        if (!c || !f) co_return;
        const QString held = c->model().presetNameText().text();
        if (f->text() != held) f->setText(held);
    }(QPointer<control::Qt40Commands>(&controller), QPointer<controls::TextInputBox>(field), entry);
}

void submitTempoField(control::Qt40Commands &controller, controls::TextInputBox *field, const QString &entry) {
    [](QPointer<control::Qt40Commands> c, QPointer<controls::TextInputBox> f, QString text) -> QCoro::Task<void> {
        if (!c) co_return;
        auto submitting = c->submitTempoFieldQt40(text);
        co_await submitting;
        if (!c || !f) co_return;
        const QString held = c->model().tempoText().text();
        // An empty held text leaves the field as it is, unlike the name field above.
        if (!held.isEmpty() && f->text() != held) f->setText(held);
    }(QPointer<control::Qt40Commands>(&controller), QPointer<controls::TextInputBox>(field), entry);
}

bool isThirdSceneEnabled(const control::Qt40StateModel &controller) {
    const auto *s = controller.settings();
    if (!s) return false;
    const QByteArray b = s->toBytes();
    // Settings shorter than six bytes count as switched off.
    return b.size() > 5 && quint8(b[5]) == 1;
}

} // namespace zyvo::families::qt40
