#pragma once

#include "app/catalog/catalog_records.h"
#include "app/catalog/chain_blocks.h"

namespace zyvo::catalog {

// The second family's parameter record.
struct Rb7kModelParam {
    ParamControlKind kind = ParamControlKind::cricleSlider;
    ZYVORange range;
    QString name;
    std::optional<QString> secondLabel;
    std::optional<QString> thirdLabel;
    double index = 0;
    QStringList optionLabels;
    std::optional<QString> positionLabel;
    bool extraFlag = false;

    bool operator==(const Rb7kModelParam &) const = default;
};

// The second family's model record; the flag is true on every model but DETUNE.
struct Rb7kEffectModel {
    std::optional<QString> icon;
    QString name;
    QList<Rb7kModelParam> params;
    bool flag = true;

    bool operator==(const Rb7kEffectModel &) const = default;
};

struct Rb7kBlockModelSet {
    int modelNumber = 0;
    QList<Rb7kEffectModel> models;
};

QList<Rb7kEffectModel> rb7kGateModels();
QList<Rb7kEffectModel> rb7kCompressorModels();
QList<Rb7kEffectModel> rb7kEfxModels();
QList<Rb7kEffectModel> rb7kAmpModels();
QList<Rb7kEffectModel> rb7kEqModels();
QList<Rb7kEffectModel> rb7kModModels();
QList<Rb7kEffectModel> rb7kDelayModels();
QList<Rb7kEffectModel> rb7kReverbModels();
QList<Rb7kEffectModel> rb7kSendReturnModels();
QList<Rb7kModelParam> rb7kAmpParams();
Rb7kEffectModel rb7kUserAmpSlot();
// The 50 cabinet names; entry i names cabinet i.
QStringList rb7kCabNames();

constexpr int kRb7kBuiltInAmpCount = 50;
constexpr int kRb7kUserAmpSlots = 20;

// The nine sets the second family's controller keeps, in the order it fills them.
struct Rb7kCatalogue {
    Rb7kBlockModelSet ng, cmp, efx, amp, eq, mod, sr, dly, rvb;
    Rb7kBlockModelSet *setFor(Rb7kBlockType type);
    const Rb7kBlockModelSet *setFor(Rb7kBlockType type) const { return const_cast<Rb7kCatalogue *>(this)->setFor(type); }
};
void fillRb7kCatalogue(Rb7kCatalogue &catalogue);

} // namespace zyvo::catalog
