#pragma once

#include "app/cloud/category_tree.h"
#include "app/cloud/cloud_services.h"
#include "app/cloud/http_client_core.h"
#include "app/cloud/secret_store.h"
#include "app/frame/paths.h"
#include "app/frame/preferences.h"
#include "tests/support/await_task.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/log_capture.h"

#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace zyvo::cloudtest {

// A cloud client on the loopback fake server: every base on the fake's origin, preferences and secrets in
// a temp folder, the keyring left out (the file store stands in for it).
class CloudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        frame::AppDirectories::setDocumentsDir(dir.filePath("documents"));
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
        secrets = std::make_shared<cloud::FileSecretStore>(dir.filePath("secure"));
        makeServices();
    }
    void TearDown() override {
        services.reset();
        frame::installPreferences(nullptr);
    }

    void makeServices() {
        services.reset();
        cloud::CloudServices::Options options;
        options.endpoints = cloud::CloudEndpoints::forGateway(server.baseUrl());
        options.secrets = secrets;
        options.transport = &nam;
        services = std::make_unique<cloud::CloudServices>(options);
    }

    cloud::HttpClientCore &core() { return services->core(); }
    QString account(const QString &path) const { return "/uc" + path; }
    QString cloudApi(const QString &path) const { return "/cloud" + path; }
    QUrl accountUrl(const QString &path) const { return server.url(account(path)); }
    QUrl cloudUrl(const QString &path) const { return server.url(cloudApi(path)); }

    // Signs the core in with a token pair issued by the fake's gateway.
    void signIn(const QString &token = "tok-1", const QString &refresh = "ref-1", qint64 uid = 42) {
        cloud::UserRecord user;
        user.uid = uid;
        user.name = "Ada";
        user.token = token;
        user.refreshToken = refresh;
        user.tokenOrigins = core().currentOrigins();
        core().setUser(user);
    }

    template <typename T>
    T run(QCoro::Task<T> &&task) {
        auto result = testkit::awaitTask(task);
        EXPECT_TRUE(result.has_value()) << "task did not finish";
        return result.value_or(T{});
    }

    QTemporaryDir dir;
    testkit::FakeHttpServer server;
    QNetworkAccessManager nam;
    std::shared_ptr<cloud::FileSecretStore> secrets;
    std::unique_ptr<cloud::CloudServices> services;
};

// The preset categories the form tests offer: tones (clean, crunch) and genres (rock) under one list.
inline cloud::CategoryTreeResponse sampleCategoryTree() {
    using cloud::CategoryNode;
    CategoryNode clean{3, 10, "Clean", {}, {}, {}, {}};
    CategoryNode crunch{4, 10, "Crunch", {}, {}, {}, {}};
    CategoryNode tone{10, 2, "Tone", {}, {}, {}, {clean, crunch}};
    CategoryNode rock{21, 11, "Rock", {}, {}, {}, {}};
    CategoryNode genre{11, 2, "Genre", {}, {}, {}, {rock}};
    CategoryNode list{2, 1, "List", {}, {}, {}, {tone, genre}};
    CategoryNode root{1, 0, "Preset", "type_preset_parameter", {}, {}, {list}};
    return cloud::CategoryTreeResponse{{}, true, 1, {root}};
}

} // namespace zyvo::cloudtest
