#include "app/cloud/frame_hooks.h"

#include "app/cloud/cloud_services.h"
#include "app/frame/l10n.h"

namespace zyvo::cloud {

namespace {
std::optional<QString> &observedSlot() {
    static std::optional<QString> tag;
    return tag;
}
} // namespace

void installCloudLocaleObserver() {
    frame::setLocaleObserver([](const QString &tag) {
        observedSlot() = tag;
        // A locale change must not create the client (and start its stored-user load) by itself.
        if (hasCloudServices()) cloudServices().setLanguage(tag);
    });
}

std::optional<QString> observedCloudLanguage() { return observedSlot(); }

void installRemoteTranslationsAddress(const CloudEndpoints &endpoints) {
    frame::RemoteTranslations::setBaseAddress(endpoints.cloudApiBase());
}

} // namespace zyvo::cloud
