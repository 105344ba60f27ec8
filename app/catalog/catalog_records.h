#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

namespace zyvo::catalog {

// Value range of one parameter: the control divides [min, max] into `partition` steps.
struct ZYVORange {
    double min = 0;
    double max = 100;
    int partition = 100;

    // A range is always equal to itself, even one holding NaN; otherwise min, max, then partition.
    bool operator==(const ZYVORange &o) const {
        return this == &o || (min == o.min && max == o.max && partition == o.partition);
    }
};

// "ZYVORange(max: 100.0, min: 0.0, partition: 100)"
QString toString(const ZYVORange &range);
// {"max": 100.0, "min": 0.0, "partition": 100}, in that key order.
nlohmann::ordered_json paramRangeToJson(const ZYVORange &range);
QString paramRangeToJsonText(const ZYVORange &range);

// How a screen draws a parameter. Told apart by identity only; no device number belongs to a member.
enum class ParamControlKind {
    cricleSlider,
    verticalSlider,
    ampInput2,
    ampInput4,
    verticalSwitch,
    verticalSwitch3,
    listString,
    modKey,
    horiSwitch,
    horiSwitch3,
    efxModel,
    dlyMusicImageBox,
};
QString paramControlKindName(ParamControlKind kind);

// One parameter of a first-family model.
struct ModelParam {
    ParamControlKind kind = ParamControlKind::cricleSlider;
    ZYVORange range;
    QString name;
    std::optional<QString> secondLabel;
    // The parameter's number in its block on the device; not always consecutive.
    double index = 0;
    QStringList optionLabels;
    bool flag = false;

    bool operator==(const ModelParam &) const = default;
};

// One model of a first-family block's model list. Its position in the list is its number on the device.
struct EffectModel {
    std::optional<QString> icon;
    QString name;
    double modelNumber = 0;
    QList<ModelParam> params;
    std::optional<QString> description;
    std::optional<QStringList> mainKnobs;

    bool operator==(const EffectModel &) const = default;
};

// Named options of initModelParam; anything left unset takes the record's default.
struct ModelParamOptions {
    std::optional<QString> secondLabel;
    QStringList optionLabels;
    bool flag = false;
    ParamControlKind kind = ParamControlKind::cricleSlider;
    std::optional<ZYVORange> range;
};
void initModelParam(ModelParam &param, const QString &name, double index, const ModelParamOptions &options = {});
ModelParam makeModelParam(const QString &name, double index, const ModelParamOptions &options = {});

} // namespace zyvo::catalog
