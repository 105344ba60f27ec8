// zyvo-audio on a machine without a display: the editor's own words and a clear exit code, never the
// toolkit's abort.

#include "host/launcher/display_check.h"
#include "tests/host/child_process.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using zyvo::host::DisplaySetup;

// Each row sets only the fields it is about. A platform option beats the variable, and a list is
// satisfied by one entry that can start: "xcb;offscreen" lacks nothing, while "wayland;xcb" with
// neither display named is missing one, and the reason names WAYLAND_DISPLAY.
TEST(DisplayCheck, findsNoDisplayOnlyWhenEveryPlatformTriedNeedsOneThatIsNotNamed) {
    struct Case {
        const char *what;
        DisplaySetup setup;
        bool missing;
        const char *says = "";
    } cases[] = {
        {"nothing set", {}, true, "DISPLAY is not set"},
        {"an X display", {.x11Display = ":0"}, false},
        {"blanks are no display", {.x11Display = "  "}, true, "DISPLAY"},
        {"offscreen needs none", {.platformVariable = "offscreen"}, false},
        {"the option wins over the variable", {.platformOption = "offscreen", .platformVariable = "xcb"}, false},
        {"xcb asked for without a display", {.platformOption = "xcb", .platformVariable = "offscreen"}, true, "DISPLAY"},
        {"xcb with its options", {.platformVariable = "xcb:nomitshm", .x11Display = ":1"}, false},
        {"a Wayland session without its socket", {.sessionType = "wayland"}, true, "WAYLAND_DISPLAY"},
        {"a Wayland session falls back to X", {.x11Display = ":0", .sessionType = "wayland"}, false},
        {"Wayland with the default socket", {.platformVariable = "wayland", .waylandSocket = true}, false},
        {"Wayland named", {.platformVariable = "wayland-egl", .waylandDisplay = "wayland-1"}, false},
        {"a list with one that needs nothing", {.platformVariable = "xcb;offscreen"}, false},
        {"a list where each needs one", {.platformVariable = "wayland;xcb"}, true, "WAYLAND_DISPLAY"},
    };
    for (const auto &c : cases) {
        const auto why = zyvo::host::missingDisplay(c.setup);
        EXPECT_EQ(why.has_value(), c.missing) << c.what;
        // A row wrongly found to have a display has already failed above, and there is no reason
        // text to read.
        if (why) {
            EXPECT_TRUE(why->contains(QString::fromLatin1(c.says))) << c.what << ": " << why->toStdString();
        }
    }
}

// Runs the built program down both ways to the same end: no display named at all, and one that is
// named but cannot be reached. Exit code and advice must be the same for both, and only the
// "because" text differs.
TEST(DisplayCheck, zyvoAudioWithoutADisplaySaysSoWithTheWayOutAndExitsWithItsCode) {
    QTemporaryDir home;
    struct Case {
        const char *what;
        const char *platform; // QT_QPA_PLATFORM, empty: unset
        const char *display;  // DISPLAY, empty: unset
        const char *because;
    } cases[] = {
        {"no display named", "", "", "DISPLAY is not set"},
        // Named, but nothing listens there: found when the toolkit tries it.
        {"an unreachable display", "xcb", ":4711", "4711"},
    };
    for (const auto &c : cases) {
        QProcess child;
        QProcessEnvironment env = zyvo::testkit::childEnvironmentIn(home);
        // The child's environment starts as a copy of this process's own. On a desktop these
        // variables would give it a working display, and it would open its window instead of
        // exiting.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"}) env.remove(name);
        if (*c.platform) env.insert("QT_QPA_PLATFORM", c.platform);
        if (*c.display) env.insert("DISPLAY", c.display);
        child.setProcessEnvironment(env);
        // A device the program knows, so that the exit code cannot come from a refused device
        // name.
        child.start(QStringLiteral(ZYVO_BINARY_DIR "/bin/zyvo-audio"), {"--virtual-device=QT-40"});
        // False when the child did not start as well as when it still runs after 60 seconds.
        ASSERT_TRUE(child.waitForFinished(60000)) << c.what;
        const QString err = QString::fromLocal8Bit(child.readAllStandardError());
        // An abort counts as a crash, and the exit code of a crashed process means nothing, so
        // this is checked before the code.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << c.what << ": " << err.toStdString();
        EXPECT_EQ(child.exitCode(), zyvo::host::kNoDisplayExitCode) << c.what << ": " << err.toStdString();
        for (const char *says : {"there is no display to open the editor's window on", "xvfb-run -a zyvo-audio",
                                 "QT_QPA_PLATFORM=offscreen", c.because})
            EXPECT_TRUE(err.contains(QString::fromLatin1(says))) << c.what << ": " << says << "\n" << err.toStdString();
        // Qt's own message about a platform plugin it cannot start suggests reinstalling the
        // application. In the second case Qt does try the display, so its text has to be kept from
        // the output there.
        EXPECT_FALSE(err.contains("Reinstalling")) << c.what << ": the toolkit's own advice points the wrong way";
    }
}
