// The Cloud tab of the family: the family has no cloud pages of its own, but the tab lives on the network,
// so without one it says so and offers to check again instead of showing a blank page.
#include "app/catalog/family_providers.h"
#include "app/controls/network_needed_page.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"

namespace zyvo::families::rb7k {

namespace {

const bool g_cloudTabRegistered = [] {
    setRb7kPageBuilder(QStringLiteral("mini_d"), [](const Rb7kPageContext &context) -> QWidget * {
        const catalog::ThemeColors colours =
            context.theme ? context.theme->colors() : catalog::FamilyTheme::defaultThemeColors();
        return new controls::NetworkNeededPage(nullptr, {colours.background, Qt::white, colours.accent});
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::rb7k
