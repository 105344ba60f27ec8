// Equality of the cloud account's records: the backup parameters, the user info and the update check.
#include "app/cloud/cloud_user_info.h"
#include "app/cloud/user_backup.h"
#include "app/cloud/version_check.h"

#include <gtest/gtest.h>

using namespace zyvo::cloud;

TEST(CloudRecordEquality, backupParametersUserInfoAndTheUpdateCheckCompareTheirFields) {
    CloudBackUpFileParams a{1, {1, 2}, {"a.zyvo"}, true};
    CloudBackUpFileParams b = a;
    EXPECT_EQ(a, b);
    b.selectList = {2, 1};
    EXPECT_NE(a, b) << "lists are compared element by element";
    EXPECT_NE(a, (CloudBackUpFileParams{1, {1, 2}, {"a.zyvo"}, false}));

    CloudUserInfo u;
    u.name = "Ada";
    u.email = "ada@example.com";
    CloudUserInfo v = u;
    EXPECT_EQ(u, v);
    v.uCommet = "hi";
    EXPECT_NE(u, v);

    VersionCheckReply r;
    r.currentVersion = QString("1.2.0");
    r.updateFlag = QString("none");
    VersionCheckReply s = r;
    EXPECT_TRUE(r == s);
    s.updateFlagText = QString("Update");
    EXPECT_FALSE(r == s);
    // The latest release counts only as the same object: an equal copy is not the same.
    r.latest = AppRelease{};
    VersionCheckReply withCopy = r;
    EXPECT_TRUE(r == r);
    EXPECT_FALSE(r == withCopy);
}
