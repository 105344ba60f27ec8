// The second family's home page on the virtual ZRB-7K: header row, footer, "more" menu, chain strip drag and
// the selected block's panel, as a user sees and uses them, and what reaches the device.
#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_block_editor.h"
#include "app/control/rb7k/rb7k_block_params.h"
#include "app/controls/fitting_text.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/rotary_knob.h"
#include "app/families/rb7k/dialogs/rb7k_ir_slot_picker.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/edit/rb7k_block_editor_view.h"
#include "app/families/rb7k/edit/rb7k_edit_home_page.h"
#include "app/families/rb7k/home/rb7k_block_panel.h"
#include "app/families/rb7k/home/rb7k_chain_strip.h"
#include "app/families/rb7k/edit/rb7k_ir_mic_controls.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "app/families/rb7k/home/rb7k_header_row.h"
#include "app/families/rb7k/home/rb7k_home_footer.h"
#include "app/families/rb7k/home/rb7k_more_menu.h"
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/choice_popup.h"
#include "app/controls/pickers.h"
#include "app/controls/toasts.h"
#include "app/tools/tool_dialogs.h"
#include "tests/families/rb7k_family_fixture.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"
#include "app/home/ir_slot_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::rb7k;
using catalog::Rb7kBlockType;
using test::Rb7kFamilyRig;

namespace {

// The shared rig with the dialog layer attached, and helpers that read both sides: the strip's
// tiles and the virtual device's own bytes. page is null until openHome() has found it, and the
// helpers use it unchecked.
struct HomeRig : Rb7kFamilyRig {
    EditHomePage *page = nullptr;
    bool openHome() {
        // Set before the read starts, so that anything shown through the layer from then on has a
        // parent window.
        controls::DialogLayer::instance().setHost(root.get());
        if (!open()) return false;
        settle();
        page = root->findChild<EditHomePage *>();
        return page && page->isVisible();
    }
    // Runs before the base's members go, so the layer is emptied while root still exists. Being a
    // destructor it also runs when a failed ASSERT leaves the test early, and the next test finds
    // the shared layer empty.
    ~HomeRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    QList<std::pair<int, int>> controlChanges() {
        // Gives changes still on their way 200 ms to arrive; read at once, the log could lack the
        // last of them.
        settle();
        QList<std::pair<int, int>> out;
        for (const auto &r : device.requestsOf(virtual_devices::VirtualRequest::Kind::controlChange)) out << std::pair{r.controller, r.value};
        return out;
    }
    void click(QWidget *w, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w, button, {}, w->rect().center());
        settle();
    }
    // Selects the chain's tile of the type; false when the chain has none.
    bool selectTile(Rb7kBlockType type) {
        // Relies on the strip showing its tiles in the controller's chain order, as the index
        // found in one list is used in the other.
        const auto &list = controller->chainList();
        for (int i = 0; i < list.size(); ++i)
            if (list[i].type == type) {
                click(page->tiles()[i]);
                return true;
            }
        return false;
    }
    QList<Rb7kBlockType> stripOrder() {
        QList<Rb7kBlockType> out;
        for (auto *t : page->tiles()) out << t->type();
        return out;
    }
    // The chain as the device plays it: its order bytes, each type once, in order.
    QList<Rb7kBlockType> deviceOrder() {
        QList<Rb7kBlockType> out;
        // The chain order is the 12 bytes from offset 76 of the edit buffer. A code that comes
        // again adds nothing, so the result can be compared with the strip, which has one tile per
        // block.
        for (char c : device.editBuffer[0].mid(76, 12)) {
            const auto t = catalog::rb7kBlockTypeForCode(quint8(c));
            if (!out.contains(t)) out << t;
        }
        return out;
    }
    // A closed menu can remain among the children until it is deleted, so the visible ones are
    // what counts as open.
    QList<MoreMenu *> openMenus() {
        QList<MoreMenu *> out;
        for (auto *m : root->findChildren<MoreMenu *>())
            if (m->isVisible()) out << m;
        return out;
    }
    // A left-button drag of a tile by dx pixels, in the steps a hand makes (the tile, not the pointer, moves
    // under the grab, so every step is placed from where the pointer went down).
    void drag(QWidget *tile, int dx) { dragFrom(tile, tile->rect().center(), dx); }
    // The same, grabbing the tile at a point of its own.
    void dragFrom(QWidget *tile, QPoint grab, int dx) {
        // Taken in global coordinates before the tile moves. The tile's own coordinates shift with
        // it, and a path based on them would drift.
        const QPoint down = tile->mapToGlobal(grab);
        holdAndMove(tile, down, dx);
        release(tile, down + QPoint(dx, 0));
    }
    // Builds one mouse event with a local position worked out from the global one at that moment.
    // A move names no button of its own and reports the held one in buttons, as Qt expects; a
    // press or release names the left button.
    static void send(QWidget *tile, QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QMouseEvent e(type, tile->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
        QApplication::sendEvent(tile, &e);
    }
    static void holdAndMove(QWidget *tile, QPoint down, int dx) {
        send(tile, QEvent::MouseButtonPress, down, Qt::LeftButton);
        // Ten moves whose last lands exactly on dx. With dx 25 the integer division gives 2, 5, 7,
        // 10 and so on up to 25. The button stays down afterwards, so a test can look at the strip
        // in the middle of a drag.
        for (int i = 1; i <= 10; ++i) send(tile, QEvent::MouseMove, down + QPoint(dx * i / 10, 0), Qt::LeftButton);
    }
    // No button is held any more once the release is sent. The ten settles, 2 s of virtual time,
    // leave room for the order to go out, be answered and be shown.
    void release(QWidget *tile, QPoint at) {
        send(tile, QEvent::MouseButtonRelease, at, Qt::NoButton);
        for (int i = 0; i < 10; ++i) settle();
    }
};

} // namespace

// ---- pure rules ----

TEST(Rb7kHomeRules, thePresetTileShowsPAndTheNumberFromOneInTwoDigitsAtLeast) {
    // The index counts from 0 and the text from 1. 0 is padded to P01, 9 becomes P10, and 99 gives
    // P100, so two digits are a minimum and not a limit.
    const std::pair<int, const char *> cases[] = {{0, "P01"}, {9, "P10"}, {11, "P12"}, {99, "P100"}};
    for (const auto &[n, text] : cases) EXPECT_EQ(rb7kPresetTileText(n), text) << n;
}

TEST(Rb7kHomeRules, homeTilesShareTheWidthLeftByTheirFortyUnitGaps) {
    // Four tiles have three gaps, 3 * 40 = 120, and one more unit is taken off: 879 / 4 = 219.75.
    EXPECT_DOUBLE_EQ(rb7kHomeTileWidth(1000, 4), (1000.0 - 120 - 1) / 4);
    EXPECT_DOUBLE_EQ(rb7kHomeTileWidth(1000, 1), 999);
    // 100 - 120 - 1 is negative, and a negative width must not reach the layout.
    EXPECT_DOUBLE_EQ(rb7kHomeTileWidth(100, 4), 0) << "never below 0";
    // No tiles at all gives 0 as well, so an empty chain leads to no division by zero.
    EXPECT_DOUBLE_EQ(rb7kHomeTileWidth(1000, 0), 0);
}

TEST(Rb7kHomeRules, aModelEntryPictureFollowsItsContentKindAndImageType) {
    using K = frame::BlackboxInfoEnum;
    using I = frame::ZYVOIMAGETYPEEnum;
    const QString nam = "assets/image/icon/nam/";
    // kind is the content kind, image the stored image type, icon the entry's own picture, and
    // picture the path expected from the three.
    struct Case {
        std::optional<K> kind;
        I image;
        std::optional<QString> icon;
        QString picture;
    };
    // The kind decides first. NAM and NAMB use the loader picture even when the entry has an icon
    // or an image type. The image kinds choose by image type and fall back to a preamp picture.
    // Without a kind, or with NONE, the entry's own icon is used, and without that the text is
    // empty.
    const Case cases[] = {
        {std::nullopt, I::none, QString("own.png"), "own.png"},
        {K::NAM, I::none, QString("own.png"), nam + "icon_nam_loader.png"},
        {K::NAMB, I::IMAGE_TYPE_StompBox, std::nullopt, nam + "icon_nam_loader.png"},
        {K::CAPT, I::IMAGE_TYPE_PreAmp_PowerAmp, std::nullopt, nam + "icon_image_pre_power_amp.png"},
        {K::Image, I::IMAGE_TYPE_StompBox, std::nullopt, nam + "icon_image_stomp_box.png"},
        {K::Image, I::none, std::nullopt, nam + "icon_image_preamp.png"},
        {K::MLCAPT, I::IMAGE_TYPE_PreAmp, std::nullopt, nam + "icon_deep_image_preamp.png"},
        {K::DeepImage, I::none, std::nullopt, nam + "icon_deep_image_preamp.png"},
        {K::NONE, I::none, QString("own.png"), "own.png"},
        {std::nullopt, I::none, std::nullopt, ""},
    };
    for (const auto &c : cases) EXPECT_EQ(rb7kModelPicture(c.kind, c.image, c.icon), c.picture);
}

// ---- more menu ----

TEST(Rb7kMoreMenu, rowsFollowTheTableAndOptionalEntriesNeedTheirCallback) {
    testkit::ScopedVirtualTime vt;
    const auto none = [] {};
    // The fields are filled by position, so this line depends on the order of the struct's
    // members.
    MoreMenuCallbacks all{none, none, none, none, none, none, none, none};
    EXPECT_EQ(MoreMenu(all).rowTexts(), (QStringList{"Tuner", "Drum", "Loop", "Save Preset", "Save As Preset", "Import Preset",
                                                     "Export Preset", "Reset"}));
    MoreMenuCallbacks noDrum = all;
    // An emptied callback takes its row out and the rows after it close up, with no gap left in
    // the list.
    noDrum.onDrum = {};
    EXPECT_EQ(MoreMenu(noDrum).rowTexts(), (QStringList{"Tuner", "Loop", "Save Preset", "Save As Preset", "Import Preset",
                                                       "Export Preset", "Reset"}));
    // The first four members alone bring up none of Tuner, Drum, Loop and Reset; those hang on the
    // members after them.
    MoreMenuCallbacks presetsOnly{none, none, none, none};
    EXPECT_EQ(MoreMenu(presetsOnly).rowTexts(), (QStringList{"Save Preset", "Save As Preset", "Import Preset", "Export Preset"}));
    EXPECT_EQ(MoreMenu(MoreMenuCallbacks{}).rowTexts().size(), 4) << "the preset rows are always there";
    // The indexes 5 and 6 below are Import Preset and Export Preset in the full row order checked
    // above.
    const auto rows = moreMenuRows(all);
    EXPECT_TRUE(rows[5].icon.endsWith("more_icon_export_2.png")) << "Import draws the picture named export";
    EXPECT_TRUE(rows[6].icon.endsWith("more_icon_import_2.png"));
}

TEST(Rb7kMoreMenu, aTapClosesTheMenuBeforeItsCallbackRuns) {
    testkit::ScopedVirtualTime vt;
    QWidget host;
    host.resize(800, 600);
    host.show();
    controls::DialogLayer::instance().setHost(&host);
    // Starts as true, so the test fails both when the callback does not run and when it finds the
    // menu still open.
    bool openWhenCalled = true;
    int calls = 0;
    MoreMenuCallbacks c;
    c.onLoop = [&] {
        ++calls;
        openWhenCalled = controls::DialogLayer::instance().isOpen({}, "menuTag");
    };
    // The same tag goes to the menu and, through the options, to the layer. They have to agree, as
    // the menu can be closed and looked up only under the tag it was shown with.
    auto *menu = new MoreMenu(c, "menuTag");
    controls::DialogOptions o;
    o.tag = "menuTag";
    controls::DialogLayer::instance().showCustom(menu, o);
    ASSERT_TRUE(controls::DialogLayer::instance().isOpen({}, "menuTag"));
    QTest::mouseClick(menu->row("Loop"), Qt::LeftButton);
    // Checked straight after the click with no time advanced, so the callback has to run within
    // the click itself.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(openWhenCalled);
    // host lives on this test's stack, so the shared layer is cleared and detached before it goes
    // out of scope.
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

// ---- the page on the device ----

TEST(Rb7kHomePage, theHeaderShowsTheFamilyTheModelAndItsButtonsAndItsTitleAndLogoSendNothing) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *header = rig.page->headerRow();
    ASSERT_TRUE(header);
    // The height is 232 design units scaled to the window, held at 1 pixel or more.
    EXPECT_EQ(header->height(), std::max(1, controls::wi(232)));
    // modelTitle() is not typed as a label, and the cast is unchecked, so the title must really be
    // a QLabel.
    EXPECT_EQ(static_cast<QLabel *>(header->modelTitle())->text(), "ZRB-7K");
    EXPECT_TRUE(header->homeButton()->isVisible());
    EXPECT_TRUE(header->captureButton() && header->captureButton()->isVisible()) << "a desktop build";
    EXPECT_TRUE(header->settingsButton()->isVisible());
    EXPECT_LT(header->captureButton()->x(), header->settingsButton()->x());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_page");

    rig.device.clearRequests();
    rig.click(header->modelTitle());
    rig.click(header->makerLogo());
    EXPECT_TRUE(rig.controlChanges().isEmpty());
    EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::programChange).isEmpty());
    // The logged text shows that a tap did land. Without it the empty lists above would also pass
    // if the clicks had missed.
    EXPECT_TRUE(rig.log.contains("midiccmidicc"));

    // The third argument stands for the desktop. With false the button is not created at all, so
    // captureButton() gives null and callers have to check it.
    Rb7kHeaderRow phone(*rig.controller, {}, false);
    EXPECT_EQ(phone.captureButton(), nullptr) << "no capture button off the desktop";
    EXPECT_NE(phone.settingsButton(), nullptr);
}

TEST(Rb7kHomePage, theHeaderButtonsRunTheirHooksAndTheirFacesFollowThePointer) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    QStringList ran;
    Rb7kHomeHooks hooks;
    hooks.leaveDevicePage = [&](QWidget *) { ran << "leave"; };
    hooks.openCaptureDialog = [&](QWidget *) { ran << "capture"; };
    hooks.openSettings = [&](QWidget *) { ran << "settings"; };
    // A header of its own with recording hooks, because the page's header would carry out the real
    // actions.
    Rb7kHeaderRow header(*rig.controller, hooks);
    header.resize(1000, header.height());
    header.show();
    for (QWidget *b : {header.homeButton(), header.captureButton(), header.settingsButton()}) rig.click(b);
    // The comparison is of an ordered list, so a button wired to its neighbour's hook or running
    // its hook twice is noticed.
    EXPECT_EQ(ran, (QStringList{"leave", "capture", "settings"}));

    auto *face = static_cast<Rb7kFaceButton *>(header.settingsButton());
    QTest::mousePress(face, Qt::LeftButton, {}, face->rect().center());
    // The press sets the target at once, while the opacity drawn follows over kFadeMs. That is why
    // the next check has to advance the time first.
    EXPECT_DOUBLE_EQ(face->targetOpacity(), 0.8);
    rig.vt.advanceBy(Rb7kFaceButton::kFadeMs + 20);
    QApplication::processEvents();
    EXPECT_NEAR(face->opacity(), 0.8, 1e-9) << "the press fades in 160 ms";
    // Let go inside the button, this is one more tap on settings; the list of hooks was compared
    // before it.
    QTest::mouseRelease(face, Qt::LeftButton, {}, face->rect().center());
}

// The IR file buttons open a file dialog when tapped; the pointer is then on the dialog and the window under
// it is never told that it left. The button must not keep its hovered face (0.4, what a player reads as
// "cannot be used") after the tap; the pointer's next move over it dims it again.
TEST(Rb7kIrFileButtons, aTappedButtonDoesNotKeepItsHoveredFaceAfterTheDialogItOpened) {
    testkit::ScopedVirtualTime vt;
    int taps = 0;
    Rb7kIrFileButton exportButton(QStringLiteral("Export IR"), QStringLiteral("assets/image/icon/control_icon_export_1.png"),
                                  QSize(150, 190), [&taps] { ++taps; });
    home::IrIconButton icon(home::IrIconButton::Icon::exportIr);
    QObject::connect(&icon, &home::IrIconButton::tapped, [&taps] { ++taps; });
    // The two buttons show hovering differently, one by its opacity and one by a flag, so each
    // case brings its own test for being dimmed.
    struct Case {
        QWidget *button;
        std::function<bool()> dimmed;
    };
    const Case cases[] = {{&exportButton, [&] { return exportButton.targetOpacity() < 1.0; }},
                          {&icon, [&] { return icon.hovered(); }}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        c.button->show();
        const QPointF at = QRectF(c.button->rect()).center();
        // Sent by hand, as no real pointer is there. The test depends on deciding itself which
        // enter, move and leave events a button gets.
        QEnterEvent enter(at, c.button->mapToGlobal(at), c.button->mapToGlobal(at));
        QApplication::sendEvent(c.button, &enter);
        ASSERT_TRUE(c.dimmed()) << "hovered";
        // The counter is shared by both buttons, so the tap is checked as a difference from here.
        const int before = taps;
        QTest::mousePress(c.button, Qt::LeftButton, {}, at.toPoint());
        QTest::mouseRelease(c.button, Qt::LeftButton, {}, at.toPoint());
        // Waits out the fade, so the state checked is the one the button comes to rest in.
        vt.advanceBy(Rb7kFaceButton::kFadeMs + 20);
        EXPECT_EQ(taps, before + 1);
        EXPECT_FALSE(c.dimmed()) << "no leave came, yet the face is whole again";
        // One pixel further than the tap. A move is enough to dim the button again, and no new
        // enter event is needed.
        QHoverEvent move(QEvent::HoverMove, at + QPointF(1, 1), c.button->mapToGlobal(at + QPointF(1, 1)), at);
        QApplication::sendEvent(c.button, &move);
        EXPECT_TRUE(c.dimmed()) << "the pointer moved over it again";
        // Hidden before the next button is shown, so the two are not on screen together.
        c.button->hide();
    }
}

TEST(Rb7kHomePage, theStarShowsTheFirstIndicatorFlagAndRebuildsOnlyWhenTheFlagsChange) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *star = rig.page->headerRow()->star();
    // Opening the page builds the star a number of times the test does not fix, so later checks
    // compare with this count.
    const int before = star->rebuildCount();
    rig.controller->commands().refreshChainState(); // nothing of the flags changed
    rig.settle();
    EXPECT_EQ(star->rebuildCount(), before);
    EXPECT_FALSE(star->lit()) << "the preset is as stored";

    // An edit makes the current preset differ from its stored copy: the first flag comes on.
    auto *record = blockStructForType(*rig.controller, Rb7kBlockType::amp);
    ASSERT_TRUE(record);
    // Adding 1 modulo 100 gives a different value whatever was there, and keeps it in 0 to 99: 41
    // becomes 42, 99 becomes 0. Writing the same value again would leave the preset equal to its
    // stored copy.
    rig.controller->commands().setBlockByte(QStringLiteral("amp"), 3, (record->byteAt(3) + 1) % 100);
    rig.settle();
    EXPECT_TRUE(star->lit());
    // One rebuild for one change of the flags, although the edit may notify the controller's
    // listeners more than once.
    EXPECT_EQ(star->rebuildCount(), before + 1);
    // 300 ms is past the 250 ms fade, and the events must be handled before the amount is read.
    rig.vt.advanceBy(300);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(star->litAmount(), 1.0) << "faded to cyan within 250 ms";
}

TEST(Rb7kHomePage, theLevelSliderSendsTheLevelOnEveryMoveAndAtReleaseOnTheMapsNumber) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *footer = rig.page->footer();
    auto *slider = footer->levelSlider();
    // Read from the controller's map under its key, so the expected lists below follow the map and
    // not a fixed number.
    const int levelCc = *rig.controller->ccMap()->single(control::Rb7kCcKey::presetValue);
    EXPECT_EQ(slider->value(), rig.controller->presetLevel());
    rig.device.clearRequests();
    // Marks the handle as held, so the values set next count as moves of a drag and the release
    // can be tested separately.
    slider->setSliderDown(true);
    slider->setValue(37);
    // The first move gets its own time to go out before the second value is set, and the log is
    // then expected to hold both.
    rig.settle();
    slider->setValue(38);
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{levelCc, 37}, {levelCc, 38}})) << "every move";
    rig.device.clearRequests();
    slider->setSliderDown(false); // the release sends the level once more
    // The level has not changed since the last move, yet it goes out again, so the device ends on
    // the value at which the slider was let go.
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{levelCc, 38}}));
    EXPECT_EQ(rig.device.presetLevel(), 38) << "the device took the level";
    EXPECT_EQ(rig.controller->presetLevel(), 38);
    EXPECT_EQ(footer->levelValue()->text(), "38");

    rig.device.clearRequests();
    rig.click(footer->levelIcon());
    EXPECT_TRUE(rig.controlChanges().isEmpty()) << "the P.L icon only writes a debug line";

    // A level the device reports moves the slider without sending it back.
    rig.controller->commands().setPresetLevel(12, false);
    rig.settle();
    // Setting a slider's value in code also emits its change signal. The level has to reach the
    // slider without being taken for a move by the user, or the device would get its own 12 back.
    EXPECT_EQ(slider->value(), 12);
    EXPECT_TRUE(rig.controlChanges().isEmpty());
}

TEST(Rb7kHomePage, aTempoTypedAboveTheRangeShows240AndOneBelowItIsSentAs40) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *tempo = rig.page->footer()->tempoField();
    tempo->setFocus();
    tempo->selectAll();
    QTest::keyClicks(tempo, "300");
    // 3 and 30 are taken as typed; the third key makes 300, which is over the range and is
    // replaced at once.
    EXPECT_EQ(tempo->text(), "240") << "replaced while typing";
    tempo->selectAll();
    // A number that is too low has to be left alone while typing, since the 1 of 120 is also below
    // 40. It is corrected when Return submits it.
    QTest::keyClicks(tempo, "30");
    rig.device.clearRequests();
    QTest::keyClick(tempo, Qt::Key_Return);
    for (int i = 0; i < 20; ++i) rig.settle();
    EXPECT_EQ(tempo->text(), "40");
    EXPECT_EQ(rig.device.tempo(2, 0), 40);
    const auto bpm = rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 3);
    // The bytes below are 0x0028, high byte first, which is 40. The payload goes on after them, so
    // only the first two are compared.
    ASSERT_FALSE(bpm.isEmpty());
    EXPECT_EQ(bpm.last().payload.left(2), QByteArray::fromHex("0028"));
}

TEST(Rb7kHomePage, theMoreButtonOpensTheToolMenuWhoseEntriesOpenTheLooperTunerAndDrumDialogs) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *footer = rig.page->footer();
    struct Case {
        const char *row;
        QString tag;
    };
    // The tags come from the tool dialogs themselves, so the test asks for each dialog under the
    // name it is opened with.
    const Case cases[] = {{"Loop", tools::loopDialogTag()}, {"Tuner", tools::tunerDialogTag()}, {"Drum", tools::drumDialogTag()}};
    for (const auto &c : cases) {
        rig.click(footer->moreButton());
        auto menus = rig.openMenus();
        // Exactly one menu: a second one would mean that the menu of the round before did not
        // close.
        ASSERT_EQ(menus.size(), 1) << c.row;
        EXPECT_EQ(menus[0]->rowTexts(), (QStringList{"Tuner", "Drum", "Loop", "Save Preset", "Save As Preset", "Import Preset",
                                                     "Export Preset", "Reset"}));
        if (QString(c.row) == "Loop") testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_more_menu");
        rig.click(menus[0]->row(c.row));
        // Twenty settles are 4 s of virtual time, enough for the menu to close and the tool's
        // dialog to open.
        for (int i = 0; i < 20; ++i) rig.settle();
        EXPECT_TRUE(rig.openMenus().isEmpty()) << "the menu closed first";
        EXPECT_TRUE(tools::isToolDialogOpen(c.tag)) << c.row;
        if (QString(c.row) == "Drum") testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_drum_dialog");
        // Closed within the round, so that the next tap on the more button meets a page with no
        // dialog over it.
        tools::closeToolDialog(c.tag);
        for (int i = 0; i < 20; ++i) rig.settle();
        EXPECT_FALSE(tools::isToolDialogOpen(c.tag));
    }
}

TEST(Rb7kHomePage, theMenusResetAsksUnderWarningAndResetsThePresetsOnlyOnYes) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    // Looks through the layer's open dialogs for the confirmation. The cast on the last return is
    // needed because both returns of the lambda must have the same type.
    auto confirmOpen = [] {
        for (auto *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Custom))
            if (auto *d = qobject_cast<ConfirmDialog *>(w)) return d;
        return static_cast<ConfirmDialog *>(nullptr);
    };
    // The order matters: the device's reset counter is not set back, so NO must be tried first. It
    // stays 0 after NO and is 1 after YES.
    for (const bool yes : {false, true}) {
        rig.click(rig.page->footer()->moreButton());
        auto menus = rig.openMenus();
        ASSERT_EQ(menus.size(), 1);
        rig.click(menus[0]->row("Reset"));
        ConfirmDialog *dialog = confirmOpen();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->titleLabel()->text(), "Warning");
        EXPECT_EQ(dialog->messageLabel()->text(), "Would you like to reset all presets to the default settings?");
        if (yes) testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_reset_warning");
        QTest::mouseClick(yes ? dialog->yesButton() : dialog->noButton(), Qt::LeftButton);
        for (int i = 0; i < 20; ++i) rig.settle();
        EXPECT_EQ(rig.device.resetCount, yes ? 1 : 0) << "NO sends nothing";
    }
    controls::DialogLayer::instance().clearAll();
}

TEST(Rb7kHomePage, aTileDraggedToAnotherPlaceReachesTheDeviceAsTheNewOrderAndTheStripShowsTheDevicesOrder) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto before = rig.stripOrder();
    ASSERT_GE(before.size(), 4);
    // Strip and device must agree before the drag; otherwise the same move applied to both could
    // not be compared.
    ASSERT_EQ(before, rig.deviceOrder());
    auto *strip = rig.page->strip();
    // The distance from one tile's left edge to the next: the tile plus the gap of 40 scaled
    // units.
    const double step = strip->tileWidth() + controls::w(40);
    rig.device.clearRequests();
    rig.drag(rig.page->tiles()[0], int(step * 2));
    auto expected = before;
    // move() takes the entry out and puts it back at the new index, so a, b, c, d becomes b, c, a,
    // d.
    expected.move(0, 2);
    EXPECT_EQ(rig.deviceOrder(), expected) << "the device plays the new order";
    const auto links = rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 13);
    // The whole drag is a single order request; the places passed on the way send nothing.
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].payload.size(), 12) << "the order is padded to the field's 12 bytes";
    EXPECT_EQ(rig.stripOrder(), expected);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_after_drag");

    // A drag that ends where it began writes nothing.
    rig.device.clearRequests();
    // Far enough to be a movement but still over the tile's own place. For a tile 96 pixels wide
    // it is 2 * 12 / 3 + 8 = 16 pixels, which takes the pointer from 48 to 64.
    rig.drag(rig.page->tiles()[1], 2 * std::max(6, int(strip->tileWidth() / 8)) / 3 + 8);
    // A press, moves of no distance and a release on the spot.
    rig.drag(rig.page->tiles()[1], 0);
    EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 13).isEmpty());
    EXPECT_EQ(rig.stripOrder(), expected);
}

// Where the pointer lets a tile go decides its place: on a tile, that tile's place; in a gap, between its two
// neighbours whichever way the tile came; beyond the run's ends, the first or last place. What the strip
// shows afterwards is what the device then reports.
TEST(Rb7kHomePage, aTileDroppedOnATileInAGapOrPastTheEndsTakesThePlaceUnderThePointer) {
    // from is the tile dragged and place the index it should get; -1 stands for the last place,
    // whose number depends on the chain's length.
    struct Case {
        int from;
        double at; // the pointer's drop point, in places from the first tile's left edge (1 = one tile and gap on)
        int place;
    };
    // A tile is 1 - g places wide, g being the gap's share of a place; 0.5 is the middle of the first tile.
    const Case cases[] = {
        {0, 1.5, 1},  {0, 2.5, 2},   {3, 0.5, 0}, {2, 1.5, 1}, // on a tile
        {0, 2.0, 1},  {3, 2.0, 2},   {1, 2.0, 1},             // in the gap before place 2: between places 1 and 2
        {0, 40.0, -1}, {2, -3.0, 0},                            // past the ends
    };
    for (const auto &c : cases) {
        // A new rig for each case, since a drop changes the order and the next case counts from
        // the untouched one.
        HomeRig rig;
        ASSERT_TRUE(rig.openHome());
        const auto before = rig.stripOrder();
        ASSERT_GE(before.size(), 4);
        auto *strip = rig.page->strip();
        const double step = strip->tileWidth() + controls::w(40);
        // With a tile of 100 and a gap of 25 a place is 125 wide and the gap's share is 0.2. Drop
        // point 2.0 then becomes 1.9, which is 237 pixels, inside the gap from 225 to 250.
        const double gapShare = controls::w(40) / step;
        QWidget *tile = rig.page->tiles()[c.from];
        // A drop point "in the gap before place n" is given as n: put it in the gap's middle.
        const double places = c.at == std::floor(c.at) ? c.at - gapShare / 2 : c.at;
        // Counted from the first tile's left edge, so the drop point does not depend on the
        // strip's own margin.
        const int target = rig.page->tiles()[0]->x() + int(places * step);
        const QPoint grab = tile->rect().center();
        rig.device.clearRequests();
        // The distance goes from the grab point to the target. Measured from the tile's edge, the
        // pointer would end half a tile too far.
        rig.dragFrom(tile, grab, target - (tile->x() + grab.x()));
        const int place = c.place < 0 ? int(before.size()) - 1 : c.place;
        // The moved tile leaves its place before it is put back. So the gap before place 2 means
        // place 1 for a tile coming from the left and place 2 for one coming from the right.
        auto expected = before;
        expected.move(c.from, place);
        EXPECT_EQ(rig.deviceOrder(), expected) << c.from << " to " << c.at;
        EXPECT_EQ(rig.stripOrder(), expected) << c.from << " to " << c.at;
        // A drop that gives the tile its old place, as with tile 1 let go in the gap next to it,
        // must not write to the device.
        EXPECT_EQ(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 13).size(), place == c.from ? 0 : 1)
            << c.from << " to " << c.at;
    }
}

// During a drag the tile follows the pointer along the strip and nothing under it is rebuilt, even when the
// controller notifies; the release that ends the drag selects nothing.
TEST(Rb7kHomePage, aDraggedTileFollowsThePointerTheStripWaitsAndTheDropIsNoTap) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto before = rig.stripOrder();
    ASSERT_GE(before.size(), 4);
    // Selects a block other than the one dragged, so that a drop wrongly taken for a tap on tile 0
    // would change the selection.
    ASSERT_TRUE(rig.selectTile(before[2]));
    const auto selected = rig.controller->selectedBlockValue();
    auto *strip = rig.page->strip();
    // Keeps the tile pointers themselves. Comparing them during the drag shows that the same
    // widgets are still there, which a comparison of block types could not.
    const auto tiles = rig.page->tiles();
    QWidget *tile = tiles[0];
    const QPoint start = tile->pos();
    // Half a place from the tile's centre ends in the gap beside it: with tile 100 and gap 25 the
    // pointer goes from 50 to 112, between 100 and 125. Dropped there, the tile returns to place
    // 0.
    const int dx = int(strip->tileWidth() + controls::w(40)) / 2;
    const QPoint down = tile->mapToGlobal(tile->rect().center());
    HomeRig::holdAndMove(tile, down, dx);
    EXPECT_TRUE(strip->isDragging());
    EXPECT_EQ(tile->pos(), start + QPoint(dx, 0)) << "the tile moves with the pointer, only sideways";
    // Notifies in the middle of the drag. Rebuilding now would destroy the tile that is holding
    // the pointer.
    rig.controller->commands().refreshChainState();
    rig.settle();
    EXPECT_EQ(rig.page->tiles(), tiles) << "a notification during the drag waits";
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_during_drag");
    // The settles inside release() also give the refresh held back during the drag its chance to
    // run.
    rig.release(tile, down + QPoint(dx, 0));
    EXPECT_FALSE(strip->isDragging());
    EXPECT_EQ(rig.controller->selectedBlockValue(), selected) << "the drop did not select the dragged block";
    // Asks the strip for its tiles again, because the waiting rebuild may have replaced the ones
    // stored above.
    EXPECT_EQ(rig.page->tiles()[0]->pos(), start);
}

// A tile grabbed by its right half landed one place left of the pointer, and the editor then showed the block
// that moved into the selected block's old place. The place under the pointer counts, and the selected
// block stays selected where it now stands.
TEST(Rb7kHomePage, aDroppedTileLandsUnderThePointerAndTheSelectedBlockStaysSelected) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto before = rig.stripOrder();
    ASSERT_GE(before.size(), 4);
    ASSERT_TRUE(rig.selectTile(before[1]));
    // The selected value is a place in the chain and not a block type, so it has to change when
    // the order does.
    ASSERT_EQ(rig.controller->selectedBlockValue(), std::optional(1));
    auto *strip = rig.page->strip();
    const double step = strip->tileWidth() + controls::w(40);
    QWidget *tile = rig.page->tiles()[0];
    // Grabbed near its right edge; the pointer goes just inside place 2, the tile's centre stays over place 1.
    const int t = tile->width();
    rig.vt.advanceBy(1000);
    // Puts the pointer 5 pixels inside place 2. With tile 100 and step 125 the tile moves by 158:
    // the pointer goes from 97 to 255, while the tile's centre is at 208, still over place 1,
    // which ends at 225.
    rig.dragFrom(tile, QPoint(t - 3, tile->height() / 2), int(2 * step) + 8 - t);
    auto expected = before;
    expected.move(0, 2);
    EXPECT_EQ(rig.deviceOrder(), expected) << "the block lands where the pointer let it go";
    EXPECT_EQ(rig.stripOrder(), expected);
    // Taking out tile 0 moves the selected block from place 1 to 0. Had the value stayed 1, the
    // editor would show the block that moved into that place.
    EXPECT_EQ(rig.controller->selectedBlockValue(), std::optional(0)) << "the selected block moved up one place";
    EXPECT_EQ(rig.controller->chainList()[0].type, before[1]);
}

TEST(Rb7kHomePage, whenTheDeviceDoesNotConfirmAReorderTheStripShowsWhatTheDeviceSaysItPlays) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto before = rig.stripOrder();
    const double step = rig.page->strip()->tileWidth() + controls::w(40);
    // The order request and its re-send get no answer, though the device took the order: the strip asks the
    // device again and shows the order it reports.
    rig.device.dropReplies(virtual_devices::RequestMatch{13, 0, QByteArray(1, char(catalog::rb7kBlockCode(before[1])))}, 2);
    // One place to the right swaps the first two blocks. The block at place 1 then leads the new
    // order, which is why the dropped replies above are matched by its code.
    rig.drag(rig.page->tiles()[0], int(step));
    for (int i = 0; i < 40; ++i) rig.settle(); // past the request's time-outs
    // The order the device took in spite of the lost replies; both sides are compared with it.
    auto moved = before;
    moved.move(0, 1);
    EXPECT_EQ(rig.deviceOrder(), moved);
    EXPECT_EQ(rig.stripOrder(), moved);

    // A device that says nothing at all: the strip keeps the order it showed before the drag.
    rig.device.silence(13);
    rig.device.clearRequests();
    // Would swap the first two blocks back, so a strip that simply kept what was dragged could not
    // show moved at the end.
    rig.drag(rig.page->tiles()[0], int(step));
    // 300 settles are 60 s of virtual time.
    for (int i = 0; i < 300; ++i) rig.settle(); // every re-send and the read after them time out
    EXPECT_EQ(rig.stripOrder(), moved);
}

TEST(Rb7kHomePage, theBlockPanelShowsTheModelAndAModelChosenInThePickerGoesToTheDevice) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto &list = rig.controller->chainList();
    // The amp's place depends on the preset, so it is searched for; -1 makes a chain without an
    // amp fail at the assertion and not at an index.
    int amp = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].type == Rb7kBlockType::amp) amp = i;
    ASSERT_GE(amp, 0);
    rig.click(rig.page->tiles()[amp]);
    auto *panel = rig.page->blockPanel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->typeLabel()->text(), "AMP:");
    EXPECT_TRUE(panel->carousel()->isVisible()) << "the amp has many models";
    // An unknown model becomes -1 and stops the test at the next line, before it is used as an
    // index into the entries.
    const int model = rig.page->editor().currentModel().value_or(-1);
    ASSERT_GE(model, 0);
    const auto entries = rb7kModelEntries(*rig.controller, Rb7kBlockType::amp);
    EXPECT_EQ(panel->nameBox()->shownText(), entries[model].name);
    EXPECT_EQ(panel->carousel()->current(), model);

    rig.click(panel->nameBox()->nameLabel());
    EXPECT_TRUE(panel->nameBox()->isOpen());
    controls::ChoiceListView *shownList = nullptr;
    // Several choice lists can exist under the root, so the visible one is taken as the list just
    // opened.
    for (auto *l : rig.root->findChildren<controls::ChoiceListView *>())
        if (l->isVisible()) shownList = l;
    ASSERT_TRUE(shownList);
    // Row numbers count from 1 while the model index counts from 0, so index 1 is row 2.
    EXPECT_EQ(shownList->items().value(1), "2. " + entries[1].name) << "numbered rows";
    EXPECT_EQ(shownList->current(), model);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_model_picker");
    // Some other model, with a wrap at the end: the last of 10 entries is followed by 0.
    const int next = (model + 1) % int(entries.size());
    rig.device.clearRequests();
    // Closes the list with a result, which is what choosing a row amounts to. The box acts on the
    // value the dialog was closed with, here the index of the next model.
    controls::DialogLayer::instance().dismiss("effectModel", false, controls::CloseKind::Smart, next);
    rig.settle();
    EXPECT_FALSE(panel->nameBox()->isOpen());
    EXPECT_EQ(rig.page->editor().currentModel(), next);
    EXPECT_EQ(panel->nameBox()->shownText(), entries[next].name);
    EXPECT_FALSE(rig.controlChanges().isEmpty()) << "the model went out";

    // Closing without a choice, or choosing the current model, sends nothing.
    for (const QVariant &result : {QVariant(), QVariant(next)}) {
        rig.click(panel->nameBox()->arrow());
        // Cleared after the list has opened, so the check covers the closing alone. An empty
        // QVariant is a dialog closed with no choice made.
        rig.device.clearRequests();
        controls::DialogLayer::instance().dismiss("effectModel", false, controls::CloseKind::Smart, result);
        EXPECT_TRUE(rig.controlChanges().isEmpty());
    }
}

TEST(Rb7kHomePage, theIrBlockShowsItsRowInsteadOfThePanelAndItsKnobsSendOnTheMapsNumbers) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    const auto &list = rig.controller->chainList();
    int ir = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i].type == Rb7kBlockType::ir) ir = i;
    ASSERT_GE(ir, 0);
    rig.click(rig.page->tiles()[ir]);
    EXPECT_FALSE(rig.page->blockPanel()->isVisible());
    // Hidden and also 0 high, so the panel leaves no empty band above the ir block's row.
    EXPECT_EQ(rig.page->blockPanel()->height(), 0);
    ASSERT_TRUE(rig.page->irRow()->isVisible());
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_ir_row");
    // One control change number for each byte of the ir block, in the order of the block, so a
    // parameter's index finds its number.
    const QByteArray numbers = *blockFieldForType(*rig.controller, Rb7kBlockType::ir);
    // The ir block's knobs stand in the block editor under the row.
    auto *irPanel = qobject_cast<families::rb7k::Rb7kIrBlockPanel *>(rig.page->editorView()->content());
    ASSERT_TRUE(irPanel && irPanel->isVisible());
    for (auto *tile : irPanel->knobs()) {
        const int parameter = tile->binding()->address().param;
        rig.device.clearRequests();
        // Picks a value that differs from the present one; writing 55 over 55 could pass without
        // anything being sent.
        const int value = tile->binding()->value() == 55 ? 56 : 55;
        tile->binding()->write(value);
        EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{quint8(numbers[parameter]), value}})) << parameter;
        // The ir block starts at byte 30 of the edit buffer, so parameter 2 would be byte 32. This
        // shows the device stored the value in the right place and did not just receive it.
        EXPECT_EQ(quint8(rig.device.editBuffer[0][30 + parameter]), value);
        EXPECT_EQ(tile->knob()->shownValue(), value);
    }

    // A slot chosen in the slot dialog goes into the ir block's slot byte, out on that byte's number, and
    // names the box.
    auto *box = rig.page->irRow()->slotBox();
    for (int i = 0; i < 500 && rig.controller->irSlotEntries().isEmpty(); ++i) rig.settle(); // the IR names come in the background
    // What the slot dialog's rows read: "1. " and the slot's name, and so on.
    QStringList choices;
    const auto entries = rig.controller->irSlotEntries();
    // Builds the expected texts from the controller's entries. A slot with no entry still gets its
    // number, with nothing after it, so the rows stay in step with the slots.
    for (int i = 0; i < entries.size(); ++i)
        choices << QStringLiteral("%1. ").arg(i + 1) + (entries[i] ? control::irSlotDisplayName(entries[i]->storedName()) : QString());
    ASSERT_GE(choices.size(), 5);
    EXPECT_TRUE(choices[0].startsWith("1. "));
    rig.click(box->arrow());
    EXPECT_TRUE(box->isOpen());
    auto *dialog = rig.root->findChild<IrSlotPicker *>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(dialog->headerText(), rb7kIrSlotHeader(*rig.controller, dialog->currentSlot()));
    EXPECT_TRUE(dialog->headerText().startsWith("L-IR: "));
    EXPECT_EQ(dialog->rowTexts().value(4), choices[4]);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_ir_slot_dialog");
    // Cleared once the dialog is open, so the list below holds just what the row's tap sends.
    rig.device.clearRequests();
    // Row 4 counted from 0 is factory slot 4, which the list shows as number 5.
    dialog->tapRow(4);
    for (int i = 0; i < 5; ++i) rig.settle();
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{quint8(numbers[control::kRb7kIrSlotByte]), 4}}));
    EXPECT_EQ(quint8(rig.device.editBuffer[0][30 + control::kRb7kIrSlotByte]), 4);
    EXPECT_EQ(box->shownText(), rb7kIrSlotName(*rig.controller).value_or(QString()));
    // The box shows the bare name and the list puts the number before it, so the prefix is added
    // for the comparison.
    EXPECT_EQ(QString("5. ") + box->shownText(), choices[4]);
    EXPECT_FALSE(box->isOpen());
}

TEST(Rb7kHomePage, aUserSlotsNameTypedIntoTheIrBoxRenamesTheSlotOnTheDevice) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    // Waits for the background read of the IR names, state 2, since the user slot's name is part
    // of what it brings.
    for (int i = 0; i < 500 && rig.controller->irTaskState() != 2; ++i) rig.settle();
    ASSERT_TRUE(rig.selectTile(Rb7kBlockType::ir));
    auto *box = rig.page->irRow()->slotBox();
    ASSERT_TRUE(setIrBlockByteRb(rig.controller->commands(), 3));
    rig.settle();
    EXPECT_FALSE(box->isEditing()) << "a factory slot keeps its name";

    // Slot 51 lies among the user slots, which start at 50, and so its name may be edited.
    ASSERT_TRUE(setIrBlockByteRb(rig.controller->commands(), 51));
    // Asks for the name field to be brought up to date after the slot changed, before the box is
    // expected to be in editing.
    rig.controller->commands().refreshIrNameField();
    rig.settle();
    ASSERT_TRUE(box->isEditing());
    QLineEdit *field = box->field();
    EXPECT_EQ(field->text(), "Studio 412");
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_ir_rename");
    rig.device.clearRequests();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "Warm Room");
    QTest::keyClick(field, Qt::Key_Return);
    // The rename takes several exchanges with the device, so it gets 60 settles, 12 s of virtual
    // time.
    for (int i = 0; i < 60; ++i) rig.settle();
    EXPECT_EQ(codec::bytesToText(rig.device.irSlots[51].name), "Warm Room");
    EXPECT_EQ(box->shownText(), "Warm Room");
    EXPECT_GE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed, 117).size(), 3)
        << "the IR module's start, end and change steps around the name";
    // The overlay shown during the write must be gone, or it would keep covering the page.
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown());

    // The same name again, or an emptied field, sends nothing and shows the name.
    for (const QString &typed : {QString("Warm Room"), QString()}) {
        rig.device.clearRequests();
        field->setFocus();
        field->selectAll();
        // Typing an empty string sends no keys and would leave the old name standing, so the
        // selected text is removed with Backspace.
        if (typed.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        else QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        for (int i = 0; i < 10; ++i) rig.settle();
        // Looks for the request that carries the name itself. Neither an unchanged name nor an
        // empty one may reach the device.
        EXPECT_TRUE(rig.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 87).isEmpty()) << typed.toStdString();
        EXPECT_EQ(field->text(), "Warm Room");
    }
}

TEST(Rb7kHomePage, theStripsSquaresStoreWhereTheyStoodWhenTheyDrew) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *strip = rig.page->strip();
    for (QWidget *square : {strip->startSquare(), strip->endSquare()}) {
        ASSERT_TRUE(square && square->isVisible());
        // repaint() draws at once, and the squares store their position while drawing. Without it
        // the marks read below could come from an earlier layout.
        square->repaint();
    }
    // Global positions turn negative on a screen left of the main one; the marks are kept as plain
    // distances, so the sign is dropped.
    const double start = std::abs(double(strip->startSquare()->mapToGlobal(QPoint(0, 0)).x()));
    const double end = std::abs(double(strip->endSquare()->mapToGlobal(QPoint(0, 0)).x()));
    // The start mark lies one tile's width past the start square's left edge, the end mark 20
    // scaled units past the end square's, which is half a gap.
    EXPECT_DOUBLE_EQ(strip->startMark(), start + strip->tileWidth());
    EXPECT_DOUBLE_EQ(strip->endMark(), end + controls::w(20));
    EXPECT_LT(strip->startSquare()->x(), strip->endSquare()->x());
}

TEST(Rb7kIrSlotPicker, rowsHeaderAndGridFollowTheSlotNumbering) {
    testkit::ScopedVirtualTime vt;
    control::Rb7kController controller;
    // Two factory slots, the second left empty, to see how a missing entry is listed.
    QList<std::optional<control::IrSlotListEntry>> entries(2);
    control::IrSlotListEntry a, mine;
    a.slot = 0;
    // Names are held in blocks of 32 bytes filled up with zeros, so the text shown has to stop at
    // the first zero.
    a.nameBlock = QByteArray("Cab A").leftJustified(32, '\0');
    mine.slot = 50;
    mine.nameBlock = QByteArray("Mine").leftJustified(32, '\0');
    entries[0] = a;
    controller.commands().setIrEntries(entries);
    // The user slots have a list of their own. Its second entry is missing too and must still get
    // a row.
    controller.commands().setUserIrEntries({mine, std::nullopt});
    const auto rows = rb7kIrSlotRows(controller);
    ASSERT_EQ(rows.size(), 4) << "two factory rows, then the two user slots";
    EXPECT_EQ(rows[0].text, "1. Cab A");
    EXPECT_EQ(rows[1].text, "1. --------") << "a missing entry has no slot of its own: 0";
    EXPECT_EQ(rows[2].slot, 50);
    // User rows carry a U and count from 1 like the others: slot 50 is U51.
    EXPECT_EQ(rows[2].text, "U51. Mine");
    EXPECT_TRUE(rows[2].firstUser);
    // Set on the first user row and not on the one after it, so the list can tell where the user
    // slots begin.
    EXPECT_EQ(rows[3].text, "U52. --------");
    EXPECT_FALSE(rows[3].firstUser);
    // Slot 3 lies past the two factory entries. It gets the dashes of an empty name and causes no
    // access beyond the list.
    EXPECT_EQ(rb7kIrSlotHeader(controller, 3), "L-IR: --------");
    EXPECT_EQ(rb7kIrSlotHeader(controller, 0), "L-IR: Cab A");
    EXPECT_EQ(rb7kIrSlotHeader(controller, 50), "L-IR: Mine");
    // Two columns from 20 rows on, one below that: 19 still gives a single column.
    EXPECT_EQ(rb7kIrSlotGridColumns(20), 2);
    EXPECT_EQ(rb7kIrSlotGridColumns(39), 2);
    EXPECT_EQ(rb7kIrSlotGridColumns(19), 1);
}

TEST(Rb7kHomePage, theModelButtonOpensTheBlocksEntryListWhoseRowBecomesTheModel) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    ASSERT_TRUE(rig.selectTile(Rb7kBlockType::amp));
    const auto entries = rb7kModelEntries(*rig.controller, Rb7kBlockType::amp);
    // Three entries are the least with which the step of 2 further down cannot come back to the
    // same model.
    ASSERT_GE(entries.size(), 3);
    rig.click(rig.page->findChild<QPushButton *>("rb7kModelButton"));
    auto *dialog = rig.root->findChild<controls::ModelPicker *>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    const int model = rig.page->editor().currentModel().value_or(0);
    EXPECT_EQ(dialog->selected(), model) << "the current model is marked";
    EXPECT_EQ(dialog->rowTexts().value(0), "1. " + entries[0].name);
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_entry_list");
    // With three entries and model 2 current this is (2 + 2) % 3 = 1, a different model. With two
    // entries it would be the current one again.
    const int next = (model + 2) % int(entries.size());
    rig.device.clearRequests();
    dialog->tapRow(next);
    for (int i = 0; i < 5; ++i) rig.settle();
    // The closed picker can still be a child waiting to be deleted, so its visibility is checked
    // and not its absence.
    for (auto *left : rig.root->findChildren<controls::ModelPicker *>()) EXPECT_FALSE(left->isVisible()) << "the dialog closed";
    EXPECT_EQ(rig.page->editor().currentModel(), next);
    EXPECT_FALSE(rig.controlChanges().isEmpty()) << "the model went out";
}

TEST(Rb7kHomePage, theIrBlocksModelButtonOpensTheIrListOnceTheNamesAreReadAndItsRowSetsTheSlot) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    // The background read must really be over before its state is changed by hand; otherwise it
    // could set the state itself in the middle of the test.
    for (int i = 0; i < 500 && rig.controller->irTaskState() != 2; ++i) rig.settle();
    ASSERT_TRUE(rig.selectTile(Rb7kBlockType::ir));
    auto *button = rig.page->findChild<QPushButton *>("rb7kModelButton");

    // State 1 is a read still running. The button must then answer with a toast and open no list.
    testkit::Rb7kStateSeam::setIrTaskState(*rig.controller, 1);
    rig.click(button);
    EXPECT_FALSE(rig.root->findChild<controls::CabIrSlotPicker *>()) << "no list while the names load";
    QStringList toasts;
    for (auto *t : rig.root->findChildren<controls::ToastView *>()) toasts << t->text();
    EXPECT_TRUE(toasts.contains("Ir is loading, please wait!")) << toasts.join('|').toStdString();

    // The same tap with the names present opens the list, so the state alone made the difference.
    testkit::Rb7kStateSeam::setIrTaskState(*rig.controller, 2);
    rig.click(button);
    auto *dialog = rig.root->findChild<controls::CabIrSlotPicker *>();
    ASSERT_TRUE(dialog && dialog->isVisible());
    const auto factory = rig.controller->factoryIrEntries();
    ASSERT_GE(factory.size(), 5);
    const auto user = rig.controller->userIrEntries();
    ASSERT_EQ(user.size(), 20) << "the device's user slots 50..69";
    EXPECT_EQ(dialog->rowTexts().size(), factory.size() + user.size());
    EXPECT_TRUE(dialog->rowTexts().value(0).startsWith("1. "));
    EXPECT_TRUE(dialog->findChild<QLabel *>("userIrHeader"));
    // The user rows follow straight after the factory rows. In this list slot 50 reads 51 with no
    // U before it, unlike in the slot dialog of the ir row.
    EXPECT_EQ(dialog->rowTexts().value(int(factory.size())), "51. " + control::irSlotDisplayName(user[0]->storedName()));
    EXPECT_FALSE(dialog->findChild<QLabel *>("waiting"));
    testkit::saveScreenshot(rig.root.get(), "families_rb7k_home_ir_list");
    const QByteArray numbers = *blockFieldForType(*rig.controller, Rb7kBlockType::ir);
    rig.device.clearRequests();
    dialog->tapRow(4);
    for (int i = 0; i < 5; ++i) rig.settle();
    EXPECT_EQ(rig.controlChanges(), (QList<std::pair<int, int>>{{quint8(numbers[control::kRb7kIrSlotByte]), 4}}));
    // The slot byte inside the ir block, which starts at byte 30 of the edit buffer.
    EXPECT_EQ(quint8(rig.device.editBuffer[0][30 + control::kRb7kIrSlotByte]), 4);
    EXPECT_EQ(button->text(), rb7kIrSlotName(*rig.controller).value_or(QString()));
}

TEST(Rb7kSlotLists, hiddenEntriesKeepTheirIndexAndUserSlotsCountFromTheFamilysFirstUserSlot) {
    testkit::ScopedVirtualTime vt;
    // The pickers get the address of their source, so the source is declared first and outlives
    // them.
    controls::PickerSource models;
    models.modelNames = QStringList{"A", "B", "C"};
    models.modelAvailable = {true, false, true};
    controls::ModelPicker entryList(&models);
    // Row numbers count the rows shown, so C is row 2 although it is model 2 counted from 0. The
    // value a row answers with stays the model's own index.
    EXPECT_EQ(entryList.rowTexts(), (QStringList{"1. A", "2. C"}));
    EXPECT_TRUE(entryList.rowFor(2)) << "the third model still answers 2";
    EXPECT_FALSE(entryList.rowFor(1));

    controls::PickerSource irs;
    // A missing factory slot keeps a row with dashes. Dropping it would shift the slots after it.
    irs.factorySlots = {QString("Cab"), std::nullopt};
    irs.userSlots = {QString("Mine")};
    irs.firstUserSlot = 50;
    // No row has slot 70. The list has three rows, so the selection is held to index 2 and not
    // left pointing past the end.
    irs.currentSlot = 70;
    controls::CabIrSlotPicker irList(&irs);
    EXPECT_EQ(irList.rowTexts(), (QStringList{"1. Cab", "2. --------", "51. Mine"}));
    // The first user row answers to slot 50, the family's first user slot, and not to its row
    // index 2.
    EXPECT_TRUE(irList.rowFor(50));
    EXPECT_EQ(irList.selected(), 2) << "held to the last row";
}

TEST(Rb7kHomePage, theNameBoxShowsDashesWithoutANameAndTheArrowOpensTheListEvenWhileEditing) {
    testkit::ScopedVirtualTime vt;
    int taps = 0;
    Rb7kNameDropdownRow row([&] { ++taps; });
    row.show();
    row.setText(QString());
    EXPECT_EQ(row.shownText(), "--------");
    EXPECT_FALSE(row.nameLabel()->showsReplacement());
    // A name longer than the box: one line cut with an ellipsis, whole under the pointer; a tap on it opens the list.
    const QString longName = QStringLiteral("A CAPTURED AMP WITH A NAME FAR TOO LONG FOR ITS BOX");
    row.setText(longName);
    EXPECT_EQ(row.shownText(), longName);
    // For a name that does not fit, the label shows a second widget in its place, so the cut text
    // has to be looked for there.
    ASSERT_TRUE(row.nameLabel()->showsReplacement());
    auto *cut = qobject_cast<controls::ElidedLabel *>(row.nameLabel()->replacementWidget());
    ASSERT_TRUE(cut && cut->isVisible());
    ASSERT_EQ(cut->visibleLines().size(), 1);
    EXPECT_TRUE(cut->visibleLines().first().endsWith(QStringLiteral("…")));
    EXPECT_EQ(cut->toolTip(), longName);
    testkit::saveScreenshot(&row, "families_rb7k_name_box_long_name");
    // The replacement lies over the label, so a tap on it has to be passed on or long names could
    // not open the list.
    QTest::mouseClick(cut, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    row.setText(QStringLiteral("CLEAN"));
    EXPECT_FALSE(row.nameLabel()->showsReplacement());
    // A name that fits goes back to the label itself, with a font size picked for the box.
    EXPECT_TRUE(row.nameLabel()->chosenFontSize().has_value());
    taps = 0;
    // While editing, the name is where the text is typed, so a tap there must not open the list.
    // The arrow stays the one way to it.
    row.setEditing(true);
    QTest::mouseClick(row.arrow(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(row.nameLabel(), Qt::LeftButton);
    EXPECT_EQ(taps, 1) << "the name is a field while editing";
    row.setOpen(true);
    // 40 ms beyond the turn's length, so the arrow has come to rest when it is measured.
    vt.advanceBy(Rb7kNameDropdownRow::kTurnMs + 40);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(row.turn(), 1.0) << "half a turn within 250 ms";
}

TEST(Rb7kHomePage, theModelButtonShowsTheModelOrForTheIrBlockTheUserIrInsideTheList) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    auto *button = rig.page->findChild<QPushButton *>("rb7kModelButton");
    ASSERT_TRUE(button);
    // Without a block the button shows dashes even though a name is passed in; with a block but no
    // name it does so too.
    EXPECT_EQ(rb7kModelButtonText(*rig.controller, Rb7kBlockType::none, QString("X")), "--");
    EXPECT_EQ(rb7kModelButtonText(*rig.controller, Rb7kBlockType::amp, std::nullopt), "--");
    EXPECT_EQ(rb7kModelButtonText(*rig.controller, Rb7kBlockType::amp, QString("CHAMP")), "CHAMP");

    auto *ir = blockStructForType(*rig.controller, Rb7kBlockType::ir);
    ASSERT_TRUE(ir);
    // Three slots of which only slot 1 has an entry, so the cases can tell an empty slot inside
    // the list from a slot beyond it.
    QList<std::optional<control::IrSlotListEntry>> entries(3);
    control::IrSlotListEntry named;
    named.nameBlock = QByteArray("Room A").leftJustified(32, '\0');
    entries[1] = named;
    rig.controller->commands().setIrEntries(entries);
    // Slot 1 shows its name, and slot 0, inside the list but empty, shows an empty text. Slots 3
    // and 40 lie past the three entries and fall back to the model's text.
    const struct {
        int slot;
        QString text;
    } cases[] = {{1, "Room A"}, {0, ""}, {3, "MODEL"}, {40, "MODEL"}};
    for (const auto &c : cases) {
        rig.controller->commands().setBlockByte(QStringLiteral("ir"), control::kRb7kIrSlotByte, c.slot);
        EXPECT_EQ(rb7kModelButtonText(*rig.controller, Rb7kBlockType::ir, QString("MODEL")), c.text) << c.slot;
    }
    rig.click(rig.page->tiles()[0]);
    // The name box shows dashes for a missing name, so they are turned back into an empty optional
    // before the expected text is worked out.
    EXPECT_EQ(button->text(), rb7kModelButtonText(*rig.controller, rig.page->selectedType(),
                                                  rig.page->blockPanel()->nameBox()->shownText() == "--------"
                                                      ? std::nullopt
                                                      : std::optional<QString>(rig.page->blockPanel()->nameBox()->shownText())));
}

TEST(Rb7kHomePage, saveFromTheMoreMenuStoresTheEditedPresetInItsOwnPlace) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    // Set without holding the slider, which still sends the level to the device.
    rig.page->footer()->levelSlider()->setValue(61);
    rig.settle();
    // Byte 72 of the stored preset is its level. It must still be the old one, or the save below
    // would have nothing to prove.
    EXPECT_NE(quint8(rig.device.presets[2][0][72]), 61) << "only the edit buffer has it so far";
    rig.click(rig.page->footer()->moreButton());
    auto menus = rig.openMenus();
    ASSERT_EQ(menus.size(), 1);
    rig.click(menus[0]->row("Save Preset"));
    // 50 settles, 10 s of virtual time, for the device to store the preset and the overlay to
    // close.
    for (int i = 0; i < 50; ++i) rig.settle();
    EXPECT_EQ(quint8(rig.device.presets[2][0][72]), 61);
    EXPECT_FALSE(controls::DialogLayer::instance().isLoadingShown()) << "the overlay closes after the save";
}

// The save waits for the device's presets: while they are still being read it only says so.
TEST(Rb7kHomePage, saveWhileThePresetsAreLoadingOnlySaysSo) {
    HomeRig rig;
    ASSERT_TRUE(rig.openHome());
    // Lets the real reading of the presets finish first, so it cannot overwrite the state that the
    // cases set by hand.
    for (int i = 0; i < 400 && rig.controller->presetTaskState() != 2; ++i) rig.settle();
    ASSERT_EQ(rig.controller->presetTaskState(), 2);
    struct Case {
        const char *what;
        int taskState;
        bool saves;
    };
    const Case cases[] = {{"still loading", 1, false}, {"loaded", 2, true}};
    // Raised before each use, giving 41 and then 42, so the second case cannot pass on a level
    // left by the first.
    int level = 40;
    for (const Case &c : cases) {
        rig.page->footer()->levelSlider()->setValue(++level);
        rig.settle();
        // Set after the level has gone out and right before the menu opens, so that the save is
        // the step that meets this state.
        testkit::Rb7kStateSeam::setPresetTaskState(*rig.controller, c.taskState);
        rig.click(rig.page->footer()->moreButton());
        auto menus = rig.openMenus();
        ASSERT_EQ(menus.size(), 1) << c.what;
        rig.click(menus[0]->row("Save Preset"));
        // Read before the settles below let virtual time pass, while a toast raised by the tap is
        // still the current one.
        auto *toast = qobject_cast<controls::ToastView *>(controls::DialogLayer::instance().currentToast());
        // True on both sides while loading, false on both once loaded. A toast with another text
        // counts as none, and a null toast is not dereferenced.
        EXPECT_EQ(toast != nullptr && toast->text() == "Preset is loading, please wait!", !c.saves) << c.what;
        if (!c.saves) testkit::saveScreenshot(rig.root.get(), "rb7k_home_save_while_loading");
        for (int i = 0; i < 50; ++i) rig.settle();
        // Either the stored level equals the new one and the case saves, or it differs and the
        // case does not.
        EXPECT_EQ(quint8(rig.device.presets[2][0][72]) == level, c.saves) << c.what;
        // Removes the toast and whatever else is open, so the next case starts with an empty
        // layer.
        controls::DialogLayer::instance().clearAll();
    }
}
