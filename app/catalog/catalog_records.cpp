/*
 * Turns parameter ranges and control kinds into text or JSON and fills parameter records from a
 * name, an index and optional settings. The functions keep no state; the JSON text is the dump of
 * the JSON object, and makeModelParam is initModelParam applied to a fresh record.
 */
#include "app/catalog/catalog_records.h"

#include <cmath>

namespace zyvo::catalog {

namespace {
// Reals always show a decimal, the way the device tools print them ("100.0", "-15.0", "0.5").
QString realText(double v) {
    // Whole numbers below 1e15 get one decimal, so 100 becomes "100.0". The rest, NaN and
    // infinities included, use up to 17 significant digits, enough to restore the same double.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(v, 'f', 1);
    return QString::number(v, 'g', 17);
}
} // namespace

QString toString(const ZYVORange &range) {
    return QStringLiteral("ZYVORange(max: %1, min: %2, partition: %3)")
        .arg(realText(range.max), realText(range.min))
        .arg(range.partition);
}

nlohmann::ordered_json paramRangeToJson(const ZYVORange &range) {
    // The ordered variant keeps insertion order, so these assignments fix the key order of the
    // text.
    nlohmann::ordered_json j;
    j["max"] = range.max;
    j["min"] = range.min;
    j["partition"] = range.partition;
    return j;
}

QString paramRangeToJsonText(const ZYVORange &range) {
    return QString::fromStdString(paramRangeToJson(range).dump());
}

QString paramControlKindName(ParamControlKind kind) {
    switch (kind) {
    case ParamControlKind::cricleSlider: return QStringLiteral("cricleSlider");
    case ParamControlKind::verticalSlider: return QStringLiteral("verticalSlider");
    case ParamControlKind::ampInput2: return QStringLiteral("ampInput2");
    case ParamControlKind::ampInput4: return QStringLiteral("ampInput4");
    case ParamControlKind::verticalSwitch: return QStringLiteral("verticalSwitch");
    case ParamControlKind::verticalSwitch3: return QStringLiteral("verticalSwitch3");
    case ParamControlKind::listString: return QStringLiteral("listString");
    case ParamControlKind::modKey: return QStringLiteral("modKey");
    case ParamControlKind::horiSwitch: return QStringLiteral("horiSwitch");
    case ParamControlKind::horiSwitch3: return QStringLiteral("horiSwitch3");
    case ParamControlKind::efxModel: return QStringLiteral("efxModel");
    case ParamControlKind::dlyMusicImageBox: return QStringLiteral("dlyMusicImageBox");
    }
    return {};
}

// Assigns each field, so a reused record keeps nothing old. An unset range becomes 0 to 100 in 100
// steps.
void initModelParam(ModelParam &param, const QString &name, double index, const ModelParamOptions &options) {
    param.kind = options.kind;
    param.range = options.range.value_or(ZYVORange{});
    param.name = name;
    param.secondLabel = options.secondLabel;
    param.index = index;
    param.optionLabels = options.optionLabels;
    param.flag = options.flag;
}

ModelParam makeModelParam(const QString &name, double index, const ModelParamOptions &options) {
    ModelParam p;
    initModelParam(p, name, index, options);
    return p;
}

} // namespace zyvo::catalog
