// The tone-site page's model download: its progress dialog, the page state's keys and the completion step,
// over the download cache against the loopback fake server, on virtual time.

#include "app/controls/dialog_layer.h"
#include "app/controls/progress_views.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/models/downloads/model_download_flow.h"
#include "app/models/site/site_addresses.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using testkit::FakeHttpReply;

namespace {

// Runs the whole flow with real widgets on a host window. Dialog layer, screen scaler, completion
// handler and loopback switch are shared by the process, so what one test sets there must be
// undone before the next.
class ModelDownloadFlow : public ::testing::Test {
protected:
    void SetUp() override {
        setAllowLoopbackHttp(true);
        host = std::make_unique<QWidget>();
        host->setStyleSheet("background: #202020;");
        host->resize(1090, 855);
        host->show();
        // The layer needs its host before a download starts, because the flow opens its dialog
        // there straight away.
        controls::DialogLayer::instance().setHost(host.get());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        for (int i = 0; i < 5000; ++i) body.append(char(i * 7));
        server.route("GET", "/api/files/models/5/Plexi.nam", FakeHttpReply::bytes(body));
        model.id = 5;
        model.name = "Plexi";
        model.modelUrl = server.url("/api/files/models/5/Plexi.nam").toString();
    }
    // The handler goes first because it refers to local variables of the test body, which no
    // longer exist at this point. Hanging replies are then released and the dialogs cleared while
    // the host widget is still alive. The layer lets go of the host last, before the fixture
    // destroys it.
    void TearDown() override {
        setDownloadCompletionHandler({});
        server.releaseHanging();
        controls::DialogLayer::instance().clearAll();
        QApplication::processEvents();
        controls::DialogLayer::instance().setHost(nullptr);
        setAllowLoopbackHttp(false);
    }
    // The dialog's tag is a fixed prefix followed by the download key, which is "id:5" for model
    // id 5.
    QString tag() const { return QStringLiteral("Tone3000Download_id:5"); }
    bool dialogOpen() const { return controls::DialogLayer::instance().isOpen({}, tag()); }
    // Gives null when no progress dialog is open, so wait conditions test the pointer before
    // reading its text.
    controls::ProgressPanel *panel() const {
        for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *p = qobject_cast<controls::ProgressPanel *>(w)) return p;
        return nullptr;
    }
    // An empty string means that no text toast is showing.
    QString toastText() const {
        auto *t = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        return t ? t->text() : QString();
    }
    // Runs the loop (the network in real time, timers in virtual steps) until the condition holds.
    bool spinUntil(const std::function<bool()> &done, int stepMs = 20) {
        QDeadlineTimer guard(10000);
        while (!done() && !guard.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            vt.advanceBy(stepMs);
        }
        return done();
    }

    // Advances in steps of 10 ms and handles events after each, so timers and repaints take turns
    // as they would in real time. The span is rounded up: 25 would advance 30 ms.
    void settle(int ms) {
        for (int t = 0; t < ms; t += 10) {
            vt.advanceBy(10);
            QCoreApplication::processEvents();
        }
    }

    // Declared first so that virtual time is in place before the other members are built and
    // remains until they are gone.
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    std::unique_ptr<QWidget> host;
    testkit::FakeHttpServer server;
    ModelDownloadManager manager;
    ModelDownloadCache cache{manager, dir.filePath("TONE 3000/")};
    ToneSiteState state;
    QByteArray body;
    ToneModel model;
};

} // namespace

TEST_F(ModelDownloadFlow, aDownloadShowsItsDialogHoldsItsKeyThenClosesAndToastsOnTheHandlersYes) {
    int asked = 0;
    bool askedForDevice = true;
    // The handler's answer decides about the toast: true leads to the "Downloaded" message checked
    // at the end.
    setDownloadCompletionHandler([&](const ToneModel &m, const DownloadResult &r, bool forDevice)
                                     -> QCoro::Task<std::optional<bool>> {
        ++asked;
        askedForDevice = forDevice;
        EXPECT_EQ(m.name, "Plexi");
        EXPECT_EQ(r.bytes, body);
        co_return true;
    });
    int notified = 0;
    // The comparison adds 1 for a signal about this key and 0 for one about another.
    QObject::connect(&state, &ToneSiteState::downloadsChanged, [&](const QString &key) { notified += key == "id:5"; });

    auto run = startModelDownload(state, cache, model);
    // No event has been processed since the call, so key, task and dialog are all set up before
    // the start function first suspends.
    EXPECT_TRUE(state.preparingDownloadKeys().contains("id:5"));
    ASSERT_TRUE(state.downloadTasks().contains("id:5"));
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(openDownloadDialogs(), 1);
    // A second start while the first runs does nothing: one request, one dialog.
    auto again = startModelDownload(state, cache, model);
    // The second call finds the key taken and finishes at once, without waiting for the first
    // download.
    EXPECT_TRUE(again.isReady());

    // Steps of 1 ms catch the finished state while the dialog is still up; it closes by itself
    // soon after.
    ASSERT_TRUE(spinUntil([&] { return panel() && panel()->statusText().startsWith("Download complete"); }, 1));
    EXPECT_EQ(panel()->percentText(), "100%");
    EXPECT_EQ(panel()->detailText(), "Plexi");
    // The exclamation mark is the full-width character, hence the UTF-8 conversion.
    EXPECT_EQ(panel()->statusText(), QString::fromUtf8("Download complete！"));
    settle(250); // past the fade-in, well inside the 600 ms the result stays up
    testkit::saveScreenshot(host.get(), "models_download_dialog_done");
    EXPECT_TRUE(dialogOpen());

    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(openDownloadDialogs(), 0);
    EXPECT_TRUE(state.preparingDownloadKeys().isEmpty());
    EXPECT_TRUE(state.downloadTasks().isEmpty());
    EXPECT_GT(notified, 2);
    EXPECT_EQ(asked, 1);
    // A plain download passes false for the device flag, whereas loadModelToDevice in the next
    // test passes true.
    EXPECT_FALSE(askedForDevice);
    EXPECT_EQ(toastText(), "Downloaded: Plexi");
    EXPECT_EQ(server.countTo("/api/files/models/5/Plexi.nam"), 1);
}

TEST_F(ModelDownloadFlow, aCacheHitShowsNoDialogSendsNoRequestAndTheDeviceLoadGetsNoToast) {
    auto first = startModelDownload(state, cache, model);
    // This run fills the cache, and the count of 1 below is the baseline for showing that the
    // second run sends nothing.
    ASSERT_TRUE(spinUntil([&] { return first.isReady(); }));
    ASSERT_EQ(server.countTo("/api/files/models/5/Plexi.nam"), 1);
    // Clears the layer so that the dialog and toast checks below are about the second run.
    controls::DialogLayer::instance().clearAll();

    bool askedForDevice = false;
    setDownloadCompletionHandler([&](const ToneModel &, const DownloadResult &r, bool forDevice)
                                     -> QCoro::Task<std::optional<bool>> {
        askedForDevice = forDevice;
        EXPECT_TRUE(r.success);
        co_return true;
    });
    auto second = loadModelToDevice(state, cache, model);
    // Checked before the loop turns as well as after completion, so a dialog opened right at the
    // start would be noticed.
    EXPECT_FALSE(dialogOpen());
    ASSERT_TRUE(spinUntil([&] { return second.isReady(); }));
    EXPECT_EQ(openDownloadDialogs(), 0);
    EXPECT_TRUE(askedForDevice);
    // The handler said yes here too, yet a device load shows no toast.
    EXPECT_TRUE(toastText().isEmpty());
    EXPECT_EQ(server.countTo("/api/files/models/5/Plexi.nam"), 1);
    EXPECT_TRUE(state.preparingDownloadKeys().isEmpty());
}

TEST_F(ModelDownloadFlow, aFailedDownloadShowsTheFailedStatusFor600MsAndCachesNothing) {
    // This address has no route, so the download ends with a 404.
    model.modelUrl = server.url("/api/files/models/5/missing.nam").toString();
    bool asked = false;
    setDownloadCompletionHandler([&](const ToneModel &, const DownloadResult &, bool) -> QCoro::Task<std::optional<bool>> {
        asked = true;
        co_return true;
    });
    auto run = startModelDownload(state, cache, model);
    ASSERT_TRUE(spinUntil([&] { return panel() && panel()->statusText() == "Download failed"; }, 1));
    settle(250);
    testkit::saveScreenshot(host.get(), "models_download_dialog_failed");
    // Together the two waits make 500 ms, which is short of the 600 ms the failed status stays up,
    // so the dialog must still be open.
    settle(250);
    EXPECT_TRUE(dialogOpen());
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }));
    EXPECT_FALSE(dialogOpen());
    // The completion handler is for successful downloads and is not asked after a failure.
    EXPECT_FALSE(asked);
    EXPECT_EQ(openDownloadDialogs(), 0);
    EXPECT_TRUE(state.downloadTasks().isEmpty());
}

TEST_F(ModelDownloadFlow, aCancelledDownloadClosesItsDialogAtOnceAndFreesTheKey) {
    server.route("GET", "/api/files/models/5/slow.nam", FakeHttpReply::hang());
    model.modelUrl = server.url("/api/files/models/5/slow.nam").toString();
    auto run = startModelDownload(state, cache, model);
    // Waits until the request has reached the server, so that the cancel hits a running transfer
    // and not one that is still starting.
    ASSERT_TRUE(spinUntil([&] { return server.countTo("/api/files/models/5/slow.nam") == 1; }));
    ASSERT_TRUE(dialogOpen());
    // Looking up an absent key gives an empty value, so both the task and its cancel function are
    // checked before the call below.
    ASSERT_TRUE(state.downloadTasks().value("id:5") && state.downloadTasks().value("id:5")->cancel);
    const qint64 cancelledAt = vt.now();
    state.downloadTasks().value("id:5")->cancel();
    // With 1 ms per pass, the virtual time measured below stays close to what the flow itself
    // used. The default step of 20 would inflate it.
    ASSERT_TRUE(spinUntil([&] { return run.isReady(); }, 1));
    EXPECT_FALSE(dialogOpen());
    EXPECT_LT(vt.now() - cancelledAt, kDownloadDialogCloseDelayMs); // without the failure pause
    EXPECT_EQ(openDownloadDialogs(), 0);
    EXPECT_TRUE(state.downloadTasks().isEmpty());
    EXPECT_TRUE(state.preparingDownloadKeys().isEmpty());
}
