// The first family's route tree and settings menu, offscreen on virtual time against the virtual QT-40.
#include "app/catalog/family_providers.h"
#include "tests/support/qt40_state_seam.h"
#include "app/codec/device_records.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/family_controls.h"
#include "app/controls/network_needed_page.h"
#include "app/models/site_pages/tone_site_entry.h"
#include "app/controls/rounded_text_button.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/tools/tool_dialogs.h"
#include "app/controls/titled_page.h"
#include "app/families/qt_40/qt40_root.h"
#include "app/families/qt_40/qt40_preset_grid_pages.h"
#include "app/families/qt_40/qt40_route_host.h"
#include "app/families/qt_40/qt40_settings_menu.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "app/tools/chain_page_frame.h"
#include "app/tools/preset_selection_page.h"
#include "app/tools/tuner_page.h"
#include "app/tools/tuner_widgets.h"

#include "tests/support/screenshot.h"
#include "tests/tools/tuner_rigs.h"

#include <QApplication>
#include <QPointer>

#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using families::qt40::Qt40RouteHost;

namespace {

// Runs the events already queued for the widgets. It does not move the virtual clock, so anything
// on a timer also needs rig.vt.advanceBy, and with no event loop running it leaves deleteLater
// deletions pending.
void pump() { QCoreApplication::processEvents(); }

// The family registry with a controller on the virtual QT-40's link and the family theme.
struct RouteRig : tools::test::Qt40TunerRig {
    frame::ServiceRegistry registry;
    std::unique_ptr<Qt40RouteHost> host;
    RouteRig() {
        // The registry only borrows the controller. The base rig owns it, and as a base class it
        // is built before this registry and destroyed after it.
        registry.provideUnowned<control::Qt40Controller>(controller.get());
        registry.provide<catalog::FamilyTheme>(std::make_shared<catalog::FamilyTheme>());
        // The host takes the address of the registry, so the controller and the theme are
        // registered first and the registry is declared ahead of the host.
        host = std::make_unique<Qt40RouteHost>(&registry);
        host->resize(1090, 855);
        host->show();
        pump();
    }
    // Drops the host while the registry, the controller and the virtual clock are all still alive,
    // so page destructors can still reach them. The reset does nothing if a test has already
    // destroyed the host.
    ~RouteRig() { host.reset(); }
    // Gives an empty name when no page is visible, so a comparison fails with a message instead of
    // crashing on a null page.
    QString shownName() const { return host->visiblePage() ? host->visiblePage()->objectName() : QString(); }
    // Flattens the recorded control changes into (controller, value) pairs in the order the device
    // got them. The list runs from the last clearRequests(), so tests clear first and then compare
    // the whole list, which also catches extra messages.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out.append({r.controller, r.value});
        return out;
    }
};

// Maps a tab's page name to its branch index, so "mini_a" gives 0 and "mini_d" gives 3. A name
// outside the list gives -1, which is why loops over the route table skip entries without a tab
// before calling this.
int tabOf(const QString &tab) {
    const QStringList tabs{"mini_a", "mini_b", "mini_c", "mini_d", "mini_e"};
    return int(tabs.indexOf(tab));
}

} // namespace

TEST(Qt40Routes, theTreeOpensAtTheEditTabWithTheHomePageAndRegistersItsRouter) {
    RouteRig rig;
    EXPECT_EQ(rig.host->router()->matchList().location, "/indexEdit");
    EXPECT_EQ(rig.shownName(), "mini_a");
    EXPECT_EQ(rig.host->currentIndex(), 0);
    EXPECT_FALSE(rig.host->tabFrameCovered());
    EXPECT_EQ(frame::activeFamilyRouter(), rig.host->router());
    EXPECT_EQ(rig.host->shellPage()->property("pageKey").toString(), "indexPage");
    EXPECT_FALSE(rig.host->shellPage()->property("subPage").toBool());
    EXPECT_FALSE(rig.host->visiblePage()->property("subPage").toBool());
    // Constructing the host has already set up the router, so a second setup must throw rather
    // than replace a tree that pages are using.
    EXPECT_THROW(rig.host->initRouterConfig(), std::logic_error);
    // Two separate calls must return the same key; a key made afresh on each call would fail here.
    EXPECT_EQ(families::qt40::qt40FamilyNavigatorKey(), families::qt40::qt40FamilyNavigatorKey());
    EXPECT_NE(rig.host->rootNavigatorKey(), rig.host->editTabNavigatorKey());
    EXPECT_EQ(rig.host->tabNavigatorKey(0), rig.host->editTabNavigatorKey());
    testkit::saveScreenshot(rig.host.get(), "qt40_routes_home_tab");
    // Destroying the host must also clear the global router pointer, or later callers would
    // navigate through a dead router.
    rig.host.reset();
    EXPECT_EQ(frame::activeFamilyRouter(), nullptr);
}

TEST(Qt40Routes, everyNamedRouteOpensItsPageWhereTheTableSaysAndBackReturns) {
    RouteRig rig;
    for (const auto &entry : families::qt40::qt40RouteTable()) {
        if (entry.tab.isEmpty()) continue;
        rig.host->goBranch(tabOf(entry.tab));
        pump();
        // The tab's root name is taken before the route opens, so the same value can show after
        // back() that the tab returned to where it started.
        const QString root = rig.shownName();
        ASSERT_EQ(root, entry.tab) << entry.name.toStdString();
        rig.host->open(entry.name);
        pump();
        EXPECT_EQ(rig.shownName(), entry.name) << entry.name.toStdString();
        EXPECT_EQ(rig.host->router()->topRouteName(), entry.name);
        // Pages over the tab frame cover it; the others open inside their tab and keep it visible.
        EXPECT_EQ(rig.host->tabFrameCovered(), entry.onRootNavigator) << entry.name.toStdString();
        EXPECT_EQ(rig.host->currentIndex(), tabOf(entry.tab)) << entry.name.toStdString();
        EXPECT_TRUE(rig.host->visiblePage()->property("subPage").toBool()) << entry.name.toStdString();
        // Closing the page also prepares the next round: the assertion on the root name after
        // goBranch holds only if the previous entry left its tab at the root.
        EXPECT_TRUE(rig.host->back()) << entry.name.toStdString();
        pump();
        EXPECT_EQ(rig.shownName(), root) << entry.name.toStdString();
        EXPECT_FALSE(rig.host->tabFrameCovered());
    }
    // Lets timers the visited pages may have started come due while the host and controller still
    // exist, rather than leaving them pending at teardown.
    rig.vt.advanceBy(2000);
}

TEST(Qt40Routes, theRegisteredPagesAreTheModulesOwn) {
    RouteRig rig;
    rig.host->open("tunerPage_qt_40");
    pump();
    EXPECT_TRUE(qobject_cast<tools::TunerPage *>(rig.host->visiblePage()));
    rig.host->back();
    // Branch 4 is "mini_e", the last tab, whose root page is the settings menu itself.
    rig.host->goBranch(4);
    pump();
    EXPECT_TRUE(qobject_cast<families::qt40::Qt40SettingsMenu *>(rig.host->visiblePage()));
    rig.vt.advanceBy(1000);
}

// Offline the Cloud tab says it needs the network, and still offers the way to the tone-model site (whose
// page says for itself what it needs).
TEST(Qt40Routes, theCloudTabOfflineStillOffersTheToneModelSite) {
    RouteRig rig;
    rig.host->goBranch(tabOf("mini_d"));
    pump();
    ASSERT_TRUE(rig.host->visiblePage());
    auto *page = rig.host->visiblePage()->findChild<controls::NetworkNeededPage *>();
    // findChild looks only at descendants, so the page itself is tried as well. The test then
    // holds whether the notice is the tab's page or sits inside it.
    if (!page) page = qobject_cast<controls::NetworkNeededPage *>(rig.host->visiblePage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->showsNotice()) << "no check has found the network";
    auto *entry = qobject_cast<models::site::ToneSiteEntryButton *>(page->noticeEntry());
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(page->retryButton()->isVisible());
    EXPECT_LT(page->retryButton()->geometry().bottom(), entry->geometry().top()) << "under the retry button";
    testkit::saveScreenshot(rig.host.get(), "qt40_cloud_tab_offline");
}

TEST(Qt40Routes, theSecondAndThirdTabsShowAnEmptyView) {
    RouteRig rig;
    for (int tab : {1, 2}) {
        rig.host->goBranch(tab);
        pump();
        EXPECT_EQ(rig.host->currentIndex(), tab);
        ASSERT_TRUE(rig.host->visiblePage());
        EXPECT_EQ(rig.host->visiblePage()->size(), QSize(0, 0)) << tab;
        // children() counts every QObject, not just widgets, so this also rules out a layout or a
        // helper object hanging on the empty view.
        EXPECT_EQ(rig.host->visiblePage()->children().size(), 0) << tab;
    }
    rig.host->goBranch(1);
    testkit::saveScreenshot(rig.host.get(), "qt40_routes_empty_tab");
}

TEST(Qt40Routes, eachTabKeepsItsStackWhileTheUserSwitchesTabs) {
    RouteRig rig;
    rig.host->open("test_qt_40");
    pump();
    // A QPointer turns null when its widget is deleted. Comparing against it after the tab
    // switches therefore proves that the very same page survived; a rebuilt page of the same name
    // would not pass.
    QPointer<QWidget> test = rig.host->visiblePage();
    ASSERT_TRUE(test);
    EXPECT_EQ(test->objectName(), "test_qt_40");
    rig.host->goBranch(4);
    pump();
    rig.host->open("consolePage_qt_40");
    pump();
    EXPECT_EQ(rig.shownName(), "consolePage_qt_40");
    rig.host->goBranch(0);
    pump();
    EXPECT_EQ(rig.host->visiblePage(), test.data());
    rig.host->goBranch(4);
    pump();
    EXPECT_EQ(rig.shownName(), "consolePage_qt_40");
    testkit::saveScreenshot(rig.host.get(), "qt40_routes_settings_page_in_tab");
}

TEST(Qt40Routes, theEffectBlockPagesAutoFlagIsOnOnlyForTheTextTrue) {
    struct Case {
        std::optional<QString> value;
        bool on;
    };
    const Case cases[] = {{QStringLiteral("true"), true}, {QStringLiteral("TRUE"), false}, {QStringLiteral("1"), false},
                          {QString(), false}, {std::nullopt, false}};
    for (const auto &c : cases) {
        QMap<QString, QString> query;
        // An absent value leaves the key out of the query altogether, while a null QString is
        // inserted as a present but empty value. The two cases reach the function by different
        // paths and both must read as off.
        if (c.value) query.insert("isAuto", *c.value);
        EXPECT_EQ(families::qt40::qt40IsAutoFlag(query), c.on) << c.value.value_or("<absent>").toStdString();
    }
    RouteRig rig;
    rig.host->open("stompPage_qt_40", {{"isAuto", "true"}});
    pump();
    ASSERT_EQ(rig.shownName(), "stompPage_qt_40");
    EXPECT_TRUE(rig.host->visiblePage()->property("isAuto").toBool());
    // The first page is closed so that the next check reads a page opened with the second query,
    // not the one still carrying "true".
    rig.host->back();
    rig.host->open("stompPage_qt_40", {{"isAuto", "TRUE"}});
    pump();
    EXPECT_FALSE(rig.host->visiblePage()->property("isAuto").toBool());
}

TEST(Qt40Routes, theImportPageOpensWhateverExtraValueItIsGiven) {
    // A page opened with a malformed extra value still opens.
    RouteRig rig;
    // The empty braces are the query, and the string travels as the route's extra value, which the
    // page must tolerate when it is not of the kind it expects.
    rig.host->open("importPresetPage_qt_40", {}, QVariant(QStringLiteral("junk")));
    pump();
    EXPECT_EQ(rig.shownName(), "importPresetPage_qt_40");
}

TEST(Qt40Routes, theTunerRouteSwitchesTheTunerOnSendsItsSettingsAndSwitchesOffOnBack) {
    RouteRig rig;
    // The settings go in before the page opens, so they are there when the page builds itself and
    // when the mute button needs them.
    control::Qt40StateSeam::setSettings(*rig.controller, std::make_unique<codec::SystemSettingsQt40>());
    // The device's tuner record starts with its first byte at 0, the off state that the page has
    // to change.
    rig.deviceTuner() = QByteArray::fromHex("0001000000");
    rig.host->open("tunerPage_qt_40");
    pump();
    auto *page = qobject_cast<tools::TunerPage *>(rig.host->visiblePage());
    ASSERT_TRUE(page);
    // At 299 ms only the read may have gone out. The write has to fall within the next 50 ms, so
    // the two steps bracket the delay from both sides.
    rig.vt.advanceBy(299);
    ASSERT_EQ(rig.tunerRequests().size(), 1); // the read
    rig.vt.advanceBy(50);
    auto traffic = tools::test::tunerTraffic(rig);
    ASSERT_EQ(traffic.size(), 2);
    // The write returns the record just read with only its first byte changed: 00 01 00 00 00
    // becomes 01 01 00 00 00. The other settings keep the device's values.
    EXPECT_EQ(traffic[1], (std::pair<int, QByteArray>{1, QByteArray::fromHex("0101000000")}));
    testkit::saveScreenshot(rig.host.get(), "qt40_routes_tuner_page");

    rig.device.clearRequests();
    page->muteButton()->tap();
    rig.vt.advanceBy(100);
    // One tap makes exactly two messages, in this order: 4 on controller 90, then 1 on controller
    // 91.
    EXPECT_EQ(rig.ccs(), (QList<std::pair<int, int>>{{90, 4}, {91, 1}}));

    rig.device.clearRequests();
    EXPECT_TRUE(rig.host->back());
    // Deferred deletions need this explicit call, because processEvents() does not deliver them
    // outside a running event loop. Deleting the page here makes sure whatever it sends on its way
    // out is in the traffic checked below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed page goes
    rig.vt.advanceBy(1000);
    pump();
    traffic = tools::test::tunerTraffic(rig);
    // Leaving sends a single write and no further read.
    ASSERT_EQ(traffic.size(), 1);
    EXPECT_EQ(traffic[0].first, 1);
    // The byte is a char, which may be signed, so it is cast before being compared as a number.
    EXPECT_EQ(quint8(traffic[0].second.at(0)), 0); // off
    EXPECT_EQ(rig.shownName(), "mini_a");
}

TEST(Qt40SettingsMenu, listsItsRowsInOrderWithTheFirmwareGate) {
    struct Case {
        bool fw;
        QStringList keys;
        QList<bool> dividers;
    };
    const QStringList before{"Input Trim", "Output Mode", "Global Eq", "Display", "Brightness",
                             "Parameter",  "Console",     "MIDI Setting", "Other"};
    QStringList after = before;
    // The gated row goes in at index 3, between "Global Eq" and "Display", which turns nine rows
    // into ten.
    after.insert(3, QString());
    // The extra row also changes its neighbour. Without it "Global Eq" has no divider below; with
    // it "Global Eq" gains one and the new row has none. From "Display" on, the flags are the
    // same, shifted by one.
    const Case cases[] = {{false, before, {false, true, false, true, false, true, true, false, false}},
                          {true, after, {false, true, true, false, true, false, true, true, false, false}}};
    for (const auto &c : cases) {
        QStringList keys;
        QList<bool> dividers;
        for (const auto &e : families::qt40::qt40SettingsMenuEntries(c.fw)) {
            keys << e.labelKey;
            dividers << e.dividerBelow;
            // A row either switches in place or opens a page: an entry with a route must not be a
            // switch, and one without a route must be.
            EXPECT_EQ(e.switchRow, e.route.isEmpty());
        }
        EXPECT_EQ(keys, c.keys) << c.fw;
        EXPECT_EQ(dividers, c.dividers) << c.fw;
    }
}

TEST(Qt40SettingsMenu, aRowOpensItsPageInTheSettingsTabOnceAndTheSwitchSendsTheRequestThenTheValue) {
    RouteRig rig;
    control::Qt40StateSeam::setSettings(*rig.controller, std::make_unique<codec::SystemSettingsQt40>());
    control::Qt40StateSeam::setFirmwareVersion(*rig.controller, QStringLiteral("1.1.1"));
    // The signal goes out once, after both the settings and the firmware version are in place, so
    // a listener never refreshes on half of the new state.
    emit rig.controller->changed();
    rig.host->goBranch(4);
    pump();
    auto *menu = qobject_cast<families::qt40::Qt40SettingsMenu *>(rig.host->visiblePage());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->switchControl());
    EXPECT_FALSE(menu->switchControl()->shownValue());
    testkit::saveScreenshot(rig.host.get(), "qt40_settings_menu");

    menu->row("MIDI Setting")->click();
    pump();
    EXPECT_EQ(rig.shownName(), "midiPage_qt_40");
    EXPECT_FALSE(rig.host->tabFrameCovered());
    // The number of matches in the router is the depth of its page stack. Comparing it after a
    // second click shows that no duplicate was pushed, which the page name alone could not tell.
    const size_t depth = rig.host->router()->matches().size();
    menu->row("MIDI Setting")->click(); // already open: nothing more
    pump();
    EXPECT_EQ(rig.host->router()->matches().size(), depth);
    rig.host->back();
    pump();

    // The switch is the EXP pedal's setting and says so.
    EXPECT_EQ(menu->row("switch")->label(), "Exp Independent W Patch");
    rig.device.clearRequests();
    menu->row("switch")->click();
    rig.vt.advanceBy(100);
    // The request comes first, 80 on controller 86, and then the new state on controller 87: 1 for
    // this click and 0 for the next.
    EXPECT_EQ(rig.ccs(), (QList<std::pair<int, int>>{{86, 80}, {87, 1}}));
    EXPECT_TRUE(families::qt40::qt40SettingsSwitchOn(rig.controller.get()));
    pump();
    // The control is fetched from the menu again instead of being kept from before the click, so
    // the check does not rely on the old widget surviving the refresh.
    ASSERT_TRUE(menu->switchControl());
    EXPECT_TRUE(menu->switchControl()->shownValue());
    rig.device.clearRequests();
    menu->row("switch")->click();
    rig.vt.advanceBy(100);
    EXPECT_EQ(rig.ccs(), (QList<std::pair<int, int>>{{86, 80}, {87, 0}}));
    EXPECT_FALSE(families::qt40::qt40SettingsSwitchOn(rig.controller.get()));
}

TEST(Qt40SettingsMenu, withoutSettingsTheSwitchReadsOffAndBelowTheFirmwareThereIsNone) {
    // Both a null controller and one that holds no settings must read as off, so callers need no
    // check of their own.
    EXPECT_FALSE(families::qt40::qt40SettingsSwitchOn(nullptr));
    control::Qt40Controller controller;
    EXPECT_FALSE(families::qt40::qt40SettingsSwitchOn(&controller));
    families::qt40::Qt40SettingsMenu menu(&controller.commands(), &controller);
    EXPECT_EQ(menu.switchControl(), nullptr);
    // Nine rows is the list without the gated switch, the same count as the false case of the
    // menu's entry list.
    EXPECT_EQ(menu.rows().size(), 9u);
}

TEST(Qt40Routes, aPagesOwnBackButtonClosesItThroughTheFamilyRouter) {
    RouteRig rig;
    rig.host->open("stompPage_qt_40");
    pump();
    auto *chain = qobject_cast<tools::ChainPageFrame *>(rig.host->visiblePage());
    ASSERT_TRUE(chain);
    ASSERT_TRUE(chain->frame());
    // The page's own frame is used here rather than the host's back(), to show that both end in
    // the same router and leave the tab at its root.
    chain->frame()->goBack();
    pump();
    EXPECT_EQ(rig.shownName(), "mini_a");
    EXPECT_FALSE(rig.host->tabFrameCovered());
    // A tab's root has nothing to go back to.
    rig.host->goBranch(4);
    pump();
    EXPECT_FALSE(rig.host->showsOnTop(rig.host->visiblePage()));
}

TEST(Qt40Routes, theFamilyRootShowsTheRouteTreeWhenBuiltWithoutItsOwnPages) {
    // Uses the plain tuner rig, because the root has to build its own route host; a second host
    // from RouteRig would compete for the single active router.
    tools::test::Qt40TunerRig rig;
    families::qt40::Qt40RootConfig config;
    config.controller.link = &rig.link;
    config.controller.start = false;
    std::unique_ptr<controls::FamilyAppView> root(families::qt40::buildQt40Root(config));
    root->resize(1090, 855);
    root->show();
    // The pages appear only after some virtual time, so this polls in 100 ms steps for at most 6
    // seconds and stops as soon as they are shown. The pump in each round delivers what the timers
    // queued.
    for (int i = 0; i < 60 && !root->pagesShown(); ++i) {
        rig.vt.advanceBy(100);
        pump();
    }
    ASSERT_TRUE(root->pagesShown());
    auto *host = root->findChild<Qt40RouteHost *>();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->visiblePage()->objectName(), "mini_a");
    EXPECT_EQ(frame::activeFamilyRouter(), host->router());
    testkit::saveScreenshot(root.get(), "qt40_routes_family_root");
    // The root goes before the rig, whose link its controller was given by address.
    root.reset();
    EXPECT_EQ(frame::activeFamilyRouter(), nullptr);
}

TEST(Qt40Routes, theExportPageOpensWithTheCurrentPresetChosen) {
    // Each number gets a fresh rig, so a choice left over from the first page cannot make the
    // second pass.
    for (int current : {10, 30}) {
        RouteRig rig;
        auto state = std::make_unique<control::Qt40DeviceState>();
        state->setPresetNumber14(current);
        // The device state is installed before the page opens, since the page is expected to start
        // with that preset chosen and no other.
        control::Qt40StateSeam::setDeviceState(*rig.controller, std::move(state));
        rig.host->open("exportPresetPage_qt_40");
        pump();
        auto *page = qobject_cast<families::qt40::Qt40ExportGridPage *>(rig.host->visiblePage());
        ASSERT_TRUE(page) << current;
        EXPECT_EQ(page->state().chosen, QList<int>{current});
        rig.vt.advanceBy(10);
        pump();
        EXPECT_TRUE(rig.host->back());
    }
}

TEST(Qt40Routes, theImportAndExportRoutesShowTheSlotGridAndTheirCancelLeavesThem) {
    RouteRig rig;
    for (const char *route : {"exportPresetPage_qt_40", "importPresetPage_qt_40"}) {
        rig.host->open(route);
        pump();
        ASSERT_EQ(rig.shownName(), route);
        auto *grid = rig.host->visiblePage()->findChild<families::qt40::Qt40PresetGridFrame *>();
        ASSERT_TRUE(grid) << route;
        // The grid must hold one cell for each preset the controller lists, so the count follows
        // the controller rather than a fixed number.
        EXPECT_EQ(grid->grid()->count(), int(rig.controller->presetList().size())) << route;
        QTest::mouseClick(grid->cancelButton(), Qt::LeftButton);
        pump();
        EXPECT_NE(rig.shownName(), route) << "cancel leaves the page";
    }
}

// A route whose page nobody registered shows a bare widget of its name: the user would land on a blank
// screen, or on a page frame with nothing in it. Only the pages still to be built stay on these lists.
TEST(Qt40Routes, everyRouteOfTheTreeShowsARealPage) {
    // Both lists name tolerated exceptions and are empty, so a bare frame or a childless page
    // anywhere in the loop is an error. The comparisons work both ways: a name listed here whose
    // page has since been built is reported too.
    const QStringList framedOnly{};
    const QStringList stillToCome{};
    RouteRig rig;
    QStringList blank;
    for (const auto &entry : families::qt40::qt40RouteTable()) {
        if (entry.tab.isEmpty() || entry.lazyPage) continue;
        rig.host->goBranch(tabOf(entry.tab));
        pump();
        rig.host->open(entry.name);
        pump();
        QWidget *page = rig.host->visiblePage();
        ASSERT_TRUE(page) << entry.name.toStdString();
        const bool empty = page->findChildren<QWidget *>().isEmpty();
        auto *frame = qobject_cast<controls::TitledPage *>(page);
        // A titled page with a back button but no body counts as frame only. It needs its own test
        // because the title bar's widgets would keep it from looking empty.
        const bool framed = frame && !frame->body() && frame->backButton();
        // Offenders are collected and reported together at the end, so one run names them all. A
        // page with no child widgets, for example, adds its name and "(blank)".
        if (framed != framedOnly.contains(entry.name)) blank << entry.name + (framed ? " (frame only)" : " (not the bare frame)");
        else if (!framed && empty != stillToCome.contains(entry.name)) blank << entry.name + (empty ? " (blank)" : " (now built)");
        rig.host->back();
        pump();
    }
    EXPECT_TRUE(blank.isEmpty()) << blank.join(", ").toStdString();
    rig.vt.advanceBy(2000);
}

TEST(Qt40Routes, theEffectBlockPageAndTheStompDialogShowTheChainAndTheDialogsBackClosesIt) {
    RouteRig rig;
    rig.host->open("stompPage_qt_40", {});
    pump();
    ASSERT_EQ(rig.shownName(), "stompPage_qt_40");
    EXPECT_NE(rig.host->visiblePage()->findChild<families::qt40::Qt40ChainStrip *>(), nullptr);
    rig.host->back();
    pump();

    controls::DialogLayer::instance().setHost(rig.host.get());
    // The dialog is opened by family slot and is handed no registry, so the slot has to point at
    // this rig's registry first.
    frame::saveFamilyContext(frame::FamilySlot::First, &rig.registry);
    ASSERT_NE(tools::openToolDialog(QStringLiteral("StompDialog"), frame::FamilySlot::First), nullptr);
    pump();
    ASSERT_TRUE(tools::isToolDialogOpen(QStringLiteral("StompDialog")));
    const auto open = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1);
    auto *frame = qobject_cast<tools::ChainPageFrame *>(open.front());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->findChild<families::qt40::Qt40ChainStrip *>(), nullptr);
    testkit::saveScreenshot(rig.host.get(), "qt40_stomp_dialog");
    // This is the back button inside the dialog's chain frame. It must close the dialog, although
    // the same frame in a routed page goes back through the router.
    frame->frame()->backButton()->click();
    pump();
    EXPECT_FALSE(tools::isToolDialogOpen(QStringLiteral("StompDialog")));
    // The slot and the dialog layer are global and outlive this test, while the registry and host
    // are local to it. Both are detached here so that a later test does not meet dangling
    // pointers.
    frame::saveFamilyContext(frame::FamilySlot::First, nullptr);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

// The family home page in the edit tab: its more menu opens the family's pages by name.
TEST(Qt40Routes, theHomePagesMoreMenuOpensTheStompPageOnceAndSaveAsLeftWithoutASlotSendsNothing) {
    RouteRig rig;
    auto *home = qobject_cast<families::qt40::Qt40FamilyHomePage *>(rig.host->visiblePage());
    if (!home) home = rig.host->visiblePage()->findChild<families::qt40::Qt40FamilyHomePage *>();
    ASSERT_TRUE(home);
    const auto options = families::qt40::qt40FamilyMoreMenuOptions(rig.controller->commands(), {}, home->moreButton());
    options.stompPage();
    pump();
    // The second call comes while the stomp page is already on top and must not stack another
    // copy.
    options.stompPage();
    pump();
    EXPECT_EQ(rig.shownName(), "stompPage_qt_40");
    int stomps = 0;
    // A match may carry no route, so the pointer is checked before its name is read. Each hit adds
    // 1 to the count.
    for (const auto &m : rig.host->router()->matches()) stomps += m.route && m.route->name == "stompPage_qt_40";
    EXPECT_EQ(stomps, 1);
    EXPECT_TRUE(rig.host->back());
    pump();
    // The stomp page is really destroyed here and the clock then moves on, so a switch-off sent on
    // leaving has been recorded before the messages are read.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rig.vt.advanceBy(300);
    pump();
    // The stomp page held the device's stomp mode (switch 16) on while it was open, once.
    QList<std::pair<int, int>> stompSwitch;
    int item = -1;
    for (const auto &r : rig.device.controlChanges()) {
        // Controller 95 names the item and the 96 after it carries the value, so 95=16 followed by
        // 96=1 becomes the pair (16, 1). A value with no item before it would show up as item -1
        // and fail the comparison.
        if (r.controller == 95) item = r.value;
        else if (r.controller == 96) stompSwitch << std::make_pair(item, r.value);
    }
    EXPECT_EQ(stompSwitch, (QList<std::pair<int, int>>{{16, 1}, {16, 0}}));
    rig.device.clearRequests();
    options.saveAsPreset();
    pump();
    EXPECT_EQ(rig.shownName(), "saveAsPresetPage_qt_40");
    EXPECT_TRUE(rig.host->tabFrameCovered());
    testkit::saveScreenshot(rig.host.get(), "qt40_routes_save_as_page");
    EXPECT_TRUE(rig.host->back());
    pump();
    // Two more virtual seconds give a delayed message the chance to appear, so the empty lists
    // below mean that nothing was sent late either.
    rig.vt.advanceBy(2000);
    EXPECT_EQ(rig.shownName(), "mini_a");
    EXPECT_TRUE(rig.device.controlChanges().isEmpty());
    EXPECT_TRUE(rig.device.requests().isEmpty());
}
