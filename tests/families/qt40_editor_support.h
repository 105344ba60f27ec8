#pragma once

// What the two block editor panel sets' view tests share: blocks put into the virtual QT-40's edit buffer
// and the option list a tile opened.

#include "app/catalog/chain_blocks.h"
#include "app/controls/choice_popup.h"
#include "app/controls/option_picker_popups.h"
#include "app/controls/dialog_layer.h"

namespace zyvo::families::qt40::test {

inline constexpr int kBlockSize = 18;

// Puts a block of the kind and model into a chain slot of every scene of an edit buffer.
template <class Scenes>
void putBlock(Scenes &scenes, int slot, catalog::Qt40BlockType kind, int model) {
    for (auto &scene : scenes) {
        scene[slot * kBlockSize + 0] = char(catalog::kQt40BlockOnByte);
        scene[slot * kBlockSize + 1] = char(catalog::qt40BlockCode(kind));
        scene[slot * kBlockSize + 2] = char(model);
    }
}

// The option list the last attached popup shows.
inline controls::ChoiceListView *openChoiceList() {
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Attach);
    for (int i = int(open.size()) - 1; i >= 0; --i) {
        if (auto *l = qobject_cast<controls::ChoiceListView *>(open[i])) return l;
        if (auto *l = open[i]->findChild<controls::ChoiceListView *>()) return l;
    }
    return nullptr;
}

// The option picker a panel tile opened (a list, or columns for a long list).
inline controls::OptionPicker *openTilePicker() { return controls::openOptionPicker(QStringLiteral("Qt40PanelOptions")); }

} // namespace zyvo::families::qt40::test
