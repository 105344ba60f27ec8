/*
 * Stands in for an account service and for the account code's user interface, so that views can be
 * tested against a loopback server on virtual time. The service's route handlers read and write
 * one shared set of fields, which is how a registration started by one request is completed by the
 * next and how a log-in decides which token later requests must carry. The UI recorder takes over
 * the global cloud UI hooks and keeps what passes through them. The fixture joins that recorder
 * with an account model and puts the hooks back at tear-down. A test that needs server replies
 * creates the fake service itself and installs it on the fixture's server.
 */
#pragma once

#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/controls/screen_scaler.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include <map>
#include <memory>

namespace zyvo::cloudtest {

// A small account service behind the loopback fake: registration with the slide puzzle and an e-mailed
// code, password log-in, user info, the sign-in refresh, password reset. Its state is plain fields, so a
// test can expire the sign-in or break the service.
class FakeAccountCloud {
public:
    static constexpr double kPieceX = 130; // where the gap is, in picture pixels
    // The limit itself still passes: offsets of 126 and 134 are accepted, 134.5 is refused.
    static constexpr double kTolerance = 4;

    struct Account {
        QString password;
        QString userName;
        qint64 uid;
    };
    std::map<QString, Account> accounts; // by e-mail
    // Written by both start routes. The registration's verify step compares its e-mail with this
    // one, so the two steps have to name the same address.
    QString pendingEmail;
    QString pendingPassword;
    // Both verify routes compare with this value at request time, so a test may change it between
    // the start and the verify request.
    QString mailedCode = "246810";
    // The user info route wants exactly this value as the Authorization header, with no scheme
    // word before it. Overwriting it makes the token a client holds count as expired.
    QString validToken;
    // Replaced together with the token on a log-in and on a refresh, so a refresh token stops
    // working once it has been used.
    QString validRefresh;
    // Shared by log-in and refresh, so their numbers do not collide: a first log-in gives tok-1
    // and ref-1, a refresh after it gives tok-2 and ref-2.
    int issued = 0;
    // Read by the log-in route alone; the other routes keep answering as usual.
    bool failWithServerError = false;
    // Appended before the checks run, so refused attempts are listed as well.
    QList<double> offsets; // the offsets the start requests carried

    // Draws a darker one-pixel column at x = 0, 20, 40 and so on: sixteen in a 320-pixel picture,
    // three in a 60-pixel tile. Equal arguments give equal bytes, which lets a test compare
    // pictures by their encoded form.
    static QByteArray png(QSize size, QColor colour) {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage of this kind has undefined pixels, so the fill has to come before the
        // columns.
        image.fill(colour);
        for (int x = 0; x < size.width(); x += 20) {
            for (int y = 0; y < size.height(); ++y) image.setPixelColor(x, y, colour.darker(140));
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The main picture carries a data URI prefix and the tile is bare base64, so the client's
    // decoder meets both forms. The width and height fields repeat the sizes of the two pictures
    // and must change with them.
    QJsonObject captchaReply() const {
        return QJsonObject{{"mBase64", "data:image/png;base64," + QString::fromLatin1(png({320, 160}, QColor(60, 110, 160)).toBase64())},
                           {"tBase64", QString::fromLatin1(png({60, 60}, QColor(240, 200, 80)).toBase64())},
                           {"value", 50}, {"width", 320}, {"height", 160}, {"tileW", 60}, {"tileH", 60}};
    }

    // Starts a new sign-in and makes the tokens handed out before it invalid. The e-mail must be a
    // known account, because at() throws for an absent key; the log-in route has looked it up by
    // then.
    testkit::FakeHttpReply issue(const QString &email) {
        ++issued;
        validToken = QStringLiteral("tok-%1").arg(issued);
        validRefresh = QStringLiteral("ref-%1").arg(issued);
        const Account &a = accounts.at(email);
        return testkit::FakeHttpReply::json(QJsonObject{{"success", true}, {"token", validToken}, {"refreshToken", validRefresh},
                                                        {"uid", a.uid}, {"name", a.userName}, {"level", 1}});
    }

    // The handlers capture this object, so it must stay alive as long as the server may call them.
    // They look at the fields on each request, so a change made after installing takes effect at
    // once.
    void install(testkit::FakeHttpServer &server) {
        using testkit::FakeHttpReply;
        using testkit::FakeHttpRequest;
        // With the default status a refusal arrives as HTTP 200 and shows only in the success
        // field, so the client has to read the body. The log-in passes 401 instead.
        auto refusal = [](const char *text, int status = 200) {
            return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", text}}, status);
        };
        // The cookie set here ties the puzzle to the registration that follows, which is refused
        // without it.
        server.route("POST", "/uc/captcha/slide/get", [this](const FakeHttpRequest &) {
            return FakeHttpReply::json(captchaReply()).withHeader("Set-Cookie", "captcha=puzzle-1; Path=/");
        });
        // The checks run in the order cookie, then offset, and the pending fields change only
        // after both pass. An offset of 127 lies 3 from the gap and goes through; 135 lies 5 away
        // and is refused.
        server.route("POST", "/uc/user/register/start", [this, refusal](const FakeHttpRequest &r) {
            const QJsonObject b = r.jsonObject();
            offsets << b.value("verifyCode").toDouble();
            // The whole header is compared, so a second cookie sent along would also lead to a
            // refusal.
            if (r.header("cookie") != "captcha=puzzle-1") return refusal("no puzzle");
            if (std::abs(b.value("verifyCode").toDouble() - kPieceX) > kTolerance) return refusal("Captcha check failed");
            pendingEmail = b.value("email").toString();
            pendingPassword = b.value("password").toString();
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"data", QJsonObject{{"message", "Code sent to your inbox"}}}});
        });
        // Works like the registration start but looks at the offset alone, not at the puzzle
        // cookie, and its success reply has no message.
        server.route("POST", "/uc/user/resetPwd/start", [this, refusal](const FakeHttpRequest &r) {
            const QJsonObject b = r.jsonObject();
            offsets << b.value("verifyCode").toDouble();
            if (std::abs(b.value("verifyCode").toDouble() - kPieceX) > kTolerance) return refusal("Captcha check failed");
            pendingEmail = b.value("email").toString();
            return FakeHttpReply::json(QJsonObject{{"success", true}});
        });
        server.route("POST", "/uc/user/register/verify", [this, refusal](const FakeHttpRequest &r) {
            const QJsonObject b = r.jsonObject();
            if (b.value("code").toString() != mailedCode || b.value("email").toString() != pendingEmail)
                return refusal("Verification code is wrong");
            // The name and password come from this second request. The right side of the
            // assignment is evaluated before the map gains its entry, so the first account
            // registered in an empty map gets uid 100 and the next one 101.
            accounts[pendingEmail] = Account{b.value("password").toString(), b.value("userName").toString(), 100 + qint64(accounts.size())};
            return FakeHttpReply::json(QJsonObject{{"success", true}});
        });
        server.route("POST", "/uc/user/resetPwd/verify", [this, refusal](const FakeHttpRequest &r) {
            const QJsonObject b = r.jsonObject();
            if (b.value("code").toString() != mailedCode) return refusal("Verification code is wrong");
            // Replaces just the password, so an existing account keeps its user name and uid
            // through a reset.
            accounts[b.value("email").toString()].password = b.value("password").toString();
            return FakeHttpReply::json(QJsonObject{{"success", true}});
        });
        server.route("POST", "/uc/user/login", [this, refusal](const FakeHttpRequest &r) {
            // Comes before the credentials are looked at, so even a correct log-in gets the 500.
            // The body has no success field, unlike a refusal.
            if (failWithServerError) return FakeHttpReply::json(QJsonObject{{"error", "database unavailable"}}, 500);
            const QJsonObject b = r.jsonObject();
            const QString email = b.value("email").toString();
            auto it = accounts.find(email);
            // An unknown e-mail and a wrong password get the same reply, so the client cannot tell
            // them apart.
            if (it == accounts.end() || it->second.password != b.value("password").toString())
                return refusal("Incorrect email or password", 401);
            return issue(email);
        });
        server.route("POST", "/uc/user/info/get", [this](const FakeHttpRequest &r) {
            // Before the first log-in the valid token is empty, and an empty header value would
            // equal it; the isEmpty test refuses that case. The status 999 is how this service
            // reports an expired token.
            if (validToken.isEmpty() || r.header("Authorization") != validToken.toUtf8())
                return FakeHttpReply::json(QJsonObject{{"message", "token expired"}}, 999);
            // The map is keyed by e-mail while the request names a uid, hence the search. The
            // reply wraps the one match in a list and sends a JSON null among its fields.
            for (const auto &[email, a] : accounts) {
                if (a.uid == r.jsonObject().value("userId").toInteger())
                    return FakeHttpReply::json(QJsonObject{{"success", true},
                                                           {"list", QJsonArray{QJsonObject{{"uid", a.uid}, {"name", a.userName},
                                                                                           {"email", email}, {"avatar", "av-1"},
                                                                                           {"uCommet", QJsonValue()}, {"userCode", "U-1"}}}}});
            }
            return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "no such user"}});
        });
        // Checks the refresh token alone, so it works while the access token is expired. Both
        // tokens are renewed on success, and the client has to store both for its next call.
        server.route("POST", "/uc/user/refresh", [this](const FakeHttpRequest &r) {
            if (r.jsonObject().value("refreshToken").toString() != validRefresh)
                return FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "refresh refused"}}, 401);
            ++issued;
            validToken = QStringLiteral("tok-%1").arg(issued);
            validRefresh = QStringLiteral("ref-%1").arg(issued);
            return FakeHttpReply::json(QJsonObject{{"success", true}, {"token", validToken}, {"refreshToken", validRefresh}});
        });
    }
};

// What the account actions showed: toasts, failure toasts, overlay and dialog calls.
struct RecordedUi {
    QStringList toasts;
    // Filled by the toastMessage hook, which the form checks use, and kept apart from plain toasts
    // so a test can tell which of the two was shown.
    QStringList failures;
    // Counted apart from loadingHidden, so a test can see whether each overlay shown was also
    // taken away.
    int loadingShown = 0;
    int loadingHidden = 0;
    QStringList opened;
    QStringList dismissed;
    // Set by a test that wants to answer the puzzle itself. While it is empty, showCaptcha returns
    // a null future.
    std::function<controls::DialogFuturePtr(const cloud::SlideCaptchaData &, std::function<void(double, QString)>)> captcha;

    // The hooks are global and capture this recorder, so it must neither move nor die before
    // cloud::resetCloudUi() has run.
    void install() {
        auto &ui = cloud::cloudUi();
        ui.toast = [this](const QString &t) { toasts << t; };
        ui.toastMessage = [this](const QString &t) { failures << t; };
        ui.showLoading = [this] { ++loadingShown; };
        ui.dismissLoading = [this] { ++loadingHidden; };
        ui.openDialog = [this](const QString &tag) { opened << tag; };
        ui.dismissDialog = [this](const QString &tag) { dismissed << tag; };
        ui.showCaptcha = [this](const cloud::SlideCaptchaData &d, std::function<void(double, QString)> a) {
            return captcha ? captcha(d, std::move(a)) : nullptr;
        };
    }
};

// A dark window of the app's size with the view centred on it, as the dialog layer shows it.
class Backdrop : public QWidget {
public:
    // The layout makes the view a child of this window, which then deletes it. A caller passes a
    // view made with new and does not delete it.
    explicit Backdrop(QWidget *view) {
        setFixedSize(1090, 855);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0x20, 0x26, 0x30));
        setPalette(p);
        auto *l = new QVBoxLayout(this);
        l->addWidget(view, 0, Qt::AlignCenter);
    }
};

// A form view as the test shows it: a page at the window's size, or a dialog on a backdrop.
struct ShownForm {
    // Exactly one of page and backdrop is set, and it owns the form. The view lives as long as
    // this object, so a test has to keep it while it uses the form.
    std::unique_ptr<QWidget> page;
    std::unique_ptr<Backdrop> backdrop;
    // Not an owner: points at the page or the backdrop, whichever is the window on screen.
    QWidget *shown = nullptr;
};
// Takes ownership of the view in both cases. As a page the view is a window of its own; as a
// dialog it belongs to the backdrop, which is then what a screenshot should grab.
inline ShownForm showForm(QWidget *view, bool asPage) {
    ShownForm f;
    f.shown = view;
    if (asPage) {
        view->resize(1090, 855);
        f.page.reset(view);
    } else {
        f.backdrop = std::make_unique<Backdrop>(view);
        f.shown = f.backdrop.get();
    }
    f.shown->show();
    return f;
}

// The ground of an account view test: the app's window size, the recorded UI and an account model
// over the fake cloud, on virtual time.
class AccountViewFixture : public CloudFixture {
protected:
    // The base runs first because the model is built from its services. The recorder goes in
    // before the model, so nothing the model shows can slip past it.
    void SetUp() override {
        CloudFixture::SetUp();
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        ui.install();
        model = std::make_unique<cloud::CloudAccountModel>(*services);
        model->reloadCloudLibrary = [this] { ++reloads; };
    }
    // Undoes the set-up in reverse: the model goes while the services it was built on are still
    // there, and the hooks are reset while the recorder they capture is still alive.
    void TearDown() override {
        model.reset();
        cloud::resetCloudUi();
        CloudFixture::TearDown();
    }
    // One round can post events for the next, such as a layout request after a show, so a single
    // pass may leave work behind. The virtual clock does not move here; a test advances it through
    // vt.
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // Declared first and therefore destroyed last, so virtual time covers the whole life of the
    // recorder and the model.
    testkit::ScopedVirtualTime vt;
    RecordedUi ui;
    std::unique_ptr<cloud::CloudAccountModel> model;
    int reloads = 0; // the cloud library reloaded after a sign-in
};

} // namespace zyvo::cloudtest
