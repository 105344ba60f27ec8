// The app frame's two cloud hook-ups: the request language follows the app locale, and the remote
// translations come from the cloud API base.
#include "app/cloud/frame_hooks.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"
#include "tests/cloud/cloud_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace zyvo;
using namespace zyvo::cloud;
using testkit::FakeHttpReply;

namespace {
// The installed services, the locale observer and the translations address are global, so what one
// test leaves behind would reach the next; TearDown() takes each of them back.
class FrameHooksTest : public cloudtest::CloudFixture {
protected:
    void TearDown() override {
        // Later clients of this run start from the default language again.
        if (observedCloudLanguage()) frame::setLocaleObserver({});
        // Uninstalled before the base TearDown(), so that an installed client is gone while the
        // fixture it was built on still stands.
        installCloudServices(nullptr);
        frame::RemoteTranslations::setBaseAddress({});
        cloudtest::CloudFixture::TearDown();
    }
    // Overwrites the remembered language by a real locale change. The observer has to be installed
    // first, since it is what carries the change to the cloud side.
    void forgetObservedLanguage() {
        installCloudLocaleObserver();
        // "en" is what a fresh client speaks anyway.
        frame::LocaleHolder holder;
        testkit::awaitTask(frame::changeLocale(holder, frame::AppLocale{"en", "", ""}));
    }
};
} // namespace

TEST_F(FrameHooksTest, theAppLocaleBecomesTheRequestLanguageOfBothChannels) {
    // Ownership moves to the global holder, so the test goes through cloudServices() until
    // makeServices() fills `services` again.
    installCloudServices(std::move(services));
    installCloudLocaleObserver();
    frame::LocaleHolder holder;
    const frame::AppLocale german{"de", "", "DE"};
    ASSERT_TRUE(testkit::awaitTask(frame::changeLocale(holder, german)).value_or(false));
    EXPECT_EQ(observedCloudLanguage(), german.languageTag());
    EXPECT_EQ(cloudServices().core().language(), german.languageTag());
    EXPECT_EQ(cloudServices().auth().language(), german.languageTag());
    // The tree itself does not matter; the call only puts one request on the wire whose header can
    // be read.
    server.route("GET", cloudApi("/category/tree"), FakeHttpReply::json(QJsonObject{{"tree", QJsonArray{}}}));
    run(cloudServices().categories().requestCategoryTree());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].header("Accept-Language"), german.languageTag());

    // A client created after the locale was set starts in that language.
    installCloudServices(nullptr);
    makeServices();
    EXPECT_EQ(services->core().language(), german.languageTag());
    EXPECT_EQ(services->auth().language(), german.languageTag());
    forgetObservedLanguage();
    EXPECT_EQ(observedCloudLanguage(), QString("en"));
}

// With nothing installed the change still succeeds and "fr" is remembered, but hasCloudServices()
// stays false: observing a locale must not start the client.
TEST_F(FrameHooksTest, aLocaleChangeBeforeTheClientStartsCreatesNoClient) {
    installCloudServices(nullptr);
    installCloudLocaleObserver();
    frame::LocaleHolder holder;
    ASSERT_TRUE(testkit::awaitTask(frame::changeLocale(holder, frame::AppLocale{"fr", "", ""})).value_or(false));
    EXPECT_FALSE(hasCloudServices());
    EXPECT_EQ(observedCloudLanguage(), QString("fr"));
    forgetObservedLanguage();
}

TEST_F(FrameHooksTest, remoteTranslationsAreFetchedFromTheCloudApiBase) {
    installRemoteTranslationsAddress(CloudEndpoints::forGateway(server.baseUrl()));
    EXPECT_EQ(frame::RemoteTranslations::baseAddress(), server.baseUrl() + "/cloud");
    // The reply nests language, then source text, under "data"; load("de") must ask with lang=de
    // and file the entry so that looking up "de" and then "frame hooks probe" in table() gives
    // "Probe".
    server.route("GET", cloudApi("/translations"),
                 FakeHttpReply::json(QJsonObject{{"data", QJsonObject{{"de", QJsonObject{{"frame hooks probe", "Probe"}}}}}}));
    EXPECT_TRUE(testkit::awaitTask(frame::RemoteTranslations::load("de")).value_or(false));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].path, "/cloud/translations");
    EXPECT_EQ(server.requests()[0].query.queryItemValue("lang"), "de");
    EXPECT_EQ(frame::RemoteTranslations::table().value("de").value("frame hooks probe"), "Probe");
}
