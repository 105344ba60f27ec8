/*
 * Holds the process-wide registries: one app-wide instance and one pointer per family slot. Family
 * lookups share a checked accessor that throws LookupError while the slot is empty, and the root
 * lookup throws until the mounted flag is set.
 */
#include "app/frame/service_registry.h"

namespace zyvo::frame {

namespace {
bool g_rootMounted = false;
// Indexed by the FamilySlot value, so it needs an entry for each enumerator. The pointers are not
// owned; saving nullptr empties a slot again.
ServiceRegistry *g_family[3] = {nullptr, nullptr, nullptr};

ServiceRegistry &familyOrFail(FamilySlot slot, const char *what) {
    ServiceRegistry *r = g_family[int(slot)];
    if (!r) throw LookupError(std::string(what) + ": the family view has not been built");
    return *r;
}
} // namespace

ServiceRegistry &appServices() {
    static ServiceRegistry registry;
    return registry;
}

ServiceRegistry &rootNavigatorContext() {
    if (!g_rootMounted) throw LookupError("rootNavigatorContext: the root view is not mounted");
    return appServices();
}

void setRootViewMounted(bool mounted) { g_rootMounted = mounted; }
bool isRootViewMounted() { return g_rootMounted; }

void saveFamilyContext(FamilySlot slot, ServiceRegistry *registry) { g_family[int(slot)] = registry; }
ServiceRegistry *savedFamilyContext(FamilySlot slot) { return g_family[int(slot)]; }

ServiceRegistry &rootRegistry() { return familyOrFail(FamilySlot::Third, "rootRegistry"); }
ServiceRegistry &activeRegistry() { return familyOrFail(FamilySlot::First, "activeRegistry"); }
ServiceRegistry &familyRegistry() { return familyOrFail(FamilySlot::Second, "familyRegistry"); }

QString stompAssetPath(const QString &path) {
    QString rest = path;
    // The longer prefix has to go first: taking the short one out of "plugins/vantor_stomp/a.png"
    // would leave "plugins/a.png".
    rest.remove(QStringLiteral("plugins/vantor_stomp/"));
    rest.remove(QStringLiteral("vantor_stomp/"));
    return QStringLiteral("plugins/vantor_stomp/") + rest;
}

QString withAssetRoot(const QString &path) { return QStringLiteral("plugins/rb7k/") + path; }

} // namespace zyvo::frame
