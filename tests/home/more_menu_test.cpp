// The "more" menu: which rows each variant shows, in what order, and that a row closes the menu first.
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/home/more_menu.h"
#include "tests/support/screenshot.h"
#include "tests/support/see_through.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

namespace {

// Checks the menu's row list as plain data first, then the menu on screen. moreMenuRows turns a
// variant and a set of callbacks into labelled rows, and showMoreMenu puts them into a dialog
// under a tag, where a click closes the menu and runs the row's callback. Callbacks here append
// their names to a list, so a test can see which action ran. The on-screen test uses the shared
// dialog layer and virtual time, and must clear the host when done.
const QString kTag = QStringLiteral("TestMoreMenu");

QStringList labels(const QList<MoreMenuRow> &rows) {
    QStringList out;
    for (const auto &r : rows) out << r.label;
    return out;
}

// Gives each option set here a callback that records its name; a test then empties single ones to
// see their rows vanish. The list behind log must outlive the options, since the callbacks write
// through the pointer.
MoreMenuOptions allSet(QStringList *log) {
    MoreMenuOptions o;
    // The inner lambda copies the pointer and the literal's address, so the callbacks stay valid
    // after this function returns.
    auto note = [log](const char *what) { return [log, what] { *log << QString::fromLatin1(what); }; };
    o.stompPage = note("stomp");
    o.ctrlExpPage = note("ctrl");
    o.looperPage = note("loop");
    o.tuner = note("tuner");
    o.savePreset = note("save");
    o.saveAsPreset = note("saveAs");
    o.importPreset = note("import");
    o.exportPreset = note("export");
    o.midiList = note("midi");
    o.settings = note("settings");
    return o;
}

} // namespace

TEST(MoreMenu, titleCaseSplitsAtWhiteSpaceAndJoinsWithSingleBlanks) {
    // Outer blanks go and inner runs shrink to one. Capitals after a word's first letter are
    // lowered, so "MIDI" becomes "Midi".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("MIDI List"), QStringLiteral("Midi List")},
        {QStringLiteral("  import   PRESETS "), QStringLiteral("Import Presets")},
        {QStringLiteral("settings"), QStringLiteral("Settings")},
        {QString(), QString()},
    };
    for (const auto &[in, out] : cases) EXPECT_EQ(moreMenuTitleCase(in), out) << in.toStdString();
}

TEST(MoreMenu, eachVariantShowsItsRowsInOrderAndHidesTheUnsetOptionalOnes) {
    QStringList log;
    struct Case {
        MoreMenuVariant variant;
        bool looper, tuner, settings;
        QStringList expected;
    };
    // The short variant has no stomp, controller, looper or tuner rows even with those callbacks
    // set. In the first family's menu an empty looper, tuner or settings callback removes its row,
    // and the rest keep their order.
    const Case cases[] = {
        {MoreMenuVariant::Short, true, true, true,
         {"Save Preset", "Save As Preset", "Import Preset", "Export Preset", "Midi List", "Settings"}},
        {MoreMenuVariant::Short, true, true, false, {"Save Preset", "Save As Preset", "Import Preset", "Export Preset", "Midi List"}},
        {MoreMenuVariant::FirstFamily, true, true, true,
         {"Stomp", "CTRL/EXP", "Loop", "Tuner", "Save", "Save As", "Import", "Export", "Midi List", "Settings"}},
        {MoreMenuVariant::FirstFamily, true, true, false,
         {"Stomp", "CTRL/EXP", "Loop", "Tuner", "Save", "Save As", "Import", "Export", "Midi List"}},
        {MoreMenuVariant::FirstFamily, false, false, false, {"Stomp", "CTRL/EXP", "Save", "Save As", "Import", "Export", "Midi List"}},
    };
    for (const auto &c : cases) {
        MoreMenuOptions o = allSet(&log);
        if (!c.looper) o.looperPage = {};
        if (!c.tuner) o.tuner = {};
        if (!c.settings) o.settings = {};
        EXPECT_EQ(labels(moreMenuRows(c.variant, o)), c.expected);
    }
    // The import row carries the export picture and the export row the import picture.
    const auto rows = moreMenuRows(MoreMenuVariant::Short, allSet(&log));
    // Index 2 is the import row and index 3 the export row.
    EXPECT_TRUE(rows[2].icon.endsWith(QStringLiteral("more_icon_export_2.png")));
    EXPECT_TRUE(rows[3].icon.endsWith(QStringLiteral("more_icon_import_2.png")));
    EXPECT_TRUE(moreMenuRows(MoreMenuVariant::FirstFamily, allSet(&log))[0].icon.startsWith(QStringLiteral("plugins/qt_40/")));
}

TEST(MoreMenu, aRowClosesTheMenuThenRunsItsActionAndAnUnsetOneOnlyCloses) {
    testkit::ScopedVirtualTime vt;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1098));
    QWidget window;
    window.resize(1400, 1098);
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, QColor(24, 24, 24));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&window);
    // The window is the parent and deletes the anchor; both showMoreMenu calls attach to it.
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(1200, 20, 120, 120);
    window.show();
    QApplication::processEvents();

    QStringList log;
    MoreMenuOptions o = allSet(&log);
    // Starts as true, so the check after the click also fails if the action never ran.
    bool openWhenRun = true;
    // Replaces the plain recorder with one that asks the layer, at the moment it runs, whether the
    // menu still counts as open.
    o.midiList = [&] {
        openWhenRun = layer.isOpen({controls::DialogKind::Attach}, kTag);
        log << QStringLiteral("midi");
    };
    // Without settings the first family has 9 of its 10 rows, which makes "Midi List" the last
    // one, at index 8.
    o.settings = {};
    auto future = showMoreMenu(anchor, MoreMenuVariant::FirstFamily, o, kTag);
    QApplication::processEvents();
    vt.advanceBy(300);
    QApplication::processEvents();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Attach}, kTag));
    auto *menu = qobject_cast<MoreMenuView *>(layer.openContents(controls::DialogKind::Attach).last());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->rowCount(), 9);
    EXPECT_EQ(static_cast<QPushButton *>(menu->rowButton(8))->text(), QStringLiteral("Midi List"));
    EXPECT_TRUE(menu->rowButton(8)->isVisible());
    testkit::saveScreenshot(&window, QStringLiteral("more_menu_first_family"));
    QTest::mouseClick(menu->rowButton(8), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(openWhenRun) << "the menu is closed before the action runs";
    // Exactly one entry: the clicked action ran once and no other callback was triggered.
    EXPECT_EQ(log, QStringList{QStringLiteral("midi")});
    vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Attach}, kTag));

    // With no callbacks the short menu still shows its five preset and MIDI rows; of its six, just
    // the settings row depends on being set.
    MoreMenuOptions none;
    showMoreMenu(anchor, MoreMenuVariant::Short, none, kTag);
    QApplication::processEvents();
    vt.advanceBy(300);
    QApplication::processEvents();
    auto *shortMenu = qobject_cast<MoreMenuView *>(layer.openContents(controls::DialogKind::Attach).last());
    ASSERT_NE(shortMenu, nullptr);
    EXPECT_EQ(shortMenu->rowCount(), 5);
    testkit::saveScreenshot(&window, QStringLiteral("more_menu_short"));
    // Row 0 has no action, so this click has to close the menu without calling anything.
    QTest::mouseClick(shortMenu->rowButton(0), Qt::LeftButton);
    QApplication::processEvents();
    vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Attach}, kTag));
    // Closes what may still be open before the host, a local of this test, is detached from the
    // shared layer.
    layer.dismiss({}, true, controls::CloseKind::All);
    layer.setHost(nullptr);
}

// On a real display the menu let the chain tiles and the minimap's lines show through its labels: its panel
// was painted at 98 % cover. Whatever lies behind it, the menu's inner area now looks the same.
TEST(MoreMenu, bothVariantsCoverWhatLiesBehindThem) {
    testkit::ScopedVirtualTime vt;
    QStringList log;
    for (MoreMenuVariant variant : {MoreMenuVariant::FirstFamily, MoreMenuVariant::Short}) {
        // Built directly, without the dialog layer, so the measurement concerns the view's own
        // painting.
        MoreMenuView view(variant, moreMenuRows(variant, allSet(&log)), kTag);
        // No layout sizes this free-standing view, so it takes its hinted size before it is
        // measured.
        view.resize(view.sizeHint());
        EXPECT_EQ(testkit::seeThroughShare(&view), 0.0) << int(variant);
    }
}

// Every row's picture is packaged: a row without one showed its label beside an empty place.
TEST(MoreMenu, everyRowOfBothVariantsHasItsPicture) {
    QStringList log;
    // Collects the absent pictures of both variants first, so that one failure message names them
    // together.
    QStringList missing;
    for (MoreMenuVariant variant : {MoreMenuVariant::FirstFamily, MoreMenuVariant::Short})
        for (const auto &row : moreMenuRows(variant, allSet(&log)))
            if (!controls::assetExists(row.icon)) missing << row.icon;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
