#pragma once

#include "app/controls/tagged_dialog.h"
#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::models {

// What the provider's redirect carried.
struct SignInResult {
    QString token;
    QString refreshToken;
    QString userId;
    QString error;
    QVariantMap fields; // every entry of the redirect's query, the tokens included
};

// The page's state: the start address, the load progress (0..1), the finished flag and the result.
class SignInPageState : public QObject {
    Q_OBJECT
public:
    explicit SignInPageState(QUrl startAddress, QObject *parent = nullptr) : QObject(parent), startAddress(std::move(startAddress)) {}
    QUrl startAddress;
    double progress = 0;
    bool finished = false;
    bool shown = true;
    std::optional<SignInResult> result;
    engine::TimerHandle timer;
    // The gateway whose "/api/v1/auth/wx/oauth" path is also a callback address.
    QUrl gatewayBase;
signals:
    void changed();
    // Once, when the page finishes (with the result or nothing).
    void closed(std::optional<zyvo::models::SignInResult> result);
};

inline constexpr const char *kSignInUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.144 Safari/537.36";

// Acts only once: sets the finished flag, cancels the page's timer and closes a shown page with the result.
void finishSignInPage(SignInPageState &page, std::optional<SignInResult> result);
// Stores percent / 100 (held to 0..100) while the page is shown.
void onSignInProgress(SignInPageState &page, int percent);
// Logs the status and address; a status of 400 or more on a sign-in callback address ends the page.
void onSignInHttpError(SignInPageState &page, const QUrl &address, int status);
void onSignInLoadError(SignInPageState &page, const QUrl &address, const QString &type, const QString &description);
// True once finished; false without an address; an address carrying a token or an error ends the page
// with its result and answers true; any other answers false.
bool checkSignInRedirect(SignInPageState &page, const QUrl &address);
// The navigation decision: cancel (false) what the redirect check took, allow (true) the rest.
bool signInNavigationDecision(SignInPageState &page, const QUrl &requested);

// The platform's web view as the page uses it. This build has no web engine: the default view is a
// placeholder, and an embedding that has one installs a factory.
class SignInWebView : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<bool(const QUrl &)> allowNavigation;
        std::function<void(int percent)> progress;
        std::function<void(const QUrl &, int status)> httpError;
        std::function<void(const QUrl &, const QString &type, const QString &description)> loadError;
        // Page started and page finished loading, with the current address.
        std::function<void(const QUrl &)> pageEvent;
    };
    using QWidget::QWidget;
    virtual void setUserAgent(const QString &agent) = 0;
    virtual void setJavaScriptEnabled(bool on) = 0;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    virtual void load(const QUrl &address) = 0;
};
using SignInWebViewFactory = std::function<SignInWebView *(QWidget *parent)>;
void setSignInWebViewFactory(SignInWebViewFactory factory);
// The sign-in page on the app's in-app web view (the engine's once the app installs it): https pages
// anywhere (the provider moves between its hosts), the start and gateway origins as given.
SignInWebView *newAppSignInWebView(QWidget *parent);
void useAppWebViewForSignIn();

// The page body's web view as made by the installed factory (a placeholder without one), with the fixed
// user agent and scripts on; the caller wires its callbacks and loads the address. The WeChat scan dialog
// shows the gateway in it.
SignInWebView *newSignInBodyView(QWidget *parent = nullptr);
// The web view of the page: the start address, the fixed user agent with scripts on, and every callback
// wired to the page state.
SignInWebView *signInWebView(SignInPageState &page, QWidget *parent = nullptr);

// The page: a white column with the header bar, a 2-high progress bar while loading, and the web view.
class SignInWebPage : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit SignInWebPage(SignInPageState &page, QWidget *parent = nullptr);
    bool showsProgressBar() const;
    SignInWebView *webView() const { return m_view; }
    void pressBack();
    QString titleText() const;

private:
    void rebuild();
    QPointer<SignInPageState> m_page;
    QWidget *m_bar = nullptr;
    SignInWebView *m_view = nullptr;
    QString m_title;
};

// Shows the page over the window and completes with the result, or nothing when it closed without one. With a
// limit the page closes with nothing once that long has passed without a result.
QCoro::Task<std::optional<SignInResult>> openSignInWebPage(QUrl startAddress, QUrl gatewayBase = {},
                                                           std::optional<qint64> limitMs = std::nullopt);

} // namespace zyvo::models
