/*
 * Gives typed access to the page record that a product definition carries in a std::any.
 */
#include "app/control/product_pages.h"

#include "app/links/product_registry.h"

namespace zyvo::control {

ProductPages &productPages(links::ProductDefinition &product) {
    if (auto *pages = std::any_cast<ProductPages>(&product.pages)) return *pages;
    // Also replaces a value of another type. The const overload cannot store anything, so it
    // returns one shared empty record.
    product.pages = ProductPages{};
    return *std::any_cast<ProductPages>(&product.pages);
}

const ProductPages &productPages(const links::ProductDefinition &product) {
    static const ProductPages none;
    const auto *pages = std::any_cast<ProductPages>(&product.pages);
    return pages ? *pages : none;
}

} // namespace zyvo::control
