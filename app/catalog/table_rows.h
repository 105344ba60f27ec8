#pragma once

// Compact row form of the catalogue tables: every table is declared once as rows of plain data and turned
// into fresh records by the family's table functions. Lists of labels are written as one text with '|'
// between the items.

#include "app/catalog/catalog_records.h"

#include <initializer_list>

namespace zyvo::catalog::rows {

struct ParamRow {
    double index = 0;
    const char *name = "";
    ParamControlKind kind = ParamControlKind::cricleSlider;
    double min = 0;
    double max = 100;
    int partition = 100;
    const char *second = nullptr;
    const char *third = nullptr;
    const char *options = nullptr;
    const char *further = nullptr;
    const char *position = nullptr;
    bool flag = false;
    signed char secondFlag = -1; // -1: none

    constexpr ParamRow k(ParamControlKind v) const { auto c = *this; c.kind = v; return c; }
    constexpr ParamRow r(double lo, double hi, int parts) const {
        auto c = *this; c.min = lo; c.max = hi; c.partition = parts; return c;
    }
    constexpr ParamRow s2(const char *v) const { auto c = *this; c.second = v; return c; }
    constexpr ParamRow s3(const char *v) const { auto c = *this; c.third = v; return c; }
    constexpr ParamRow opt(const char *v) const { auto c = *this; c.options = v; return c; }
    constexpr ParamRow fur(const char *v) const { auto c = *this; c.further = v; return c; }
    constexpr ParamRow pos(const char *v) const { auto c = *this; c.position = v; return c; }
    constexpr ParamRow F() const { auto c = *this; c.flag = true; return c; }
    constexpr ParamRow sf(bool v) const { auto c = *this; c.secondFlag = v ? 1 : 0; return c; }
};

constexpr ParamRow P(double index, const char *name) {
    ParamRow p;
    p.index = index;
    p.name = name;
    return p;
}

using Params = std::initializer_list<ParamRow>;

inline QStringList splitList(const char *text) {
    if (!text) return {};
    return QString::fromUtf8(text).split(QLatin1Char('|'));
}
inline std::optional<QStringList> optionalList(const char *text) {
    if (!text) return std::nullopt;
    return splitList(text);
}
inline std::optional<QString> optionalText(const char *text) {
    if (!text) return std::nullopt;
    return QString::fromUtf8(text);
}
// A table gives a bare file name inside its folder, or a full asset path (anything holding a '/').
inline QString iconPath(const char *folder, const char *file) {
    const QString f = QString::fromUtf8(file);
    if (f.contains(QLatin1Char('/'))) return f;
    return QString::fromUtf8(folder) + f;
}

} // namespace zyvo::catalog::rows
