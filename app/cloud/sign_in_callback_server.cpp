/*
 * Supplies the parts of a browser sign-in that need no running server: the log tag, the HTML
 * result page and the factory that gets a server from an optional library. The page is built from
 * fixed texts chosen by outcome, provider and language, and nothing from the callback itself goes
 * into it.
 */
#include "app/cloud/sign_in_callback_server.h"

#include "app/frame/optional_library.h"

#include <QLocale>

namespace zyvo::cloud {

QString signInCallbackTag(SignInCallbackVariant variant) {
    return variant == SignInCallbackVariant::google ? QStringLiteral("[GoogleAuth]") : QStringLiteral("[AppleAuth]");
}

QByteArray signInResultPage(bool success, SignInCallbackVariant variant, const QString &systemLocaleName) {
    // Matches by prefix, so "zh_CN" and "zh_TW" both give Chinese, while "en_US" gives English.
    const bool zh = systemLocaleName.startsWith(QLatin1String("zh"));
    const bool google = variant == SignInCallbackVariant::google;
    QString heading, message;
    if (success) {
        heading = zh ? QStringLiteral("✅ 登录成功") : QStringLiteral("✅ Sign In Successful");
        message = google ? (zh ? QStringLiteral("账号登录成功，请返回应用继续。") : QStringLiteral("Sign in successful, please return to the app."))
                         : (zh ? QStringLiteral("Apple 账号登录成功，请返回应用继续。")
                               : QStringLiteral("Apple sign in successful, please return to the app."));
    } else {
        heading = zh ? QStringLiteral("❌ 登录失败") : QStringLiteral("❌ Sign In Failed");
        message = google ? (zh ? QStringLiteral("账号登录失败，请重试。") : QStringLiteral("Sign in failed, please try again."))
                         : (zh ? QStringLiteral("Apple 账号登录失败，请重试。") : QStringLiteral("Apple sign in failed, please try again."));
    }
    const QString button = zh ? QStringLiteral("关闭窗口") : QStringLiteral("Close Window");
    const QString note = zh ? QStringLiteral("此页面可安全关闭") : QStringLiteral("This page can be safely closed");
    // %1 fills both the title and the heading. The percent sign in "height:100%" survives because
    // no digit follows it, a rule to keep when editing the styles. Browsers may ignore
    // window.close() for a window that no script opened, so the button then also replaces the page
    // with a blank one.
    const QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
        "<style>html,body{height:100%;margin:0}body{display:flex;align-items:center;justify-content:center;"
        "font-family:sans-serif;text-align:center}button{background:#1a73e8;color:#fff;border:0;border-radius:6px;"
        "padding:10px 28px;font-size:16px;cursor:pointer}.note{color:#888;font-size:12px;margin-top:12px}</style>"
        "</head><body><div><h2>%1</h2><p>%2</p>"
        "<button onclick=\"window.close();setTimeout(function(){window.location.replace('about:blank');},100);\">%3</button>"
        "<div class=\"note\">%4</div></div></body></html>\n")
                             .arg(heading, message, button, note);
    // The encoding has to match the charset named in the page's meta tag, or the Chinese texts and
    // the symbols would be garbled.
    return html.toUtf8();
}

SignInCallbackServer *makeSignInCallbackServer() {
    // The static keeps the result of the first lookup, so if the library could not be loaded then,
    // later calls return null without another try.
    static const auto make = frame::optionalLibraryFunction<MakeSignInServer>(kSignInServerLibrary, kMakeSignInServerEntry);
    return make ? make() : nullptr;
}

} // namespace zyvo::cloud
