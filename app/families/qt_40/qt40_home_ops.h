#pragma once

// The first family's home-page operations on the controller: the block clipboard with copy and paste,
// the block reset, the preset level field and wheel, and the reload behind the top bar's title.

#include "app/catalog/chain_blocks.h"
#include "app/controls/send_throttle.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class TextInputBox;
}

namespace zyvo::families::qt40 {

// One copied block: the chain item, its 18 bytes and its model byte. Lives as long as the controller.
struct BlockClipboard {
    std::optional<catalog::ChainBlockItem> item;
    QByteArray bytes;
    int model = 0;
    bool filled() const { return item.has_value(); }
    void clear() { *this = {}; }
};
BlockClipboard &blockClipboardOf(control::Qt40Commands &controller);

// How many blocks of the kind the current chain holds, and whether one more may be added.
int countBlocksOfType(const control::Qt40StateModel &controller, catalog::Qt40BlockType type);
bool mayAddBlockOfType(const control::Qt40StateModel &controller, catalog::Qt40BlockType type);

// Fills the clipboard from a chain place and shows the copied toast; false without a current preset.
bool copyChainBlock(control::Qt40Commands &controller, const catalog::ChainBlockItem &item, int slot);
// Writes the clipboard's block into the place (a free instance of its kind, the place's on state), sends
// the preset and empties the clipboard; false when nothing was pasted.
QCoro::Task<bool> pasteEffect(control::Qt40Commands &controller, int slot, catalog::ChainBlockItem item);

// What the level field keeps while typing: a leading sign, digits up to 12 (more becomes 12) and a trailing
// "dB"; anything else is dropped.
QString filterLevelText(const QString &text);
// The level field: "+5dB" and the like, clamped to -12..12 dB, sent as floor((dB + 12) / 24 x 100) by CC 100.
// An entry without a number is refused with the empty-field toast and sends nothing.
void onPresetMasterSubmitted(control::Qt40Commands &controller, const QString &entry);
// A wheel step on the level box: the level byte moves by one within 0..100 and is sent through the throttle.
void stepPresetLevel(control::Qt40Commands &controller, int delta, controls::SendThrottle &throttle);

// The tempo shown beside the scenes, sent as the preset's tempo (mode 3) through the throttle; the
// controller's link mode says whether it also becomes or stops being the global tempo.
void sendTileTempo(control::Qt40Commands &controller, int bpm, controls::SendThrottle &throttle);
// A wheel step on a tempo field showing `shown`: one beat up or down within the device's range, then sent
// as above. Returns the tempo now shown (none without a current preset).
std::optional<int> stepTileTempo(control::Qt40Commands &controller, const QString &shown, int delta,
                                 controls::SendThrottle &throttle);

// The same behind the loading overlay, saying so when the device did not answer; a second tap while it
// runs does nothing.
QCoro::Task<void> reloadDeviceDataShown(QPointer<control::Qt40Commands> controller);

// The name and tempo fields' submit: once the controller has taken the entry the field shows what the
// controller holds (the old name after an empty entry, the clamped tempo), also while it keeps the focus.
void submitPresetNameField(control::Qt40Commands &controller, controls::TextInputBox *field, const QString &entry);
void submitTempoField(control::Qt40Commands &controller, controls::TextInputBox *field, const QString &entry);

// The device's third scene switch (byte 5 of its settings is 1).
bool isThirdSceneEnabled(const control::Qt40StateModel &controller);

} // namespace zyvo::families::qt40
