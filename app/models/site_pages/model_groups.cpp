/*
 * Derives the texts, order and numbers that the detail page shows for a tone's models, without
 * touching widgets or shared state. The address path decides between impulse response and other
 * files, the label built from it and the architecture decides the group, and the training helpers
 * turn optional fields into display text. Absent fields lead to a fallback text, an empty list or
 * no value.
 */
#include "app/models/site_pages/model_groups.h"

#include "app/models/site_pages/tone_cards.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace zyvo::models::site {

namespace {

// Only the path counts, so a query after the file name does not hide its ending. Strict parsing
// rejects a malformed address instead of repairing it.
QString modelPath(const ToneModel &model) {
    const QUrl url(model.modelUrl, QUrl::StrictMode);
    if (!url.isValid()) return QString();
    return url.path();
}

// An undated model counts as the first day of year 0, so it sorts before every dated one.
qint64 sortTime(const ToneModel &m) {
    static const qint64 yearZero = QDateTime(QDate(0, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    if (!m.createdAt || !m.createdAt->isValid()) return yearZero;
    return m.createdAt->toMSecsSinceEpoch();
}

} // namespace

bool isImpulseResponseModel(const ToneModel &model) {
    const QString path = modelPath(model).toLower();
    return path.endsWith(QLatin1String(".wav")) || path.endsWith(QLatin1String(".ir"));
}

// The architecture is tested first, so a model with architecture "1" is "A1" even when its path
// ends in ".wav". A size of only blanks falls through to "Model".
QString modelKindLabel(const ToneModel &model) {
    const QString arch = model.architecture.value_or(QString());
    if (arch == QLatin1String("1")) return QStringLiteral("A1");
    if (arch == QLatin1String("2")) return QStringLiteral("A2");
    if (arch == QLatin1String("custom")) return QStringLiteral("Custom");
    if (isImpulseResponseModel(model)) return QStringLiteral("IR");
    if (model.size && !model.size->trimmed().isEmpty()) return model.size->trimmed();
    return QStringLiteral("Model");
}

// Models labelled Lite, A1, A2, Lite come out as A2, A1 and then Lite with two models.
QList<ModelGroup> groupModelsByKind(const ToneSummary &tone) {
    QList<ModelGroup> groups;
    for (const ToneModel &m : tone.models) {
        const QString label = modelKindLabel(m);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ModelGroup &g) { return g.label == label; });
        if (it == groups.end()) groups.append(ModelGroup{label, {m}});
        else it->models.append(m);
    }
    QList<ModelGroup> out;
    for (const char *fixed : {"A2", "A1", "Custom", "IR"}) {
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ModelGroup &g) { return g.label == QLatin1String(fixed); });
        if (it == groups.end()) continue;
        // The group is copied before the erase, which invalidates the iterator. What is left in
        // the list afterwards is the other kinds, still in order of appearance.
        ModelGroup g = *it;
        groups.erase(it);
        if (g.models.isEmpty()) continue;
        // The stable sort keeps the site's order between models with equal times, including
        // several undated ones.
        std::stable_sort(g.models.begin(), g.models.end(), [](const ToneModel &a, const ToneModel &b) { return sortTime(a) < sortTime(b); });
        out.append(g);
    }
    out.append(groups);
    return out;
}

QString modelFileType(const ToneModel &model, bool impulseResponse) {
    const QString path = modelPath(model);
    const int dot = int(path.lastIndexOf(QLatin1Char('.')));
    // The length includes the dot: ".nam" counts 4 and passes, while an ending of 10 or more gives
    // the fallback.
    if (dot < 0 || path.size() - dot > 9) return impulseResponse ? QStringLiteral(".wav") : QStringLiteral(".nam");
    return path.mid(dot).toLower();
}

bool hasTrainingDetails(const std::optional<ModelTraining> &t) {
    if (!t) return false;
    return t->statusText || t->epochs || t->esr || !t->esrs.isEmpty() || t->type || t->createdAt;
}

QString formatDateTime(const std::optional<QDateTime> &dateTime) {
    if (!dateTime || !dateTime->isValid()) return QStringLiteral("—");
    const QTime t = dateTime->toLocalTime().time();
    return formatShortDate(dateTime) + QLatin1Char(' ') +
           QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

// Special values are spelled out here because QString::number would write them as "nan" and "inf".
QString fixedNumber(double value, int decimals) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    return QString::number(value, 'f', decimals);
}

// 40 of 100 gives 0.4, and 120 of 100 is held at 1.0. A missing epoch count also gives no value.
std::optional<double> epochProgress(const ModelTraining &t) {
    if (!t.maxEpochs || *t.maxEpochs < 1 || !t.epochs) return std::nullopt;
    return std::clamp(double(*t.epochs) / double(*t.maxEpochs), 0.0, 1.0);
}

QString epochText(const ModelTraining &t) {
    const QString epochs = QString::number(t.epochs.value_or(0));
    return t.maxEpochs ? epochs + QLatin1Char('/') + QString::number(*t.maxEpochs) : epochs;
}

// The type and logs pills only accompany ESR values; without any, the list stays empty. A list
// entry of 0.02 with maximum 50 reads "0.0200 @ 50.0".
QList<EsrPill> esrPills(const ModelTraining &t, const QString &logsText) {
    QList<EsrPill> out;
    if (!t.esr && t.esrs.isEmpty()) return out;
    if (t.esr) out.append(EsrPill{fixedNumber(*t.esr, 4), true});
    for (int i = 0; i < std::min<int>(4, int(t.esrs.size())); ++i) {
        const EsrPoint &p = t.esrs[i];
        QString text = fixedNumber(p.esr, 4);
        if (p.maxValue) text += QStringLiteral(" @ ") + fixedNumber(*p.maxValue, 1);
        out.append(EsrPill{text, false});
    }
    if (t.type) out.append(EsrPill{*t.type, false});
    if (t.hasLogs) out.append(EsrPill{logsText, false});
    return out;
}

} // namespace zyvo::models::site
