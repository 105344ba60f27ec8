// The tone site as a family's entry opens it: wide or narrow by the window, a search, a tone's detail page
// and a model loaded "into the device" (its transfer broken off and resumed), which lands beside the cache
// and reaches the device target; over
// the real client and download manager against the loopback fake server, on virtual time.

#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/frame/preferences.h"
#include "app/models/site/site_addresses.h"
#include "app/models/site_pages/model_rows.h"
#include "app/models/site_pages/tone_detail_page.h"
#include "app/models/site_pages/tone_site_entry.h"
#include "app/models/site_pages/tone_site_narrow_page.h"
#include "app/models/site_pages/tone_site_wide_page.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/language_walk.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using namespace zyvo::models::site;
using testkit::FakeHttpReply;

namespace {

// The walks pass through these three paths in turn: a search posted to the first lists tone 7,
// opening that tone posts to the second and brings model 71, and that model's model_url leads to
// the third, which serves the file. The first two have to match what the client adds to its
// /rest/v1 base; the third is free, since the client reads it from the detail reply.
const QString kSearch = QStringLiteral("/rest/v1/rpc/search_tones_a2");
const QString kDetail = QStringLiteral("/rest/v1/rpc/get_tone_with_models");
const QString kFile = QStringLiteral("/api/files/models/71/plexi.nam");

// Joins a host window, a loopback server and a real client with its state. Pages are opened
// through openToneSite, looked up in the shared dialog layer and driven by their own methods,
// while spinUntil moves network and timers on. The walks are member functions, so the language
// class at the end can run one of them too.
class ToneSiteEntryWalk : public ::testing::Test {
protected:
    // The walks from the site's entry; in another language `language` names their screenshots.
    void walkWideAndNarrow(const QString &language);
    void walkToTheDevice(const QString &language);
    void SetUp() override {
        setAllowLoopbackHttp(true);
        host = std::make_unique<QWidget>();
        host->setObjectName("host");
        host->setStyleSheet("#host { background: #202020; }");
        // Wide enough for the wide panel; a test that wants the narrow page resizes later.
        resize(QSize(1280, 900));
        host->show();
        // The dialog layer is one shared object, so it gets this test's host before a dialog opens
        // and loses it again in TearDown.
        controls::DialogLayer::instance().setHost(host.get());
        ToneSiteConfig c;
        c.baseUrl = server.baseUrl() + "/rest/v1";
        c.apiKey = "k";
        client = std::make_unique<ToneSiteClient>(c);
        state = std::make_unique<ToneSiteState>(client.get());
        // The byte pattern repeats every 256 bytes. Neither break-off point, 3000 or 2500, is a
        // multiple of 256, so a file continued from the wrong place differs in content and not
        // just in length.
        for (int i = 0; i < 6000; ++i) body.append(char(i * 13));
        server.route("POST", kSearch, FakeHttpReply::json(QJsonObject{
                                          {"data", QJsonArray{QJsonObject{{"id", 7}, {"title", "Plexi Super Lead"}, {"models_count", 1},
                                                                          {"gear", "amp"}, {"downloads_count", 1200}}}},
                                          {"total", 1}, {"page_size", 24}}));
        const QJsonObject modelJson{{"id", 71}, {"name", "Plexi A2"}, {"architecture", "2"},
                                    {"model_url", server.url(kFile).toString()}};
        // The reply holds exactly one model, so a detail page with one row is the sign that it has
        // arrived and been built.
        server.route("POST", kDetail, FakeHttpReply::json(QJsonObject{{"id", 7}, {"title", "Plexi Super Lead"}, {"models_count", 1},
                                                                       {"gear", "amp"}, {"models", QJsonArray{modelJson}}}));
        // Device files land in this test's temporary folder, which is removed with the fixture.
        installModelDeviceHandoff(dir.filePath("device/"));
    }
    // The order matters. The handlers go first, since they may refer to locals of a test that has
    // ended. Dialogs are then cleared and events run while the state their pages use is still
    // alive. The state goes before the client, to which it was given a plain pointer.
    void TearDown() override {
        setDownloadCompletionHandler({});
        setModelDeviceTarget({});
        server.releaseHanging();
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
        state.reset();
        setAllowLoopbackHttp(false);
    }
    // Host and scaler change together, so the real window and the size used for scaling agree.
    void resize(QSize size) {
        host->resize(size);
        controls::ScreenScaler::instance().setWindowSize(QSizeF(size));
    }
    // The network in real time, timers in virtual steps, until the condition holds.
    bool spinUntil(const std::function<bool()> &done, int stepMs = 20) {
        // This guard runs on the real clock, so a condition that stays false ends the wait after
        // ten seconds, however far virtual time has moved.
        QDeadlineTimer guard(10000);
        while (!done() && !guard.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // Virtual time moves on by one step after up to 5 ms of real event handling. A smaller
            // step gives the condition more chances to see something short-lived.
            vt.advanceBy(stepMs);
        }
        // Asked once more, so a condition that came true in the last round still counts.
        return done();
    }
    template <class T>
    T *openDialog() const {
        // Returns the first open dialog of the wanted type, or null while there is none. Dialogs
        // may open a few turns after the call that asks for them, so waits call this again in each
        // round.
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *d = qobject_cast<T *>(w)) return d;
        return nullptr;
    }
    // The name needs its full namespace, as Qt's meta object holds it; derived classes count as
    // well.
    int openCount(const char *className) const {
        int n = 0;
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            n += w->inherits(className) ? 1 : 0;
        return n;
    }
    // A download is first prepared and then runs as a task, so both lists have to be empty before
    // it counts as over.
    bool downloadsIdle() const { return state->downloadTasks().isEmpty() && state->preparingDownloadKeys().isEmpty(); }

    // Members are destroyed in reverse order: state and client go before the server they talk to,
    // and virtual time ends last.
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    testkit::FakeHttpServer server;
    std::unique_ptr<ToneSiteClient> client;
    std::unique_ptr<ToneSiteState> state;
    QByteArray body;
};

} // namespace

TEST(ToneSiteLayout, aDesktopWindowGetsTheWidePanelAndASmallOrUprightOneTheNarrowPage) {
    struct Case {
        QSize window;
        ToneSiteLayout layout;
    };
    // Width 1000 is enough and 999 is not. An upright window is narrow even at 1200 wide, while a
    // square one still counts as wide. A default QSize is invalid, with both sides at -1, and
    // falls to the narrow page.
    const QList<Case> cases = {
        {QSize(1280, 900), ToneSiteLayout::wide},   {QSize(1000, 800), ToneSiteLayout::wide},
        {QSize(999, 700), ToneSiteLayout::narrow},  {QSize(1200, 1600), ToneSiteLayout::narrow},
        {QSize(1400, 1400), ToneSiteLayout::wide},  {QSize(), ToneSiteLayout::narrow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1x%2").arg(c.window.width()).arg(c.window.height()).toStdString());
        EXPECT_EQ(toneSiteLayoutFor(c.window), c.layout);
    }
}

TEST(ToneSiteDeviceFile, aModelsFileIsNamedAfterItWithoutEverNamingAFolder) {
    struct Case {
        const char *name;
        const char *url;
        const char *file;
    };
    // Separators and other characters unfit for a file name become underscores, and leading dots
    // go: "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". A name with
    // nothing left becomes "model". The file type comes from the address in lower case, with .nam
    // when it has none.
    const QList<Case> cases = {
        {"Plexi A2", "https://s/f/plexi.nam", "Plexi A2.nam"},
        {"Bassman", "https://s/f/bass.NAMB", "Bassman.namb"},
        {"../../etc/passwd", "https://s/f/x.nam", "_.._etc_passwd.nam"},
        {"a/b\\c:d*?", "https://s/f/x.nam", "a_b_c_d__.nam"},
        {"...", "https://s/f/x.nam", "model.nam"},
        {"  ", "https://s/f/x", "model.nam"},
        {"Cab", "https://s/a.b/c", "Cab.nam"},       // the last dot lies in a folder name: no file type
        {"Room", "https://s/f/room.wav", "Room.wav"}, // the capture loader says itself what it takes
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToneModel m;
        m.name = c.name;
        m.modelUrl = c.url;
        const QString file = deviceModelFileName(m);
        EXPECT_EQ(file, c.file);
        // A separator left in the name would send the file into another folder than the one chosen
        // for the device.
        EXPECT_FALSE(file.contains('/') || file.contains('\\'));
    }
    ToneModel longName;
    longName.name = QString(200, 'x');
    // The name is cut to 80 characters; the other 4 are ".nam", which is added here because the
    // model has no address.
    EXPECT_EQ(deviceModelFileName(longName).size(), 80 + 4);

    QTemporaryDir dir;
    ToneModel m;
    m.name = "Plexi";
    m.modelUrl = "https://s/f/p.nam";
    // Neither a nor b exists yet in the temporary folder, so the write has to create both.
    const auto path = writeModelFileForDevice(m, "bytes", dir.filePath("a/b/"));
    ASSERT_TRUE(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), "Plexi.nam");
    QFile f(*path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "bytes");
}

// Goes through three cases: a wide window, a narrow one whose family supplies its own route, and a
// narrow one without a route, which gets the site's own dialog. The language only changes the
// screenshot name, and an empty one adds no suffix.
void ToneSiteEntryWalk::walkWideAndNarrow(const QString &language) {
    const QString suffix = language.isEmpty() ? QString() : QLatin1Char('_') + language;
    int routes = 0;
    ToneSiteEntry entry;
    entry.state = state.get();
    entry.openNarrowPage = [&] { ++routes; };
    openToneSite(entry);
    // Opening twice must leave a single panel, not stack a second one on the first.
    openToneSite(entry);
    QApplication::processEvents();
    EXPECT_EQ(openCount("zyvo::models::site::ToneSiteWidePage"), 1);
    EXPECT_EQ(routes, 0);
    // Takes the wide panel away, so the counts for the narrow window start from zero.
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();

    resize(QSize(900, 1000));
    openToneSite(entry);
    // The route is called directly, before events run, and no panel is opened beside it.
    EXPECT_EQ(routes, 1);
    EXPECT_EQ(openCount("zyvo::models::site::ToneSiteWidePage"), 0);

    // With no route to call, the same entry now has to fall back to the narrow dialog.
    entry.openNarrowPage = {};
    auto searching = state->search(); // what the run's shared state starts when it is made
    openToneSite(entry);
    openToneSite(entry);
    QApplication::processEvents();
    EXPECT_EQ(openCount("zyvo::models::site::ToneSiteNarrowDialog"), 1);
    auto *dialog = openDialog<ToneSiteNarrowDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->tag(), kNarrowDialogTag);
    // The dialog fills the whole host window.
    EXPECT_EQ(dialog->size(), QSize(900, 1000));
    ASSERT_TRUE(spinUntil([&] { return dialog->findChild<ToneSiteNarrowPage *>()->cards().size() == 1; }));
    // Gives timers 300 ms of virtual time to settle the page before the picture is taken.
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), QStringLiteral("models_tone_site_entry_narrow_dialog") + suffix);
    auto *narrow = dialog->findChild<ToneSiteNarrowPage *>();
    narrow->openTone(state->results()->tones.first());
    ToneDetailDialog *detail = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        detail = openDialog<ToneDetailDialog>();
        return detail && detail->rows().size() == 1;
    })) << "the narrow detail page builds its rows also while no third-family view exists";
    EXPECT_EQ(detail->tag(), "Tone3000DetailMobile");
    // The detail page lies over the narrow dialog, so it is closed before the dialog's own close
    // button is used.
    detail->close();
    QApplication::processEvents();
    auto *close = dialog->findChild<SiteIconButton *>("closeToneSite");
    ASSERT_TRUE(close);
    close->press();
    // The dialog may stay listed for a while after the press, so its removal is waited for.
    ASSERT_TRUE(spinUntil([&] { return openCount("zyvo::models::site::ToneSiteNarrowDialog") == 0; }));
}

TEST_F(ToneSiteEntryWalk, aWideWindowOpensOnePanelAndANarrowOneTheFamilyRouteOrTheNarrowDialog) { walkWideAndNarrow({}); }

// Loads one model three times: broken off and resumed, then from the cache, then broken off
// against a server that starts over. Each load has to add one file to handedOver, which makes its
// size the mark of progress.
void ToneSiteEntryWalk::walkToTheDevice(const QString &language) {
    const QString suffix = language.isEmpty() ? QString() : QLatin1Char('_') + language;
    QList<DownloadedModelFile> handedOver;
    ToneSiteEntry entry;
    entry.state = state.get();
    entry.sendToDevice = [&](const DownloadedModelFile &file) {
        handedOver << file;
        // True tells the site that the device took the file.
        return true;
    };
    auto searching = state->search();
    openToneSite(entry);
    auto *page = openDialog<ToneSiteWidePage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 1; }));
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), QStringLiteral("models_tone_site_entry_wide_search") + suffix);

    page->openTone(state->results()->tones.first());
    ToneDetailDialog *detail = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        detail = openDialog<ToneDetailDialog>();
        return detail && detail->rows().size() == 1;
    }));
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), QStringLiteral("models_tone_site_entry_detail") + suffix);
    ModelRow *row = detail->rows().first();
    // A row shows its load button while the pointer is over it.
    row->setPointerOver(true);
    // A former run may have left this model in the shared cache.
    const QString cached = sharedModelDownloadCache().cacheFilePath(row->model(), state->selectedTone());
    // With a leftover file the load would need no request, and the count of two below would fail.
    QFile::remove(cached);

    // The transfer breaks off half way and goes on from the byte it got to; the server sends only the rest.
    server.enqueue("GET", kFile, FakeHttpReply::truncated(body, 3000));
    // Captured by value, so the route stays valid after this function returns.
    const QByteArray whole = body;
    server.route("GET", kFile, [whole](const testkit::FakeHttpRequest &r) {
        const QByteArray range = r.header("range");
        if (!range.startsWith("bytes=")) return FakeHttpReply::bytes(whole);
        // For "bytes=3000-" the dash is at index 10, so 4 characters from index 6 give 3000. The
        // reply is then the last 3000 bytes, with the content range "bytes 3000-5999/6000".
        const int from = range.mid(6, range.indexOf('-') - 6).toInt();
        return FakeHttpReply::bytes(whole.mid(from), 206)
            .withHeader("content-range", "bytes " + QByteArray::number(from) + "-" + QByteArray::number(whole.size() - 1) + "/" +
                                             QByteArray::number(whole.size()));
    });
    row->pressLoad();
    // Steps of 1 ms make it likelier to catch the progress panel. A transfer that finishes before
    // the panel is seen is accepted too.
    ASSERT_TRUE(spinUntil([&] { return openCount("zyvo::controls::ProgressPanel") == 1 || !handedOver.isEmpty(); }, 1));
    // The hand-over can come while the task is still listed; waiting for both keeps the next load
    // from meeting a download that is not finished.
    ASSERT_TRUE(spinUntil([&] { return !handedOver.isEmpty() && downloadsIdle(); }));
    const QList<testkit::FakeHttpRequest> requests = server.requestsTo(kFile);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests[0].hasHeader("range"));
    // 3000 bytes had arrived, numbered 0 to 2999, so the second request starts at byte 3000.
    EXPECT_EQ(requests[1].header("range"), "bytes=3000-");
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0].name, "Plexi A2");
    EXPECT_EQ(QFileInfo(handedOver[0].path).fileName(), "Plexi A2.nam");
    EXPECT_TRUE(handedOver[0].path.startsWith(dir.filePath("device/")));
    QFile file(handedOver[0].path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first half from the broken reply and the second from the resumed one have to join
    // without a gap or an overlap.
    EXPECT_EQ(file.readAll(), body);
    // The device got its own copy; the cached one stays for the next load.
    EXPECT_TRUE(QFile::exists(cached));

    // From the cache the next time: no request, straight to the target.
    row = detail->rows().first();
    row->setPointerOver(true);
    row->pressLoad();
    ASSERT_TRUE(spinUntil([&] { return handedOver.size() == 2 && downloadsIdle(); }));
    // The count still includes the two requests of the first load, so an unchanged 2 means that
    // none was added.
    EXPECT_EQ(server.countTo(kFile), 2);

    // A server that cannot go on sends the whole file again: the file starts afresh, never doubled.
    QFile::remove(cached);
    server.clearRequests();
    server.enqueue("GET", kFile, FakeHttpReply::truncated(body, 2500));
    // This route ignores the range and sends all 6000 bytes. Added to the 2500 already there they
    // would make 8500, so the part file has to be dropped.
    server.route("GET", kFile, FakeHttpReply::bytes(body));
    // Fetched again rather than kept across the load, in case the page has rebuilt its rows.
    row = detail->rows().first();
    row->setPointerOver(true);
    row->pressLoad();
    ASSERT_TRUE(spinUntil([&] { return handedOver.size() == 3 && downloadsIdle(); }));
    // The client still asked to go on from byte 2500; it learns from the reply that it must start
    // over.
    EXPECT_EQ(server.requestsTo(kFile).last().header("range"), "bytes=2500-");
    QFile again(handedOver[2].path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), body);
}

TEST_F(ToneSiteEntryWalk, aModelLoadedIntoTheDeviceThatBreaksOffGoesOnWhereItStoppedAndReachesTheTarget) { walkToTheDevice({}); }

TEST_F(ToneSiteEntryWalk, aDownloadedModelsSlotFlowTakesItsFileAndShowsTheTransfersProgress) {
    QList<int> states;
    QStringList toasts;
    CaptureSlotUi base;
    base.loadState = [&](int s) { states << s; };
    base.toast = [&](const QString &t) { toasts << t; };
    // Wraps the given callbacks: picking a file returns the downloaded path instead of asking for
    // one, load states pass through unchanged, and progress goes to a panel of its own.
    CaptureSlotUi ui = downloadedModelSlotUi(base, "/cache/device/Plexi.nam", "Plexi");
    ASSERT_TRUE(ui.pickFile);
    EXPECT_EQ(ui.pickFile(true), "/cache/device/Plexi.nam");
    ui.showLoading();
    QApplication::processEvents();
    auto *panel = host->findChild<controls::ProgressPanel *>();
    ASSERT_TRUE(panel);
    ui.loadState(1);
    ui.sendProgress(3, 4);
    QApplication::processEvents();
    EXPECT_EQ(states, (QList<int>{1}));
    // 3 of 4 is 75 percent; comparing two characters leaves the rest of the text free.
    EXPECT_EQ(panel->percentText().left(2), "75");
    EXPECT_EQ(panel->detailText(), "Plexi");
    // The path of the downloaded file means nothing to the user, so the model's name replaces it
    // before the text reaches the base callback.
    ui.toast("/cache/device/Plexi.nam Import complete.");
    EXPECT_EQ(toasts, (QStringList{"Plexi Import complete."}));
    testkit::saveScreenshot(host.get(), "models_tone_site_entry_slot_progress");
}

// The load button starts a download whose dialog covers the row: the row loses the pointer and drops the
// button while the button's own click is still being handled, so the button must outlive that click.
TEST_F(ToneSiteEntryWalk, aRowButtonWhoseClickHidesItOutlivesItsOwnClick) {
    ToneModel m;
    m.id = 5;
    m.name = "Plexi";
    m.modelUrl = "https://site/f/p.nam";
    // Declared before the actions because the load action refers to the row, which can be built
    // only once the actions exist.
    ModelRow *row = nullptr;
    int loads = 0;
    ModelRowActions actions;
    actions.loadToDevice = [&](const ToneModel &) {
        ++loads;
        row->setPointerOver(false);
    };
    row = new ModelRow(*state, m, ModelRowLayout::wide, actions, host.get());
    row->resize(900, 120);
    row->show();
    row->setPointerOver(true);
    // A QPointer turns null when its widget is deleted, so it can tell after the click whether the
    // button is still there.
    QPointer<QWidget> button = row->findChild<QWidget *>("loadToDevice");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(button) << "deleted inside its own click";
    EXPECT_FALSE(row->showsLoadButton());
    // Deletions put off with deleteLater are posted events of this type. Sending them by hand
    // shows that the button goes once its click is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button);
    // Deleted here rather than with the host, because its action refers to locals that end with
    // this test.
    delete row;
}

// The start-up makes the client from the settings: an address there that the site may not be reached at
// falls back to the default instead of stopping the start; a stand-in on loopback http is reached.
TEST(ToneSiteSettings, aRejectedAddressFallsBackAndALoopbackStandInIsReached) {
    struct Case {
        const char *setting;
        bool standIn;
    };
    const QList<Case> cases = {
        {"not an address", false},
        {"http://tone-site.example/rest/v1", false}, // plain http to another host stays refused
        {"ftp://127.0.0.1/rest/v1", false},
        {"http://127.0.0.1:8765/rest/v1", true},
    };
    frame::ensureSettingsLoaded(); // what the app's start does before the client is made
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        setAllowLoopbackHttp(false);
        frame::setStringPref("toneSite.baseUrl", c.setting);
        std::unique_ptr<ToneSiteClient> client(ToneSiteClient::fromSettings());
        ASSERT_TRUE(client);
        if (c.standIn) {
            // The client keeps its base address with a slash at the end, even if the setting has
            // none.
            EXPECT_EQ(client->config().baseUrl, QString(c.setting) + "/");
            EXPECT_TRUE(loopbackHttpAllowed());
        } else {
            // The default is known here by its scheme and ending; a refused address must not have
            // opened loopback http either.
            EXPECT_TRUE(client->config().baseUrl.startsWith("https://"));
            EXPECT_TRUE(client->config().baseUrl.endsWith("/rest/v1/"));
            EXPECT_FALSE(loopbackHttpAllowed());
        }
    }
    // Settings outlive the test, and a later client would otherwise be made from the last case.
    frame::removePref("toneSite.baseUrl");
    setAllowLoopbackHttp(false);
}

// A model loaded into the device while no device of the family that opened the site is there says so.
TEST_F(ToneSiteEntryWalk, aModelForADeviceThatIsNotThereSaysSoInWords) {
    server.route("GET", kFile, FakeHttpReply::bytes(body));
    ModelDownloadManager manager;
    // A cache of its own in the temporary folder keeps files of the shared cache out of this test.
    // It refers to the manager, which is therefore declared first.
    ModelDownloadCache cache(manager, dir.filePath("cache/"));
    ToneModel m;
    m.id = 71;
    m.name = "Plexi A2";
    m.modelUrl = server.url(kFile).toString();
    int asked = 0;
    // A target that refuses the file and a missing target have to end in the same message.
    for (bool withTarget : {true, false}) {
        SCOPED_TRACE(withTarget);
        // Clears the toast of the round before, so the one read below belongs to this round.
        controls::DialogLayer::instance().clearAll();
        // The comma expression counts the call and then returns false, which means the device did
        // not take the file.
        if (withTarget) setModelDeviceTarget([&asked](const DownloadedModelFile &) { return ++asked, false; });
        else setModelDeviceTarget({});
        auto run = loadModelToDevice(*state, cache, m);
        ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
        auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->text(), "Connect a device to load the model");
    }
    // The target was asked once, in the first round; the second round had none to ask.
    EXPECT_EQ(asked, 1);
}

// The two walks in the other languages: every text the site's pages and dialogs look up is in the tables.
class ToneSiteTextsInTables : public ToneSiteEntryWalk, public ::testing::WithParamInterface<const char *> {};

TEST_P(ToneSiteTextsInTables, theSiteWalksLookUpNoTextThatNoTableHolds) {
    // Created before any page opens, so the texts looked up while pages are built are recorded
    // too.
    testkit::LanguageWalk walk(GetParam());
    walkWideAndNarrow(GetParam());
    controls::DialogLayer::instance().clearAll();
    QApplication::processEvents();
    // The wide panel's search and a tone's detail, as the walk to the device opens them (its downloads share one
    // cache with the English run, so they stay there).
    resize(QSize(1280, 900));
    ToneSiteEntry entry;
    entry.state = state.get();
    entry.sendToDevice = [](const DownloadedModelFile &) { return true; };
    auto searching = state->search();
    // The walk above left the window narrow; it was made wide again just before, so this opens the
    // wide panel.
    openToneSite(entry);
    auto *page = openDialog<ToneSiteWidePage>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 1; }));
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), QStringLiteral("models_tone_site_entry_wide_search_") + GetParam());
    page->openTone(state->results()->tones.first());
    ToneDetailDialog *detail = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        detail = openDialog<ToneDetailDialog>();
        return detail && detail->rows().size() == 1;
    }));
    vt.advanceBy(300);
    QApplication::processEvents();
    // With the pointer over the row its load button appears, and the texts of that button are
    // looked up as well.
    detail->rows().first()->setPointerOver(true);
    QApplication::processEvents();
    testkit::saveScreenshot(host.get(), QStringLiteral("models_tone_site_entry_detail_") + GetParam());
    // Checked last, once all the pages have been shown; on failure the report is printed with the
    // result.
    EXPECT_TRUE(walk.missingKeys().isEmpty()) << walk.report();
}

// Runs the test once for each walk language and names each run after it instead of by number.
// GoogleTest accepts only letters, digits and underscores in such names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Languages, ToneSiteTextsInTables, ::testing::ValuesIn(testkit::kWalkLanguages),
                         [](const auto &info) { return std::string(info.param); });
