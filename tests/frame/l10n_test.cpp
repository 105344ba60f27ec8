/*
 * Checks how the app picks a language and finds its texts. A saved or system locale is resolved
 * against the supported ones, each module then loads its own table for the result, and texts
 * fetched from a server take precedence over the built-in ones. The chosen locale, the
 * preferences, the registered modules, the remote table and the record of missing keys are shared
 * by the process, so the fixture sets them up and clears them around each test. The server is a
 * local fake, and hanging requests are timed out on a virtual clock.
 */
#include "app/control/family_controller.h"
#include "app/frame/l10n.h"
#include "app/frame/preferences.h"
#include "app/frame/service_registry.h"

#include "tests/support/fake_http_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/virtual_timers.h"

#include "tests/support/await_task.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using zyvo::testkit::LogCapture;

namespace {

// Gives each test an empty preferences file, no chosen locale and en-US as the system's locale, so
// that results don't depend on the machine or on the test that ran before.
struct L10nFixture : ::testing::Test {
    QTemporaryDir dir;
    void SetUp() override {
        installPreferences(std::make_unique<PreferencesStore>(dir.path() + "/prefs.ini"));
        resetLocalisationForTesting();
        setSystemLocalesForTesting(QList<AppLocale>{{"en", "", "US"}});
        appLocaleHolder().setLocaleSilently(std::nullopt);
        setLocaleObserver({});
    }
    void TearDown() override {
        appLocaleHolder().setLocaleSilently(std::nullopt);
        setSystemLocalesForTesting(std::nullopt);
        setLocaleObserver({});
        // The address may point at a fake server that ended with the test's body, so it must not
        // reach the next test.
        RemoteTranslations::setBaseAddress({});
        resetLocalisationForTesting();
        // The store goes before the temporary folder that holds its file, since members are
        // destroyed only after TearDown.
        installPreferences(nullptr);
    }
    // Sets the holder that appTexts(), currentAppLocale() and the other lookups without a locale
    // argument read.
    void choose(const AppLocale &l) { appLocaleHolder().setLocaleSilently(l); }
};

// Runs an event loop until the task is finished, so network replies can arrive meanwhile. A task
// can't be copied, hence the move.
template <typename T>
T awaitResult(QCoro::Task<T> task) {
    return QCoro::waitFor(std::move(task));
}

} // namespace

TEST_F(L10nFixture, savedLocaleFormsAreReadAndTheCurrentFormIsWritten) {
    // Both stored forms are read: a JSON object, and parts joined by underscores. In the second
    // form the middle part may be a script ("zh_Hant") or a country ("pt_BR"), and what follows
    // the third part is ignored. A form without a language gives no locale at all, even when a
    // script is there.
    struct Case {
        QString stored;
        std::optional<AppLocale> expected;
    } cases[] = {
        {R"({"languageCode":"zh","scriptCode":"Hant","countryCode":"TW"})", AppLocale{"zh", "Hant", "TW"}},
        {R"({"languageCode":"pt","countryCode":""})", AppLocale{"pt", "", ""}},
        {R"({"languageCode":""})", std::nullopt},
        {R"({"scriptCode":"Hant"})", std::nullopt},
        {"zh_Hant", AppLocale{"zh", "Hant", ""}},
        {"pt_BR", AppLocale{"pt", "", "BR"}},
        {"en", AppLocale{"en", "", ""}},
        {"zh_Hant_TW_extra", AppLocale{"zh", "Hant", "TW"}},
        {"", std::nullopt},
        {"__", std::nullopt},
    };
    for (const auto &c : cases) {
        setStringPref("zyvo_locale", c.stored);
        EXPECT_EQ(readSavedLocale(), c.expected) << c.stored.toStdString();
    }
    EXPECT_TRUE(saveLocale(AppLocale{"zh", "Hant", ""}));
    // Empty parts are left out of the object, so there is no countryCode here.
    EXPECT_EQ(getStringPref("zyvo_locale"), R"({"languageCode":"zh","scriptCode":"Hant"})");
    // Outdated codes are replaced on writing: iw by he for Hebrew, DD by DE for Germany.
    EXPECT_EQ(encodeSavedLocale(AppLocale{"iw", "", "DD"}), R"({"languageCode":"he","countryCode":"DE"})");
    installPreferences(nullptr);
    // Without a store the save reports false and doesn't throw.
    EXPECT_FALSE(saveLocale(AppLocale{"en", "", ""}));
}

TEST_F(L10nFixture, resolutionPasses) {
    const auto supported = supportedAppLocales();
    // A match may drop the country (zh_Hant_TW gives zh_Hant), but a script isn't guessed from it:
    // zh with TW and no script gives plain zh. A language that isn't supported, like ja, ends at
    // en.
    struct Case {
        AppLocale preferred;
        AppLocale expected;
    } cases[] = {
        {{"zh", "Hant", "TW"}, {"zh", "Hant", ""}},
        {{"zh", "", "TW"}, {"zh", "", ""}},
        {{"ja", "", ""}, {"en", "", ""}},
        {{"ko", "", "KR"}, {"ko", "", ""}},
        {{"de", "", "DD"}, {"de", "", ""}},
    };
    for (const auto &c : cases) EXPECT_EQ(resolveAppLocale({c.preferred}, supported), c.expected) << c.preferred.canonicalName().toStdString();
    EXPECT_EQ(resolveAppLocale({}, supported), (AppLocale{"en", "", ""}));

    // A saved zh_Hant_TW: the first family's texts are traditional, the third family's simplified, and the
    // cloud client's tag is zh-TW.
    QString tag;
    // The observer receives the tag as text; the script is dropped from it, so zh_Hant_TW arrives
    // as zh-TW and not as zh-Hant-TW.
    setLocaleObserver([&](const QString &t) { tag = t; });
    setStringPref("zyvo_locale", R"({"languageCode":"zh","scriptCode":"Hant","countryCode":"TW"})");
    LocaleHolder holder;
    // Reads the saved locale into this holder and tells the observer, which is why the observer
    // and the preference are set first.
    initLocaleHolder(holder);
    EXPECT_EQ(tag, "zh-TW");
    // The holder above is a local one; the lookups below read the app's holder, so the locale has
    // to be handed over.
    choose(*holder.locale());
    // The holder keeps the country, while the current locale is already the resolved one without
    // it.
    EXPECT_EQ(currentAppLocale(), (AppLocale{"zh", "Hant", ""}));
    EXPECT_EQ(appTexts().className(), "QT40L10nZhHant");
    // This module has only en and zh, so a traditional choice falls to its zh table.
    EXPECT_EQ(vk5aTexts().className(), "ZVK5AL10nZh");

    choose({"ja", "", ""});
    EXPECT_EQ(l10nOf().className(), "ZyvoCloudL10nEn");
}

TEST_F(L10nFixture, everyKeyIsPresentInEveryLanguageOfItsModuleAndTheEnglishTextIsTheKey) {
    // Counts keys over all modules; the lower bound below catches tables that load but have lost
    // most of their content, without failing when texts are added.
    int keys = 0;
    for (const QString &name : L10nModule::moduleNames()) {
        auto module = L10nModule::named(name);
        ASSERT_FALSE(module->keys().isEmpty()) << name.toStdString();
        for (const QString &key : module->keys()) {
            ++keys;
            for (const QString &lang : module->languages()) {
                const auto text = module->builtInText(key, lang);
                ASSERT_TRUE(text.has_value()) << name.toStdString() << " " << key.toStdString() << " " << lang.toStdString();
                EXPECT_FALSE(text->isEmpty()) << key.toStdString();
                // A translation that lost its {0} would silently drop the argument, and one with
                // an extra {0} would show a bare placeholder.
                EXPECT_EQ(text->contains("{0}"), key.contains("{0}")) << name.toStdString() << " " << key.toStdString();
            }
            // English texts serve as the keys, so code can pass the sentence itself and still get
            // a readable result when a table lacks it.
            EXPECT_EQ(module->builtInText(key, "en"), key);
        }
    }
    EXPECT_GT(keys, 420);
    EXPECT_EQ(L10nModule::named("QT40L10n")->languages().size(), 10);
    EXPECT_EQ(L10nModule::named("ZRB7KL10n")->languages(), (QStringList{"en", "zh", "zh_Hant"}));
    EXPECT_EQ(L10nModule::named("ZVK5AL10n")->languages(), (QStringList{"en", "zh"}));
}

TEST_F(L10nFixture, argumentsGoWhereEachLanguagePutsThem) {
    auto qt40 = L10nModule::named("QT40L10n");
    // The argument stands in the middle in English, first in German and Korean and last in
    // Spanish, so a lookup that merely appended it would fail here.
    const QString key = "Syncing {0} data";
    EXPECT_EQ(qt40->load({"en", "", ""}).text(key, "IR"), "Syncing IR data");
    EXPECT_EQ(qt40->load({"de", "", ""}).text(key, "IR"), "IR wird synchronisiert");
    EXPECT_EQ(qt40->load({"ko", "", ""}).text(key, "IR"), QString::fromUtf8("IR 데이터 동기화 중"));
    EXPECT_EQ(qt40->load({"es", "", ""}).text(key, "IR"), "Sincronizando datos de IR");
    EXPECT_EQ(qt40->load({"zh", "Hant", ""}).text(key, "IR"), QString::fromUtf8("數據IR同步中"));
    auto ui = L10nModule::named("UniqueUIL10n");
    // Arguments may be numbers as well as text.
    EXPECT_EQ(ui->load({"en", "", ""}).text("{0} d ago", 1), "1 d ago");
    EXPECT_EQ(ui->load({"de", "", ""}).text("{0} d ago", 1), "vor 1 Tagen");
    EXPECT_EQ(ui->load({"ru", "", ""}).text("{0} hr ago", 5), QString::fromUtf8("5 ч назад"));
    EXPECT_EQ(L10nModule::named("ZVK5AL10n")->load({"zh", "", ""}).text("Yes"), QString::fromUtf8("确定"));
    // The script alone decides between these two texts for the same language.
    EXPECT_EQ(qt40->load({"zh", "Hant", ""}).text("Global Eq"), QString::fromUtf8("全局EQ"));
    EXPECT_EQ(qt40->load({"zh", "Hans", ""}).text("Global Eq"), QString::fromUtf8("全局均衡器"));
    EXPECT_EQ(ui->load({"zh", "", ""}).text("Press again to exit"), QString::fromUtf8("再按一次退出"));
    // An argument that looks like a placeholder is put in as it is.
    EXPECT_EQ(qt40->load({"en", "", ""}).text(key, "{0}"), "Syncing {0} data");
}

// What the device did not take is said in the player's language: each sentence is in every language's table.
TEST_F(L10nFixture, theWriteFailureSentencesSpeakEveryLanguage) {
    // Built while no locale is chosen and the system's is English, so each call returns the
    // English sentence, which is also its key. After the choice of German below, the same call
    // gives a translated sentence, so this array must come first.
    const QString sentences[] = {
        control::writeFailedText("Changing the model", "the model it had"),
        control::writeFailedText("Changing the settings", "the settings it had"),
        control::writeFailedText("Changing the tuner", "the tuner settings it had"),
        control::writeFailedText("Choosing the IR", "the IR it had"),
        control::writeFailedText("Copying the scene", "the scene it had"),
        control::writeFailedText("Moving the block", "the order it had"),
        control::writeFailedText("Pasting the block", "the block it had"),
        control::writeFailedText("Changing the block", "the block it had"),
        control::writeFailedText("Moving the block", "the chain as it was"),
        QStringLiteral("Rename failed: the device keeps the name \"{0}\"."),
    };
    auto ui = L10nModule::named("UniqueUIL10n");
    for (const QString &english : sentences) {
        for (const AppLocale &locale : appSupportedLocales()) {
            const L10nTexts texts = ui->load(locale);
            EXPECT_TRUE(texts.has(english)) << english.toStdString() << " " << texts.languageKey().toStdString();
            // In English the text equals the key by design. In another language a text equal to
            // the key would mean that the sentence was copied and not translated.
            if (texts.languageKey() != "en") {
                EXPECT_NE(texts.text(english), english) << texts.languageKey().toStdString();
            }
        }
    }
    choose({"de", "", ""});
    // The whole sentence is one key; it isn't put together from two translated halves, which is
    // what lets German order its words freely.
    EXPECT_EQ(control::writeFailedText("Changing the model", "the model it had"),
              QString::fromUtf8("Das Modell konnte nicht geändert werden: Das Gerät behält sein bisheriges Modell."));
    // The name goes in unchanged, and the quotation marks around it are the translation's own.
    EXPECT_EQ(control::nameNotStoredText("Clean"), QString::fromUtf8("Umbenennen fehlgeschlagen: Das Gerät behält den Namen „Clean“."));
}

TEST_F(L10nFixture, aModuleRefusesALanguageItDoesNotKnow) {
    auto rb7k = L10nModule::named("ZRB7KL10n");
    EXPECT_FALSE(rb7k->supports({"de", "", ""}));
    // The message is checked too, which EXPECT_THROW alone can't do, so the exception is caught by
    // hand.
    try {
        rb7k->load({"de", "", ""});
        FAIL() << "no error";
    } catch (const UnsupportedLocaleError &e) {
        EXPECT_TRUE(QString(e.what()).startsWith("ZRB7KL10n.delegate failed to load unsupported locale \"de\"")) << e.what();
    }
    choose({"de", "", ""});
    // The same unsupported language gives two outcomes: the lookup returns nothing, and the
    // require form throws.
    EXPECT_FALSE(lookupL10n());
    EXPECT_THROW(requireL10n(), UnsupportedLocaleError);
    // The refusal belongs to one module; another that has German goes on showing it.
    EXPECT_EQ(appTexts().className(), "QT40L10nDe");
    // A country without a table of its own doesn't make the language unsupported: zh with TW loads
    // zh.
    choose({"zh", "", "TW"});
    EXPECT_EQ(requireL10n().className(), "ZRB7KL10nZh");
}

TEST_F(L10nFixture, changingToTheCurrentLocaleWritesNothing) {
    LocaleHolder holder;
    int notified = 0;
    // Counts the signal apart from the observer's tags, since a change has to reach both.
    QObject::connect(&holder, &LocaleHolder::changed, [&] { ++notified; });
    QStringList tags;
    setLocaleObserver([&](const QString &t) { tags << t; });
    EXPECT_TRUE(awaitResult(changeLocale(holder, {"pt", "", "BR"})));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(tags, QStringList{"pt-BR"});
    EXPECT_EQ(getStringPref("zyvo_locale"), R"({"languageCode":"pt","countryCode":"BR"})");
    // With the entry gone, a second write would show up as a new one; comparing equal values
    // couldn't reveal it.
    removePref("zyvo_locale");
    // Choosing the locale already in use counts as success, though nothing is announced or saved.
    EXPECT_TRUE(awaitResult(changeLocale(holder, {"pt", "", "BR"})));
    EXPECT_EQ(notified, 1);
    EXPECT_FALSE(getStringPref("zyvo_locale")); // nothing written
    installPreferences(nullptr);
    EXPECT_FALSE(awaitResult(changeLocale(holder, {"fr", "", ""}))); // switches for the run, reports the failed save
    // The failed save doesn't undo the switch; false only tells the caller that the choice wasn't
    // kept.
    EXPECT_EQ(holder.locale(), (AppLocale{"fr", "", ""}));
}

TEST_F(L10nFixture, remoteTranslationsMergeOverTheBuiltInTexts) {
    zyvo::testkit::FakeHttpServer server;
    ASSERT_TRUE(server.isListening());
    // One usable text and one value of the wrong type, to see that a bad entry is skipped without
    // losing its neighbour.
    QJsonObject zhHant{{"Save", QString::fromUtf8("存檔")}, {"Count", 3}};
    server.route("GET", "/translations", [&](const zyvo::testkit::FakeHttpRequest &r) {
        // Runs while the load below is awaited; the language goes out as a tag with a hyphen, not
        // with the underscore of the table names.
        EXPECT_EQ(r.query.queryItemValue("lang"), "zh-Hant");
        return zyvo::testkit::FakeHttpReply::json(QJsonObject{{"data", QJsonObject{{"zh-Hant", zhHant}}}});
    });
    RemoteTranslations::setBaseAddress(server.baseUrl());
    EXPECT_TRUE(awaitResult(RemoteTranslations::load("zh-Hant")));
    // A reference to the live table and not a copy, so the checks after the failed loads see what
    // those loads left behind.
    const auto &table = RemoteTranslations::table();
    EXPECT_EQ(table.value("zh-Hant").value("Save"), QString::fromUtf8("存檔"));
    EXPECT_FALSE(table.value("zh-Hant").contains("Count")); // a number is skipped
    auto texts = L10nModule::named("QT40L10n")->load({"zh", "Hant", ""});
    EXPECT_EQ(texts.text("Save"), QString::fromUtf8("存檔"));
    EXPECT_EQ(texts.text("Cancel"), QString::fromUtf8("取消")); // built-in where nothing came

    // A 200 without a "data" map: false, table unchanged.
    server.route("GET", "/translations", zyvo::testkit::FakeHttpReply::json(QJsonObject{{"success", true}}));
    // The reply is valid JSON with status 200, so it is the missing "data" that makes the load
    // fail. The texts fetched before must survive it.
    EXPECT_FALSE(awaitResult(RemoteTranslations::load("zh-Hant")));
    EXPECT_EQ(table.value("zh-Hant").value("Save"), QString::fromUtf8("存檔"));
    // Setting the same route again replaces the reply given so far.
    server.route("GET", "/translations", zyvo::testkit::FakeHttpReply::status(500));
    EXPECT_FALSE(awaitResult(RemoteTranslations::load("de")));
}

TEST_F(L10nFixture, aRemoteLoadThatHangsTimesOutWithItsLogLine) {
    // Only timers are virtual; the request still travels over a real socket. It is therefore
    // awaited at the server before the clock is moved.
    zyvo::testkit::ScopedVirtualTime vt;
    LogCapture log;
    zyvo::testkit::FakeHttpServer server;
    server.route("GET", "/translations", zyvo::testkit::FakeHttpReply::hang());
    RemoteTranslations::setBaseAddress(server.baseUrl());
    auto load = RemoteTranslations::load("ko");
    ASSERT_TRUE(server.waitForRequests(1));
    // The server holds its reply, so only the time limit can end this load.
    EXPECT_FALSE(load.isReady());
    vt.advanceBy(RemoteTranslations::kTimeoutMs);
    // The timeout fires when the clock moves, but the load's end may take further event loop
    // passes, so it is awaited with a condition.
    ASSERT_TRUE(zyvo::testkit::awaitCondition([&] { return load.isReady(); }));
    EXPECT_FALSE(awaitResult(std::move(load)));
    EXPECT_TRUE(log.contains(QString::fromUtf8("RemoteTranslations.load 超时: ko")));
    server.releaseHanging();
}

TEST_F(L10nFixture, registrationCollectsLocalesOnceInOrder) {
    registerLocalisationModule(moduleRegistration("OtgL10n"));
    registerLocalisationModule(moduleRegistration("ZyvoCloudL10n"));
    registerLocalisationModule(moduleRegistration("UniqueUIL10n"));
    // The names keep the order of registration.
    EXPECT_EQ(registeredModuleNames(), (QStringList{"OtgL10n", "ZyvoCloudL10n", "UniqueUIL10n"}));
    const auto locales = appSupportedLocales();
    // Languages shared by the three modules are counted once: the list has 10 entries, and its
    // order is checked by the positions below.
    EXPECT_EQ(locales.size(), 10);
    EXPECT_EQ(locales.first(), (AppLocale{"en", "", ""}));
    EXPECT_EQ(locales.at(2), (AppLocale{"zh", "Hant", ""}));
}

// The languages are read from the file on their own, before its texts are parsed: the same list, in the same
// order, as the whole file gives, for every module.
TEST(L10nModules, languagesMatchTheWholeFileForEveryModule) {
    for (const QString &name : L10nModule::moduleNames()) {
        SCOPED_TRACE(name.toStdString());
        QFile file(":/assets/l10n/" + name + ".json");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The expected list comes from a full parse of the same resource file, and comparing lists
        // also compares their order. A difference would mean that the quick reading of the
        // languages disagrees with the real content.
        QList<AppLocale> expected;
        for (const auto &l : QJsonDocument::fromJson(file.readAll()).object().value("languages").toArray())
            expected << AppLocale::parse(l.toString());
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(L10nModule::named(name)->registeredLocales(), expected);
        // ... and the texts are there once a table is asked for.
        const QStringList keys = L10nModule::named(name)->keys();
        ASSERT_FALSE(keys.isEmpty());
        EXPECT_TRUE(L10nModule::named(name)->english().has(keys.first()));
    }
}

TEST(L10nText, highlightMarkersAreDrawnNotParsedAsMarkup) {
    const auto parts = splitHighlight("Please update your firmware to <v>v2.0.1</v> or later.");
    // Three parts: the text before the marker, the marked text and the text after it. The size is
    // asserted because the lines below index into the list.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[1].text, "v2.0.1");
    EXPECT_TRUE(parts[1].highlighted);
    EXPECT_FALSE(parts[2].highlighted);
    // Both the text outside the marker and the text inside it are escaped, so tags in a message
    // appear as characters; the colour comes only from the marker.
    const QString html = highlightedHtml("<b>x</b> <v><img src=a></v>", QColor(255, 0, 0));
    EXPECT_FALSE(html.contains("<b>"));
    EXPECT_FALSE(html.contains("<img"));
    EXPECT_TRUE(html.contains("&lt;img src=a&gt;"));
    EXPECT_TRUE(html.contains("color:#ff0000"));
    // A marker that is never closed doesn't split the text.
    EXPECT_EQ(splitHighlight("<v>open").size(), 1);
}

TEST_F(L10nFixture, aKeyNoTableHoldsIsRecordedOnceWithItsModuleAndLanguageAndShownAsItIs) {
    // The record is shared by the process, and keys missed by earlier tests would spoil the exact
    // list compared below.
    clearMissingTextKeys();
    const auto cloud = L10nModule::named("ZyvoCloudL10n");
    const L10nTexts german = cloud->load({"de", "", ""});
    EXPECT_EQ(german.text("Log in"), "Anmelden");
    EXPECT_TRUE(missingTextKeys().isEmpty()) << "a key the table holds is not recorded";
    const QString built = QStringLiteral("Built ") + QString::number(7); // a key made at run time
    EXPECT_EQ(german.text(built), built);
    // Asked a second time on purpose: the list below has this key once.
    EXPECT_EQ(german.text(built), built);
    // The argument is filled in even for an unknown key, but the record keeps the key with its
    // {0}, so different arguments don't make separate entries.
    EXPECT_EQ(german.text("No such {0}", "text"), "No such text");
    // A module without the language: its English object still records what its table lacks.
    const L10nTexts family = L10nModule::named("ZRB7KL10n")->english();
    // The cloud module has this key and this one doesn't. The shown text is the same as in a hit,
    // so only the record tells them apart.
    EXPECT_EQ(family.text("Log in"), "Log in");
    // A remote text for the language counts as held.
    RemoteTranslations::table()["de"].insert("Only remote", "Nur entfernt");
    // This object was loaded before the insert, so remote texts are looked up at each call and not
    // copied on loading.
    EXPECT_EQ(german.text("Only remote"), "Nur entfernt");
    // Entries stand in the order of the first miss, each as module, language and key.
    EXPECT_EQ(missingTextKeys(), (QStringList{"ZyvoCloudL10n/de: Built 7", "ZyvoCloudL10n/de: No such {0}",
                                              "ZRB7KL10n/en: Log in"}));
    // Three keys are recorded already, so without the bound the record would end 13 above the
    // limit.
    for (int i = 0; i < kMaxMissingTextKeys + 10; ++i) german.text(QStringLiteral("k%1").arg(i));
    EXPECT_EQ(missingTextKeys().size(), kMaxMissingTextKeys) << "the record stays bounded";
    clearMissingTextKeys();
    EXPECT_TRUE(missingTextKeys().isEmpty());
}
