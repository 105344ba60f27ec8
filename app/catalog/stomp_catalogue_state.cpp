/*
 * Builds and updates the catalogue state of one effect family: the model sets by block type, the
 * chain entries shown for selection and the table of assignable parameters. create fills the sets
 * first, derives the assignable table from them and then selects the first chain entry. Later,
 * selectChainSlot moves the selection, consulting the registered device source when there is one,
 * and applyModelAssignBank copies device records into the assignable table. Lookups go by block
 * type and yield null when the type has no entry.
 */
#include "app/catalog/stomp_catalogue_state.h"

#include "app/catalog/stomp_catalog_source.h"
#include "app/catalog/stomp_positions.h"
#include "app/catalog/table_rows.h"

namespace zyvo::catalog {

namespace {
// The constructor makes one empty set for each type listed here. fillStompCatalogue skips a type
// that has no set, so a new block type must be added here before its models can appear.
constexpr EffectBlockType kSetOrder[] = {
    EffectBlockType::ng,  EffectBlockType::cmp, EffectBlockType::efx, EffectBlockType::amp,
    EffectBlockType::mod, EffectBlockType::eq,  EffectBlockType::sr,  EffectBlockType::ir,
    EffectBlockType::dly, EffectBlockType::rvb, EffectBlockType::PL,  EffectBlockType::rout,
};

// Builds the two image paths from one word: "NG" gives icon_NG_2.png and then icon_NG_1.png inside
// the folder.
EffectBlockInfo entryFor(const QString &folder, EffectBlockType type, const char *word) {
    const QString base = folder + QStringLiteral("/icon_") + QString::fromLatin1(word);
    return EffectBlockInfo{type, base + QStringLiteral("_2.png"), base + QStringLiteral("_1.png"), true};
}

// One row of the hand-written assignable list. A parameter's index is stored explicitly because it
// can differ from its place in the row: the third entry of K COMP has index 3, not 2.
struct FixedAssignable {
    EffectBlockType type;
    const char *model;
    rows::Params params;
};

using rows::P;
// Rows of one type keep their order when copied into the assignable table, and
// applyModelAssignBank addresses models by that position, so reordering rows would attach device
// records to other models.
const FixedAssignable kFixedAssignable[] = {
    {EffectBlockType::cmp, "RED COMP", {P(0, "OUT."), P(1, "SENS.")}},
    {EffectBlockType::cmp, "K COMP", {P(0, "SUSTAIN"), P(1, "LEVEL"), P(3, "CLIPPING")}},
    {EffectBlockType::cmp, "STUDIO COMP", {P(0, "THRE."), P(1, "RATIO"), P(3, "GAIN"), P(4, "RELEASE")}},
    {EffectBlockType::rvb, "ROOM", {P(0, "DECAY"), P(1, "TONE"), P(2, "LEVEL")}},
    {EffectBlockType::rvb, "HALL", {P(0, "DECAY"), P(1, "PRE.D"), P(2, "LIVE."), P(3, "LEVEL")}},
    {EffectBlockType::rvb, "PLATE", {P(0, "DECAY"), P(1, "LEVEL")}},
    {EffectBlockType::rvb, "SPRING", {P(0, "DECAY"), P(1, "LEVEL")}},
    {EffectBlockType::rvb, "SHIMMER", {P(0, "MIX"), P(1, "DECAY"), P(2, "SHIM")}},
    {EffectBlockType::rvb, "ZY SHIM", {P(0, "MIX"), P(1, "DEPTH"), P(2, "SHIM")}},
    {EffectBlockType::dly, "ANALOG DELAY", {P(0, "RATE"), P(1, "ECHO"), P(2, "INTEN.")}},
    {EffectBlockType::dly, "DIGI DELAY", {P(0, "LEVEL"), P(1, "F.BCK"), P(2, "D.TIM")}},
    {EffectBlockType::dly, "MODULATE", {P(0, "TIME"), P(1, "LEVEL"), P(2, "MOD"), P(3, "REPE.")}},
    {EffectBlockType::dly, "TAPE ECHO", {P(0, "TIME"), P(1, "LEVEL"), P(2, "REPE.")}},
    {EffectBlockType::dly, "REVERSE", {P(0, "TIME"), P(1, "MIX"), P(2, "F.BCK")}},
    {EffectBlockType::dly, "PAN", {P(0, "TIME"), P(1, "REPE."), P(2, "LEVEL")}},
    {EffectBlockType::dly, "\xCE\xA6 PHI DELAY", {P(0, "MIX"), P(1, "REPE."), P(2, "TIME")}},
};

// Number of the bank record that belongs to the first user amp slot; applyModelAssignBank maps it
// to the position from firstUserAmpPosition.
constexpr int kFirstUserSlotRecord = 97;
} // namespace

// The result points into entries, so it must not be kept across a rebuild of the table. Types
// without an entry, such as eq or sr, give null.
QList<AssignableModel> *AssignableParamTable::modelsFor(EffectBlockType type) {
    for (auto &e : entries)
        if (e.first == type) return &e.second;
    return nullptr;
}
const QList<AssignableModel> *AssignableParamTable::modelsFor(EffectBlockType type) const {
    for (const auto &e : entries)
        if (e.first == type) return &e.second;
    return nullptr;
}

// Leaves the sets without models; create does the filling.
StompCatalogueState::StompCatalogueState(QObject *parent) : QObject(parent) {
    for (EffectBlockType t : kSetOrder) sets.append(BlockModelSet{0, {}, t});
}
StompCatalogueState::~StompCatalogueState() = default;

std::unique_ptr<StompCatalogueState> StompCatalogueState::create(QObject *parent) {
    auto state = std::make_unique<StompCatalogueState>(parent);
    fillStompCatalogue(*state);
    // Has to follow the fill, because it copies models out of the sets; on empty sets, the types
    // derived from them would get no models.
    buildAssignableParamTable(*state);
    state->mainChain = effectBlockIcons(*state);
    state->extraChain = extraBlockEntries(*state);
    state->selectedSlot = 0;
    state->selectedEntry = state->mainChain.value(0);
    // Makes the current set agree with the entry selected just above.
    blockFieldByIndex(*state, state->mainChain.value(0).type);
    return state;
}

BlockModelSet *StompCatalogueState::setFor(EffectBlockType type) {
    for (auto &s : sets)
        if (s.type == type) return &s;
    return nullptr;
}
const BlockModelSet *StompCatalogueState::setFor(EffectBlockType type) const {
    for (const auto &s : sets)
        if (s.type == type) return &s;
    return nullptr;
}

// Built on the first call and then kept, so a later change of iconFolder does not reach these
// entries. The order IR, DLY, RVB matters: selectChainSlot falls back to them by position.
const QList<EffectBlockInfo> &StompCatalogueState::extraEntries() {
    if (!m_extraEntries) {
        m_extraEntries = QList<EffectBlockInfo>{entryFor(iconFolder, EffectBlockType::ir, "IR"),
                                                entryFor(iconFolder, EffectBlockType::dly, "DLY"),
                                                entryFor(iconFolder, EffectBlockType::rvb, "RVB")};
    }
    return *m_extraEntries;
}

// Drops every receiver of changed and blocks later signals, so work that finishes afterwards can
// still call notifyUnlessDisposed.
void StompCatalogueState::dispose() {
    m_disposed = true;
    QObject::disconnect(this, &StompCatalogueState::changed, nullptr, nullptr);
}

void StompCatalogueState::notifyUnlessDisposed() {
    if (!m_disposed) emit changed();
}

// The list position is the chain slot, 0 for NG up to 6 for SR. MOD stands before AMP here, unlike
// in the order of the sets.
QList<EffectBlockInfo> effectBlockIcons(const StompCatalogueState &state) {
    const QString &f = state.iconFolder;
    return {entryFor(f, EffectBlockType::ng, "NG"),   entryFor(f, EffectBlockType::cmp, "CMP"),
            entryFor(f, EffectBlockType::efx, "EFX"), entryFor(f, EffectBlockType::mod, "MOD"),
            entryFor(f, EffectBlockType::amp, "AMP"), entryFor(f, EffectBlockType::eq, "EQ"),
            entryFor(f, EffectBlockType::sr, "SR")};
}

const QList<EffectBlockInfo> &extraBlockEntries(StompCatalogueState &state) { return state.extraEntries(); }

// Types PL and none, and types without a set, leave the current set as it was.
void blockFieldByIndex(StompCatalogueState &state, EffectBlockType type) {
    if (type == EffectBlockType::PL || type == EffectBlockType::none) return;
    if (state.setFor(type)) state.currentSetType = type;
}

// Slots 0 to 6 index the main chain directly; higher ones are resolved through the preset's chain
// order, with a fixed fallback. Without a source only the fallbacks apply. A slot that resolves to
// nothing keeps the old selection, yet the source is still told of it and listeners are still
// notified.
void selectChainSlot(StompCatalogueState &state, int slot) {
    StompCatalogSource *source = stompCatalogSource();
    if (source) source->storeSelectedBlockSlot(slot);

    if (slot > 6) {
        std::optional<EffectBlockType> target;
        if (source) {
            const auto order = source->currentPresetChainOrder();
            // The order may be shorter than the slot number, hence the size check. The cast keeps
            // byte values above 127 from turning negative before the lookup.
            if (order && slot < order->size()) target = blockTypeForCode(static_cast<unsigned char>(order->at(slot)));
        }
        const QList<EffectBlockInfo> &extras = state.extraEntries();
        auto matching = [&]() -> std::optional<EffectBlockInfo> {
            if (!target) return std::nullopt;
            for (const auto &e : extras)
                if (e.type == *target) return e;
            return std::nullopt;
        };
        std::optional<EffectBlockInfo> chosen;
        // Slot 9 takes the routing entry whatever the chain order says.
        if (slot == 9) {
            chosen = state.routingEntry;
        } else if (slot == 10) {
            chosen = matching();
            // Slot 10 falls back to the third extra, RVB; the rule slot - 7 would give 3, one past
            // the end.
            if (!chosen) chosen = extras.value(2);
        } else {
            chosen = matching();
            // By position, slot 7 gives IR and slot 8 gives DLY; slot 11 would need index 4 and
            // finds nothing.
            if (!chosen && slot - 7 < extras.size()) chosen = extras[slot - 7];
            // IR is kept only when the preset's order names it, since matching then returns it
            // again. When slot 7 reached IR by position alone, there is no match and slot - 6 = 1
            // selects DLY instead.
            if (chosen && chosen->type == EffectBlockType::ir) {
                chosen = matching();
                if (!chosen && slot - 6 < extras.size()) chosen = extras[slot - 6];
            }
        }
        // A slot whose fallback lies past the three extra entries keeps the previous selection.
        if (chosen) {
            state.selectedEntry = chosen;
            state.selectedSlot = slot;
            blockFieldByIndex(state, chosen->type);
        }
    } else if (slot >= 0 && slot < state.mainChain.size()) {
        state.selectedEntry = copyEffectBlockInfo(state.mainChain[slot]);
        state.selectedSlot = slot;
        blockFieldByIndex(state, state.mainChain[slot].type);
    }

    // Runs after the selection is updated and before listeners are notified, so they read the
    // state with both steps done.
    if (source) source->refreshPresetModifiedState();
    state.notifyUnlessDisposed();
}

void fillStompCatalogue(StompCatalogueState &state) {
    auto put = [&state](EffectBlockType t, QList<StompEffectModel> models) {
        // Assigns rather than appends, so filling a second time replaces the models instead of
        // doubling them.
        if (auto *s = state.setFor(t)) s->models = std::move(models);
    };
    put(EffectBlockType::ng, stompGateModels());
    put(EffectBlockType::cmp, stompCompressorModels());
    put(EffectBlockType::efx, stompEfxModels());
    put(EffectBlockType::amp, ampModelTable());
    QList<StompEffectModel> mod = modModelTable();
    // The EQ band models go behind the mod models, which keeps the positions of the mod models the
    // same with or without them.
    if (!isVk5aProduct()) mod.append(eqBandModels());
    put(EffectBlockType::mod, mod);
    put(EffectBlockType::eq, eqBandModels());
    put(EffectBlockType::sr, stompSendReturnModels());
    put(EffectBlockType::ir, {});
    put(EffectBlockType::rout, {});
    put(EffectBlockType::PL, stompPlModels());
    put(EffectBlockType::dly, stompDelayModels());
    put(EffectBlockType::rvb, stompReverbModels());
}

// Fills the table from two origins: cmp, rvb and dly come from the fixed rows, the others from the
// model sets, which must be filled by then.
void buildAssignableParamTable(StompCatalogueState &state) {
    auto fromSet = [&state](EffectBlockType t) {
        QList<AssignableModel> out;
        if (const auto *set = state.setFor(t)) {
            for (const auto &m : availableModels(*set)) {
                AssignableModel a;
                a.name = m.name;
                // A model without assignable parameters is still added, with an empty list, so
                // that positions stay in step with the available models.
                for (const auto &p : m.params)
                    if (p.assignable()) a.params.append(p);
                out.append(a);
            }
        }
        return out;
    };
    auto fixed = [](EffectBlockType t) {
        QList<AssignableModel> out;
        for (const auto &f : kFixedAssignable) {
            if (f.type != t) continue;
            AssignableModel a;
            a.name = QString::fromUtf8(f.model);
            for (const auto &p : f.params) a.params.append(initStompModelParam(QString::fromUtf8(p.name), p.index));
            out.append(a);
        }
        return out;
    };
    AssignableParamTable table;
    table.entries = {
        {EffectBlockType::ng, fromSet(EffectBlockType::ng)},   {EffectBlockType::cmp, fixed(EffectBlockType::cmp)},
        {EffectBlockType::efx, fromSet(EffectBlockType::efx)}, {EffectBlockType::rvb, fixed(EffectBlockType::rvb)},
        {EffectBlockType::dly, fixed(EffectBlockType::dly)},   {EffectBlockType::amp, fromSet(EffectBlockType::amp)},
        {EffectBlockType::PL, fromSet(EffectBlockType::PL)},   {EffectBlockType::mod, fromSet(EffectBlockType::mod)},
    };
    // Replaces the whole table, so values copied in earlier by applyModelAssignBank are gone and
    // the bank has to be applied again.
    state.assignable = std::move(table);
}

// Copies three bytes per bank record into the models of one type, matched by position. It emits no
// signal, and records copied before an early return stay applied.
void applyModelAssignBank(StompCatalogueState &state, const QList<QByteArray> &bank, EffectBlockType type,
                          std::optional<int> count) {
    const int n = count.value_or(static_cast<int>(bank.size()));
    const int firstSlot = firstUserAmpPosition();
    // The first and last records are left out: with a count of 6, records 1 to 4 go to entries 0
    // to 3. A count below 3 copies nothing.
    for (int j = 1; j < n - 1; ++j) {
        int entry = j - 1;
        if (type == EffectBlockType::amp) {
            // Amp records have a gap between built-in and user models. If firstSlot were 50,
            // record 50 would go to entry 49, records 51 to 96 would be skipped, and record 97
            // would go to entry 50.
            if (j > firstSlot && j < kFirstUserSlotRecord) continue;
            if (j >= kFirstUserSlotRecord) entry = firstSlot + (j - kFirstUserSlotRecord);
        }
        QList<AssignableModel> *list = state.assignable.modelsFor(type);
        // Entry numbers only rise with j, so once one lies past the list all later ones do too,
        // and the copy can end.
        if (!list || list->isEmpty() || list->size() <= entry) return;
        // A bank shorter than the count it was applied with ends the copy.
        if (j >= bank.size() || bank[j].size() < 3) return;
        const QByteArray &rec = bank[j];
        AssignableModel &m = (*list)[entry];
        // The record holds the values in reverse: bytes 1, 2, 3 give first = 3, second = 2 and
        // third = 1. The casts read each byte as 0 to 255.
        m.first = static_cast<unsigned char>(rec[2]);
        m.second = static_cast<unsigned char>(rec[1]);
        m.third = static_cast<unsigned char>(rec[0]);
    }
}

} // namespace zyvo::catalog
