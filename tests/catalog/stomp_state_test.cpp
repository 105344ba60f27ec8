/*
 * Exercises the stomp catalogue state from creation through slot selection, assign banks and the
 * delayed model read. A StompScope sets the global product kind and source, and the state then
 * fills its chain, model sets and assignable table from them, so the scope has to exist before the
 * state is created. Slot selection reads the chain bytes of the source, reports the slot back to
 * it and emits changed. A source is declared before its scope, so it outlives the installed
 * pointer.
 */
#include "app/catalog/model_info_refresh.h"
#include "app/catalog/stomp_catalogue_state.h"
#include "tests/catalog/stomp_test_support.h"
#include "tests/support/virtual_timers.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace zyvo::catalog;
using namespace zyvo::catalog::testing;

namespace {
// The index in the list is the chain slot and the byte stored there is the block code, one byte
// per slot.
QByteArray chainOrder(std::initializer_list<int> codes) {
    QByteArray b;
    for (int c : codes) b.append(static_cast<char>(c));
    return b;
}
// Values above 127 do not fit a signed char. The banks below do build bytes of 128 and 129, but
// the expectations read only values up to 127.
QByteArray rec3(int a, int b, int c) {
    QByteArray r;
    r.append(char(a)).append(char(b)).append(char(c));
    return r;
}
QStringList split(const char *s) { return QString::fromUtf8(s).split(QLatin1Char('|')); }
} // namespace

TEST(StompCatalogueState, ANewStateSelectsTheGateAndFillsEverySet) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    ASSERT_EQ(state->mainChain.size(), 7);
    EXPECT_EQ(state->mainChain[0].iconOn, QStringLiteral("assets/image/effect/icon_NG_2.png"));
    EXPECT_EQ(state->mainChain[0].iconOff, QStringLiteral("assets/image/effect/icon_NG_1.png"));
    EXPECT_EQ(state->mainChain[3].type, EffectBlockType::mod);
    EXPECT_EQ(state->mainChain[6].iconOn, QStringLiteral("assets/image/effect/icon_SR_2.png"));
    ASSERT_EQ(state->extraChain.size(), 3);
    EXPECT_EQ(state->extraChain[0].type, EffectBlockType::ir);
    EXPECT_EQ(state->selectedSlot, 0);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::ng);
    EXPECT_EQ(state->currentSetType, EffectBlockType::ng);
    EXPECT_EQ(state->sets.size(), 12);
    EXPECT_EQ(state->setFor(EffectBlockType::amp)->models.size(), 67);
    EXPECT_EQ(state->setFor(EffectBlockType::mod)->models.size(), 13);
    // Blocks without models still have a set, so setFor returns a usable pointer and the emptiness
    // shows only in the list.
    EXPECT_TRUE(state->setFor(EffectBlockType::ir)->models.isEmpty());
    EXPECT_TRUE(state->setFor(EffectBlockType::rout)->models.isEmpty());
    ASSERT_EQ(state->setFor(EffectBlockType::PL)->models.size(), 1);
    EXPECT_EQ(state->setFor(EffectBlockType::PL)->models[0].name, QStringLiteral("P.L"));
    EXPECT_EQ(state->routingEntry.type, EffectBlockType::rout);
    // The extra entries are computed once and kept.
    EXPECT_EQ(&state->extraEntries(), &extraBlockEntries(*state));
}

TEST(StompCatalogueState, ExtraSlotsPickTheirEntryByTheChainByte) {
    FakeStompSource dev;
    StompScope scope(StompProductKind::ZVK5A, &dev);
    auto state = StompCatalogueState::create();
    // The spy is attached after creation, so it counts only the notifications of the selections
    // below.
    QSignalSpy spy(state.get(), &StompCatalogueState::changed);
    // positions 0..10: ng cmp efx mod amp eq sr | dly ir rout rvb
    dev.chainOrder = chainOrder({0, 1, 2, 6, 3, 5, 9, 7, 4, 10, 8});

    // Slot 7 lies past the seven main entries, so its chain byte decides: byte 7 is the delay
    // code, and the delay entry is found among the extra entries.
    selectChainSlot(*state, 7);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::dly);
    EXPECT_EQ(state->selectedSlot, 7);
    EXPECT_EQ(state->currentSetType, EffectBlockType::dly);

    // Slot 9 is the routing entry whatever its byte says.
    selectChainSlot(*state, 9);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::rout);
    EXPECT_EQ(state->currentSetType, EffectBlockType::rout);

    // The byte at slot 10 is 8, the reverb code.
    selectChainSlot(*state, 10);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::rvb);

    // No extra entry for the byte, fallback at position 0 is the IR entry: take position 1 instead.
    dev.chainOrder = chainOrder({0, 1, 2, 6, 3, 5, 9, 11, 4, 10, 8});
    // Byte 11 is the PL code, which none of the extra entries carries, so the lookup by byte fails
    // and the slot's own position is used.
    selectChainSlot(*state, 7);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::dly);
    // P.L leaves the editor's set as it was.
    EXPECT_EQ(state->currentSetType, EffectBlockType::dly);

    // Slot 8 names the IR block.
    selectChainSlot(*state, 8);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::ir);

    // Each of the five calls stores its slot, in call order and with the repeated 7 kept. Each
    // also asks once for a refresh and notifies once, whether the entry came from the byte or from
    // the fallback.
    EXPECT_EQ(dev.storedSlots, (QList<int>{7, 9, 10, 7, 8}));
    EXPECT_EQ(dev.refreshes, 5);
    EXPECT_EQ(spy.count(), 5);
}

TEST(StompCatalogueState, WithoutAPresetTheFallbackEntriesAreTaken) {
    FakeStompSource dev;
    StompScope scope(StompProductKind::ZVK5A, &dev);
    auto state = StompCatalogueState::create();
    // The source has no chain order at all here, so the lookup by byte cannot succeed.
    selectChainSlot(*state, 7); // position 0 is IR -> position 1
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::dly);
    selectChainSlot(*state, 8);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::dly);
    selectChainSlot(*state, 10);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::rvb);
    // A slot whose fallback lies past the extra entries keeps the selection.
    selectChainSlot(*state, 12);
    // Slot 10 was the last valid selection, and the rejected 12 must not replace it.
    EXPECT_EQ(state->selectedSlot, 10);
    // A chain byte list shorter than the slot gives no target either.
    dev.chainOrder = chainOrder({0, 1});
    // The list has two bytes and slot 9 would need ten. The selection still moves from reverb to
    // routing, because the routing slot does not depend on its byte.
    selectChainSlot(*state, 9);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::rout);
}

TEST(StompCatalogueState, MainSlotsSelectACopyOfTheirEntry) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    // Disabling the chain's own entry first shows two things: the selected copy comes out enabled,
    // and selecting does not write back to the chain.
    state->mainChain[4].enabled = false;
    selectChainSlot(*state, 4);
    EXPECT_EQ(state->selectedEntry->type, EffectBlockType::amp);
    EXPECT_TRUE(state->selectedEntry->enabled);
    EXPECT_FALSE(state->mainChain[4].enabled);
    EXPECT_EQ(state->currentSetType, EffectBlockType::amp);
    // A main slot past the chain leaves the selection unchanged.
    selectChainSlot(*state, 5);
    // Five entries leave slots 0 to 4. Slot 6 still counts as a main slot but has no entry, so
    // slot 5, chosen while the chain was whole, stays selected.
    state->mainChain.resize(5);
    selectChainSlot(*state, 6);
    EXPECT_EQ(state->selectedSlot, 5);
    // A disposed state no longer notifies.
    QSignalSpy spy(state.get(), &StompCatalogueState::changed);
    // The object is still alive after dispose, so selecting remains a valid call. Only the signal
    // is withheld.
    state->dispose();
    selectChainSlot(*state, 1);
    EXPECT_EQ(spy.count(), 0);
}

TEST(StompCatalogueState, PlAndNoneLeaveTheCurrentSet) {
    StompScope scope(StompProductKind::ZVK5A);
    StompCatalogueState state;
    // Moving to rvb first gives a known value that the next two calls must leave alone.
    blockFieldByIndex(state, EffectBlockType::rvb);
    blockFieldByIndex(state, EffectBlockType::PL);
    EXPECT_EQ(state.currentSetType, EffectBlockType::rvb);
    blockFieldByIndex(state, EffectBlockType::none);
    EXPECT_EQ(state.currentSetType, EffectBlockType::rvb);
}

TEST(StompCatalogueState, Zvk5mModListEndsWithTheEqModels) {
    StompScope scope(StompProductKind::ZVK5M);
    auto state = StompCatalogueState::create();
    const auto &mod = state->setFor(EffectBlockType::mod)->models;
    // On this product the set holds 13 modulation models followed by 4 EQ models, so index 13 is
    // the first EQ model and 16 the last.
    ASSERT_EQ(mod.size(), 17);
    EXPECT_EQ(mod[13].name, QStringLiteral("6-BAND EQ"));
    EXPECT_EQ(mod[16].name, QStringLiteral("LO-FI"));
}

TEST(AssignableTable, BuildsFlaggedParametersAndFixedEntries) {
    FakeStompSource dev;
    dev.firmware = QStringLiteral("2.0.1");
    StompScope scope(StompProductKind::ZVK5A, &dev);
    auto state = StompCatalogueState::create();
    const auto &t = state->assignable;
    QList<EffectBlockType> keys;
    // The entries are a list of pairs, so their order can be compared as well. It is not code
    // order: rvb comes before dly, and PL before mod. There is no entry for eq, sr, ir or rout.
    for (const auto &e : t.entries) keys << e.first;
    EXPECT_EQ(keys, (QList<EffectBlockType>{EffectBlockType::ng, EffectBlockType::cmp, EffectBlockType::efx,
                                            EffectBlockType::rvb, EffectBlockType::dly, EffectBlockType::amp,
                                            EffectBlockType::PL, EffectBlockType::mod}));
    const auto *cmp = t.modelsFor(EffectBlockType::cmp);
    ASSERT_EQ(cmp->size(), 3);
    EXPECT_EQ((*cmp)[1].name, QStringLiteral("K COMP"));
    QList<double> kIdx;
    // A parameter keeps its own index when others are left out. Index 2 is missing here and 3 is
    // not renumbered to 2.
    for (const auto &p : (*cmp)[1].params) kIdx << p.index;
    EXPECT_EQ(kIdx, (QList<double>{0, 1, 3}));
    EXPECT_EQ(t.modelsFor(EffectBlockType::dly)->size(), 7);
    EXPECT_EQ(t.modelsFor(EffectBlockType::rvb)->size(), 6);
    const auto *amp = t.modelsFor(EffectBlockType::amp);
    ASSERT_EQ(amp->size(), 67);
    EXPECT_EQ((*amp)[0].params.size(), 4); // JAZZ CLEAN: INPUT and BRIGHT not assignable
    // An entry starts with 100 in first and 0 in value. The bank tests rely on the 100 to
    // recognise entries that were not written.
    EXPECT_EQ((*amp)[0].first, 100);
    EXPECT_EQ((*amp)[0].value, 0);
    // The empty entry has to stay, because banks are applied by position and leaving it out would
    // shift every later amp.
    EXPECT_TRUE((*amp)[40].params.isEmpty()); // a user slot: nothing assignable, still an entry
    const auto *efx = t.modelsFor(EffectBlockType::efx);
    EXPECT_EQ(efx->size(), 16);
    QStringList touchWah;
    for (const auto &p : (*efx)[14].params) touchWah << p.name;
    EXPECT_EQ(touchWah, split("DECAY|SENS.|LEVEL"));

    // Another device: the lists follow, the fixed entries stay.
    setStompProductKind(StompProductKind::ZVK5M);
    // Switching the product does not by itself change lists a state already holds. The catalogue
    // is refilled first and the table built after it, which takes amp from 67 to 78 entries and
    // efx from 16 to 10.
    fillStompCatalogue(*state);
    buildAssignableParamTable(*state);
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::amp)->size(), 78);
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::efx)->size(), 10);
    // 13 and not 17: the EQ models at the end of the mod set get no assignable entry.
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::mod)->size(), 13);
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::cmp)->size(), 3);
}

TEST(AssignableTable, ModelAssignBanksFillTheEntries) {
    const struct {
        StompProductKind kind;
        // The number of built-in amps, which is also the position of the first user slot.
        int firstSlot;
    } products[] = {{StompProductKind::ZVK5A, 37}, {StompProductKind::ZVK5M, 48}};
    for (const auto &pr : products) {
        StompScope scope(pr.kind);
        auto state = StompCatalogueState::create();
        QList<QByteArray> bank;
        // Record j starts with j, and that byte ends up in third, so third tells which record
        // filled an entry.
        for (int j = 0; j < 128; ++j) bank.append(rec3(j, j + 1, j + 2));
        applyModelAssignBank(*state, bank, EffectBlockType::amp, 128);
        const auto &amp = *state->assignable.modelsFor(EffectBlockType::amp);
        // record 1 -> entry 0
        EXPECT_EQ(amp[0].first, 3);
        // The bytes are taken in reverse: record 1 holds 1, 2, 3 and gives first 3, second 2,
        // third 1. Record 0 is not copied.
        EXPECT_EQ(amp[0].second, 2);
        EXPECT_EQ(amp[0].third, 1);
        EXPECT_EQ(amp[0].value, 0);
        EXPECT_EQ(amp[pr.firstSlot - 1].third, pr.firstSlot);
        // records past the built-ins and below 97 are skipped; 97 + k fills user slot k
        EXPECT_EQ(amp[pr.firstSlot].third, 97);
        // This is the last entry of the list: 37 + 29 = 66 on one product and 48 + 29 = 77 on the
        // other, both filled by record 97 + 29 = 126.
        EXPECT_EQ(amp[pr.firstSlot + 29].third, 126);
    }
}

TEST(AssignableTable, ShortListsAndShortBanksStopTheCopy) {
    StompScope scope(StompProductKind::ZVK5A);
    auto state = StompCatalogueState::create();
    auto *amp = state->assignable.modelsFor(EffectBlockType::amp);
    // Entries 0 to 19 remain. Record 20 fills entry 19, and the copy has to stop there although
    // the bank goes on.
    amp->resize(20);
    QList<QByteArray> bank;
    // Only the last byte varies, and it lands in first, so first shows the record number.
    for (int j = 0; j < 128; ++j) bank.append(rec3(0, 0, j));
    applyModelAssignBank(*state, bank, EffectBlockType::amp);
    EXPECT_EQ((*amp)[19].first, 20);
    // cmp with count 3 receives only record 1; ng with count 1 none.
    applyModelAssignBank(*state, bank, EffectBlockType::cmp, 3);
    const auto &cmp = *state->assignable.modelsFor(EffectBlockType::cmp);
    EXPECT_EQ(cmp[0].first, 1);
    // Count 3 covers records 0 to 2, yet neither the first nor the last of them is copied, so
    // entry 1 keeps its initial 100.
    EXPECT_EQ(cmp[1].first, 100);
    applyModelAssignBank(*state, bank, EffectBlockType::ng, 1);
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::ng)->at(0).first, 100);
    // A count beyond the bank's records stops at the bank's end.
    applyModelAssignBank(*state, bank.mid(0, 3), EffectBlockType::dly, 7);
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::dly)->at(0).first, 1);
    // The shortened bank ends with record 2. Entry 2 would need record 3, so it keeps 100 even
    // though the count of 7 allows more.
    EXPECT_EQ(state->assignable.modelsFor(EffectBlockType::dly)->at(2).first, 100);
    // A block type without a list copies nothing.
    applyModelAssignBank(*state, bank, EffectBlockType::eq, 7);
}

TEST(ModelInfoRefresh, RequestsWithin160MsLeadToOneRead) {
    // Virtual time is declared first, so it is still in force when the refresh object is
    // destroyed.
    zyvo::testkit::ScopedVirtualTime vt;
    int reads = 0;
    ModelInfoRefresh refresh([&] { ++reads; });
    scheduleModelInfoRefresh(refresh);
    vt.advanceBy(100);
    // The second request restarts the wait. Counted from the first, the read would come at 160 ms;
    // it comes at 100 + 160 = 260 ms, and at 259 ms there is still none.
    scheduleModelInfoRefresh(refresh);
    vt.advanceBy(159);
    EXPECT_EQ(reads, 0);
    vt.advanceBy(1);
    EXPECT_EQ(reads, 1);
    vt.advanceBy(1000);
    EXPECT_EQ(reads, 1);
    // The Qt40 variant uses the same object and the same 160 ms delay, and works again after an
    // earlier read has finished.
    scheduleModelInfoRefreshQt40(refresh);
    vt.advanceBy(160);
    EXPECT_EQ(reads, 2);
}
