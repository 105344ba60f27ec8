// The Cloud tab of the family: the family has no cloud pages of its own, so the tab holds the entry to the
// tone-model site. The site lives on the network: without one the tab says so and offers to check again.
#include "app/catalog/family_providers.h"
#include "app/controls/network_needed_page.h"
#include "app/families/rb7k/home/rb7k_capture_slots.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::families::rb7k {

namespace {

const bool g_cloudTabRegistered = [] {
    setRb7kPageBuilder(QStringLiteral("mini_d"), [](const Rb7kPageContext &context) -> QWidget * {
        const catalog::ThemeColors colours =
            context.theme ? context.theme->colors() : catalog::FamilyTheme::defaultThemeColors();
        return new controls::NetworkNeededPage(models::site::newToneSiteLanding([] { openRb7kToneSite(); }),
                                               {colours.background, Qt::white, colours.accent});
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::rb7k
