/*
 * Shows the ZRB-7K confirm dialog once with yes and once with no as its main answer, and checks
 * that the main answer's button is the upper one. The captions stay YES and NO in both cases, and
 * each dialog is saved as a screenshot.
 */
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using families::rb7k::ConfirmDialog;
using families::rb7k::ConfirmMainAnswer;

TEST(Rb7kQuestions, theSaveQuestionLeadsWithYesAndTheResetQuestionWithNo) {
    testkit::ScopedVirtualTime vt;
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    const struct {
        const char *name;
        ConfirmMainAnswer main;
        bool yesFirst;
    } cases[] = {
        {"rb7k_save_question", ConfirmMainAnswer::yes, true},
        {"rb7k_reset_question", ConfirmMainAnswer::no, false},
    };
    for (const auto &c : cases) {
        ConfirmDialog dialog(c.main == ConfirmMainAnswer::yes ? "Save Preset" : "Warning",
                             c.main == ConfirmMainAnswer::yes ? "Save the changes to this preset?" : "Reset all presets?",
                             nullptr, c.main);
        dialog.show();
        QApplication::processEvents();
        // A smaller top value is higher up. The dialog has to be shown and its events processed
        // first, or the buttons would not have their laid-out places yet.
        const bool yesAbove = dialog.yesButton()->geometry().top() < dialog.noButton()->geometry().top();
        EXPECT_EQ(yesAbove, c.yesFirst) << c.name;
        EXPECT_EQ(dialog.yesButton()->text(), "YES");
        EXPECT_EQ(dialog.noButton()->text(), "NO");
        testkit::saveScreenshot(&dialog, c.name);
    }
}
