// Menus and dialogs that paint their own panel cover what lies under them. On a real display the QT-40 and
// ZRB-7K "more" menus let the chain tiles, the minimap's lines and the bypass switch show through their rows
// at 92-98 % cover; offscreen, with nothing under them, nobody saw it.
#include "app/controls/choice_popup.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_settings_dialog.h"
#include "app/families/rb7k/home/rb7k_more_menu.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/home/more_menu.h"
#include "app/record/confirm_dialog.h"
#include "app/tools/quick_block_page.h"
#include "tests/support/see_through.h"
#include "tests/support/virtual_timers.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace zyvo;

// Builds one panel per case, gives it a usable size and asks seeThroughShare how much of it lets
// the background through. The virtual time is declared first, so it outlives the panels built
// under it.
TEST(PopupCover, everySelfPaintedPanelCoversWhatLiesBehindIt) {
    testkit::ScopedVirtualTime vt;
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
    auto nothing = [] {};
    struct Case {
        const char *name;
        // A factory rather than a ready widget: the panel is built in its own loop turn, after the
        // scaler has its window size, and is deleted before the next one is built.
        std::function<QWidget *()> build;
    };
    const std::vector<Case> cases{
        {"QT-40 more menu",
         [&] {
             home::MoreMenuOptions o;
             o.stompPage = o.ctrlExpPage = o.savePreset = o.saveAsPreset = o.importPreset = o.exportPreset = o.midiList = nothing;
             return new home::MoreMenuView(home::MoreMenuVariant::FirstFamily,
                                           home::moreMenuRows(home::MoreMenuVariant::FirstFamily, o), "t");
         }},
        {"ZRB-7K more menu",
         [&] {
             families::rb7k::MoreMenuCallbacks c;
             c.onSavePreset = c.onSaveAs = c.onImport = c.onExport = c.onTuner = c.onLoop = c.onDrum = c.onReset = nothing;
             return new families::rb7k::MoreMenu(c);
         }},
        {"ZRB-7K question", [] { return new families::rb7k::ConfirmDialog("Warning", "Reset all presets?"); }},
        {"recorder question", [] { return new record::ConfirmDialog(); }},
        {"QT-40 settings dialog", [] { return new families::qt40::Qt40SettingsDialog(nullptr, nullptr); }},
        {"choice list", [] { return new controls::ChoiceListView({"SM57", "MD421", "R121"}, 1); }},
        {"quick block picker",
         [] {
             return new tools::QuickBlockPicker({{QString(), 0, false}, {QString(), 1, true}}, 0, 20, 20, "Block",
                                                [](const QVariantMap &) {});
         }},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> view(c.build());
        // A panel with no area or under 40 wide falls back to its size hint, raised to at least
        // 200 by 120: a hint of 150 by 300 becomes 200 by 300. Without an area there would be
        // nothing to look through.
        if (view->size().isEmpty() || view->width() < 40) view->resize(view->sizeHint().expandedTo(QSize(200, 120)));
        // The share must be exactly zero, with no tolerance for nearly opaque rows. EXPECT rather
        // than ASSERT lets the remaining panels be checked after one fails.
        EXPECT_EQ(testkit::seeThroughShare(view.get(), 30), 0.0) << c.name;
    }
}
