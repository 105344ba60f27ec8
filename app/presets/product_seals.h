#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zyvo::presets {

// The per-product seal value that enters the check value of every bundle file of that product. It is a
// damage check shared by writer and reader, not a secret. The values belong to the product data: a product
// in the product registry whose manifest carries "cloudSecret" seals with that text; otherwise the built-in
// table of the shipped products answers. Tests may install their own lookup.
using ProductSealLookup = std::function<std::optional<QString>(const QString &productCode)>;

std::optional<QString> productSealValue(const QString &productCode);
// nullptr (an empty function) returns to the built-in table.
void setProductSealLookup(ProductSealLookup lookup);
// The built-in table: the first and second families seal with their own product code, the third with none.
std::optional<QString> builtInProductSeal(const QString &productCode);

} // namespace zyvo::presets
