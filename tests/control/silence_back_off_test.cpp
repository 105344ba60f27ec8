// A list read's patience with a device that stops answering.
#include "app/control/silence_back_off.h"

#include <gtest/gtest.h>

#include <vector>

using zyvo::control::SilenceBackOff;

TEST(SilenceBackOff, eachUnansweredRequestDoublesThePauseUpToTheMostUntilTheReadGivesUp) {
    SilenceBackOff silence{4, 500, 1500};
    EXPECT_EQ(silence.pauseMs(), 0);
    std::vector<int> pauses;
    while (!silence.gaveUp()) {
        silence.unansweredOnce();
        pauses.push_back(silence.pauseMs());
    }
    EXPECT_EQ(pauses, (std::vector<int>{500, 1000, 1500, 0}));
    EXPECT_EQ(silence.unanswered, 4);
}

TEST(SilenceBackOff, anAnswerStartsTheCountAgainAndZeroLimitsMeanNoPauseAndNoEnd) {
    SilenceBackOff silence{4, 500, 8000};
    silence.unansweredOnce();
    silence.unansweredOnce();
    silence.answered();
    EXPECT_EQ(silence.pauseMs(), 0);
    silence.unansweredOnce();
    EXPECT_EQ(silence.pauseMs(), 500);

    SilenceBackOff patient{0, 0, 0};
    for (int i = 0; i < 100; ++i) patient.unansweredOnce();
    EXPECT_FALSE(patient.gaveUp());
    EXPECT_EQ(patient.pauseMs(), 0);
}
