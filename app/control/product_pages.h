#pragma once

// The pages of a device product as the controllers keep them for the views: each version entry's page
// builder, the request hook its page opening runs, and the page once built. The links carry this record
// inside the product definition without looking into it.

#include <QMetaType>

#include <functional>
#include <vector>

class QWidget;

namespace zyvo::links {
struct ProductDefinition;
}

namespace zyvo::control {

// Builds a product's page; manifests carry it as a QVariant.
using ProductPageBuilder = std::function<QWidget *()>;
using ProductPageRequest = std::function<void()>;

// One element of a manifest's "version" list as it is kept: the page builders and the page once built.
struct ProductVersionEntry {
    ProductPageBuilder homePage;
    ProductPageRequest onHomePageRequest;
    QWidget *cachedPage = nullptr;
};

struct ProductPages {
    std::vector<ProductVersionEntry> versions;
    // The product's own page builder, used when it lists no version entry.
    ProductPageBuilder homePage;
};

// The product's pages, made empty on first use.
ProductPages &productPages(links::ProductDefinition &product);
// The product's pages; an empty record for a product that holds none.
const ProductPages &productPages(const links::ProductDefinition &product);

} // namespace zyvo::control

Q_DECLARE_METATYPE(zyvo::control::ProductPageBuilder)
Q_DECLARE_METATYPE(zyvo::control::ProductPageRequest)
