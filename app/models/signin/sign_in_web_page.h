#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

namespace zyvo::models {

inline constexpr const char *kSignInUserAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.6099.144 Safari/537.36";

// The platform's web view as the sign-in uses it. This build has no web engine: the default view is a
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

// The sign-in web view as made by the installed factory (a placeholder without one), with the fixed user
// agent and scripts on; the caller wires its callbacks and loads the address. The WeChat scan dialog shows
// the gateway in it.
SignInWebView *newSignInBodyView(QWidget *parent = nullptr);

} // namespace zyvo::models
