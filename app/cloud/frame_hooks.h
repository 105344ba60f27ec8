#pragma once

#include "app/cloud/cloud_endpoints.h"

#include <QString>

#include <optional>

namespace zyvo::cloud {

// The two places where the app frame reaches the cloud client: the app locale sets the request language of
// the client's two request channels (core and account service), and the remote translations are fetched
// from the cloud API base.

// Installs the frame's locale observer: each tag it is given becomes the cloud client's request language
// (at once when the client exists, else when it is created). Until the first tag both channels speak "en".
void installCloudLocaleObserver();
// The last tag the observer received; none before its first call.
std::optional<QString> observedCloudLanguage();

// The remote translations' server: the cloud API base of these endpoints.
void installRemoteTranslationsAddress(const CloudEndpoints &endpoints = CloudEndpoints::fromPreferences());

} // namespace zyvo::cloud
