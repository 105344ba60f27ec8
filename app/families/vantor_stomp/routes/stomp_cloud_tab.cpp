// The Cloud tab of the family: the family has no cloud pages of its own, so the tab holds the entry to the
// tone-model site. The site lives on the network: without one the tab says so and offers to check again.
#include "app/control/stomp_controller.h"
#include "app/controls/network_needed_page.h"
#include "app/families/vantor_stomp/dialogs/stomp_image_slot_dialog.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/frame/service_registry.h"
#include "app/models/site_pages/tone_site_entry.h"

namespace zyvo::families::vantor_stomp {

namespace {

// Models loaded into the device go to the family's Image dialog.
void openToneSite() {
    models::site::ToneSiteEntry entry;
    entry.sendToDevice = [](const models::site::DownloadedModelFile &file) {
        frame::ServiceRegistry *registry = frame::savedFamilyContext(frame::FamilySlot::Third);
        if (auto *controller = registry ? registry->find<control::StompController>() : nullptr)
            openStompImageSlotDialogForFile(*controller, file);
    };
    models::site::openToneSite(std::move(entry));
}

const bool g_cloudTabRegistered = [] {
    setStompPageBuilder(QStringLiteral("mini_d"), [](const StompPageContext &context) -> QWidget * {
        const ThemeColors colours = vk5aThemeColors(context.theme);
        return new controls::NetworkNeededPage(models::site::newToneSiteLanding([] { openToneSite(); }),
                                               {colours.background, Qt::white, colours.accent});
    });
    return true;
}();

} // namespace

} // namespace zyvo::families::vantor_stomp
