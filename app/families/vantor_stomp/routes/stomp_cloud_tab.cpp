// The Cloud tab of the family: the family has no cloud pages of its own, so the tab holds the entry to the
// tone-model site. The site lives on the network: without one the tab says so and offers to check again.
#include "app/controls/network_needed_page.h"
#include "app/families/vantor_stomp/dialogs/stomp_image_slot_dialog.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::families::vantor_stomp {

namespace {

const bool g_cloudTabRegistered = [] {
    setStompPageBuilder(QStringLiteral("mini_d"), [](const StompPageContext &context) -> QWidget * {
        const ThemeColors colours = vk5aThemeColors(context.theme);
        return new controls::NetworkNeededPage(models::site::newToneSiteLanding([] { openStompToneSite(); }),
                                               {colours.background, Qt::white, colours.accent});
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::vantor_stomp
