#pragma once

#include "app/models/site/tone_records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zyvo::models {

// One search of the tone site; immutable, changed only through copyQuery.
struct ToneQuery {
    QString text;
    Gear gear = Gear::ampCab;
    ToneFormat format = ToneFormat::nam;
    qint64 page = 1;
    int pageSize = 24;
    ToneSort sort = ToneSort::trending;
    QStringList tagNames, makeNames, sizeFilters, usernames;
    QString architecture = QStringLiteral("2");
    bool isCalibrated = false;
};

// A new query on `page`, taking each given field and keeping the old one otherwise; format, page size,
// the four lists and the calibration flag are set afresh.
ToneQuery copyQuery(const ToneQuery &old, qint64 page, std::optional<QString> text = std::nullopt,
                    std::optional<Gear> gear = std::nullopt, std::optional<ToneSort> sort = std::nullopt,
                    std::optional<QString> architecture = std::nullopt);

// The fourteen parameters of "search_tones_a2", in their order.
OrderedJson toRpcParams(const ToneQuery &query);

// The sort a search uses while the user has chosen none: best match for a search text, else trending.
ToneSort effectiveSort(const std::optional<ToneSort> &chosen, const QString &text);

} // namespace zyvo::models
