/*
 * Checks the settings page at two levels: the text lookups called directly with locale values,
 * then a real page opened through the router of a mounted root view. In the second test a row
 * picked in the language sheet has to reach the locale holder, the saved preference and the page's
 * own titles. That test works on process-wide objects (preferences, locale, update state, update
 * action, dialog layer), so it ends by putting each of them back to an empty or neutral state.
 */
#include "app/controls/dialog_layer.h"
#include "app/frame/app_environment.h"
#include "app/cloud/app_update.h"
#include "app/frame/l10n.h"
#include "app/frame/preferences.h"
#include "app/shell/root_view.h"
#include "app/cloud/app_settings_page.h"

#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo::frame;
using namespace zyvo::cloud;
using namespace zyvo::shell;

// Each locale is a triple of language, script and country. Chinese without a script reads as
// Simplified, "Hant" selects Traditional, and a language outside the table, such as "ja", gets the
// English text.
TEST(SettingsPage, labelsFollowTheLanguageAndFallBackToEnglish) {
    EXPECT_EQ(settingsText("language", {"zh", "Hant", ""}), QString::fromUtf8("語言"));
    EXPECT_EQ(settingsText("appUpdate", {"zh", "Hant", "TW"}), QString::fromUtf8("軟體更新"));
    EXPECT_EQ(settingsText("language", {"zh", "", ""}), QString::fromUtf8("语言"));
    EXPECT_EQ(settingsText("appUpdate", {"zh", "Hans", "CN"}), QString::fromUtf8("软件更新"));
    EXPECT_EQ(settingsText("appUpdate", {"ja", "", ""}), "App update");
    EXPECT_EQ(settingsText("language", {"de", "", ""}), "Sprache");
    // The four keys of the text-table enum, in every language of the table.
    EXPECT_EQ(settingsText("alreadyLatest", {"en", "", ""}), "Already up to date");
    EXPECT_EQ(settingsText("updateNow", {"en", "", ""}), "Update now");
    EXPECT_EQ(settingsText("updateNow", {"zh", "Hant", ""}), QString::fromUtf8("立即更新"));
    EXPECT_EQ(settingsText("updateNow", {"ja", "", ""}), "Update now");
    for (const char *lang : {"en", "zh", "es", "fr", "ru", "de", "ko", "it", "pt"})
        for (const char *key : {"language", "appUpdate", "alreadyLatest", "updateNow"})
            EXPECT_FALSE(settingsText(key, {lang, "", ""}).isEmpty()) << lang << " " << key;
    // A non-empty German text could still be the English fallback; the inequality proves that
    // German has its own entry.
    EXPECT_NE(settingsText("updateNow", {"de", "", ""}), settingsText("updateNow", {"en", "", ""}));
    EXPECT_EQ(localeDisplayName({"zh", "Hant", ""}), QString::fromUtf8("繁體中文"));
    // Unlike the labels, a language's display name has no English fallback: an unknown one gives
    // "--".
    EXPECT_EQ(localeDisplayName({"ja", "", ""}), "--");
}

TEST(SettingsPage, showsTheLanguagePickerInTraditionalChinese) {
    zyvo::testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    installPreferences(std::make_unique<PreferencesStore>(dir.path() + "/prefs.ini"));
    AppEnvironment::instance().resetForTesting();
    QMainWindow window;
    window.resize(1090, 855);
    RootView *root = mountRootView(&window);
    window.show();
    appLocaleHolder().setLocaleSilently(AppLocale{"zh", "Hant", ""});

    auto opened = root->router().pushNamed("appGlobalSetting");
    auto *page = qobject_cast<AppSettingsPage *>(root->router().currentPage());
    ASSERT_NE(page, nullptr);
    page->refresh();
    EXPECT_EQ(page->languageRow()->title(), QString::fromUtf8("語言"));
    EXPECT_EQ(page->languageRow()->value(), QString::fromUtf8("繁體中文"));
    EXPECT_EQ(page->updateRow()->title(), QString::fromUtf8("軟體更新"));
    EXPECT_EQ(page->updateRow()->value(), "v+0"); // no package information
    EXPECT_FALSE(page->updateRow()->dotVisible());
    appUpdateState().setHasUpdate(true); // the dot follows without reopening the page
    EXPECT_TRUE(page->updateRow()->dotVisible());
    // 700 ms lands inside the dot's pulse, so only a range is checked: below full opacity, above
    // 0.15.
    vt.advanceBy(700);
    EXPECT_LT(page->updateRow()->dotOpacity(), 1.0);
    EXPECT_GT(page->updateRow()->dotOpacity(), 0.15);

    bool updateRun = false;
    // The action captures a local by reference, so it must be replaced before the test returns;
    // the cleanup below does that.
    setUpdateCheckAction([&] { updateRun = true; });
    emit page->updateRow()->tapped();
    EXPECT_TRUE(updateRun);

    emit page->languageRow()->tapped();
    vt.advanceBy(500);
    QApplication::processEvents();
    auto *sheet = window.findChild<LanguageSheet *>("languageSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowNames(),
              (QStringList{"English", QString::fromUtf8("简体中文"), QString::fromUtf8("繁體中文"), QString::fromUtf8("Español"),
                           QString::fromUtf8("Français"), QString::fromUtf8("Русский"), "Deutsch", "Italiano",
                           QString::fromUtf8("Português"), QString::fromUtf8("한국어")}));
    // Rows count from 0, so 2 is the Traditional Chinese row that matches the locale set above.
    EXPECT_EQ(sheet->selectedRow(), 2);
    zyvo::testkit::saveScreenshot(&window, "frame_settings_language_sheet_zh_hant");

    sheet->choose(6); // Deutsch
    vt.advanceBy(500);
    QApplication::processEvents();
    EXPECT_EQ(appLocaleHolder().locale(), (AppLocale{"de", "", ""}));
    // The empty script and country are left out of the saved JSON instead of being written as
    // empty strings.
    EXPECT_EQ(getStringPref("zyvo_locale"), R"({"languageCode":"de"})");
    EXPECT_EQ(page->languageRow()->title(), "Sprache");
    EXPECT_FALSE(zyvo::controls::DialogLayer::instance().isOpen({}, "languageSheet"));
    zyvo::testkit::saveScreenshot(&window, "frame_settings_page_de");

    appUpdateState().setHasUpdate(false);
    setUpdateCheckAction({});
    zyvo::controls::DialogLayer::instance().clearAll();
    appLocaleHolder().setLocaleSilently(std::nullopt);
    // The root view is destroyed while the preferences store is still installed; the store goes
    // last, before its temporary directory disappears.
    delete root;
    zyvo::controls::DialogLayer::instance().setHost(nullptr);
    installPreferences(nullptr);
}
