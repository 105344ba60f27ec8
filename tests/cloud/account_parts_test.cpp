/*
 * Checks the building blocks of the account flows without a server: the email rules, the captcha
 * reply, slider, geometry and shake, and the reading and merging of user info. The captcha numbers
 * share one puzzle, 320 wide with a piece of 60, so a fraction f of the travel stands for f x 260
 * pixels.
 */
#include "app/cloud/account_services.h"
#include "app/cloud/cloud_user_info.h"
#include "app/cloud/email_check.h"
#include "app/cloud/slide_captcha.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zyvo::cloud;

TEST(EmailCheck, followsThePatternAndTheAddressRules) {
    struct Case {
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"", false},
        {"ada@example.org", true},
        {"ada@example", false},
        {"ada@example.o", false},
        {"ada.lovelace.x@example.org", true},
        {".ada@example.org", false},
        {"ada..l@example.org", false},
        {"ada@[192.168.0.1]", true},
        {"ada@[192.168.0.999]", false},
        {"ada@-example.org", false},
        {QString(64, 'a') + "@example.org", true},
        {QString(65, 'a') + "@example.org", false},
        {" ada@example.org", false},
        {"ada@example.org\n", false},
        {"\"ada l\"@example.org", true},
        {"adä@example.org", true},
    };
    for (const Case &c : cases) EXPECT_EQ(isValidEmail(c.text), c.valid) << c.text.toStdString();
}

TEST(SlideCaptcha, theReplyBecomesThePuzzleRecordAndHostileRepliesBecomeNothing) {
    // One picture has a data URL prefix and the other is bare Base64; both forms must decode.
    const QJsonObject good{{"mBase64", "data:image/png;base64,AAEC"}, {"tBase64", "AwQF"}, {"value", 40},
                           {"width", 320}, {"height", 160}, {"tileW", 60}, {"tileH", 60}};
    const auto data = slideCaptchaFromReply(good);
    ASSERT_TRUE(data);
    // The length is given because the first byte is zero and would otherwise end the text at once.
    EXPECT_EQ(data->slideMainImageBytes, QByteArray("\x00\x01\x02", 3));
    EXPECT_EQ(data->slideTileImageBytes, QByteArray("\x03\x04\x05", 3));
    EXPECT_EQ(data->slideY, 40.0);
    EXPECT_EQ(data->captchSize, QSizeF(320, 160));
    EXPECT_EQ(data->tileSize, QSizeF(60, 60));
    EXPECT_DOUBLE_EQ(captchaOffset(0.5, *data), 130.0);
    EXPECT_DOUBLE_EQ(captchaOffset(1.0, *data), 260.0);

    // Each key is tried twice, once absent and once as "###", which is neither a number nor
    // Base64. A single bad field has to reject the whole reply.
    for (const char *key : {"mBase64", "tBase64", "value", "width", "height", "tileW", "tileH"}) {
        QJsonObject missing = good;
        missing.remove(key);
        EXPECT_FALSE(slideCaptchaFromReply(missing)) << key;
        QJsonObject text = good;
        text.insert(key, "###");
        EXPECT_FALSE(slideCaptchaFromReply(text)) << key;
    }
    QJsonObject wide = good;
    wide.insert("tileW", 320);
    EXPECT_FALSE(slideCaptchaFromReply(wide)); // no travel left for the piece
    EXPECT_FALSE(slideCaptchaFromReply(QJsonValue(3)));
}

TEST(SlideCaptcha, theSliderStaysWithinItsTravelAndEachDragStartsFromZero) {
    SlideCaptchaSlider s;
    s.dragStart(100);
    // 0.4 of 400 is only 0.001 of the travel, but any value above 0 counts as a finish.
    s.dragUpdate(100.4, 400);
    EXPECT_GT(s.value(), 0);
    EXPECT_EQ(s.dragEnd(), SlideCaptchaSlider::End::finish);
    // Still measured from 100: 40 gives -60, held at 0, and letting go at 0 shakes. 900 gives 800
    // of 400, held at 1. After the new start at 700, 800 gives 100 / 400 = 0.25.
    s.dragUpdate(40, 400);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(s.dragEnd(), SlideCaptchaSlider::End::shake);
    s.dragUpdate(900, 400);
    EXPECT_EQ(s.value(), 1);
    s.dragStart(700);
    EXPECT_EQ(s.value(), 0);
    s.dragUpdate(800, 400);
    EXPECT_DOUBLE_EQ(s.value(), 0.25);
}

TEST(SlideCaptcha, thumbAndPieceStandAtTheSameFractionOfTheirTravel) {
    SlideCaptchaData d;
    d.captchSize = QSizeF(320, 160);
    d.tileSize = QSizeF(60, 60);
    d.slideY = 40;
    // The picture is scaled by 1560 / 320 = 4.875, so the piece is 292.5 wide and 195 from the
    // top. The track is 120 longer than the picture and scales by 5.25, which makes the thumb 315
    // wide. Thumb and piece thus move by different pixels, and only their fractions can be
    // compared.
    const CaptchaGeometry g = captchaGeometry(d, 1560);
    EXPECT_DOUBLE_EQ(g.trackLength, 1680);
    EXPECT_DOUBLE_EQ(g.thumbWidth, 60 * 1680 / 320.0);
    EXPECT_DOUBLE_EQ(g.pieceWidth, 60 * 1560 / 320.0);
    EXPECT_DOUBLE_EQ(g.pieceTop, 40 * 1560 / 320.0);
    EXPECT_DOUBLE_EQ(g.thumbLeft(0.5) / g.thumbTravel(), g.pieceLeft(0.5) / (g.pictureWidth - g.pieceWidth));
}

TEST(SlideCaptcha, theShakeGoesBothWaysAndEndsAtRest) {
    // The extremes lie at the odd eighths and alternate in sign, which makes two full swings of 10
    // to either side.
    EXPECT_DOUBLE_EQ(captchaShakeOffset(0), 0);
    EXPECT_DOUBLE_EQ(captchaShakeOffset(1.0 / 8), -10);
    EXPECT_DOUBLE_EQ(captchaShakeOffset(3.0 / 8), 10);
    EXPECT_DOUBLE_EQ(captchaShakeOffset(5.0 / 8), -10);
    EXPECT_DOUBLE_EQ(captchaShakeOffset(7.0 / 8), 10);
    EXPECT_NEAR(captchaShakeOffset(1), 0, 1e-9);
}

TEST(CloudUserInfo, readsLenientlyAndMergesByItsRules) {
    // Numbers may come as text: "42" is read as 42, while "x" leaves the level unset. A null
    // uCommet becomes empty text, but a null name rejects the whole record.
    const auto info = userInfoFromJson({{"name", "ada"}, {"email", "a@b.cd"}, {"uid", "42"}, {"level", "x"},
                                        {"uCommet", QVariant()}, {"success", "1"}});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->uid, 42);
    EXPECT_FALSE(info->level);
    EXPECT_EQ(info->uCommet, "");
    EXPECT_EQ(info->success, true);
    EXPECT_FALSE(userInfoFromJson({{"name", QVariant()}, {"email", "a@b.cd"}}));

    CloudUserInfo target = *info;
    target.avatar = "av";
    target.token = "tok";
    CloudUserInfo other = copyUserInfoWithName(*info, QString("lin"));
    other.avatar.reset();
    other.token.reset();
    mergeUserInfo(target, other);
    EXPECT_EQ(target.name, "lin");
    EXPECT_FALSE(target.avatar); // a null avatar clears it
    EXPECT_EQ(target.token, "tok"); // a null token keeps it
}
