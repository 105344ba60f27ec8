// The account header: built by its builder, rebuilt (contents replaced) on each notification, the default row.
#include "app/controls/screen_scaler.h"
#include "app/home/account_header.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

TEST(AccountHeader, eachRebuildReplacesTheContentsWithTheBuildersNewOnes) {
    int calls = 0;
    // The builder writes its call count into the label, so the text shows which build is on
    // display. The null model is the one given to the header.
    AccountHeader header(nullptr, [&calls](cloud::CloudAccountModel *model) -> QWidget * {
        EXPECT_EQ(model, nullptr);
        ++calls;
        return new QLabel(QString("build %1").arg(calls));
    });
    // The constructor already builds once, which is why one rebuild makes two builds.
    EXPECT_EQ(calls, 1);
    QWidget *first = header.content();
    header.rebuild();
    EXPECT_EQ(header.builds(), 2);
    // The old pointer is only compared, never followed, as its widget may be gone after the
    // rebuild.
    EXPECT_NE(header.content(), first);
    EXPECT_EQ(static_cast<QLabel *>(header.content())->text(), "build 2");
}

TEST(AccountHeader, theDefaultRowHasTheAvatarAndAnEmptyNicknameWithoutAUser) {
    auto &scaler = controls::ScreenScaler::instance();
    // The scaler is shared, so its window size is kept here and put back at the end.
    const QSizeF before = scaler.windowSize();
    scaler.setDesignSize(controls::ScreenScaler::desktopDesignSize());
    scaler.setWindowSize(QSizeF(1090, 855));
    std::unique_ptr<AccountHeader> header(newAccountHeader(nullptr));
    auto *avatar = header->findChild<QLabel *>("accountAvatar");
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->size(), QSize(controls::wi(70), controls::wi(70)));
    auto *nick = header->findChild<QLabel *>("accountNickname");
    ASSERT_NE(nick, nullptr);
    EXPECT_TRUE(nick->text().isEmpty());
    scaler.setWindowSize(before);
}
