/*
 * Checks the backup dialog's view in add mode, in edit mode and in German. Each test fills a
 * BackupDialog, builds a BackupDialogState from it and the view from that state, so the three are
 * declared in this order and destroyed in reverse. Callbacks set on the dialog count what the view
 * triggers, and virtual time decides when a waiting task goes on.
 */
#include "app/cloud/backup_dialog_view.h"
#include "app/cloud/cloud_device_hooks.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/frame/l10n.h"
#include "tests/support/await_task.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::cloud;

namespace {

// The code and the display name differ, so a check for "QT-40" fails if the view shows the raw
// "Q40".
control::PresetFileInfo qt40() {
    control::PresetFileInfo info;
    info.productModel = "Q40";
    info.productDisplayName = "QT-40";
    return info;
}

class BackupDialogViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // This source is set outside the fixture object and would outlive the test, which is why
        // TearDown clears it. A code other than "Q40" has no name here.
        setProductNameSource([](const QString &code) -> std::optional<QString> {
            if (code == "Q40") return QString("QT-40");
            return std::nullopt;
        });
    }
    void TearDown() override { setProductNameSource({}); }
    testkit::ScopedVirtualTime vt;
};

// Rereads the flag every 10 virtual ms through the reference, so the caller's bool must outlive
// the task. The false it ends with reports a creation that failed.
QCoro::Task<bool> held(bool &hold) {
    while (hold) co_await engine::timers().sleep(10);
    co_return false;
}

} // namespace

TEST_F(BackupDialogViewTest, addModeSeedsTheFieldsCountsTypingAndHoldsConfirmWhileBusy) {
    bool hold = true;
    int confirms = 0;
    BackupDialog dialog;
    dialog.onConfirm = [&](QVariantMap) {
        ++confirms;
        return held(hold);
    };
    BackupDialogState state(dialog, qt40());
    BackupDialogView view(state);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.titleBox()->text(), "QT-40");
    EXPECT_EQ(view.titleCountText(), "(5/30)");
    // "QT-40" is five characters long, hence 5 of 30 for the title; the note opens with five
    // characters as well.
    EXPECT_EQ(view.noteCountText(), "(5/256)");
    EXPECT_TRUE(view.showsGlobalSettingRow());
    EXPECT_TRUE(view.showsConfirm());
    EXPECT_FALSE(view.showsDelete());
    EXPECT_TRUE(view.confirmEnabled());

    QLineEdit *title = view.titleBox()->lineEdit();
    ASSERT_TRUE(title);
    title->clear();
    QTest::keyClicks(title, QString(31, 'a'));
    EXPECT_EQ(state.titleInput.text(), QString(30, 'a')); // the 31st character is refused
    EXPECT_EQ(view.titleCountText(), "(30/30)");

    view.tapGlobalSettingRow();
    EXPECT_FALSE(state.uploadGlobalSetting);
    view.tapConfirm();
    EXPECT_FALSE(view.confirmEnabled());
    // The task of the first tap still waits on hold, so this second tap must not reach onConfirm
    // again.
    view.tapConfirm();
    EXPECT_EQ(confirms, 1);
    EXPECT_FALSE(testkit::saveScreenshot(&view, "cloud_backup_dialog_add").isEmpty());
    hold = false;
    // One step of 10 ms is enough for the sleeping task to wake, see hold cleared and return.
    vt.advanceBy(10);
    QApplication::processEvents();
    EXPECT_TRUE(view.confirmEnabled()); // a failed creation leaves the dialog ready again
    EXPECT_EQ(state.titleInput.text(), QString(30, 'a'));
}

TEST_F(BackupDialogViewTest, editModeShowsTheBackupReadOnlyWithDeleteAndRestore) {
    BackupDialog dialog;
    dialog.mode = BackupDialogMode::edit;
    UserBackup backup;
    backup.id = 3;
    backup.name = "Studio";
    backup.note = "Everything before the update";
    backup.product = "Q40";
    backup.version = (2 << 24) | (1 << 16) | (0 << 8) | 5;
    backup.updatedAt = "2024-03-07 12:00";
    dialog.backup = backup;
    int restores = 0;
    dialog.onRestore = [&]() -> QCoro::Task<bool> {
        ++restores;
        co_return true;
    };
    BackupDialogState state(dialog, qt40());
    int closed = 0;
    state.close = [&] { ++closed; };
    BackupDialogView view(state);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.titleBox()->text(), "Studio");
    EXPECT_FALSE(view.titleBox()->lineEdit()->isEnabled());
    EXPECT_FALSE(view.showsGlobalSettingRow());
    EXPECT_FALSE(view.showsConfirm());
    EXPECT_TRUE(view.showsDelete());
    EXPECT_EQ(view.restoreText(), "QT-40 Backup Restore");
    EXPECT_TRUE(view.infoText().contains("2.1.0.5")) << view.infoText().toStdString();
    EXPECT_TRUE(view.infoText().contains("2024-03-07 12:00"));
    EXPECT_FALSE(testkit::saveScreenshot(&view, "cloud_backup_dialog_edit").isEmpty());
    auto *restore = view.findChild<QAbstractButton *>("backupRestore");
    ASSERT_TRUE(restore);
    restore->click();
    EXPECT_EQ(restores, 1);
    // The restore callback finishes without waiting, but the close is checked only after 250 ms of
    // virtual time.
    vt.advanceBy(250);
    EXPECT_EQ(closed, 1);
}

TEST_F(BackupDialogViewTest, speaksTheAppsLanguage) {
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"de", "", ""});
    BackupDialog dialog;
    BackupDialogState state(dialog, qt40());
    BackupDialogView view(state);
    view.show();
    QApplication::processEvents();
    QStringList texts;
    for (auto *label : view.findChildren<QLabel *>()) texts << label->text();
    for (auto *button : view.findChildren<QAbstractButton *>()) texts << button->text();
    testkit::saveScreenshot(&view, "cloud_backup_dialog_de");
    // The locale holder is shared by the whole process, so English comes back as soon as the
    // German texts are collected and before anything is checked.
    frame::appLocaleHolder().setLocaleSilently(frame::AppLocale{"en", "", ""});
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Titel:"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Abbrechen"))) << texts.join('|').toStdString();
}
