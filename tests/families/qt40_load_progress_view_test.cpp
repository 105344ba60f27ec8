/*
 * Checks what the preset load progress view shows, first on a state object alone and then during a
 * real bundle import. In the first two tests values set on the state are read back through the
 * view's text getters. The import test makes its bundle by exporting from the virtual device,
 * feeds it back in, and samples the view in the host window every 10 ms of virtual time. The
 * dialog layer and the screen scaler are shared instances, so a host window is set before a dialog
 * opens and taken out before that window goes.
 */
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_load_progress_view.h"
#include "app/presets/qt40_preset_export.h"
#include "app/presets/qt40_preset_import.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

TEST(PresetLoadProgressView, theStateDecidesThePercentageAndTheWord) {
    struct Case {
        int state;
        bool percent;
        QString word;
    };
    // A state outside 0 to 3 is expected to read as state 0: 7 and -1 give no percentage and the
    // word of 0.
    const Case cases[] = {{0, false, presetLoadStateWord(0)}, {1, true, presetLoadStateWord(1)},
                          {2, true, presetLoadStateWord(2)},  {3, false, presetLoadStateWord(3)},
                          {7, false, presetLoadStateWord(0)}, {-1, false, presetLoadStateWord(0)}};
    PresetLoadProgressState state;
    PresetLoadProgressView view(&state);
    // Set once for all cases, so states 0 and 3 have to hide a percentage that is still 42 in the
    // state.
    state.setPercent(42);
    for (const auto &c : cases) {
        state.setState(c.state);
        EXPECT_EQ(view.percentText(), c.percent ? QStringLiteral("42%") : QString()) << c.state;
        EXPECT_EQ(view.stateText(), c.word) << c.state;
    }
    EXPECT_TRUE(presetLoadStateWord(2).endsWith(QStringLiteral("！")));
    EXPECT_NE(presetLoadStateWord(1), presetLoadStateWord(3));
}

TEST(PresetLoadProgressView, theHeadlineAndItsTwinShowOnlyWhenSetAndTheStepFollows) {
    testkit::ScopedVirtualTime vt;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
    PresetLoadProgressState state;
    PresetLoadProgressView view(&state);
    EXPECT_TRUE(view.headlineText().isEmpty());
    EXPECT_FALSE(view.showsHeadlineTwin());
    EXPECT_TRUE(view.stepText().isEmpty());
    state.setHeadline(QStringLiteral("Preset 01A"));
    state.setStepText(QStringLiteral("Sending Preset"));
    state.setState(1);
    state.setPercent(65);
    EXPECT_EQ(view.headlineText(), QStringLiteral("Preset 01A"));
    EXPECT_TRUE(view.showsHeadlineTwin());
    EXPECT_EQ(view.stepText(), QStringLiteral("Sending Preset"));
    EXPECT_EQ(view.percentText(), QStringLiteral("65%"));

    QWidget window;
    window.resize(1400, 1100);
    window.setStyleSheet(QStringLiteral("background:#1b1b1b;"));
    controls::DialogLayer::instance().setHost(&window);
    window.show();
    showPresetLoadProgress(&state);
    QApplication::processEvents();
    vt.advanceBy(400);
    QApplication::processEvents();
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({}, kPresetLoadProgressTag));
    testkit::saveScreenshot(&window, QStringLiteral("qt40_preset_load_progress"));
    // The dialog was given a pointer to the local state and the layer one to the local window, so
    // both are let go before they leave scope.
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

namespace {

// Preset 4 uses the user IRs 60 (left) and 61 (right), so its bundle carries three chunks to send.
struct ImportRig : control::test::Qt40DeviceFixture {
    static constexpr int kPreset = 4;
    QTemporaryDir out;
    QWidget window;
    ImportRig() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        window.resize(1090, 855);
        window.setStyleSheet(QStringLiteral("background:#1b1b1b;"));
        window.show();
        controls::DialogLayer::instance().setHost(&window);
        // Written into every scene of the stored preset before readAll(), so the controller reads
        // these IR numbers with the rest. The offsets work out to 73, 75 and 82.
        for (auto &scene : device.presets[kPreset]) {
            scene[4 * 18 + 1] = char(5);
            scene[4 * 18 + 3] = char(60);
            scene[4 * 18 + 10] = char(61);
        }
        // An empty result fails here just as false does. ASSERT_ cannot be used in a constructor,
        // so the test body still runs after a failure.
        EXPECT_EQ(readAll(), std::optional<bool>(true));
    }
    // Runs before the window member is destroyed, so the layer, which outlives the rig, keeps no
    // pointer to it.
    ~ImportRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // The export only moves on while virtual time is advanced, for at most 60000 ms. Without a
    // written file the name is empty, the open fails and an empty array comes back, which the
    // caller has to check.
    QByteArray exportedBundle() {
        presets::Qt40ExportOptions o;
        o.folder = out.path();
        std::optional<QString> written;
        o.onFileDone = [&written](const std::optional<QString> &p) { written = p; };
        auto exporting = presets::exportPresetsQt40(controller->commands(), {kPreset}, o);
        for (int spent = 0; !written && spent < 60000; spent += 10) vt.advanceBy(10);
        // The export's summary toast has gone before the import starts.
        vt.advanceBy(10000);
        controls::DialogLayer::instance().clearAll();
        QFile f(written.value_or(QString()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Null while there is no view. One that is fading out can still be found, so the import loop
    // also asks the layer whether the dialog is open.
    PresetLoadProgressView *shownView() const { return window.findChild<PresetLoadProgressView *>(); }
};

} // namespace

TEST(PresetLoadProgressView, theBundleImportShowsItWithTheImportsTextsAndPercent) {
    ImportRig rig;
    const QByteArray bundle = rig.exportedBundle();
    ASSERT_FALSE(bundle.isEmpty());
    QApplication::processEvents();
    ASSERT_EQ(rig.shownView(), nullptr);

    // Each answer a little later, so every step of the import shows.
    rig.device.replyDelayMs = 5;
    presets::Qt40ImportOptions options;
    options.fileName = QStringLiteral("U2B Lead");
    std::optional<frame::OperationResult<>> result;
    // Everything comes in as parameters, which are copied into the coroutine's frame and stay
    // valid across the co_await. `r` points at the caller's result, which has to outlive the run.
    auto wrap = [](control::Qt40Controller *c, QByteArray b, presets::Qt40ImportOptions o,
                   std::optional<frame::OperationResult<>> *r) -> QCoro::Task<void> {
        *r = co_await presets::importQt40PresetBytes(c->commands(), b, o);
    };
    auto importing = wrap(rig.controller.get(), bundle, options, &result);

    // Every step the view showed, as (percent, step text), and a picture of the first one.
    QList<std::pair<QString, QString>> seen;
    bool pictured = false;
    for (int spent = 0; !result && spent < 120000; spent += 10) {
        rig.vt.advanceBy(10);
        auto *view = rig.shownView();
        // (A closed dialog fades out with its last word, "Done".)
        if (!view || !controls::DialogLayer::instance().isOpen({}, kPresetLoadProgressTag)) continue;
        EXPECT_EQ(view->headlineText(), "Import preset");
        EXPECT_NE(view->headlineText(), kPresetLoadProgressTag);
        EXPECT_EQ(view->stateText(), presetLoadStateWord(1));
        const std::pair<QString, QString> now{view->percentText(), view->stepText()};
        // Only changes are kept: ten samples in a row with the same percent and step leave one
        // entry.
        if (seen.isEmpty() || seen.last() != now) seen << now;
        if (!pictured && !view->stepText().isEmpty()) {
            QApplication::processEvents();
            testkit::saveScreenshot(&rig.window, QStringLiteral("qt40_bundle_import_progress"));
            pictured = true;
        }
    }
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->success) << result->message.value_or(QString()).toStdString();
    // Each IR's share of its samples shows while they go out, at the bundle's percent so far (the bundle's
    // own step between two IRs is replaced by the next IR's share at once); the percent never goes back.
    ASSERT_FALSE(seen.isEmpty());
    int last = 0;
    bool leftShown = false, rightShown = false;
    for (const auto &[percent, step] : seen) {
        // "50%" becomes 50 and has to be at least the value before it.
        const int value = QString(percent).remove(QLatin1Char('%')).toInt();
        EXPECT_GE(value, last) << step.toStdString();
        last = value;
        if (step.startsWith(QStringLiteral("L-IR: "))) {
            leftShown = true;
            EXPECT_EQ(percent, "0%");
        }
        if (step.startsWith(QStringLiteral("R-IR: "))) {
            rightShown = true;
            EXPECT_EQ(percent, "50%");
        }
    }
    EXPECT_TRUE(leftShown && rightShown);
    const std::pair<QString, QString> end{"100%", "U2B Lead Preset"};
    // The loop skips a closed dialog, so this also shows that 100% was reached while the dialog
    // was still open.
    EXPECT_EQ(seen.last(), end);
    QApplication::processEvents();
    rig.vt.advanceBy(1000);
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({}, kPresetLoadProgressTag)) << "closed when the import ends";
}
