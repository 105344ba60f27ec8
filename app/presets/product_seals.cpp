/*
 * Answers which seal text a product code gets by asking three sources in turn: an installed
 * lookup, the registered product's manifest, then the fixed table.
 */
#include "app/presets/product_seals.h"

#include "app/links/product_registry.h"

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
    // An installed lookup has the last word: when it returns nothing, neither the registry nor the
    // table is asked.
    if (const auto &lookup = lookupSlot()) return lookup(productCode);
    // A registered product whose manifest names its seal ("cloudSecret") decides; otherwise the table.
    if (const auto product = links::ProductRegistry::shared().findDescriptorByCode(productCode)) {
        const QVariant seal = product->manifest.value(QStringLiteral("cloudSecret"));
        // A missing key gives an invalid QVariant, so it falls through to the table just as a
        // value of another type does.
        if (seal.typeId() == QMetaType::QString) return seal.toString();
    }
    return builtInProductSeal(productCode);
}

void setProductSealLookup(ProductSealLookup lookup) {
    lookupSlot() = std::move(lookup);
}

} // namespace zyvo::presets
