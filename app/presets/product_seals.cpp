#include "app/presets/product_seals.h"

#include <QHash>

namespace zyvo::presets {

namespace {

ProductSealLookup &lookupSlot() {
    static ProductSealLookup lookup;
    return lookup;
}

} // namespace

std::optional<QString> builtInProductSeal(const QString &productCode) {
    static const QHash<QString, QString> table{
        {QStringLiteral("ZQT-40"), QStringLiteral("ZQT-40")},
        {QStringLiteral("ZRB-7K"), QStringLiteral("ZRB-7K")},
    };
    const auto it = table.constFind(productCode);
    if (it == table.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> productSealValue(const QString &productCode) {
    if (const auto &lookup = lookupSlot()) return lookup(productCode);
    return builtInProductSeal(productCode);
}

void setProductSealLookup(ProductSealLookup lookup) {
    lookupSlot() = std::move(lookup);
}

} // namespace zyvo::presets
