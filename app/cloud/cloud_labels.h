#pragma once

#include "app/cloud/user_backup.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace zyvo::cloud {

// The preference key of the user's own labels: one JSON text {"label", "id"} per label, in display order.
inline const QString kOwnLabelsKey = QStringLiteral("customCloudLabelList");
// At most this many own labels.
constexpr int kOwnLabelLimit = 6;

// A new time-based (version 1) UUID in its 36-character text form.
QString newLabelId();

QString labelIdText(const LabelItemModel &label);
QString labelToJsonText(const LabelItemModel &label);
// label = "label" (a text); id = "id" when present and not null, else a new id.
LabelItemModel labelFromMap(const QVariantMap &map);
// Nothing for a text that is not a JSON object.
std::optional<LabelItemModel> labelFromJsonText(const QString &text);

// The own labels as stored; an absent key gives an empty list, an element that is no
// label is skipped.
QList<LabelItemModel> readOwnLabels();
// True when the preferences took the list.
bool saveOwnLabels(const QList<LabelItemModel> &labels);

inline size_t qHash(const LabelItemModel &label, size_t seed = 0) {
    return ::qHash(label.label, seed) ^ ::qHash(labelIdText(label), seed);
}

} // namespace zyvo::cloud
