/*
 * These tests check how the footswitch display turns six settings bytes into a mode, a caption and
 * three tints. The first byte chooses the mode and, in stomp mode, the next three choose the
 * colours. Each case gets a new display, so nothing carries over from the one before.
 */
#include "app/controls/screen_scaler.h"
#include "app/home/footswitch_display.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;
using Mode = FootswitchDisplay::Mode;

TEST(FootswitchDisplay, theModeByteChoosesCaptionAndTints) {
    struct Case {
        std::optional<QByteArray> bytes;
        Mode mode;
        QString caption;
        QList<QColor> tints;
    };
    const QList<QColor> white{Qt::white, Qt::white, Qt::white};
    // In stomp mode 01 02 03 give green, yellow and a second green, and ff gives white. Preset has
    // no tints, and scene is white whatever the colour bytes hold. An unknown mode byte, five
    // bytes instead of six, or no bytes at all give mode none.
    const Case cases[] = {
        {QByteArray::fromHex("000102030000"), Mode::preset, "Preset:", {}},
        {QByteArray::fromHex("010102030000"), Mode::scene, "Scene:", white},
        // The family's footswitch colour list, written out: the FS settings page tints the same.
        {QByteArray::fromHex("020102030000"), Mode::stomp, "Stomp:", {QColor("#00DB37"), QColor("#F7E61F"), QColor("#38CB7C")}},
        {QByteArray::fromHex("02ff02030000"), Mode::stomp, "Stomp:", {QColor("#FFFFFF"), QColor("#F7E61F"), QColor("#38CB7C")}},
        {QByteArray::fromHex("02040a0d0000"), Mode::stomp, "Stomp:", {QColor("#DE0A0A"), QColor("#8000FF"), QColor("#51B0E7")}},
        {QByteArray::fromHex("050102030000"), Mode::none, "", {}},
        {QByteArray::fromHex("0201020300"), Mode::none, "", {}},
        {std::nullopt, Mode::none, "", {}},
    };
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(n++);
        FootswitchDisplay d;
        d.setSettingsBytes(c.bytes);
        EXPECT_EQ(d.mode(), c.mode);
        EXPECT_EQ(d.caption(), c.caption);
        EXPECT_EQ(d.tints(), c.tints);
        // The trace line above has already raised n, so 3 means the third case, the one at index
        // 2.
        if (c.mode == Mode::stomp && n == 3) testkit::saveScreenshot(&d, QStringLiteral("footswitch_display_stomp"));
    }
}
