#pragma once

#include <QUrl>

namespace zyvo::models {

// Addresses that come from the tone site (its REST base, model downloads and their redirects, pictures)
// are used only over https. Tests run the site's fake on loopback http and switch this on for it; it
// never lets plain http to any other host through. A site address configured on loopback http switches
// it on too (a stand-in of the site on this machine).
void setAllowLoopbackHttp(bool allow);
bool loopbackHttpAllowed();

// https with a host; or http to a loopback host while the test setting is on.
bool isAcceptedSiteAddress(const QUrl &url);
bool isLoopbackHost(const QString &host);

} // namespace zyvo::models
