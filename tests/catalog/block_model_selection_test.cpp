#include "app/catalog/block_model_selection.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/catalog/stomp_test_support.h"
#include "tests/support/fake_transport.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {
// The controllers hand the catalogue this sink: each request becomes an item of their link's queue.
MidiSendSink queueSink(links::SendQueue &queue) {
    return [&queue](const MidiSendRequest &r) {
        links::SendItemOptions o;
        o.collapse = r.collapse;
        o.priority = r.priority;
        queue.enqueueSendItem(links::initSendItem(r.name, r.packets, r.timeoutMs, o));
    };
}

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
    codec::ByteBlockField *blockRecord(Rb7kBlockType t) override { return t == Rb7kBlockType::amp ? &ampBlock : nullptr; }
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

TEST(ProgramChange, ChannelAndProgramAreMaskedButTheNameIsNot) {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link(&queue, &transport);
    sendProgramChange(queueSink(queue), 130, 17, 1, 14);
    const auto r = programChangeRequest(130, 17, 1, 14);
    EXPECT_EQ(r.name, QStringLiteral("pc_17_130"));
    EXPECT_EQ(r.packets, QList<QByteArray>{QByteArray("\xC1\x02", 2)});
    vt.advanceBy(50);
    ASSERT_EQ(transport.written.size(), 1);
    EXPECT_EQ(transport.written[0], QByteArray("\xC1\x02", 2));
}

TEST(ProgramChange, ThirdFamilyChannelComesFromItsSettingsField) {
    EXPECT_EQ(stompProgramChangeChannel(std::nullopt), 0);
    EXPECT_EQ(stompProgramChangeChannel(QByteArray("\x05\x01\x02\x03\x04", 5)), 0);
    EXPECT_EQ(stompProgramChangeChannel(QByteArray("\x05\x01\x02\x03\x04\x05", 6)), 5);
}

TEST(Rb7kBlockModel, ANewModelIsStoredAndSentOnItsController) {
    FakeRb7k host;
    host.ampCc.setByteAt(1, 23);
    setSelectedBlockModel(host, {7, true});
    EXPECT_EQ(host.model.value(), 7);
    EXPECT_EQ(host.ampBlock.byteAt(1), 7);
    ASSERT_EQ(host.sent.size(), 1);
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
    auto task = reloadBlockEditor(host);
    EXPECT_EQ(host.calls, (QStringList{"reload", "rebuild", "select 2 quiet", "refresh"}));
    EXPECT_TRUE(host.sent.isEmpty());
    EXPECT_EQ(host.model.value(), 11);
    EXPECT_EQ(selectedRb7kBlockIndex(host), 2);
}

TEST(Revision, BumpAddsOneAndNotifies) {
    int revision = 4;
    int notified = 0;
    bumpControllerRevision(revision, [&] { ++notified; });
    EXPECT_EQ(revision, 5);
    EXPECT_EQ(notified, 1);
}

TEST(SceneReRead, OnlyTheStillCurrentPresetIsReRead) {
    testkit::ScopedVirtualTime vt;
    int current = 5;
    QList<int> reads;
    SceneReReadScheduler scheduler([&] { return current; }, [&](int n) { reads << n; });
    scheduler.schedule(5);
    vt.advanceBy(100);
    scheduler.schedule(6); // replaces the pending one
    current = 6;
    vt.advanceBy(160);
    EXPECT_EQ(reads, QList<int>{6});
    scheduler.schedule(6);
    current = 7; // the user moved on
    vt.advanceBy(200);
    EXPECT_EQ(reads, QList<int>{6});
    EXPECT_EQ(qt40PresetNumber(0x7F, 0x7F), 16383);
    QList<int> pending;
    addPendingSlot(pending, 3);
    addPendingSlot(pending, 3);
    addPendingSlot(pending, 4);
    EXPECT_EQ(pending, (QList<int>{3, 4}));
    clearPendingSlots(pending);
    EXPECT_TRUE(pending.isEmpty());
}

namespace {
class FakeStompPreset : public StompPresetHost {
public:
    QList<MidiSendRequest> sent;
    QStringList calls;
    std::optional<QByteArray> order;
    int slot = 140;
    int currentPresetNumber() const override { return 12; }
    std::optional<QByteArray> settingsChannelField() const override { return QByteArray("\x03\0\0\0\0\0", 6); }
    MidiSendSink sendSink() override {
        return [this](const MidiSendRequest &r) { sent.append(r); };
    }
    void applyDevicePresetGroup() override { calls << QStringLiteral("apply"); }
    std::optional<QByteArray> currentChainOrder() const override { return order; }
    void syncSelectedModelIndex() override { calls << QStringLiteral("sync"); }
    int currentBlockSlot() const override { return slot; }
    void refreshPresetState() override { calls << QStringLiteral("refresh"); }
};
} // namespace

TEST(StompRecall, SendsTheProgramChangeAndRebuildsTheChains) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    FakeStompPreset host;
    // ng cmp efx amp mod eq sr | rvb dly ir rout
    host.order = QByteArray::fromHex("0001020306050908070a04");
    recallCurrentPreset(host, state.get());
    ASSERT_EQ(host.sent.size(), 1);
    EXPECT_EQ(host.sent[0].name, QStringLiteral("pc_3_12"));
    EXPECT_EQ(host.sent[0].packets[0], QByteArray("\xC3\x0C", 2));
    EXPECT_EQ(host.sent[0].priority, 14);
    EXPECT_EQ(host.sent[0].timeoutMs, 1);
    EXPECT_EQ(host.calls, (QStringList{"apply", "sync", "refresh"}));
    ASSERT_EQ(state->mainChain.size(), 7);
    EXPECT_EQ(state->mainChain[3].type, EffectBlockType::amp);
    ASSERT_EQ(state->extraChain.size(), 3);
    EXPECT_EQ(state->extraChain[0].type, EffectBlockType::ir);
    EXPECT_EQ(state->extraChain[1].type, EffectBlockType::rvb);
    EXPECT_EQ(state->extraChain[2].type, EffectBlockType::dly);
    // The slot of 140 is limited to 100, which lies past the extra entries: the selection stays.
    EXPECT_EQ(state->selectedSlot, 0);
    host.slot = 3;
    recallCurrentPreset(host, state.get());
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::amp);
    // Without an app state only the preset is sent and applied.
    host.calls.clear();
    recallCurrentPreset(host, nullptr);
    EXPECT_EQ(host.calls, (QStringList{"apply", "refresh"}));
}
