/*
 * Checks the plain rules behind the QT40 settings: how levels, frequencies and gains are written
 * as text, how fader positions become bytes, how languages are looked up and how a picture becomes
 * a display frame. The functions are called directly with values and need no device or page. Many
 * cases lie at or beyond the ends of a range, where the result has to be held at the limit.
 */
#include "app/settings/qt40_setting_rules.h"
#include "app/settings/qt40_display_picture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::settings;

TEST(Qt40SettingRules, ConsoleLevelsReadFromTheDecibelTable) {
    const struct {
        double level;
        // The table has one entry for each level from 0 to 100. 0.4 still reads as the first
        // entry, and 130 is held at the last.
        const char *text;
    } cases[] = {{0, "-∞"}, {0.4, "-∞"}, {1, "-34.0dB"}, {50, "0.0dB"}, {51, "0.3dB"}, {100, "12.0dB"}, {130, "12.0dB"}};
    for (const auto &c : cases) EXPECT_EQ(consoleLevelText(c.level), QString::fromUtf8(c.text)) << c.level;
    EXPECT_EQ(consoleLevelDbTable().size(), 101u);
}

TEST(Qt40SettingRules, FilterFrequenciesAndGainsReadAsTheStripsShowThem) {
    // Both tables rise by a constant factor per step. The first runs from 20 Hz to 1 kHz, so entry
    // 50 is 20 x sqrt(50) = 141.42; the second runs from 5 kHz to 20 kHz, so entry 50 is 5000 x
    // sqrt(4) = 10000.
    EXPECT_NEAR(hpfFrequencyTable()[1], 20.79791006, 1e-7);
    EXPECT_NEAR(hpfFrequencyTable()[50], 141.4213562, 1e-6);
    EXPECT_NEAR(lpfFrequencyTable()[1], 5069.797399, 1e-5);
    EXPECT_NEAR(lpfFrequencyTable()[50], 10000.0, 1e-6);
    const struct {
        QString got;
        const char *want;
    } texts[] = {{hpfValueText(100), "1KHz"},     {hpfValueText(99), "961.6Hz"},   {hpfValueText(0), "20.0Hz"},
                 {hpfValueText(50.9), "141.4Hz"}, {lpfValueText(0), "5000.0Hz"},   {lpfValueText(100), "20KHz"},
                 {eqGainText(50), "0dB"},         {eqGainText(0), "-12dB"},        {eqGainText(100), "12dB"},
                 {inputTrimText(12), "0dB"},      {inputTrimText(24), "+12dB"},    {inputTrimText(0), "-12dB"},
                 {inputTrimText(15), "+3dB"},     {inputTrimText(99), "+12dB"},    {firmwareShownText("V1.0.5"), "v1.0.5"}};
    for (const auto &c : texts) EXPECT_EQ(c.got, QString::fromUtf8(c.want));
}

TEST(Qt40SettingRules, InvertedFadersWriteOneHundredAtTheTop) {
    const struct {
        double position;
        int byte;
    } cases[] = {{0, 100}, {1, 0}, {0.5, 50}, {0.125, 87}, {-0.3, 100}, {1.4, 0}};
    for (const auto &c : cases) EXPECT_EQ(invertedPercentAt(c.position), c.byte) << c.position;
    EXPECT_DOUBLE_EQ(positionOfInvertedPercent(100), 0);
    // The trim position is multiplied by ten and held at 24, so 2.4 is already the top and 9 gives
    // no more.
    EXPECT_EQ(inputTrimByte(2.4), 24);
    EXPECT_EQ(inputTrimByte(0.3), 3);
    EXPECT_EQ(inputTrimByte(9), 24);
}

TEST(Qt40SettingRules, LanguagesAreFoundByLanguageScriptAndCountry) {
    using frame::AppLocale;
    EXPECT_EQ(appLanguageLocales().size(), 10);
    EXPECT_EQ(appLanguageIndex(AppLocale{"fr", {}, {}}), 4);
    EXPECT_EQ(appLanguageName(AppLocale{"zh", "Hant", {}}), QString::fromUtf8("繁體中文"));
    // Chinese with a country but no script matches no entry. The index then falls back to 0, so an
    // index of 0 alone doesn't tell whether the language was found, whereas the name "--" does.
    EXPECT_EQ(appLanguageName(AppLocale{"zh", {}, "CN"}), "--");
    EXPECT_EQ(appLanguageIndex(AppLocale{"zh", {}, "CN"}), 0);
    EXPECT_EQ(appLanguageIndex(AppLocale{"nl", {}, {}}), 0);
}

TEST(Qt40SettingRules, PixelsBecomeLittleEndianRgb565WithTheirAlpha) {
    const struct {
        int r, g, b, a;
        // Red takes the top 5 bits, green 6 and blue 5. Alpha darkens the colour towards black: at
        // 128, full red drops from 31 to 15 and full green from 63 to 31, giving 0x7BEF for white,
        // and at 0 any colour becomes 0.
        quint16 word;
    } cases[] = {{255, 255, 255, 255, 0xFFFF}, {255, 0, 0, 255, 0xF800}, {0, 255, 0, 255, 0x07E0}, {0, 0, 255, 255, 0x001F},
                 {255, 255, 255, 128, 0x7BEF}, {255, 0, 0, 128, 0x7800},   {200, 10, 99, 0, 0x0000},  {0, 0, 0, 255, 0x0000}};
    for (const auto &c : cases) EXPECT_EQ(displayPixelWord(c.r, c.g, c.b, c.a), c.word) << c.r << "," << c.g << "," << c.b << "," << c.a;

    QImage red(854, 480, QImage::Format_RGBA8888);
    red.fill(QColor(255, 0, 0));
    const auto frame = toDisplayRgb565(red);
    ASSERT_TRUE(frame);
    // 854 x 480 pixels of two bytes each. Red is 0xF800 with the low byte first, hence 0x00 and
    // then 0xF8.
    ASSERT_EQ(frame->size(), 819840);
    EXPECT_EQ(quint8((*frame)[0]), 0x00);
    EXPECT_EQ(quint8((*frame)[1]), 0xF8);
}

TEST(Qt40SettingRules, APictureOfAnotherSizeIsStretchedToExactlyTheDisplay) {
    // A tall picture: green on top, blue in the middle band, red at the bottom. Stretched, every band keeps its
    // share of the display's height and the whole width.
    QImage tall(400, 1200, QImage::Format_RGB32);
    tall.fill(Qt::green);
    for (int y = 400; y < 800; ++y)
        for (int x = 0; x < 400; ++x) tall.setPixel(x, y, qRgb(0, 0, 255));
    for (int y = 800; y < 1200; ++y)
        for (int x = 0; x < 400; ++x) tall.setPixel(x, y, qRgb(255, 0, 0));
    const auto frame = toDisplayRgb565(tall);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->size(), kDisplayFrameBytes);
    const auto word = [&](int x, int y) {
        const int at = (y * 854 + x) * 2;
        // The cast to quint8 comes first because a char may be signed, and a byte such as 0xF8
        // would otherwise spread ones over the upper bits.
        return quint16(quint8((*frame)[at]) | quint8((*frame)[at + 1]) << 8);
    };
    // Each band of 400 rows in 1200 becomes 160 of the 480 display rows, so rows 20, 240 and 470
    // fall in the first, second and third band.
    EXPECT_EQ(word(0, 20), 0x07E0);    // green reaches the top-left corner
    EXPECT_EQ(word(853, 240), 0x001F); // blue holds the middle third, edge to edge
    EXPECT_EQ(word(427, 470), 0xF800); // red the bottom third
    // The crop rectangle is a separate rule that the frame above doesn't use: 400 / (854 / 480) is
    // about 225 rows, starting at 487. Those rows are all blue, so a cropped frame would have
    // failed the green and red checks.
    const QRect cut = centredCropRect(QSize(400, 1200), 854.0 / 480.0);
    EXPECT_EQ(cut.width(), 400);
    EXPECT_EQ(cut.height(), 225);
    EXPECT_EQ(cut.top(), (1200 - 225) / 2);
}

TEST(Qt40SettingRules, UnreadablePictureBytesGiveAMessageAndNoFrame) {
    // The last entry is a PNG signature cut off inside its header. Its length is given because the
    // bytes contain zeros, where a plain string would end.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a picture"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}) {
        const auto r = displayFrameFromBytes(bytes);
        EXPECT_TRUE(r.frame.isEmpty());
        EXPECT_FALSE(r.error.isEmpty());
    }
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    small.save(&b, "PNG");
    const auto r = displayFrameFromBytes(png);
    EXPECT_TRUE(r.error.isEmpty());
    // Even a 10 x 10 picture fills the whole display frame.
    EXPECT_EQ(r.frame.size(), 819840);
    EXPECT_EQ(quint8(r.frame[0]), 0xFF);
}
