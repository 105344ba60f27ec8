#include "app/cloud/cloud_services.h"

#include "app/cloud/sign_in_config.h"

#include "app/cloud/frame_hooks.h"

namespace zyvo::cloud {

namespace {

std::unique_ptr<HttpClientCore> makeCore(CloudServices::Options &options) {
    if (!options.secrets) options.secrets = makeDefaultSecretStore();
    QStringList legacyOrigins;
    for (const QString &base : {options.endpoints.productionGateway}) {
        const QString origin = originOf(QUrl(base));
        if (!origin.isEmpty()) legacyOrigins.append(origin);
    }
    auto store = std::make_shared<UserRecordStore>(options.secrets, legacyOrigins);
    return std::make_unique<HttpClientCore>(options.endpoints, store, options.transport);
}

// Kept for the whole run and never freed: it must not be torn down after the application object at exit.
CloudServices *&slot() {
    static CloudServices *services = nullptr;
    return services;
}

} // namespace

CloudServices::CloudServices(Options options)
    : m_core(makeCore(options)), m_auth(*m_core), m_captcha(*m_core), m_profile(*m_core), m_files(*m_core),
      m_categories(*m_core), m_versions(*m_core), m_uploads(*m_core) {
    m_core->onLoginExpired = [this](const QString &message) {
        if (m_loginExpired) m_loginExpired(message);
    };
    m_core->onStatus998 = [](const QString &) {};
    // The app locale may have been set before the client started.
    if (const auto tag = observedCloudLanguage()) setLanguage(*tag);
    // The identity providers' settings, last of all.
    configureSignIn();
}

CloudServices::~CloudServices() {
    // The services' requests still on the wire end now, while the services their callers go back to are
    // still here; the core would end them too, but only after the services had gone.
    m_core->finishPending();
}

void CloudServices::setLoginExpiredHandler(std::function<void(const QString &)> handler) {
    m_loginExpired = std::move(handler);
}

void CloudServices::setLanguage(const QString &languageTag) {
    const QString tag = languageTag.isEmpty() ? QStringLiteral("en") : languageTag;
    m_core->setLanguage(tag);
    m_auth.setLanguage(tag);
}

void CloudServices::useConfiguredGateway() {
    const CloudEndpoints &e = m_core->endpoints();
    m_core->setGatewayBases(e.cloudApiBase(), e.accountServiceBase());
}

CloudServices &cloudServices() {
    auto &s = slot();
    if (!s) s = new CloudServices(CloudServices::Options{});
    return *s;
}

bool hasCloudServices() { return slot() != nullptr; }

void installCloudServices(std::unique_ptr<CloudServices> services) {
    delete slot();
    slot() = services.release();
}

void cloudLanguageHook(const QString &languageTag) {
    cloudServices().setLanguage(languageTag);
}

} // namespace zyvo::cloud
