#pragma once

#include "app/control/rb7k/rb7k_commands.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace zyvo::control {

// The footer of the second family's home page: its tempo and preset-name entries and the preset button work on
// this state (the page keeps it; its entries show `tempoText` / `nameText`). The preset they edit is the
// controller's current one, changed only through its commands once the device took the write.
struct Rb7kFooterState {
    Rb7kCommands *controller = nullptr;
    std::optional<int> currentNumber;
    QString tempoText;
    QString nameText;

    // The page's steps and the control library's dialogs (tests put their own in).
    std::function<void()> refreshEditState;
    std::function<void(const QString &)> showToast;
    std::function<void()> showLoading;
    std::function<void()> closeLoading;
    // Shows the preset selection dialog under "PresetSelectListDialog" and answers its result.
    std::function<QCoro::Task<QVariant>()> showPresetSelectDialog;
    // The app's localisation class: "zh", "zh_Hant" or another language key.
    std::function<QString()> languageKey;
};

inline constexpr int kRb7kTempoMin = 40;
inline constexpr int kRb7kTempoMax = 240;
inline constexpr int kRb7kNameCodes = 24;

// "输入不能为空!", "失敗！ 內容為空" or "This field cannot be empty." by the localisation class.
QString emptyEntryMessage(const QString &languageKey);
// The tempo of a record: high x 128 + low.
int rb7kRecordTempo(const ChainPresetRecord &record);

// The page state's tempo: "setBpmV2" (3/1, payload high, low) when asked to send (false when it fails), then the
// tempo in the current preset. False without a current preset.
QCoro::Task<bool> rb7kSetBpm(Rb7kFooterState &state, int tempo, bool send = true);
// "setPresetName" (18/1, payload preset number then the codes); the reply's data, none on failure.
QCoro::Task<std::optional<QByteArray>> rb7kSetPresetName(links::ProtocolLink *link, int presetNumber, QByteArray codes);

QCoro::Task<void> commitTempoEntry(Rb7kFooterState &state);
QCoro::Task<void> commitPresetNameEntry(Rb7kFooterState &state);
QCoro::Task<void> openPresetSelectList(Rb7kFooterState &state);

} // namespace zyvo::control
