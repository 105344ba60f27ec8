#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/codec/fields.h"
#include "app/codec/int_field.h"
#include "app/codec/struct_node.h"
#include "app/control/cc_map.h"
#include "app/control/family_controller.h"
#include "app/control/ir_slot_entry.h"
#include "engine/timers.h"

#include <memory>
#include <optional>

namespace zyvo::control {

// The second family's preset (112 bytes): nine block groups, four single bytes, chain order, name.
class ChainPresetRecord : public codec::StructNode {
public:
    ChainPresetRecord() {
        addFields({&ng, &cmp, &efx, &amp, &ir, &eq, &mod, &dly, &rvb, &presetValue, &carried, &tempoHigh, &tempoLow,
                   &chainOrder, &name});
        computeLayout();
    }
    static constexpr int kSize = 112;
    codec::ByteBlockField ng{6}, cmp{6}, efx{8}, amp{10}, ir{8}, eq{14}, mod{6}, dly{8}, rvb{6};
    codec::Uint8Field presetValue{0}, carried{0}, tempoHigh{0}, tempoLow{0};
    codec::ByteBlockField chainOrder{12}, name{24};
    // The block group of a type number (0-7 and 16); null for any other.
    codec::ByteBlockField *blockForType(int type);
    QString typeName() const override { return QStringLiteral("ChainPresetRecord"); }
};

struct ChainPresetGroup {
    int number = 0;
    std::unique_ptr<ChainPresetRecord> place;
};
using ChainPresetGroupPtr = std::shared_ptr<ChainPresetGroup>;
ChainPresetGroupPtr chainPresetGroupFromBytes(int number, const std::optional<QByteArray> &bytes);

// The second family (ZRB-7K) controller, the single-scene controller.
class Rb7kController : public FamilyController {
    Q_OBJECT
public:
    explicit Rb7kController(QObject *parent = nullptr);
    ~Rb7kController() override;

    std::optional<int> presetNumber;
    std::optional<int> selectedBlockValue;
    ChainPresetGroup *currentGroup() const { return m_group.get(); }
    ChainPresetRecord *currentChainPreset() const { return m_group ? m_group->place.get() : nullptr; }
    ChainPresetGroup *storedChainPreset() const;
    QList<ChainPresetGroupPtr> presetList;
    std::optional<CcMap> ccMap;
    std::optional<int> switchValue;
    std::optional<int> looperValue;
    TextHolder presetNameText, irNameText, tempoText;
    QList<std::optional<IrSlotListEntry>> irSlotEntries() const { return m_irEntries; }
    void setIrEntries(QList<std::optional<IrSlotListEntry>> entries) { m_irEntries = std::move(entries); }
    const QList<catalog::Rb7kBlockEntry> &chainList() const { return m_chainList; }
    int looperRevision() const { return m_looperRevision; }

    void applyChainPresetGroup(ChainPresetGroupPtr group);
    void refreshIrNameField();
    QString currentIrName() const;
    void showChainPresetTempo();
    void refreshChainModifiedState();
    void refreshChainAndNotify();
    void refreshChainState();
    void bumpLooperRevisionRb7k();
    void setLooperStatusRb7k(const LooperStatusUpdate &u);
    int cabOrIrIndexOfChain(bool flag) const;
    int cabOrIrIndexOfEditor(bool flag) const;
    std::optional<QString> blockTypeOfCcRb7k(int cc) const;
    void enabledBlockTypes();

    void sendChainCc(std::optional<int> cc, int value);
    void sendProgramChangeRb7k(int program);
    void setBlockValueAndSend(int value, bool send);
    void toggleSwitchAndSend(bool send = true, std::optional<int> value = std::nullopt);
    void setPresetByteAndSend(int value, bool send = true);
    void setLooperStateValueB(int value, bool send = true, bool store = false, std::optional<int> sendValue = std::nullopt,
                              bool loading = false);
    void debouncedRefresh();
    std::function<void()> showLoading;
    std::function<void()> dismissLoading;

private:
    ChainPresetGroupPtr m_group;
    QList<std::optional<IrSlotListEntry>> m_irEntries;
    QList<catalog::Rb7kBlockEntry> m_chainList;
    int m_looperRevision = 0;
    engine::TimerHandle m_refreshTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace zyvo::control
