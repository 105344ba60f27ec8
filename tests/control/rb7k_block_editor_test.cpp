// Choosing a block and its model in the ZRB-7K block editor, against the virtual ZRB-7K.
#include "app/codec/device_records.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using control::Rb7kBlockEditor;
using control::Rb7kController;

namespace {

// The locally made CC map numbers the bytes in record order: amp's list starts at 20, so its model
// (byte 1) is CC 21; the block select is CC 73.
constexpr int kAmpModelCc = 21;
constexpr int kBlockSelectCc = 73;
constexpr int kAmpIndex = 3; // the virtual presets chain ng, cmp, efx, amp, ...

// Member order matters: the virtual clock comes first, so it is in place before the queue, link
// and controller are built, and the controller comes before the editor because the editor's
// initializer takes controller.commands().
struct EditorRig {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualRb7k device;
    Rb7kController controller;
    Rb7kBlockEditor editor{controller.commands()};

    // Joins link, recording transport and virtual device, then gives the controller what the
    // editor works from: a CC map to find the control change for a byte, and preset 0 decoded from
    // the device's edit buffer. No block is chosen yet.
    EditorRig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        controller.storeMidiParams(std::make_unique<codec::ParamIndexMapRb7k>());
        controller.commands().applyChainPresetGroup(control::chainPresetGroupFromBytes(0, device.editBuffer[0]));
        controller.commands().enabledBlockTypes();
    }
    // (controller, value) of every control change the device heard, on channel 0 only.
    QList<QPair<int, int>> heard() {
        // Sends go through the queue, so 200 ms of virtual time has to pass before they are
        // counted. The requests are cleared before returning, so each call reports only what was
        // sent since the previous one.
        vt.advanceBy(200);
        QList<QPair<int, int>> out;
        for (const auto &r : device.controlChanges()) {
            EXPECT_EQ(r.channel, 0);
            out.append({r.controller, r.value});
        }
        device.clearRequests();
        return out;
    }
    // Reads the controller's copy of the preset, not the device's, so it shows a stored change
    // even when nothing was sent.
    int ampModelByte() const { return controller.currentChainPreset()->amp.byteAt(1); }
};

using Heard = QList<QPair<int, int>>;

} // namespace

TEST(Rb7kBlockEditor, choosingABlockSendsItsIndexAndShowsItsModel) {
    EditorRig rig;
    const int presetModel = rig.ampModelByte();
    rig.editor.applyBlockSelection(kAmpIndex, true);
    EXPECT_EQ(rig.heard(), (Heard{{kBlockSelectCc, kAmpIndex}}));
    ASSERT_TRUE(rig.editor.selectedEntry());
    EXPECT_EQ(rig.editor.selectedEntry()->type, catalog::Rb7kBlockType::amp);
    EXPECT_EQ(rig.editor.parameterBlock(), &rig.controller.currentChainPreset()->amp);
    EXPECT_EQ(rig.editor.currentModel(), presetModel);
    EXPECT_EQ(rig.controller.selectedBlockValue(), kAmpIndex);

    // Chosen without sending (a device report): stored, nothing on the wire.
    rig.editor.applyBlockSelection(0, false);
    // An empty list here is down to the false argument alone, as the earlier heard() call already
    // took the first selection's control change.
    EXPECT_TRUE(rig.heard().isEmpty());
    EXPECT_EQ(rig.controller.selectedBlockValue(), 0);
    EXPECT_EQ(rig.editor.selectedEntry()->type, catalog::Rb7kBlockType::ng);
}

TEST(Rb7kBlockEditor, aNewModelIsStoredAndSentOnTheBlocksModelCcOnlyWhenItChanges) {
    EditorRig rig;
    rig.editor.applyBlockSelection(kAmpIndex, false);
    // The result differs from the present model for any byte value: 2 gives 3, and 5 wraps to 0.
    // It has to differ, because selecting the model already shown sends nothing.
    const int next = (rig.ampModelByte() + 1) % 6;
    rig.editor.selectModel(next);
    EXPECT_EQ(rig.heard(), (Heard{{kAmpModelCc, next}}));
    EXPECT_EQ(rig.ampModelByte(), next);
    EXPECT_EQ(rig.editor.currentModel(), next);

    rig.editor.selectModel(next); // the model already shown
    EXPECT_TRUE(rig.heard().isEmpty());

    // With false as the second argument the model byte changes in the controller's preset while
    // the wire stays quiet. The value differs from the one shown, so the silence does not come
    // from the unchanged-model check.
    rig.editor.selectModel(next + 1, false);
    EXPECT_TRUE(rig.heard().isEmpty());
    EXPECT_EQ(rig.ampModelByte(), next + 1);
}

TEST(Rb7kBlockEditor, applyingTheStoredSelectionSendsTheBlockThenItsModel) {
    EditorRig rig;
    // Sets only the controller's stored index; the editor hears of it through
    // applySelectionToEditor. With sending on, two control changes are expected in this order: CC
    // 73 with 3, then CC 21 with the preset's own model.
    testkit::Rb7kStateSeam::setSelectedBlockValue(rig.controller, kAmpIndex);
    const int model = rig.ampModelByte();
    catalog::applySelectionToEditor(rig.editor, true);
    EXPECT_EQ(rig.heard(), (Heard{{kBlockSelectCc, kAmpIndex}, {kAmpModelCc, model}}));
}

TEST(Rb7kBlockEditor, reloadingReadsTheCurrentPresetAndShowsItsModelWithoutSending) {
    EditorRig rig;
    testkit::Rb7kStateSeam::setSelectedBlockValue(rig.controller, kAmpIndex);
    catalog::applySelectionToEditor(rig.editor, false);
    // The amp record starts at byte 20 and its model is byte 1, hence offset 21. The controller
    // still holds the old byte until reload() has read the preset again.
    rig.device.editBuffer[0][20 + 1] = char(4); // the model changed on the device
    bool done = false;
    // The lambda captures nothing and takes pointers as parameters, because a coroutine's
    // parameters are kept in its frame across suspension while a lambda's captures stay in the
    // lambda object.
    auto run = [](Rb7kBlockEditor *e, bool *d) -> QCoro::Task<void> {
        auto reloading = e->reload();
        co_await reloading;
        *d = true;
    };
    auto task = run(&rig.editor, &done);
    // The reload can only go on when virtual time moves, so the loop steps it by 50 ms, for at
    // most 5 seconds, and stops as soon as the flag is set.
    for (int i = 0; i < 100 && !done; ++i) rig.vt.advanceBy(50);
    ASSERT_TRUE(done);
    EXPECT_FALSE(rig.device.presetReads(12).isEmpty());
    EXPECT_EQ(rig.editor.currentModel(), 4);
    EXPECT_EQ(rig.ampModelByte(), 4);
    EXPECT_TRUE(rig.heard().isEmpty());
}

TEST(Rb7kBlockEditor, withoutAPresetMapOrValidIndexNothingIsSentOrChanged) {
    EditorRig rig;
    // 99 and -1 lie on either side of the valid indexes. Both leave the editor with no entry,
    // which is also why the selectModel(2) below has no field to write.
    rig.editor.applyBlockSelection(99, true); // past the chain
    rig.editor.applyBlockSelection(-1, true);
    EXPECT_FALSE(rig.editor.selectedEntry());
    rig.editor.selectModel(2); // no block chosen, so no model field
    EXPECT_TRUE(rig.heard().isEmpty());

    Rb7kController bare; // no preset, no map, no link
    Rb7kBlockEditor editor{bare.commands()};
    // Index 0 would be valid in a chain, so here it is the absent preset and map that make the
    // lookups give null and the model empty.
    testkit::Rb7kStateSeam::setSelectedBlockValue(bare, 0);
    catalog::applySelectionToEditor(editor, true);
    editor.selectModel(3);
    EXPECT_EQ(editor.controlChangeField(catalog::Rb7kBlockType::amp), nullptr);
    EXPECT_EQ(editor.blockRecord(catalog::Rb7kBlockType::xloop), nullptr);
    EXPECT_FALSE(editor.currentModel());
    EXPECT_TRUE(rig.heard().isEmpty());
}
