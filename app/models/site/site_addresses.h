#pragma once

#include <QUrl>

namespace zyvo::models {

// Addresses that come from the tone site (its REST base, model downloads and their redirects, pictures)
// are used only over https. Tests run the site's fake on loopback http and switch this on for it; it
// never lets plain http to any other host through.
void setAllowLoopbackHttp(bool allow);
bool loopbackHttpAllowed();

// https with a host; or http to a loopback host while the test setting is on.
bool isAcceptedSiteAddress(const QUrl &url);

} // namespace zyvo::models
