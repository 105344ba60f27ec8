#pragma once

#include "app/cloud/shared_outcome.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zyvo::cloud {

using SignInCallbackMap = QMap<QString, QString>;
using SignInCallbackOutcome = SharedOutcome<std::optional<SignInCallbackMap>>;

// Which provider's sign-in the loopback server serves: its log tag and the result page's messages.
enum class SignInCallbackVariant { google, apple };
QString signInCallbackTag(SignInCallbackVariant variant);

// The result page the browser shows after a callback: Chinese when the system locale's name begins with
// "zh", English otherwise (the HTML document; its button closes the window and blanks the page 100 ms later).
QByteArray signInResultPage(bool success, SignInCallbackVariant variant, const QString &systemLocaleName);

// The loopback server of one browser sign-in. It listens on 127.0.0.1 only, on a port the system picks, and
// hands the first acceptable callback to the waiting flow. A callback must carry the state the flow sent to
// the provider: one without it, or with another, is refused (403) and the server keeps waiting, so another
// program on this machine can neither complete nor end the sign-in without knowing it.
class SignInCallbackServer {
public:
    virtual ~SignInCallbackServer() = default;

    // Binds 127.0.0.1 at a port the system chooses; false when that failed.
    virtual bool bind() = 0;
    virtual quint16 port() const = 0;
    // Stops listening and drops every connection; a waiting outcome ends with nothing.
    virtual void close() = 0;
    virtual bool isClosed() const = 0;
    // Deleted on the next turn of the event loop (a callback may still be on its way out of it).
    virtual void dropLater() = 0;

    // The backend's callback (Google server flow, Apple web flow): "/callback" with a token or encrypted
    // data as GET parameters or a JSON POST body, answered with the result page.
    virtual void serveSignInCallback(SignInCallbackVariant variant, QString expectedState) = 0;
    // Google's own redirect of the PKCE flow: any path with a "code" or an "error", answered empty; the
    // outcome holds "code" and "state".
    virtual void awaitLoopbackRedirect(QString expectedState) = 0;

    virtual SignInCallbackOutcome outcome() const = 0;
    // The locale name the result page's language follows (tests set it).
    virtual void setSystemLocaleName(const QString &name) = 0;
};

// A new server from the sign-in server library (libzyvo_sign_in_server, over Qt HTTP Server), which the
// first browser sign-in loads; null when that library cannot be loaded.
SignInCallbackServer *makeSignInCallbackServer();
inline constexpr const char *kSignInServerLibrary = "zyvo_sign_in_server";
inline constexpr const char *kMakeSignInServerEntry = "zyvo_make_sign_in_server";
using MakeSignInServer = SignInCallbackServer *(*)();

} // namespace zyvo::cloud
