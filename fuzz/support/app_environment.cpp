// The fuzz targets run the readers without the application around them: no product is chosen and no
// text module is loaded. These stand in for the application's lookups (which would bring the whole
// start-up sequence along) with what a fresh application answers: the product a target sets, no texts.
#include "app/control/product_descriptors.h"
#include "app/frame/l10n.h"
#include "fuzz/support/app_environment.h"

namespace zyvo::fuzz {
namespace {
std::optional<frame::ProductEnum> &product() {
    static std::optional<frame::ProductEnum> p;
    return p;
}
} // namespace
void setProduct(std::optional<frame::ProductEnum> p) { product() = p; }
} // namespace zyvo::fuzz

namespace zyvo::control {
std::optional<frame::ProductEnum> appProductModel() { return fuzz::product(); }
} // namespace zyvo::control

namespace zyvo::frame {
std::optional<L10nTexts> appTextsOrNull() { return std::nullopt; }
std::optional<L10nTexts> lookupL10n() { return std::nullopt; }
// Never reached, since no texts are ever handed out; the readers name it all the same.
QString L10nTexts::text(const QString &key) const { return key; }
} // namespace zyvo::frame
