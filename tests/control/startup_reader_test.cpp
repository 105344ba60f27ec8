// The start-up reader over small tables of steps, on virtual time.
#include "app/control/startup_reader.h"
#include "engine/timers.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace zyvo;
using control::checkStep;
using control::readStep;
using control::StartupReadResult;
using control::StartupStep;

namespace {

// A device's answer `value` after ms (nothing stands for no answer).
QCoro::Task<std::optional<int>> answerAfter(int ms, std::optional<int> value) {
    co_await engine::timers().sleep(ms);
    co_return value;
}

// A step that answers each try with the next of `tries` ({ms, value}), counting the tries and filling `filled`.
struct ScriptedStep {
    QList<std::pair<int, std::optional<int>>> tries;
    int asked = 0;
    std::optional<int> filled;

    StartupStep step(const QString &name) {
        return readStep(
            name,
            [this] {
                const auto [ms, value] = tries.value(asked, {0, std::nullopt});
                ++asked;
                return answerAfter(ms, value);
            },
            [this](std::optional<int> value) { filled = value; });
    }
};

struct ReaderRig {
    testkit::ScopedVirtualTime vt;
    testkit::LogCapture log;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    std::optional<StartupReadResult> result;

    void start(QList<StartupStep> steps) {
        auto wrap = [](QList<StartupStep> steps, QObject *owner, std::optional<StartupReadResult> *out) -> QCoro::Task<void> {
            auto reading = control::runStartupSteps(std::move(steps), owner);
            *out = co_await reading;
        };
        wrap(std::move(steps), owner.get(), &result);
    }
    void run(QList<StartupStep> steps) {
        start(std::move(steps));
        for (int i = 0; i < 2000 && !result; ++i) vt.advanceBy(10);
    }
    int logLinesWith(const QString &text) const { return log.lines().filter(text).size(); }
};

} // namespace

TEST(StartupReader, aTryPastItsTimeOutIsMadeAgainAndALateAnswerFillsNothing) {
    ReaderRig rig;
    ScriptedStep settings{{{5000, 1}, {100, 7}}};
    rig.run({settings.step("getSystemSet").within(1000).retried(1, 200)});
    ASSERT_TRUE(rig.result);
    EXPECT_TRUE(rig.result->ok);
    EXPECT_EQ(settings.asked, 2);
    EXPECT_EQ(settings.filled, 7);
    // The time-out, the pause, the second answer.
    EXPECT_EQ(rig.vt.now(), 1300);
    rig.vt.advanceBy(6000);
    EXPECT_EQ(settings.filled, 7) << "the first try's answer came after its time-out";
    EXPECT_EQ(rig.logLinesWith("getSystemSet error: "), 0);
}

TEST(StartupReader, aToleratedFailureIsLoggedOnceAndTheReadGoesOn) {
    ReaderRig rig;
    ScriptedStep settings{{{10, 1}}};
    ScriptedStep language{{{10, std::nullopt}, {10, std::nullopt}, {10, std::nullopt}}};
    ScriptedStep preset{{{10, 3}}};
    rig.run({settings.step("getSystemSet"), language.step("getLanguage").retried(2, 500).tolerated(), preset.step("getCurrentPresetInit")});
    ASSERT_TRUE(rig.result);
    EXPECT_TRUE(rig.result->ok);
    EXPECT_TRUE(rig.result->failedStep.isEmpty());
    EXPECT_EQ(language.asked, 3);
    EXPECT_FALSE(language.filled);
    EXPECT_EQ(preset.filled, 3);
    EXPECT_EQ(rig.logLinesWith("getLanguage error: "), 1);
    EXPECT_EQ(rig.vt.now(), 10 + 3 * 10 + 2 * 500 + 10);
}

TEST(StartupReader, aRequiredFailureEndsTheReadAndNamesTheStep) {
    ReaderRig rig;
    ScriptedStep settings{{{10, 1}}};
    ScriptedStep state{{{10, std::nullopt}}};
    ScriptedStep preset{{{10, 3}}};
    rig.run({settings.step("getSystemSet"), state.step("getDeviceState"), preset.step("getCurrentPresetInit")});
    ASSERT_TRUE(rig.result);
    EXPECT_FALSE(rig.result->ok);
    EXPECT_EQ(rig.result->failedStep, "getDeviceState");
    EXPECT_EQ(preset.asked, 0);
    EXPECT_EQ(rig.logLinesWith("getDeviceState error: "), 1);
}

TEST(StartupReader, aCheckThatFailsEndsTheReadAndAStepRuledOutIsSkipped) {
    for (const bool holds : {true, false}) {
        ReaderRig rig;
        ScriptedStep skipped{{{10, 1}}};
        ScriptedStep preset{{{10, 3}}};
        rig.run({skipped.step("getVersion").onlyIf([] { return false; }), checkStep("getDeviceState", [holds] { return holds; }),
                 preset.step("getCurrentPresetInit")});
        ASSERT_TRUE(rig.result);
        EXPECT_EQ(rig.result->ok, holds);
        EXPECT_EQ(skipped.asked, 0);
        EXPECT_EQ(rig.logLinesWith("getVersion error: "), 0);
        EXPECT_EQ(preset.asked, holds ? 1 : 0);
    }
}

TEST(StartupReader, aBackgroundStepStartsAndTheNextFollowsAtOnce) {
    ReaderRig rig;
    ScriptedStep presets{{{5000, 1}}};
    ScriptedStep tail{{{10, 2}}};
    rig.run({presets.step("_zyvoInitPreset").inBackground(), tail.step("getBPM")});
    ASSERT_TRUE(rig.result);
    EXPECT_TRUE(rig.result->ok);
    EXPECT_EQ(rig.vt.now(), 10);
    EXPECT_EQ(presets.asked, 1);
    EXPECT_FALSE(presets.filled);
    rig.vt.advanceBy(5000);
    EXPECT_EQ(presets.filled, 1);
}

TEST(StartupReader, anOwnerGoneEndsTheReadWithoutFillingOrLogging) {
    ReaderRig rig;
    ScriptedStep settings{{{1000, 1}}};
    ScriptedStep state{{{10, 2}}};
    rig.start({settings.step("getSystemSet"), state.step("getDeviceState")});
    rig.vt.advanceBy(500);
    rig.owner.reset();
    rig.vt.advanceBy(1000);
    ASSERT_TRUE(rig.result);
    EXPECT_FALSE(rig.result->ok);
    EXPECT_EQ(rig.result->failedStep, "getSystemSet");
    EXPECT_FALSE(settings.filled);
    EXPECT_EQ(state.asked, 0);
    EXPECT_EQ(rig.logLinesWith(" error: "), 0);
}
