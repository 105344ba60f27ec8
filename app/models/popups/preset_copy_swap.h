#pragma once

#include "app/control/stomp/stomp_commands.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;

namespace zyvo::models {

// "U", the bank (number / 3 + 1), A, B or C (number % 3), " - " and the name of the group's first preset
// ("------" when it has none): preset 0 is "U1A - ...", preset 4 "U2B - ...".
QString userPresetLabel(const control::DevicePresetGroup &group);

struct DeviceCommandResult {
    bool ok = false;
    QVariantMap reply;
    QByteArray data;
};

// "switchPresent" (command 6, sub-command 1) with the two preset numbers; ok when the reply holds data.
QCoro::Task<DeviceCommandResult> sendSwitchPresent(control::StompCommands &controller, int source, int destination);

// Swaps the two user presets in the controller's list (before the device answers; kept when it refuses),
// asks the device to swap them and, when it did, reads the current preset back and refreshes.
QCoro::Task<DeviceCommandResult> swapUserPresets(control::StompCommands &controller, int source, int destination);

// Writes the three scenes of the source group into the destination preset and keeps the copy in the list.
QCoro::Task<bool> saveStompPresetToSlot(control::StompCommands &controller, control::DevicePresetGroupPtr source,
                                        int destination);

// What the dialog shows: the popup that answers "copy", "Swap" or nothing, and the loading overlay.
struct CopySwapUi {
    std::function<QCoro::Task<std::optional<QString>>(QWidget *target, QString sourceLabel, QString destinationLabel)> choose;
    std::function<void()> showLoading;
    std::function<void()> closeLoading;
};
CopySwapUi defaultCopySwapUi();

// Offers copying or swapping the source user preset onto the destination; does nothing without both.
QCoro::Task<void> presetCopySwapDialog(control::StompCommands *controller, QWidget *target,
                                       control::DevicePresetGroupPtr destination, control::DevicePresetGroupPtr source,
                                       CopySwapUi ui = defaultCopySwapUi());

// ---- the second family's option pop-ups ----

// The pop-up that picks one entry: completes with its index, or nothing when closed without a choice.
using OptionPicker = std::function<QCoro::Task<std::optional<int>>(QWidget *target, QStringList options, int current, bool below)>;
OptionPicker defaultOptionPicker();

struct OptionListControl {
    QString key;
    int value = 0;
    QStringList options;
    bool tenths = false; // values are tenths: the label is the entry at value / 10
};
QString optionControlLabel(const OptionListControl &control);
// Below when the control's top lies in the upper half of the screen, else above.
bool optionPopupOpensBelow(double controlTop, double screenHeight);

QCoro::Task<void> openOptionListPopup(QWidget *control, OptionListControl options,
                                      std::function<void(const QString &key, int value)> onChanged,
                                      OptionPicker picker = defaultOptionPicker());
// A plain option button: the pop-up above it; the callback gets the chosen index.
QCoro::Task<void> openOptionButtonPopup(QWidget *button, QStringList options, int current, std::function<void(int)> onChosen,
                                        OptionPicker picker = defaultOptionPicker());

} // namespace zyvo::models
