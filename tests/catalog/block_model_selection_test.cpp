/*
 * Tests the model change of an RB7K block, the delayed re-read of a scene and the rebuilding of
 * stomp chains from order bytes. The block tests drive free functions through FakeRb7k, which
 * keeps its records in plain fields and logs outgoing messages and editor steps, so that values
 * and the order of steps can both be compared. The scene test runs on virtual time.
 */
#include "app/catalog/block_model_selection.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "tests/catalog/stomp_test_support.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {
// Only amp has records here; any other block type yields null, so a test takes the missing-record
// path by setting selected to dly. Byte 1 holds the model in ampBlock and the controller number in
// ampCc.
class FakeRb7k : public Rb7kBlockEditorHost {
public:
    Rb7kBlockType selected = Rb7kBlockType::amp;
    codec::ByteBlockField ampBlock{6};
    codec::ByteBlockField ampCc{8};
    codec::Uint8Field model{0};
    bool hasCurrentModel = true;
    std::optional<int> index = 2;
    QList<QList<int>> sent; // controller, value, timeout, channel, priority
    QStringList calls;

    Rb7kBlockType selectedBlockType() const override { return selected; }
    const codec::ByteBlockField *blockRecord(Rb7kBlockType t) override { return t == Rb7kBlockType::amp ? &ampBlock : nullptr; }
    void storeBlockModel(Rb7kBlockType t, int m) override {
        if (t == Rb7kBlockType::amp) ampBlock.setByteAt(1, std::uint8_t(m));
    }
    codec::ByteBlockField *controlChangeField(Rb7kBlockType t) override {
        return t == Rb7kBlockType::amp ? &ampCc : nullptr;
    }
    codec::IntField *currentModelField() override { return hasCurrentModel ? &model : nullptr; }
    std::optional<int> selectedBlockIndex() const override { return index; }
    void sendControlChange(int controller, int value, int timeoutMs, int channel, int priority) override {
        sent.append({controller, value, timeoutMs, channel, priority});
    }
    void rebuildEnabledBlockTypes() override { calls << QStringLiteral("rebuild"); }
    void applyBlockSelection(int i, bool send) override {
        calls << QStringLiteral("select %1 %2").arg(i).arg(send ? "send" : "quiet");
    }
    QCoro::Task<bool> reloadCurrentPresetBlockTypes() override {
        calls << QStringLiteral("reload");
        co_return true;
    }
    void refreshChainState() override { calls << QStringLiteral("refresh"); }
};
} // namespace

TEST(Rb7kBlockModel, ANewModelIsStoredAndSentOnItsController) {
    FakeRb7k host;
    host.ampCc.setByteAt(1, 23);
    setSelectedBlockModel(host, {7, true});
    EXPECT_EQ(host.model.value(), 7);
    EXPECT_EQ(host.ampBlock.byteAt(1), 7);
    ASSERT_EQ(host.sent.size(), 1);
    // Controller 23 comes from byte 1 of ampCc and value 7 is the new model, followed by timeout
    // 1, channel 0 and priority 14.
    EXPECT_EQ(host.sent[0], (QList<int>{23, 7, 1, 0, 14}));
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("refresh")});
}

TEST(Rb7kBlockModel, TheCurrentModelAgainSendsNothing) {
    FakeRb7k host;
    host.model.setValue(4);
    host.ampBlock.setByteAt(1, 4);
    setSelectedBlockModel(host, {4, true});
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_EQ(host.ampBlock.byteAt(1), 4);
}

TEST(Rb7kBlockModel, MissingRecordsDoNothing) {
    FakeRb7k host;
    host.selected = Rb7kBlockType::dly;
    setSelectedBlockModel(host, {3, true});
    EXPECT_TRUE(host.sent.isEmpty());
    host.selected = Rb7kBlockType::amp;
    host.hasCurrentModel = false;
    setSelectedBlockModel(host, {3, true});
    EXPECT_TRUE(host.sent.isEmpty());
    // The byte still at 0 shows that a missing model field stops the change before the block
    // record is written.
    EXPECT_EQ(host.ampBlock.byteAt(1), 0);
}

TEST(Rb7kBlockModel, ReapplyingTheSelectionCopiesTheBlockByteAndReloadsQuietly) {
    FakeRb7k host;
    host.ampBlock.setByteAt(1, 9);
    applySelectionToEditor(host, true);
    EXPECT_EQ(host.model.value(), 9);
    EXPECT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.calls, (QStringList{"rebuild", "select 2 send", "refresh"}));
    host.calls.clear();
    host.sent.clear();
    host.ampBlock.setByteAt(1, 11);
    // The fake's reload never suspends and a QCoro task starts at once, so the whole sequence has
    // run when the call returns, without an event loop. Quiet means that 11 reaches the model
    // field with no control change sent.
    auto task = reloadBlockEditor(host);
    EXPECT_EQ(host.calls, (QStringList{"reload", "rebuild", "select 2 quiet", "refresh"}));
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(host.model.value(), 11);
    EXPECT_EQ(selectedRb7kBlockIndex(host), 2);
}

TEST(SceneReRead, OnlyTheStillCurrentPresetIsReRead) {
    testkit::ScopedVirtualTime vt;
    int current = 5;
    QList<int> reads;
    SceneReReadScheduler scheduler([&] { return current; }, [&](int n) { reads << n; });
    scheduler.schedule(5);
    // The delay is held between two bounds: 100 ms must not yet fire the read of 5, which is still
    // current here, and 160 ms after the second schedule the read of 6 must have run.
    vt.advanceBy(100);
    scheduler.schedule(6); // replaces the pending one
    current = 6;
    vt.advanceBy(160);
    EXPECT_EQ(reads, QList<int>{6});
    scheduler.schedule(6);
    current = 7; // the user moved on
    vt.advanceBy(200);
    EXPECT_EQ(reads, QList<int>{6});
    // Two 7-bit halves: 127 * 128 + 127 = 16383.
    EXPECT_EQ(qt40PresetNumber(0x7F, 0x7F), 16383);
}

TEST(StompChainOrder, TheOrderBytesRebuildBothChainsAndTheSlotIsSelectedAgain) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    // ng cmp efx amp mod eq sr | rvb dly ir rout
    loadBlockChainOrder(*state, QByteArray::fromHex("0001020306050908070a04"));
    // Eleven order bytes give seven main and three extra entries. Byte 3, value 03, becomes amp at
    // the same index of the main chain.
    ASSERT_EQ(state->mainChain.size(), 7);
    EXPECT_EQ(state->mainChain[3].type, EffectBlockType::amp);
    ASSERT_EQ(state->extraChain.size(), 3);
    EXPECT_EQ(state->extraChain[0].type, EffectBlockType::ir);
    EXPECT_EQ(state->extraChain[1].type, EffectBlockType::rvb);
    EXPECT_EQ(state->extraChain[2].type, EffectBlockType::dly);
    // A slot past the entries (the controller limits the stored one to 100) leaves the selection.
    selectChainSlot(*state, 100);
    EXPECT_EQ(state->selectedSlot, 0);
    selectChainSlot(*state, 3);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::amp);
}
