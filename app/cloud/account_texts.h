#pragma once

#include "app/cloud/api_result.h"

#include <QString>

namespace zyvo::cloud {

// A text of the cloud localisation tables, named by its English text.
QString accountText(const char *key);

// The message a failed account request shows. The client's own failures get a text of their own: no
// answer in time, no network, and a server that failed (5xx) each say so; a refusal by the service shows
// the service's message, and `fallback` when it gave none.
QString accountFailureText(const ApiResult<ReplyMap> &result, const char *fallback);
// The same for a failure thrown by a request (the captcha fetch): its message is the client's own text.
QString accountErrorText(const QString &error, const char *fallback);

} // namespace zyvo::cloud
