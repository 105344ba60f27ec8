/*
 * Builds search queries, turns them into request parameters and picks the sort when the user has
 * chosen none.
 */
#include "app/models/site/tone_query.h"

#include <algorithm>

namespace zyvo::models {

ToneQuery copyQuery(const ToneQuery &old, qint64 page, std::optional<QString> text, std::optional<Gear> gear,
                    std::optional<ToneSort> sort, std::optional<QString> architecture) {
    // Starting from a default ToneQuery is what resets the fields not assigned below; a field
    // added to the struct is reset too unless it is copied here.
    ToneQuery q;
    // Only an absent argument keeps the old text; a given empty string clears it.
    q.text = text.value_or(old.text);
    q.gear = gear.value_or(old.gear);
    q.sort = sort.value_or(old.sort);
    q.architecture = architecture.value_or(old.architecture);
    q.page = page;
    return q;
}

OrderedJson toRpcParams(const ToneQuery &q) {
    OrderedJson p = OrderedJson::object();
    p["query_term"] = q.text.trimmed().toStdString();
    p["page_number"] = q.page;
    // A page size of 0 is sent as 1, and 500 as 100.
    p["page_size"] = std::clamp(q.pageSize, 1, 100);
    p["order_by"] = wireText(q.sort).toStdString();
    p["tag_names"] = nullptr;
    p["make_names"] = nullptr;
    p["gear_filters"] = OrderedJson::array({wireText(q.gear).toStdString()});
    p["is_calibrated"] = q.isCalibrated;
    p["size_filters"] = nullptr;
    p["usernames"] = nullptr;
    p["platform_filter"] = "nam";
    p["architecture_filter"] = q.architecture.toStdString();
    p["verified_only"] = false;
    p["requesting_user_id"] = nullptr;
    return p;
}

ToneSort effectiveSort(const std::optional<ToneSort> &chosen, const QString &text) {
    if (chosen) return *chosen;
    // Text of spaces alone counts as no text.
    return text.trimmed().isEmpty() ? ToneSort::trending : ToneSort::bestMatch;
}

} // namespace zyvo::models
