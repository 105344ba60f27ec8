// The device-state controller's preset name and tempo entry.
#include "app/control/stomp_controller.h"

#include "app/codec/byte_utils.h"
#include "app/control/ui_port.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <QPointer>

// Every task is bound to a name before it is awaited: GCC 12 destroys an awaited temporary twice when it
// finishes without suspending.

namespace zyvo::control {

// The payload is the preset number in seven bits followed by the name bytes exactly as passed;
// padding is the caller's job. A reply counts as success only when its data is a byte array. A
// thrown std::exception is logged and turned into false, so submitPresetNameAlt needs no handler
// of its own.
QCoro::Task<bool> StompCommands::setPresetName(int presetNumber, QByteArray nameCodes) {
    if (!m_link) co_return false;
    QByteArray payload;
    payload.append(char(presetNumber & 0x7F));
    payload.append(nameCodes);
    links::RequestOptions o;
    o.payload = payload;
    const QString name = QStringLiteral("setPresetName");
    try {
        auto request = m_link->sendAndWaitReply(name, StompCommand::presetName, StompCommand::write, o);
        const QVariantMap reply = co_await request;
        co_return reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setPresetName error ") + QString::fromUtf8(e.what()));
    }
    co_return false;
}

QCoro::Task<bool> StompCommands::submitPresetNameAlt(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = currentPreset();
    if (!p || !m_selection || !m_group) co_return false;
    const QString old = codec::bytesToText(p->name.data());
    if (entry == old || entry.trimmed().isEmpty()) co_return false;
    // Kept to restore the name when the device refuses it.
    std::array<QByteArray, 3> before;
    // A null place leaves an empty array here, and the restore loop tests the place again before
    // it writes.
    for (int i = 0; i < 3; ++i)
        if (m_group->places[i]) before[i] = m_group->places[i]->name.data();
    // The scene copies that exist take the name before the device has answered; the refusal branch
    // below puts the old names back.
    const QByteArray field = nameFieldBytes(entry, 16);
    for (auto &place : m_group->places)
        if (place) place->name.setData(field);
    uiPort().showLoading();
    QByteArray codes = entry.toUtf8();
    // A five-byte name goes out with eleven zero bytes behind it.
    if (codes.size() < 16) codes = codes.leftJustified(16, '\0');
    auto request = setPresetName(int(m_selection->presetNumber.value()), codes);
    const bool ok = co_await request;
    // The controller may be destroyed while the request is suspended, so this test comes before
    // any member is touched.
    if (!alive) co_return false;
    uiPort().dismissLoading();
    if (!ok) {
        for (int i = 0; i < 3; ++i)
            if (m_group && m_group->places[i]) m_group->places[i]->name.setData(before[i]);
        uiPort().showToast(nameNotStoredText(old));
    }
    // Read back from the record, so one line serves both outcomes: the new name after success, the
    // restored one after a refusal.
    m_presetNameText.setText(currentPreset() ? codec::bytesToText(currentPreset()->name.data()) : QStringLiteral("--"));
    refreshPresetState();
    co_return ok;
}

QCoro::Task<bool> StompCommands::submitTempoField(QString entry) {
    const QPointer<QObject> alive(this);
    auto *p = currentPreset();
    if (!p) co_return false;
    // The tempo is held as two seven-bit halves: high 1 and low 72 give 128 + 72 = 200.
    const QString old = QString::number(int(p->tempoHigh.value()) << 7 | int(p->tempoLow.value()));
    if (entry.trimmed().isEmpty()) {
        const bool zh = chineseTextsInUse();
        uiPort().showToast(zh ? QString::fromUtf8("输入不能为空!") : QStringLiteral("Failed! No content!"));
        m_tempoText.setText(old);
        co_return false;
    }
    bool parsed = false;
    int value = entry.trimmed().toInt(&parsed);
    // Text that is no whole number becomes 0 and is then raised to the lower limit: "abc" gives
    // 40, "300" gives 240.
    if (!parsed) value = 0;
    value = std::clamp(value, 40, 240);
    const QString text = QString::number(value);
    m_tempoText.setText(text);
    // Typing the tempo already in force succeeds without a transfer.
    if (text == old) {
        notifyUnlessDisposed();
        co_return true;
    }
    uiPort().showLoading();
    // Only an absent triple is filled in, with mode 0 as long as settingsTempoMode() has no value.
    if (!m_tempo) m_tempo = TempoTriple::fromBpm(value, settingsTempoMode().value_or(0));
    auto request = setStateTempo(value, true);
    const bool ok = co_await request;
    if (!alive) co_return false;
    uiPort().dismissLoading();
    if (ok) refreshPresetState();
    else m_tempoText.setText(old);
    co_return ok;
}

} // namespace zyvo::control
