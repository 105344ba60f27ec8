#pragma once

#include "app/catalog/stomp_models.h"

#include <QObject>

#include <optional>

namespace zyvo::frame {
class ServiceRegistry;
}

namespace zyvo::catalog {

// One model of the third family's assignable-parameter table.
struct AssignableModel {
    QString name;
    // Built as 100, 0, 0; once the device's model-assign table is read they hold bytes 2, 1 and 0 of
    // the model's 3-byte record.
    int first = 100;
    int second = 0;
    int third = 0;
    int value = 0;
    QList<StompModelParam> params;

    bool operator==(const AssignableModel &) const = default;
};

// The assignable table: block types in the order ng, cmp, efx, rvb, dly, amp, PL, mod.
struct AssignableParamTable {
    QList<std::pair<EffectBlockType, QList<AssignableModel>>> entries;

    QList<AssignableModel> *modelsFor(EffectBlockType type);
    const QList<AssignableModel> *modelsFor(EffectBlockType type) const;
};

// The third family's catalogue state: one model set per block type, the chains the device reported
// and the block the user edits. Views listen to changed().
class StompCatalogueState : public QObject {
    Q_OBJECT
public:
    // A new state as the family root creates it: sets filled from the tables, assignable table built,
    // main and extra chain set up and the first main-chain entry (the gate) selected.
    static std::unique_ptr<StompCatalogueState> create(QObject *parent = nullptr);
    explicit StompCatalogueState(QObject *parent = nullptr);
    ~StompCatalogueState() override;

    QString iconFolder = QStringLiteral("assets/image/effect");
    EffectBlockInfo routingEntry{EffectBlockType::rout, QString(), QString(), true};

    // Sets in the order ng, cmp, efx, amp, mod, eq, sr, ir, dly, rvb, PL, rout.
    QList<BlockModelSet> sets;
    BlockModelSet *setFor(EffectBlockType type);
    const BlockModelSet *setFor(EffectBlockType type) const;
    // The set the block editor shows.
    EffectBlockType currentSetType = EffectBlockType::ng;
    BlockModelSet *currentSet() { return setFor(currentSetType); }

    QList<EffectBlockInfo> mainChain;
    QList<EffectBlockInfo> extraChain;
    std::optional<EffectBlockInfo> selectedEntry;
    int selectedSlot = 0;

    AssignableParamTable assignable;

    // Extra entries (ir, dly, rvb): built on first read and kept for the life of the state.
    const QList<EffectBlockInfo> &extraEntries();

    // The family context the app view stored here on its build (the lookups of the state's holders start
    // from it); cleared when the state is disposed.
    frame::ServiceRegistry *context = nullptr;

    bool isDisposed() const { return m_disposed; }
    // Base disposal: disposed from here on and every listener of changed() dropped.
    void dispose();
    void notifyUnlessDisposed();

signals:
    void changed();

private:
    std::optional<QList<EffectBlockInfo>> m_extraEntries;
    bool m_disposed = false;
};

// Seven entries ng, cmp, efx, mod, amp, eq, sr with the state's icon folder.
QList<EffectBlockInfo> effectBlockIcons(const StompCatalogueState &state);
const QList<EffectBlockInfo> &extraBlockEntries(StompCatalogueState &state);
// Makes the set of the block type current; PL and none leave it unchanged.
void blockFieldByIndex(StompCatalogueState &state, EffectBlockType type);
// Selects the block at a chain slot (0..6 main chain, 7 and up extra chain) and notifies.
void selectChainSlot(StompCatalogueState &state, int slot);

// Fills every set from the family's tables for the current product.
void fillStompCatalogue(StompCatalogueState &state);
// Rebuilds the assignable table from the current model lists and the fixed cmp, rvb and dly entries.
void buildAssignableParamTable(StompCatalogueState &state);

// Copies a bank of 3-byte model records into the assignable table (see the device's model-assign table).
// Records from 97 on belong to the 30 user amp slots, record 97 + k to slot k.
void applyModelAssignBank(StompCatalogueState &state, const QList<QByteArray> &bank, EffectBlockType type,
                          std::optional<int> count = std::nullopt);

} // namespace zyvo::catalog
