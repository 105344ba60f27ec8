#pragma once

#include "app/models/site/tone_records.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zyvo::models::site {

// The models of one kind on the detail page, in display order.
struct ModelGroup {
    QString label;
    QList<ToneModel> models;
};

// "A1", "A2", "Custom" by architecture; "IR" for an impulse response; else the size text; else "Model".
QString modelKindLabel(const ToneModel &model);
// The model's file path ends in ".wav" or ".ir" (any case); an address that does not parse has no path.
bool isImpulseResponseModel(const ToneModel &model);
// A2, A1, Custom and IR first (each oldest first, an undated model first of all), then the other kinds
// in order of first appearance with their models in the site's order.
QList<ModelGroup> groupModelsByKind(const ToneSummary &tone);

// The file ending shown for a model: the path's own (lower case) when it has one of at most 9
// characters, else ".wav" for an impulse response and ".nam" otherwise.
QString modelFileType(const ToneModel &model, bool impulseResponse);
// Whether the training card has anything to show.
bool hasTrainingDetails(const std::optional<ModelTraining> &training);
// Local "yyyy-MM-dd HH:mm", or "—".
QString formatDateTime(const std::optional<QDateTime> &dateTime);
// Fixed-point with exactly `decimals` digits; "NaN" for a value that is not a number.
QString fixedNumber(double value, int decimals);
// The epochs bar: none for indeterminate (no maximum, or one below 1), else the share held in 0..1.
std::optional<double> epochProgress(const ModelTraining &training);
// "40/100", or "40" without a maximum.
QString epochText(const ModelTraining &training);
// The ESR row: the ESR pill (highlighted) and up to four list entries, the type and the logs pill.
struct EsrPill {
    QString text;
    bool highlighted = false;
};
QList<EsrPill> esrPills(const ModelTraining &training, const QString &logsText);

} // namespace zyvo::models::site
