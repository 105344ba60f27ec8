#pragma once

#include "app/catalog/catalog_records.h"
#include "app/catalog/effect_block_type.h"
#include "app/codec/ir_records.h"

namespace zyvo::catalog {

// Which third-family product is open. Starts as ZVK-5A; the family's device view sets it.
enum class StompProductKind { ZVK5A, ZVK5M };
StompProductKind stompProductKind();
void setStompProductKind(StompProductKind kind);
bool isVk5aProduct();

// The third family's parameter record.
struct StompModelParam {
    ParamControlKind kind = ParamControlKind::cricleSlider;
    ZYVORange range;
    std::optional<bool> secondFlag;
    QString name;
    std::optional<QString> secondLabel;
    // Shown instead of the second label while the value is not zero.
    std::optional<QString> thirdLabel;
    std::optional<QStringList> furtherLabels;
    double index = 0;
    QStringList optionLabels;
    bool extraFlag = false;
    // Set on the parameters the footswitch and expression pedal may be assigned to.
    std::optional<bool> flag;

    bool operator==(const StompModelParam &) const = default;
    bool assignable() const { return flag.value_or(false); }
};

struct StompParamOptions {
    ParamControlKind kind = ParamControlKind::cricleSlider;
    std::optional<ZYVORange> range;
    std::optional<QString> secondLabel;
    std::optional<QString> thirdLabel;
    QStringList optionLabels;
    std::optional<QStringList> furtherLabels;
    std::optional<bool> flag;
    std::optional<bool> secondFlag;
};
StompModelParam initStompModelParam(const QString &name, double index, const StompParamOptions &options = {});

// The third family's model record. The list position stands for the model on the device.
struct StompEffectModel {
    double modelNumber = 0;
    QString icon;
    // Version text such as "v2.0.1"; a device on older firmware is not offered the model.
    std::optional<QString> minFirmware;
    QString name;
    // Content kind of a loaded user slot; set by the device controller.
    std::optional<codec::BlackboxInfoEnum> contentKind;
    QList<StompModelParam> params;

    bool operator==(const StompEffectModel &) const = default;
};

// One block's models in the third family's catalogue state.
struct BlockModelSet {
    int modelNumber = 0;
    QList<StompEffectModel> models;
    EffectBlockType type = EffectBlockType::none;
};

constexpr int kStompUserAmpSlots = 30;

// Tables; each call builds a new list for the current product.
QList<StompEffectModel> ampModelTable();
StompEffectModel userAmpSlotModel(int slot);
QList<StompEffectModel> modModelTable();
QList<StompEffectModel> stompEfxModels();
QList<StompEffectModel> stompCompressorModels();
QList<StompEffectModel> stompGateModels();
QList<StompEffectModel> stompDelayModels();
QList<StompEffectModel> stompReverbModels();
QList<StompEffectModel> eqBandModels();
QList<StompEffectModel> stompSendReturnModels();
QList<StompEffectModel> stompPlModels();

// Position of the first user slot of the amp list (its length minus 30).
int firstUserAmpPosition();

} // namespace zyvo::catalog
