// The profile page, its text dialogs and the account security page against the loopback cloud.

#include "app/controls/fitting_text.h"
#include "app/cloud/account_holder.h"
#include "app/cloud/cloud_dialogs.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/cloud/object_storage_upload.h"
#include "app/cloud/profile_actions.h"
#include "app/cloud/views/profile_pages.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/picture_crop_dialog.h"
#include "app/controls/pressable_area.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/frame/service_registry.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;
using zyvo::testkit::FakeHttpRequest;

namespace {

// The user's crop in the picture editor, done for them: the centre square at the avatar size, as PNG.
std::optional<QByteArray> squareCrop(const QByteArray &picture, int size = ProfileEditModel::kAvatarSize) {
    // Bytes that are no picture give nothing, the same answer the crop hook gives for a cancelled
    // crop.
    QImage image;
    if (!image.loadFromData(picture) || image.isNull()) return std::nullopt;
    // The shorter side sets the square and the rest is cut evenly: 300 x 200 gives side 200 from x
    // = 50, y = 0, then scaled up to the requested size.
    const int side = qMin(image.width(), image.height());
    const QImage square = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!square.save(&buffer, "PNG")) return std::nullopt;
    return out;
}

// These two wrap a value that is already known in a finished coroutine, so a hook can answer at
// once without a dialog or a wait.
QCoro::Task<std::optional<QByteArray>> bytesTask(std::optional<QByteArray> b) { co_return b; }
QCoro::Task<bool> boolTask(bool b) { co_return b; }

// One flat colour is enough, as the tests look at sizes and never at the content.
QByteArray picture(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(200, 90, 40));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

class ProfileTest : public cloudtest::CloudFixture {
protected:
    void openTheTwoRoutes(const QString &language);
    void SetUp() override {
        CloudFixture::SetUp();
        signIn();
        server.setKeepAlive(true);
        // Sends the storage step of an upload to the fake server as well; routeUpload() answers it
        // under the same "/store" path.
        ASSERT_TRUE(services->uploads().uploader().client().setUploadHost(server.baseUrl() + "/store"));
        holder = std::make_unique<CloudAccountModel>(*services);
        holder->reloadCloudLibrary = [] {};
        CloudUserInfo info;
        info.name = "Ada";
        info.email = "ada@example.com";
        info.avatar = "old-avatar";
        info.uid = 42;
        // Gives the tests a signed-in user with known values, so a later change of name, comment
        // or avatar can be told from the starting state.
        holder->setUserInfo(info);
        library = std::make_unique<CloudLibraryController>(core());
        CloudActionHooks ah;
        // Toasts and loading calls of the preset actions land in the same recorders as those of
        // hooks(), so a test sees one common list whichever object spoke.
        ah.toast = [this](const QString &t) { toasts << t; };
        ah.showLoading = [this] { ++loading; };
        ah.hideLoading = [this] { --loading; };
        actions = std::make_unique<CloudPresetActions>(*library, ah);
    }
    // Reverse order of creation: the actions were built on the library, and the library and the
    // account on services that the base fixture takes down last.
    void TearDown() override {
        actions.reset();
        library.reset();
        holder.reset();
        CloudFixture::TearDown();
    }
    // Every outside effect of the profile code becomes a counter or a list entry. Picking,
    // cropping and confirming are left unset; a test fills in those it needs. The loading counter
    // goes up on show and down on hide, so 0 afterwards means the calls were balanced.
    ProfileHooks hooks() {
        ProfileHooks h;
        h.toast = [this](QString t) { toasts << t; };
        h.showLoading = [this] { ++loading; };
        h.hideLoading = [this] { --loading; };
        h.dismissDialog = [this] { ++dismissed; };
        // A bare pointer to an object the services own, so a model using these hooks must not
        // outlive the fixture's services.
        h.uploads = &services->uploads();
        h.goToIndex = [this] { ++wentToIndex; };
        return h;
    }
    // Runs a task to its end under virtual time. An empty result means the budget ran out first,
    // which is why callers compare with optional(false): a task that answered false and one that
    // never answered stay distinct.
    template <typename T>
    std::optional<T> drive(QCoro::Task<T> task, qint64 budgetMs = 10000) {
        std::optional<T> out;
        // The lambda captures nothing and takes what it needs as parameters, because a coroutine
        // copies its parameters into its frame, while captures stay in the lambda object.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        // Waiting for replies and moving the clock have to alternate: a request needs real time on
        // the socket, a delay in the code needs virtual time, and one task can contain both.
        testkit::waitRepliesThenAdvance(server, &nam, vt.timers, [&out] { return out.has_value(); }, 10, budgetMs);
        return out;
    }
    // An optional cannot hold void, so the task is wrapped to give true at its end; false
    // therefore means that it did not finish.
    bool driveVoid(QCoro::Task<void> task) {
        return drive([](QCoro::Task<void> t) -> QCoro::Task<bool> {
                   co_await std::move(t);
                   co_return true;
               }(std::move(task)))
            .value_or(false);
    }
    // An upload takes three requests: the first hands out key and token, the second stores the
    // bytes, the third returns the public address. The stored name is the upload root plus the
    // key, "avatar/" and "new-avatar".
    void routeUpload() {
        server.route("POST", cloudApi("/qiniu/upload/pre"),
                     FakeHttpReply::json(QJsonObject{{"success", true}, {"fileExists", false}, {"domain1", "https://cdn.example"},
                                                     {"uploadRoot", "avatar/"}, {"key", "new-avatar"}, {"token", "t"}}));
        server.route("POST", "/store/", FakeHttpReply::json(QJsonObject{{"key", "avatar/new-avatar"}}));
        server.route("POST", cloudApi("/qiniu/upload/post"),
                     FakeHttpReply::json(QJsonObject{{"success", true}, {"url", "https://cdn.example/avatar/new-avatar"}}));
    }
    // Several rounds, because handling one event can post another, such as a layout request after
    // a text change.
    void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    // The assertion on a null widget leaves only this method; the calling test goes on with a
    // failure recorded.
    void tap(QWidget *w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        vt.advanceBy(100);
        settle();
    }

    // Declared before the other members, so it is built first and destroyed last, and it is in
    // place before SetUp creates objects that may start timers.
    testkit::ScopedVirtualTime vt;
    std::unique_ptr<CloudAccountModel> holder;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudPresetActions> actions;
    QStringList toasts;
    int loading = 0, dismissed = 0, wentToIndex = 0;
};

} // namespace

TEST_F(ProfileTest, saveWithoutAPickedAvatarOnlyClosesTheTopDialog) {
    ProfileEditModel model(*holder, hooks());
    // False means that nothing was uploaded, not that an error occurred: the dialog closes and no
    // toast is needed.
    EXPECT_EQ(drive(model.saveAvatar()), std::optional<bool>(false));
    EXPECT_EQ(dismissed, 1);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ProfileTest, aPickedAvatarIsUploadedAndBecomesTheUsersAndAFailedUploadKeepsIt) {
    ProfileHooks h = hooks();
    h.pickImage = [] { return bytesTask(picture({300, 200})); };
    // A ready crop replaces the editor, so the pick runs through without a window.
    h.crop = [](QByteArray b) { return bytesTask(squareCrop(b)); };
    ProfileEditModel model(*holder, h);
    EXPECT_TRUE(driveVoid(model.pickAvatarPicture()));
    ASSERT_TRUE(model.pickedAvatar());
    QImage cropped;
    ASSERT_TRUE(cropped.loadFromData(*model.pickedAvatar()));
    // The 300 x 200 picture was cut to 200 x 200 and scaled up by the test's own crop, so the
    // model has stored the crop's result and not the picked file.
    EXPECT_EQ(cropped.size(), QSize(1000, 1000));

    // The storage refuses first: the toast says so, and the picture stays for another try.
    server.route("POST", cloudApi("/qiniu/upload/pre"), FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "no storage"}}));
    EXPECT_EQ(drive(model.saveAvatar()), std::optional<bool>(false));
    EXPECT_EQ(toasts, QStringList{"no storage"});
    EXPECT_TRUE(model.pickedAvatar());
    // Loading was hidden again although the upload failed, and the dialog stayed open for the
    // second try.
    EXPECT_EQ(loading, 0);
    EXPECT_EQ(dismissed, 0);

    // Takes the place of the refusing answer on the same path, so the second save with the
    // unchanged picture gets through.
    routeUpload();
    server.route("POST", account("/user/info/set/avatar"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    EXPECT_EQ(drive(model.saveAvatar()), std::optional<bool>(true));
    EXPECT_EQ(model.uploadedAvatarUrl(), std::optional<QString>("https://cdn.example/avatar/new-avatar"));
    const auto set = server.requestsTo(account("/user/info/set/avatar"));
    ASSERT_EQ(set.size(), 1);
    // The account service receives the bare key, while the model keeps the full address from the
    // upload's last step. The user record takes the key too.
    EXPECT_EQ(set[0].jsonObject().value("value"), "new-avatar");
    EXPECT_EQ(holder->userInfo()->avatar, std::optional<QString>("new-avatar"));
    EXPECT_EQ(dismissed, 1);
}

TEST_F(ProfileTest, aPickedAvatarGoesThroughThePictureEditorAndDoneGivesItsSquareFrame) {
    testkit::DialogHostWindow window;
    ProfileHooks h = hooks();
    h.pickImage = [] { return bytesTask(picture({300, 200})); };
    // No crop hook is set this time, which makes the model open the real picture editor.
    ProfileEditModel model(*holder, h);
    // A QCoro task starts running when it is called, so the pick is under way here and stops at
    // the editor. Driving it would wait for a Done that nobody has pressed yet.
    auto picking = model.pickAvatarPicture();
    QApplication::processEvents();
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(open.isEmpty());
    auto *editor = qobject_cast<controls::PictureCropDialog *>(open.last());
    ASSERT_NE(editor, nullptr);
    // The editor becomes ready only as the virtual clock moves; its frame cannot be relied on
    // before that.
    vt.advanceBy(250);
    ASSERT_TRUE(editor->isReady());
    // The first frame is the largest centred square: height 200 sets the side, and (300 - 200) / 2
    // = 50 is the left edge.
    EXPECT_EQ(editor->editor()->cropRect(), QRect(50, 0, 200, 200));
    EXPECT_FALSE(model.pickedAvatar());
    editor->doneButton()->click();
    vt.advanceBy(300);
    QApplication::processEvents();
    ASSERT_TRUE(model.pickedAvatar());
    QImage avatar;
    // The editor delivers JPEG at the frame's own size, 200 x 200. Unlike squareCrop(), it does
    // not enlarge a small picture to the avatar size.
    ASSERT_TRUE(avatar.loadFromData(*model.pickedAvatar(), "JPEG"));
    EXPECT_EQ(avatar.size(), QSize(200, 200));
}

TEST_F(ProfileTest, cancellingThePickOrTheCropLeavesThePickedAvatar) {
    ProfileHooks h = hooks();
    h.pickImage = [] { return bytesTask(std::nullopt); };
    ProfileEditModel model(*holder, h);
    // Any bytes will do, since neither a cancelled pick nor a cancelled crop may decode or replace
    // them.
    model.setPickedAvatar(QByteArray("kept"));
    EXPECT_TRUE(driveVoid(model.pickAvatarPicture()));
    EXPECT_EQ(model.pickedAvatar(), std::optional<QByteArray>("kept"));
    // Hooks are swapped on the same model, so the second half starts from the avatar that survived
    // the first.
    model.hooks().pickImage = [] { return bytesTask(picture({50, 50})); };
    model.hooks().crop = [](QByteArray) { return bytesTask(std::nullopt); };
    EXPECT_TRUE(driveVoid(model.pickAvatarPicture()));
    EXPECT_EQ(model.pickedAvatar(), std::optional<QByteArray>("kept"));
    EXPECT_EQ(loading, 0);
}

TEST_F(ProfileTest, theNameDialogCountsRefusesShortNamesAndSendsLongOnesToTheService) {
    testkit::DialogHostWindow host;
    server.route("POST", account("/user/info/set/name"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    ProfileEditModel model(*holder, hooks());
    int closed = 0;
    NameEditDialog::Config c;
    c.title = "Name";
    c.hint = "Enter a name";
    c.initialText = "Ada";
    c.actions = actions.get();
    c.close = [&closed] { ++closed; };
    // The dialog checks the length and hands the name on; the model sends it to the service and
    // updates the user.
    c.save = [&model](QString name) { return model.saveName(name); };
    NameEditDialog dialog(c);
    dialog.show();
    // The count starts from the initial text: "Ada" has 3 characters, below the minimum of 4, so
    // the warning shows before anything is typed.
    EXPECT_EQ(dialog.counter()->text(), "3 / 4-16");
    EXPECT_TRUE(dialog.minimumText()->isVisible());
    EXPECT_EQ(dialog.counter()->palette().color(QPalette::WindowText), QColor(0xFD, 0x83, 0xAC));
    EXPECT_FALSE(testkit::saveScreenshot(&dialog, "profile_name_dialog").isEmpty());

    // The requests column is a running total, because the server's list is not cleared between
    // rows; the toasts are cleared and stand for one row each. Reordering the rows changes the
    // expected totals.
    const struct {
        const char *typed;
        const char *counter;
        bool warns;
        int requests;
        QStringList toasts;
    } cases[] = {
        {"   ", "3 / 4-16", true, 0, {}},                                      // blank: nothing
        {"Bob", "3 / 4-16", true, 0, {"At least 4 characters"}},               // too short: refused
        {"Grace", "5 / 4-16", false, 1, {}},                                    // sent
        {"Abcdefghijklmnopq", "17 / 4-16", true, 2, {}},                        // too long: the service decides
    };
    for (const auto &cs : cases) {
        toasts.clear();
        dialog.input()->setText(cs.typed);
        settle();
        EXPECT_EQ(dialog.counter()->text(), cs.counter) << cs.typed;
        // The warning covers both ends, 3 and 17 here, but only the lower limit keeps a name from
        // being sent.
        EXPECT_EQ(nameLengthWarns(dialog.currentLength()), cs.warns) << cs.typed;
        EXPECT_TRUE(driveVoid(dialog.confirm())) << cs.typed;
        EXPECT_EQ(server.countTo(account("/user/info/set/name")), cs.requests) << cs.typed;
        EXPECT_EQ(toasts, cs.toasts) << cs.typed;
    }
    EXPECT_EQ(holder->userInfo()->name, "Abcdefghijklmnopq");
    // One close for each of the two names sent; the blank and the short one left the dialog open.
    // The hook just counts, so the same dialog serves every row.
    EXPECT_EQ(closed, 2);
}

TEST_F(ProfileTest, theCommentDialogSendsAnEmptyCommentAndTheProfileTakesIt) {
    testkit::DialogHostWindow host;
    server.route("POST", account("/user/info/set/commet"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    CloudUserInfo info = *holder->userInfo();
    info.uCommet = "old words";
    holder->setUserInfo(info);
    ProfileEditModel model(*holder, hooks());
    int closed = 0;
    CommentEditDialog::Config c;
    c.initialText = "old words";
    c.actions = actions.get();
    c.close = [&closed] { ++closed; };
    // The dialog saves through the preset actions, not through the model, so this hook is what
    // brings the saved comment into the user's profile.
    c.saved = [&model] { model.takeCommentFromRecord(); };
    CommentEditDialog dialog(c);
    dialog.resize(dialog.sizeHint());
    dialog.show();
    EXPECT_FALSE(testkit::saveScreenshot(&dialog, "profile_comment_dialog").isEmpty());
    dialog.input()->setText("");
    EXPECT_TRUE(driveVoid(dialog.confirm()));
    const auto sent = server.requestsTo(account("/user/info/set/commet"));
    ASSERT_EQ(sent.size(), 1);
    // An empty comment is a real value and is sent as such, where a blank name sends nothing. A
    // body without the field would fail here, as an undefined JSON value does not equal a text.
    EXPECT_EQ(sent[0].jsonObject().value("value"), "");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(holder->userInfo()->uCommet, "");
}

TEST_F(ProfileTest, theContentShowsNotSetTextsAndCutsLongTexts) {
    testkit::DialogHostWindow host;
    // The scaler is one shared object, so it is set to the page's size before the page is built.
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1000));
    CloudUserInfo info = *holder->userInfo();
    info.name = "";
    info.uCommet = "";
    holder->setUserInfo(info);
    ProfileEditModel model(*holder, hooks());
    QWidget *page = newProfilePage(*holder, hooks());
    page->resize(1400, 1000);
    page->show();
    settle();
    auto *content = page->findChild<ProfileContent *>();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->nameRow()->valueView()->text(), "Not set");
    EXPECT_EQ(content->commentRow()->valueView()->text(), "Not set");
    // The prefix tells which kind of picture is shown: "account" with the address made from the
    // user's key, or plain "portrait" when nobody is signed in.
    EXPECT_EQ(content->avatarSource(), "account " + *pictureUrl(core().cloudApiBase(), "old-avatar", true));
    EXPECT_TRUE(page->findChild<QWidget *>("profileSecurityAction")->isVisible());
    EXPECT_TRUE(content->saveButton()->isVisible());
    EXPECT_EQ(content->saveButton()->text(), "SAVE");
    EXPECT_EQ(content->logOutButton()->text(), "LOG OUT");
    EXPECT_FALSE(testkit::saveScreenshot(page, "profile_page_not_set").isEmpty());

    QString longComment;
    for (int i = 0; i < 40; ++i) longComment += "A line of words that goes on and on. ";
    info.name = QString("Very long name ").repeated(10);
    info.uCommet = longComment;
    holder->setUserInfo(info);
    settle();
    // Looked up again after each change of the user, so the test does not depend on the page
    // keeping the same content object.
    content = page->findChild<ProfileContent *>();
    const auto comment = content->commentRow()->valueView();
    const QStringList lines = comment->visibleLines();
    // About 1500 characters are cut to six lines and a 150-character name to one, each ending in
    // the ellipsis character.
    EXPECT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    const auto name = content->nameRow()->valueView();
    EXPECT_EQ(name->visibleLines().size(), 1);
    EXPECT_TRUE(name->visibleLines().first().endsWith(QChar(0x2026)));
    EXPECT_FALSE(testkit::saveScreenshot(page, "profile_page_long_texts").isEmpty());

    // Signed out, the page shows the not-set texts and the portrait.
    EXPECT_TRUE(drive(holder->logOut(false)).has_value());
    settle();
    content = page->findChild<ProfileContent *>();
    EXPECT_EQ(content->nameRow()->valueView()->text(), "Not set");
    EXPECT_EQ(content->avatarSource(), "portrait");
    // The page was created without a parent, so the test deletes it, and does so while the account
    // model it was built on still exists.
    delete page;
}

TEST_F(ProfileTest, deletingTheAccountAsksOnceClearsTheSignInAndGoesToTheStart) {
    int asked = 0;
    bool answer = false;
    ProfileHooks h = hooks();
    // Captured by reference, so the test can change the answer between attempts without a new
    // state object.
    h.confirmDelete = [&asked, &answer](QString, QString, QString) {
        ++asked;
        return boolTask(answer);
    };
    AccountSecurityState state(*holder, h);
    server.route("POST", account("/user/delete"), FakeHttpReply::json(QJsonObject{{"success", false}, {"content", "not now"}}));

    // Declined: nothing is sent.
    EXPECT_EQ(drive(state.deleteCloudAccount()), std::optional<bool>(false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(server.countTo(account("/user/delete")), 0);

    // Refused by the service: its message, and the user stays signed in.
    answer = true;
    EXPECT_EQ(drive(state.deleteCloudAccount()), std::optional<bool>(false));
    EXPECT_EQ(toasts, QStringList{"not now"});
    // A refusal must leave the sign-in alone; the local account is cleared only after the service
    // has agreed.
    EXPECT_TRUE(core().user().isSignedIn());

    // Accepted: the sign-in is gone, the toast shows, and 300 ms later the app is at its start.
    toasts.clear();
    server.route("POST", account("/user/delete"), FakeHttpReply::json(QJsonObject{{"success", true}}));
    // Kept in a variable and not driven yet: the call itself starts the deletion, which is then
    // still waiting when the second one comes.
    auto running = state.deleteCloudAccount();
    // A second tap while it runs asks nothing.
    EXPECT_EQ(drive(state.deleteCloudAccount()), std::optional<bool>(false));
    EXPECT_EQ(drive(std::move(running)), std::optional<bool>(true));
    // Three questions for four calls: declined, refused and accepted asked one each, the second
    // tap none. Two requests, because the declined attempt sent nothing.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(server.countTo(account("/user/delete")), 2);
    EXPECT_FALSE(core().user().isSignedIn());
    EXPECT_FALSE(holder->signedIn());
    EXPECT_FALSE(holder->userInfo().has_value());
    EXPECT_EQ(toasts, QStringList{"Your account has been deleted"});
    EXPECT_EQ(wentToIndex, 1);
    EXPECT_EQ(loading, 0);
}

TEST_F(ProfileTest, theAccountDeleteAsksWithTheTextWarning) {
    testkit::DialogHostWindow host;
    ProfileHooks h = hooks();
    // With no confirm hook the state opens its own warning dialog, which is what this test is
    // about.
    h.confirmDelete = {};
    AccountSecurityState state(*holder, h);
    auto running = state.deleteCloudAccount();
    // Only the clock is moved here. The task cannot finish until a button is pressed, so driving
    // it now would use up the whole budget.
    vt.advanceBy(500);
    settle();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({}, controls::kTextWarningDialogTag));
    auto *view = host.window.findChild<controls::TextWarningView *>();
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (auto *l : view->findChildren<QLabel *>()) texts << l->text();
    EXPECT_TRUE(texts.contains("Warning"));
    ASSERT_NE(view->icon(), nullptr);
    const QImage mark = view->icon()->grab().toImage();
    // Samples the middle of the width, one twelfth down from the top: in a 48-pixel icon that is x
    // = 24, y = 4. The bounds accept a range of reds, so smoothing at the edge does not matter.
    const QColor centreRing = mark.pixelColor(mark.width() / 2, mark.height() / 12);
    EXPECT_GT(centreRing.red(), 180);
    EXPECT_LT(centreRing.green(), 100);
    EXPECT_FALSE(testkit::saveScreenshot(&host.window, "account_delete_text_warning").isEmpty());
    QTest::mouseClick(view->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(drive(std::move(running)), std::optional<bool>(false));
    EXPECT_EQ(server.countTo(account("/user/delete")), 0);
    EXPECT_FALSE(layer.isOpen({}, controls::kTextWarningDialogTag));
}

// The walk over the profile's two root routes; in another language `language` names its screenshots.
void ProfileTest::openTheTwoRoutes(const QString &language) {
    testkit::DialogHostWindow host;
    // The registry gets a pointer it does not own. The entry is removed at the end, before
    // TearDown destroys the account, so no later test can find a dead object.
    frame::appServices().provideUnowned<CloudAccountModel>(holder.get());
    frame::Router router(frame::rootRouteTable(), "/index");
    router.view()->resize(1400, 1000);
    router.view()->show();
    for (const QString &route : {kProfileRoute, kAccountSecurityRoute}) {
        SCOPED_TRACE(route.toStdString());
        router.pushNamed(route);
        // Lets the change of page finish in virtual time, so the current widget is the new page
        // and the screenshot shows no half-way state.
        vt.advanceBy(500);
        settle();
        auto *stack = qobject_cast<QStackedWidget *>(router.view());
        QWidget *current = stack ? stack->currentWidget() : nullptr;
        ASSERT_NE(current, nullptr);
        // The route's name is the page's object name, and the page may be the stack's current
        // widget or sit inside it.
        QWidget *page = current->objectName() == route ? current : current->findChild<QWidget *>(route);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(testkit::saveScreenshot(router.view(), "cloud_route_" + route + (language.isEmpty() ? "" : "_" + language)).isEmpty());
        // Compares with the English title, so it runs only when no other language was asked for.
        if (route == kAccountSecurityRoute && language.isEmpty()) {
            auto *title = page->findChild<QLabel *>();
            ASSERT_NE(title, nullptr);
            bool found = false;
            for (QLabel *l : page->findChildren<QLabel *>()) found = found || l->text() == "Account Security";
            EXPECT_TRUE(found);
        }
        // Leaves the page before the next one opens, so both routes are entered from the start
        // page.
        EXPECT_TRUE(router.pop());
        vt.advanceBy(500);
        settle();
    }
    EXPECT_TRUE(hasCloudDialogBuilder(kEditUserDialogTag));
    frame::appServices().remove<CloudAccountModel>();
}

TEST_F(ProfileTest, theTwoRoutesOpenTheirPagesAndCanBeLeft) { openTheTwoRoutes({}); }

// The same walk in the other languages: every text of the two pages is in the tables.
class ProfileTextsInTables : public ProfileTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(ProfileTextsInTables, theProfileRouteWalkLooksUpNoTextThatNoTableHolds) {
    // Created before the pages, because texts are looked up while the pages are being built; a
    // later walk would miss those lookups.
    testkit::LanguageWalk walk(GetParam());
    openTheTwoRoutes(GetParam());
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// Each language becomes a test of its own with the language in its name. GoogleTest accepts
// letters, digits and underscores there, so a new entry has to keep to them.
INSTANTIATE_TEST_SUITE_P(Languages, ProfileTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });

TEST_F(ProfileTest, aSecondTapWithinTheGuardPicksOnceAndTheSecurityActionOpensOnePage) {
    testkit::DialogHostWindow host;
    frame::appServices().provideUnowned<CloudAccountModel>(holder.get());
    frame::Router router(frame::rootRouteTable(), "/index");
    // The root router is global and this one lives only as long as the test, so the former one is
    // remembered and put back at the end.
    frame::Router *before = frame::rootRouter();
    frame::setRootRouter(&router);
    router.view()->resize(1400, 1000);
    router.view()->show();

    int picks = 0;
    ProfileHooks h = hooks();
    h.pickImage = [&picks] {
        ++picks;
        // The pick ends at once with nothing, so a second click is not held off by a pick still
        // running; what stops it is the time since the first click, 100 ms.
        return bytesTask(std::nullopt);
    };
    ProfileEditModel model(*holder, h);
    ProfileContent content(model);
    content.resize(1200, 1400);
    content.show();
    settle();
    auto *avatarTap = content.findChild<controls::PressableArea *>("profileAvatarTap");
    ASSERT_NE(avatarTap, nullptr);
    QTest::mouseClick(avatarTap, Qt::LeftButton, {}, avatarTap->rect().center());
    vt.advanceBy(100);
    settle();
    QTest::mouseClick(avatarTap, Qt::LeftButton, {}, avatarTap->rect().center());
    vt.advanceBy(100);
    settle();
    EXPECT_EQ(picks, 1);

    router.pushNamed(kProfileRoute);
    vt.advanceBy(500);
    settle();
    auto *stack = qobject_cast<QStackedWidget *>(router.view());
    ASSERT_NE(stack, nullptr);
    QWidget *page = stack->currentWidget();
    auto *action = page->findChild<controls::PressableArea *>("profileSecurityAction");
    ASSERT_NE(action, nullptr);
    tap(action);
    vt.advanceBy(500);
    settle();
    // Clicks the same action on the profile page again, now that the security page lies above it.
    // It must not add a second page.
    tap(page->findChild<controls::PressableArea *>("profileSecurityAction"));
    vt.advanceBy(500);
    settle();
    int securityPages = 0;
    // Counts in the router's whole list of open pages, not just the top one, as a duplicate would
    // have the same name on top. Entries without a route are skipped.
    for (const auto &m : router.matchList().matches) securityPages += m.route && m.route->name == kAccountSecurityRoute ? 1 : 0;
    EXPECT_EQ(securityPages, 1);
    EXPECT_EQ(router.topRouteName(), kAccountSecurityRoute);
    // And the user can leave again.
    EXPECT_TRUE(router.pop());
    vt.advanceBy(500);
    settle();
    // One step back leads to the profile, which confirms that no second security page was left
    // underneath.
    EXPECT_EQ(router.topRouteName(), kProfileRoute);
    frame::setRootRouter(before);
    frame::appServices().remove<CloudAccountModel>();
}
