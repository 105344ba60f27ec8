/*
 * Takes what the user typed or picked in the footer to the device: a tempo, a preset name or
 * another preset. The two commit functions check the text in the footer state, send one request
 * and wait for its reply, and the current preset changes only after that reply carried data.
 * Otherwise the field returns to the text read from the record before sending. The state is held
 * by reference across the waits, so it must outlive each task.
 */
#include "app/control/rb7k/rb7k_footer_entries.h"

#include "app/codec/byte_utils.h"
#include "app/codec/codec_errors.h"
#include "app/control/rb7k/rb7k_protocol_numbers.h"
#include "app/links/protocol_link.h"
#include "engine/logger.h"

#include <algorithm>
#include <exception>

// Every task is bound to a name before it is awaited (GCC 12 destroys an awaited temporary twice).

namespace zyvo::control {

namespace {
// An unset hook gives an empty key, which emptyEntryMessage answers with the English text.
QString languageOf(const Rb7kFooterState &s) { return s.languageKey ? s.languageKey() : QString(); }

// The pointer leads into the controller's model, so callers use it only before their first await;
// the preset may be replaced while a request runs.
const ChainPresetRecord *currentRecord(const Rb7kFooterState &s) {
    return s.controller ? s.controller->model().currentChainPreset() : nullptr;
}
} // namespace

QString emptyEntryMessage(const QString &languageKey) {
    if (languageKey == QLatin1String("zh")) return QString::fromUtf8("输入不能为空!");
    if (languageKey == QLatin1String("zh_Hant")) return QString::fromUtf8("失敗！ 內容為空");
    return QStringLiteral("This field cannot be empty.");
}

int rb7kRecordTempo(const ChainPresetRecord &r) { return int(r.tempoHigh.value()) * 128 + int(r.tempoLow.value()); }

// The tempo is not limited here; commitTempoEntry clamps it first. With send false no link is
// needed and only the stored preset changes.
QCoro::Task<bool> rb7kSetBpm(Rb7kFooterState &state, int tempo, bool send) {
    if (!currentRecord(state)) co_return false;
    if (send) {
        links::ProtocolLink *link = state.controller ? state.controller->link() : nullptr;
        if (!link) co_return false;
        links::RequestOptions o;
        QByteArray payload;
        // Seven bits per byte, high part first: 240 goes out as 1 and 112, which rb7kRecordTempo
        // reads back as 1 x 128 + 112.
        payload.append(char((tempo >> 7) & 0x7F));
        payload.append(char(tempo & 0x7F));
        o.payload = payload;
        const QString name = QStringLiteral("setBpmV2");
        bool ok = false;
        try {
            auto request = link->sendAndWaitReply(name, Rb7kCommand::tempo, Rb7kCommand::write, o);
            const QVariantMap reply = co_await request;
            // Only a byte array counts as success. A reply without "data" gives an invalid
            // QVariant, so it ends as a failure just like an exception.
            ok = reply.value(QStringLiteral("data")).typeId() == QMetaType::QByteArray;
        } catch (const std::exception &e) {
            engine::zlog(QStringLiteral("setBpmV2 error ") + QString::fromUtf8(e.what()));
        }
        if (!ok) co_return false;
    }
    // The preset may have been replaced while the request ran.
    co_return state.controller && state.controller->storePresetTempo(tempo, std::nullopt);
}

QCoro::Task<std::optional<QByteArray>> rb7kSetPresetName(links::ProtocolLink *link, int presetNumber, QByteArray codes) {
    if (!link) co_return std::nullopt;
    QByteArray payload;
    // The number is cut to seven bits, so 128 would address preset 0.
    payload.append(char(presetNumber & 0x7F));
    payload.append(codes);
    links::RequestOptions o;
    o.payload = payload;
    const QString name = QStringLiteral("setPresetName");
    try {
        auto request = link->sendAndWaitReply(name, Rb7kCommand::presetName, Rb7kCommand::write, o);
        const QVariantMap reply = co_await request;
        const QVariant data = reply.value(QStringLiteral("data"));
        // A reply whose data is no byte array falls through to the same empty result as a thrown
        // error.
        if (data.typeId() == QMetaType::QByteArray) co_return data.toByteArray();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("setPresetName error ") + QString::fromUtf8(e.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> commitTempoEntry(Rb7kFooterState &state) {
    const ChainPresetRecord *record = currentRecord(state);
    if (!record || !state.currentNumber) co_return;
    // Read before the request, so a refused tempo can be put back without touching the record
    // again.
    const QString current = QString::number(rb7kRecordTempo(*record));
    if (state.tempoText.trimmed().isEmpty()) {
        if (state.showToast) state.showToast(emptyEntryMessage(languageOf(state)));
        state.tempoText = current;
        co_return;
    }
    bool parsed = false;
    int value = state.tempoText.trimmed().toInt(&parsed);
    // Text that is no whole number counts as 0 and lands on the lower limit: "abc" gives 40, while
    // "300" gives 240.
    if (!parsed) value = 0;
    value = std::clamp(value, kRb7kTempoMin, kRb7kTempoMax);
    const QString text = QString::number(value);
    state.tempoText = text;
    // The clamped number is compared, not the typed text, so "0120" at tempo 120 sends nothing.
    if (text == current) {
        if (state.refreshEditState) state.refreshEditState();
        co_return;
    }
    if (state.showLoading) state.showLoading();
    auto setting = rb7kSetBpm(state, value);
    // A refused tempo: the field shows the one the device keeps.
    if (!co_await setting) state.tempoText = current;
    if (state.closeLoading) state.closeLoading();
}

QCoro::Task<void> commitPresetNameEntry(Rb7kFooterState &state) {
    const ChainPresetRecord *record = currentRecord(state);
    if (!record || !state.currentNumber) co_return;
    const QString current = codec::bytesToText(record->name.data());
    if (state.nameText == current) co_return;
    if (state.nameText.trimmed().isEmpty()) {
        if (state.showToast) state.showToast(emptyEntryMessage(languageOf(state)));
        state.nameText = current;
        co_return;
    }
    // The encoded name must be exactly as long as the record's name block, since it replaces that
    // block whole.
    const QList<int> codeList = codec::textToPaddedCodes(state.nameText, kRb7kNameCodes, kRb7kNameCodes);
    QByteArray codes;
    for (int c : codeList) codes.append(char(c & 0xFF));
    // A block of another size is refused.
    if (record->name.data().size() != codes.size()) throw codec::LengthMismatchError(QStringLiteral("length not match"));
    // Shown only after the size check, because that check throws and nothing here would close the
    // indicator again.
    if (state.showLoading) state.showLoading();
    // Copied before the wait, so the name is stored under the preset it was sent for even if the
    // current number changes meanwhile.
    const int number = *state.currentNumber;
    auto sending = rb7kSetPresetName(state.controller ? state.controller->link() : nullptr, number, codes);
    const auto taken = co_await sending;
    if (state.closeLoading) state.closeLoading();
    // The preset (and the preset list's copy of it) takes the name once the device has it; a refused name
    // leaves the field showing the name the device keeps.
    if (taken && state.controller) state.controller->storePresetName(number, codes);
    else state.nameText = current;
    if (state.refreshEditState) state.refreshEditState();
}

QCoro::Task<void> openPresetSelectList(Rb7kFooterState &state) {
    if (!state.showPresetSelectDialog) co_return;
    auto showing = state.showPresetSelectDialog();
    const QVariant result = co_await showing;
    // Any other result, such as the invalid QVariant of a dialog without a choice, leaves the
    // current preset selected.
    const bool isInt = result.typeId() == QMetaType::Int || result.typeId() == QMetaType::LongLong;
    if (!isInt || !state.controller) co_return;
    auto selecting = state.controller->selectPresetDebounced(result.toInt());
    co_await selecting;
}

} // namespace zyvo::control
