// The Cloud tab of the family: the family has no cloud pages of its own, but the tab lives on the network,
// so without one it says so and offers to check again instead of showing a blank page.
#include "app/controls/network_needed_page.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"

namespace zyvo::families::vantor_stomp {

namespace {

const bool g_cloudTabRegistered = [] {
    setStompPageBuilder(QStringLiteral("mini_d"), [](const StompPageContext &context) -> QWidget * {
        const ThemeColors colours = vk5aThemeColors(context.theme);
        return new controls::NetworkNeededPage(nullptr, {colours.background, Qt::white, colours.accent});
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::vantor_stomp
