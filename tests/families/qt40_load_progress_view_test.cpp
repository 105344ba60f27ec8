#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_load_progress_view.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;

TEST(PresetLoadProgressView, theStateDecidesThePercentageAndTheWord) {
    struct Case {
        int state;
        bool percent;
        QString word;
    };
    const Case cases[] = {{0, false, presetLoadStateWord(0)}, {1, true, presetLoadStateWord(1)},
                          {2, true, presetLoadStateWord(2)},  {3, false, presetLoadStateWord(3)},
                          {7, false, presetLoadStateWord(0)}, {-1, false, presetLoadStateWord(0)}};
    PresetLoadProgressState state;
    PresetLoadProgressView view(&state);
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
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}
