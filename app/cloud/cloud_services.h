#pragma once

#include "app/cloud/account_services.h"
#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_endpoints.h"
#include "app/cloud/cloud_file_service.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/secret_store.h"
#include "app/cloud/version_check.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace zyvo::cloud {

// The app-wide registry of the cloud client: the HTTP core and one service object per area of the API,
// each holding a reference to the core. Created on first use by cloudServices() and kept for the run.
class CloudServices {
public:
    struct Options {
        CloudEndpoints endpoints = CloudEndpoints::fromPreferences();
        std::shared_ptr<SecretStore> secrets; // default: keyring with the 0600 file fallback
        QNetworkAccessManager *transport = nullptr;
    };
    explicit CloudServices(Options options);
    ~CloudServices();
    CloudServices(const CloudServices &) = delete;
    CloudServices &operator=(const CloudServices &) = delete;

    HttpClientCore &core() { return *m_core; }
    AuthService &auth() { return m_auth; }
    CaptchaService &captcha() { return m_captcha; }
    UserProfileService &profile() { return m_profile; }
    CloudFileService &files() { return m_files; }
    CategoryTreeService &categories() { return m_categories; }
    VersionService &versions() { return m_versions; }
    UploadService &uploads() { return m_uploads; }

    // The app-wide login-expired handler (registered once by the account model); the core's
    // onLoginExpired forwards to it while one is set.
    void setLoginExpiredHandler(std::function<void(const QString &)> handler);
    bool hasLoginExpiredHandler() const { return bool(m_loginExpired); }

    // Sets the core's and the auth service's language (a locale tag such as "en" or "zh-CN").
    void setLanguage(const QString &languageTag);

    // The production (or, when configured, test) gateway bases: what the account model switches to.
    void useConfiguredGateway();

private:
    std::unique_ptr<HttpClientCore> m_core;
    AuthService m_auth;
    CaptchaService m_captcha;
    UserProfileService m_profile;
    CloudFileService m_files;
    CategoryTreeService m_categories;
    VersionService m_versions;
    UploadService m_uploads;
    std::function<void(const QString &)> m_loginExpired;
};

// The app-wide registry, created on the first call.
CloudServices &cloudServices();
// Whether the app-wide registry exists yet (asking creates nothing).
bool hasCloudServices();
// Replaces the app-wide registry (tests); nullptr drops it so the next call creates a new one.
void installCloudServices(std::unique_ptr<CloudServices> services);

// The language hook the app frame calls at start and on every change of locale.
void cloudLanguageHook(const QString &languageTag);

} // namespace zyvo::cloud
