// The first family's own home page (frame, more menu, top rows, chain strip with its minimap, selected block
// header) and its dialogs, offscreen on virtual time against the virtual QT-40.
#include "app/catalog/qt40_preset_record.h"
#include "app/codec/fields.h"
#include "app/control/block_param_binding.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/families/qt_40/qt40_chain_block_row.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/pinned_section_header.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/text_input_box.h"
#include "app/controls/titled_page.h"
#include "app/families/qt_40/qt40_family_home_page.h"
#include "app/families/qt_40/qt40_home_chain.h"
#include "app/families/qt_40/qt40_home_dialogs.h"
#include "app/families/qt_40/qt40_home_ops.h"
#include "app/families/qt_40/qt40_home_top_rows.h"
#include "app/families/qt_40/qt40_selected_block_panel.h"
#include "app/home/more_menu.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/families/qt40_editable_device.h"
#include "tests/families/qt40_editor_support.h"
#include "tests/support/screenshot.h"
#include "tests/support/see_through.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/tile_clicks.h"

#include <QApplication>
#include <QLabel>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;

namespace {

using testkit::EditableQt40;

// Each device-backed test follows the same path: the constructor sets up the window and dialog
// layer, open() builds the page over the controller, clicks or emitted signals act on it, settle()
// lets virtual time pass, and the result is read from ccs(), from device.editBuffer or from the
// page's own texts. The device, the controller, readAll() and the virtual clock vt come from the
// base fixture.
struct FamilyHomeFixture : control::test::Qt40DeviceFixtureT<EditableQt40> {
    QWidget window;
    Qt40FamilyHomePage *page = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    // Refers into ui, which is declared above it and so is already constructed when this reference
    // is bound.
    QStringList &toasts = ui.toasts;

    // With readFirst false the device is left unread, so a test can change its edit buffer or
    // firmware first and then call readAll() itself. The scaler, the window and the layer's host
    // are set either way, since a page or dialog may be opened straight afterwards.
    explicit FamilyHomeFixture(bool readFirst = true) {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
        if (readFirst) {
            const auto ok = readAll();
            // Checks first that the read gave a result at all and then that the result is true.
            EXPECT_TRUE(ok && *ok);
        }
        // Drops the requests of the read, so that ccs() and requests() start empty and later show
        // just what the test's own steps caused.
        device.clearRequests();
    }
    // DialogLayer is a singleton, so dialogs or a host left in it would carry over into the next
    // test; both are cleared while window still exists. The page is deleted here by hand because
    // members are destroyed in reverse order: ui would otherwise go before window and its
    // children.
    ~FamilyHomeFixture() {
        window.hide();
        QApplication::processEvents();
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        // Direct children only: deleting a widget also deletes its descendants, so a recursive
        // list would hold pointers that are already gone by the time they are reached.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        page = nullptr;
    }
    // The page becomes a child of window, which therefore owns it; the page member is a plain
    // pointer for the tests to use. No layout resizes the page, so it is given the window's
    // rectangle before the window is shown.
    Qt40FamilyHomePage &open(home::HomePageHooks hooks = {}) {
        page = new Qt40FamilyHomePage(controller->commands(), *controller, std::move(hooks), &window);
        page->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
        return *page;
    }
    // In a window narrower than the strip, so that the strip scrolls.
    Qt40FamilyHomePage &openNarrow() {
        // The window has to be narrowed before open(), because open() takes the page's geometry
        // from it.
        window.resize(900, 1100);
        open().setGeometry(window.rect());
        settle(50);
        return *page;
    }
    // The control changes in the order the device received them, reduced to controller and value.
    // Tests mostly compare the whole list, so an extra, missing or swapped message fails as well
    // as a wrong value.
    QList<std::pair<int, int>> ccs() const {
        QList<std::pair<int, int>> out;
        for (const auto &r : device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // The tile is looked up again on every click because the strip can replace its tiles. The
    // mouse event goes to the tile's parent widget, the holder, not to the tile. A failed
    // assertion here leaves just this helper: the test is marked failed but runs on.
    void clickTile(int slot, Qt::MouseButton button = Qt::LeftButton) {
        ChainTile *tile = page->chain()->tileAt(slot);
        ASSERT_NE(tile, nullptr) << slot;
        testkit::clickTileHolder(tile->parentWidget(), button);
    }
    // Finds an open dialog content by type: the content widget itself if it is a W, otherwise the
    // first W below it. The result is null if no open dialog of this kind has one, which tests
    // also use to prove that a dialog has closed.
    template <typename W>
    W *openContent(controls::DialogKind kind) {
        for (QWidget *w : controls::DialogLayer::instance().openContents(kind)) {
            if (auto *x = qobject_cast<W *>(w)) return x;
            if (auto *x = w->findChild<W *>()) return x;
        }
        return nullptr;
    }
    // The same search by object name, for contents that are built from plain widgets and have no
    // type of their own to look for.
    QWidget *openNamed(controls::DialogKind kind, const QString &name) {
        for (QWidget *w : controls::DialogLayer::instance().openContents(kind)) {
            if (w->objectName() == name) return w;
            if (auto *x = w->findChild<QWidget *>(name)) return x;
        }
        return nullptr;
    }
    // Moves virtual time first, so timers that fall due can post their events, and then delivers
    // those events. Deferred deletes are sent separately because processEvents() does not carry
    // them out when no event loop is running. Widget pointers taken before this call may therefore
    // be dangling after it.
    void settle(int ms = 400) {
        vt.advanceBy(ms);
        QApplication::processEvents();
        // Replaced tiles go as they would in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool run(QCoro::Task<void> task, int ms = 10000) { return control::test::runVoidFor(vt, std::move(task), ms); }
    // Takes the layout value itself, not the number of a choice in the layout picker. The values 1
    // and 2 used below both bring a divider into the chain.
    void setLayout(int layout) {
        // A QCoro task can be moved but not copied, so it is handed over to run(), which drives it
        // on virtual time.
        auto setting = controller->commands().setChainIndex(layout);
        ASSERT_TRUE(run(std::move(setting)));
        QApplication::processEvents();
    }
};

} // namespace

// ---------------------------------------------------------------- rules

TEST(FamilyHomeRules, layoutPicturesMinimapDragAndStripScroll) {
    // The picture numbers run against the layout values: 1, 2 and 3 give 4, 3 and 2. A value
    // outside that range, here 7, gets the same picture as 3.
    EXPECT_EQ(chainLayoutPicture(1), "plugins/qt_40/assets/image/home_chain/4.png");
    EXPECT_EQ(chainLayoutPicture(2), "plugins/qt_40/assets/image/home_chain/3.png");
    EXPECT_EQ(chainLayoutPicture(3), "plugins/qt_40/assets/image/home_chain/2.png");
    EXPECT_EQ(chainLayoutPicture(7), "plugins/qt_40/assets/image/home_chain/2.png");
    struct Drag {
        // The expected offset is offset + dx / width, held between 0 and 1 - visible. So 0.1 + 50
        // / 500 gives 0.2, while 0.4 + 200 / 500 would be 0.8 and stops at 0.5. A width of 0 must
        // not be divided by, and with everything visible there is no room to move; both rows stay
        // at 0.
        double offset, dx, width, visible, expected;
    };
    // Past either end the window stops at 0 or at 1 - visible.
    for (const Drag &d : {Drag{0.1, 50, 500, 0.5, 0.2}, Drag{0.1, -100, 500, 0.5, 0.0}, Drag{0.4, 200, 500, 0.5, 0.5},
                          Drag{0.0, 30, 0, 0.5, 0.0}, Drag{0.0, 30, 100, 1.0, 0.0}})
        EXPECT_DOUBLE_EQ(draggedOffsetFraction(d.offset, d.dx, d.width, d.visible), d.expected) << d.offset << " " << d.dx;
    // The offset is scaled by the room the window has, 1 - visible, and then by the scroll bar's
    // maximum: 0.25 / 0.5 * 400 is 200, and an offset of 0.5 reaches the full 400. With visible at
    // 1.0 that room is zero, so the answer is 0 instead of a division by zero.
    EXPECT_EQ(stripScrollFor(0.25, 0.5, 400), 200);
    EXPECT_EQ(stripScrollFor(0.5, 0.5, 400), 400);
    EXPECT_EQ(stripScrollFor(0.3, 1.0, 400), 0);
}

TEST(FamilyHomeRules, blockPagesNamesAndCapturedModelPictures) {
    struct Pages {
        Qt40BlockType kind;
        int model, params;
        bool vertical;
        // The slot of the cabinet's IR; it is left empty for the other block types.
        std::optional<int> cab;
        int expected;
    };
    // Neighbouring rows change one input at a time. Amp model 27 has two pages and 28 has one with
    // the same 8 parameters, so the model decides there. Ten eq parameters take three pages when
    // vertical and one otherwise. For a cabinet the slot decides: 10 gives two pages, while 30, 45
    // and 70 give one.
    for (const Pages &p : {Pages{Qt40BlockType::amp, 27, 8, false, {}, 2}, Pages{Qt40BlockType::amp, 28, 8, false, {}, 1},
                           Pages{Qt40BlockType::sr, 0, 3, false, {}, 0}, Pages{Qt40BlockType::eq, 0, 10, true, {}, 3},
                           Pages{Qt40BlockType::eq, 0, 10, false, {}, 1}, Pages{Qt40BlockType::cab, 0, 0, false, 10, 2},
                           Pages{Qt40BlockType::cab, 0, 0, false, 30, 1}, Pages{Qt40BlockType::cab, 0, 0, false, 45, 1},
                           Pages{Qt40BlockType::cab, 0, 0, false, 70, 1}, Pages{Qt40BlockType::dly, 3, 6, false, {}, 1}})
        EXPECT_EQ(selectedBlockPageCount(p.kind, p.model, p.params, p.vertical, p.cab), p.expected) << int(p.kind) << " " << p.model;

    SelectedBlockNameInput in;
    in.kind = Qt40BlockType::amp;
    in.models = {"A0", "A1", "A2"};
    in.ampCut = 71;
    struct Name {
        int model;
        QStringList users;
        QString expected;
    };
    // Model 98 is the first entry of userAmps, so 99 would need a second one and shows "--" with a
    // single name in the list. Models 72 and 97 show "--" even though the list has an entry. Model
    // 5 lies past the three names in models and also falls back to "--".
    for (const Name &n : {Name{1, {}, "A1"}, Name{72, {"USER"}, "--"}, Name{97, {"USER"}, "--"}, Name{98, {}, "--"},
                          Name{98, {"MY AMP"}, "MY AMP"}, Name{99, {"MY AMP"}, "--"}, Name{5, {}, "--"}}) {
        in.model = n.model;
        in.userAmps = n.users;
        EXPECT_EQ(selectedBlockName(in), n.expected) << n.model;
    }
    // The input still holds model 5 from the last row, which has no name of its own; the fixed
    // texts below therefore come from the block type alone.
    in.kind = Qt40BlockType::bp;
    EXPECT_EQ(selectedBlockName(in), "MODULE");
    in.kind = Qt40BlockType::sr;
    EXPECT_EQ(selectedBlockName(in), "SERIAL");

    using K = frame::BlackboxInfoEnum;
    using I = frame::ZYVOIMAGETYPEEnum;
    // The first argument picks the group of pictures and the second the picture within it. Without
    // an image type, Image falls back to the preamp picture, and for NONE the path is empty even
    // when an image type is given.
    EXPECT_EQ(blackboxIconPath(K::NAMB, I::none), "assets/image/icon/nam/icon_nam_loader.png");
    EXPECT_EQ(blackboxIconPath(K::CAPT, I::IMAGE_TYPE_StompBox), "assets/image/icon/nam/icon_image_stomp_box.png");
    EXPECT_EQ(blackboxIconPath(K::Image, I::none), "assets/image/icon/nam/icon_image_preamp.png");
    EXPECT_EQ(blackboxIconPath(K::DeepImage, I::IMAGE_TYPE_PreAmp_PowerAmp), "assets/image/icon/nam/icon_deep_image_pre_power_amp.png");
    EXPECT_EQ(blackboxIconPath(K::NONE, I::IMAGE_TYPE_PreAmp), "");
    // Side 0 is left and 1 is right; the flag adds (s) for stereo or (m) for mono.
    EXPECT_EQ(cabSideLabel(0, false), "L-IR(m)");
    EXPECT_EQ(cabSideLabel(1, true), "R-IR(s)");
}

TEST(FamilyHomeRules, selectLabelsPictureNamesLayoutChoicesAndByteBlocks) {
    // Three presets share a bank number, and the letter is the place within the bank. For 26, 26 /
    // 3 is 8, which is shown as 9, and the remainder 2 is C, giving U9C. For 4 the bank is 2 and
    // the remainder 1 is B. The flag turns U into F.
    EXPECT_EQ(presetSelectLabel(false, 0), "U1A");
    EXPECT_EQ(presetSelectLabel(false, 26), "U9C");
    EXPECT_EQ(presetSelectLabel(true, 4), "F2B");
    const auto choices = chainLayoutChoices(1);
    ASSERT_EQ(choices.size(), 3);
    // A choice's answer is not its position in the list. The checks below tie the two numberings
    // together: layout value 3 is answer 0, value 1 is answer 2 and value 2 is answer 1, so the
    // answer is 3 minus the value.
    EXPECT_EQ(choices[0].answer, 0);
    EXPECT_EQ(choices[1].answer, 2);
    EXPECT_EQ(choices[2].answer, 1);
    EXPECT_FALSE(choices[0].current);
    EXPECT_TRUE(choices[1].current);
    EXPECT_TRUE(chainLayoutChoices(3)[0].current);
    EXPECT_TRUE(chainLayoutChoices(2)[2].current);

    codec::ByteBlockField block(4, QByteArray("abcd"));
    // Bytes of the wrong length are refused with an exception, and the check after it makes sure
    // that the old four bytes are still whole, not partly overwritten.
    EXPECT_ANY_THROW(setByteBlockBytes(block, QByteArray("ab")));
    EXPECT_EQ(block.data(), QByteArray("abcd"));
    setByteBlockBytes(block, QByteArray("wxyz"));
    EXPECT_EQ(block.data(), QByteArray("wxyz"));
    EXPECT_EQ(maxMidiLinkTransferBytes, 2048000);
}

TEST(FamilyHomeChain, findsBlocksAndTheDividersBytesOnlyWhereTheyAre) {
    FamilyHomeFixture f;
    auto &c = *f.controller;
    const auto amp = findBlockIndex(c, Qt40BlockType::amp);
    ASSERT_TRUE(amp);
    EXPECT_EQ(c.chain()[*amp].type, Qt40BlockType::amp);
    EXPECT_FALSE(findBlockIndex(c, Qt40BlockType::amp, 1));
    // No divider in a serial chain: nothing greyed.
    EXPECT_FALSE(dividerBlockBytes(c));
    for (int s = 0; s < 16; ++s) EXPECT_FALSE(chainTileGreyed(c, s)) << s;
    // Layout 1 puts a divider into the chain, so the lookup that was empty above now has to return
    // one whole block.
    f.setLayout(1);
    const auto div = dividerBlockBytes(c);
    ASSERT_TRUE(div);
    EXPECT_EQ(div->size(), catalog::kQt40BlockSize);
    // The copy is compared with the item at the same index, so it does not matter whether the amp
    // still stands there after the layout change.
    const auto copy = copyChainBlockItem(c.chain()[*amp]);
    EXPECT_EQ(copy.key, c.chain()[*amp].key);
    EXPECT_EQ(copy.models, c.chain()[*amp].models);
}

// ---------------------------------------------------------------- the page

TEST(FamilyHomePage, showsTheFrameTopRowsChainAndSelectedBlockOfTheDevice) {
    FamilyHomeFixture f;
    auto &page = f.open();
    EXPECT_EQ(page.frame()->titleLabel()->text(), "QT-40");
    EXPECT_TRUE(page.moreButton()->isVisible());
    // The expected texts are taken from the controller, not written out, so the test holds for
    // whatever preset the virtual device starts with.
    EXPECT_EQ(page.topRows()->numberBox()->text(), home::qt40PresetNumberText(f.controller->presetNumber14()));
    EXPECT_EQ(page.topRows()->nameField()->text(), f.controller->presetNameText().text());
    EXPECT_TRUE(page.topRows()->star()->isVisible());
    EXPECT_TRUE(page.topRows()->bpmLabel()->isVisible());
    EXPECT_TRUE(page.topRows()->volumeBox()->isVisible());
    EXPECT_TRUE(page.topRows()->sceneButton(0)->property("current").toBool());
    for (int s = 0; s < f.controller->chain().size(); ++s) {
        const auto &item = f.controller->chain()[s];
        // A tile is required where the place has an icon or is an empty bp place. An item of
        // another type with neither icon may have no tile, so nothing is asked of it.
        if (!item.iconOn && !item.iconOff && item.type != Qt40BlockType::bp) continue;
        ASSERT_NE(page.chain()->tileAt(s), nullptr) << s;
    }
    EXPECT_NE(page.blockPanel()->nameText(), "--");
    EXPECT_NE(page.blockPanel()->editor(), nullptr);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_home_page"));
}

TEST(FamilyHomePage, theTitleBarsCaptureButtonOpensTheDevicesThirtySlotsAndTheyCloseAgain) {
    FamilyHomeFixture f;
    // The one test here that gives the page hooks; the others open it with the default, empty
    // ones.
    auto &page = f.open(qt40HomeHooks(f.controller->commands()));
    auto *capture = qobject_cast<QAbstractButton *>(page.captureButton());
    ASSERT_TRUE(capture);
    EXPECT_TRUE(capture->isVisible());
    // Sharing a parent is also what makes the next check meaningful, since both positions are
    // relative to the parent widget.
    EXPECT_EQ(capture->parentWidget(), page.moreButton()->parentWidget()) << "beside the more button";
    EXPECT_LE(capture->geometry().right(), page.moreButton()->x()) << "before it";
    capture->click();
    f.settle();
    auto *dialog = f.openContent<models::CaptureSlotDialog>(controls::DialogKind::Custom);
    ASSERT_TRUE(dialog);
    // An assertion, not an expectation, because the last cell is read by index below. Indexes
    // count from 0 and the shown numbers from 1, so cell 29 reads "30.".
    ASSERT_EQ(dialog->cellCount(), 30);
    EXPECT_EQ(dialog->cellText(0), "1. Capture A1");
    EXPECT_EQ(dialog->cellText(29), "30. --");
    // The log was last cleared in the fixture's constructor, so this covers opening the page as
    // well as opening the dialog.
    EXPECT_TRUE(f.device.requests().isEmpty()) << "opening sends nothing";
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_home_capture_slots"));
    dialog->cancelButton()->click();
    f.settle();
    EXPECT_FALSE(f.openContent<models::CaptureSlotDialog>(controls::DialogKind::Custom));
}

TEST(FamilyHomePage, olderFirmwareHidesTheStarTempoAndVolumeBox) {
    struct Case {
        int minor, patch;
        bool tempo, volume;
    };
    // The major number is 1 throughout. At 1.0.4 all of these are hidden, 1.0.5 shows the star and
    // the tempo but not the volume box, and 1.1.1 shows everything. The star has no column of its
    // own because it follows the tempo flag.
    for (const Case &k : {Case{0, 4, false, false}, Case{0, 5, true, false}, Case{1, 1, true, true}}) {
        // A new fixture for each firmware, left unread: the version has to be set before readAll()
        // fetches it.
        FamilyHomeFixture f(false);
        f.device.setFirmware(1, k.minor, k.patch);
        const auto ok = f.readAll();
        ASSERT_TRUE(ok && *ok);
        auto &page = f.open();
        EXPECT_EQ(page.topRows()->star()->isVisible(), k.tempo) << k.minor << k.patch;
        EXPECT_EQ(page.topRows()->bpmLabel()->isVisible(), k.tempo);
        EXPECT_EQ(page.topRows()->tempoField()->isVisible(), k.tempo);
        EXPECT_EQ(page.topRows()->volumeBox()->isVisible(), k.volume);
    }
}

TEST(FamilyHomePage, sceneButtonsSelectScenesAndTheThirdOnlyWhenEnabled) {
    FamilyHomeFixture f;
    auto &page = f.open();
    // The virtual device starts with the third scene off. Without this check the silence expected
    // below could have another reason.
    ASSERT_FALSE(isThirdSceneEnabled(*f.controller));
    QTest::mouseClick(page.topRows()->sceneButton(2), Qt::LeftButton);
    f.settle(100);
    EXPECT_TRUE(f.ccs().isEmpty());
    // Read before the click, as the slot is expected back as the value of control change 92.
    // Scenes count from 0, so the second button sends 93 with the value 1.
    const int slot = int(f.controller->deviceState()->blockSlot.value());
    QTest::mouseClick(page.topRows()->sceneButton(1), Qt::LeftButton);
    f.settle(100);
    // The block slot is selected again before the scene changes.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, slot}, {93, 1}}));
    EXPECT_EQ(f.device.scene, 1);
    EXPECT_TRUE(page.topRows()->sceneButton(1)->property("current").toBool());
    EXPECT_FALSE(page.topRows()->sceneButton(0)->property("current").toBool());
}

TEST(FamilyHomePage, beforeTheDeviceAnswersThePageShowsTheDefaultPresetAndAReadPresetIsKept) {
    {
        FamilyHomeFixture f(false);
        // This half is about a controller that has heard nothing from the device yet; with a state
        // present the default preset would prove nothing.
        ASSERT_FALSE(f.controller->hasDeviceState());
        f.open();
        f.settle(10);
        ASSERT_EQ(f.controller->presetList().size(), 297u);
        EXPECT_TRUE(f.controller->presetList()[0]);
        ASSERT_TRUE(f.controller->currentBankPreset());
        EXPECT_EQ(codec::bytesToText(f.controller->currentBankPreset()->name.data()), "JC DVERB");
        EXPECT_EQ(f.controller->chain().size(), 16);
    }
    FamilyHomeFixture read;
    // The name is taken before the page opens and compared afterwards, so a page that put the
    // default preset over the one read from the device would be caught.
    const QString name = codec::bytesToText(read.controller->currentBankPreset()->name.data());
    read.open();
    read.settle(10);
    EXPECT_EQ(codec::bytesToText(read.controller->currentBankPreset()->name.data()), name);
}

// A tap means two things: on a tile that is not selected it selects, and on the selected one it
// switches the block on or off. The request log is cleared before most taps so that each meaning
// is checked by its own messages.
TEST(FamilyHomePage, aTapSelectsATileAndASecondTapSwitchesItExceptOnDividerAndEmptyPlaces) {
    FamilyHomeFixture f(false);
    const int empty = 12;
    // Empties place 12 in every scene before the device is read. A block takes 18 bytes in the
    // edit buffer and its type code is the second, so the byte written is 12 * 18 + 1 = 217.
    for (auto &scene : f.device.editBuffer) scene[empty * 18 + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    const int selected = int(f.controller->deviceState()->blockSlot.value());
    // The target must not be the tile that is selected already, or the first tap would switch it
    // instead of selecting it.
    const int target = selected == 3 ? 2 : 3;
    f.clickTile(target);
    f.settle(100);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{92, target}}));
    EXPECT_TRUE(f.page->chain()->tileAt(target)->look().selected);
    const bool wasOn = f.controller->chain()[target].on;
    f.device.clearRequests();
    f.clickTile(target);
    f.settle(100);
    // Control change 64 names the block and 65 carries its new state, so the slot has to come
    // first.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, target}, {65, wasOn ? 0 : 1}}));
    // The first byte of a block holds its state: 1 is off and 2 is on. A block that was on must
    // therefore read 1 now.
    EXPECT_EQ(int(quint8(f.device.editBuffer[0][target * 18])), wasOn ? 1 : 2);
    // The header follows the selection and its bypass switch does what the second tap did.
    f.device.clearRequests();
    auto *bypass = qobject_cast<QPushButton *>(f.page->blockPanel()->bypassButton());
    ASSERT_TRUE(bypass && bypass->isVisible());
    bypass->click();
    f.settle(100);
    // The second tap has already turned the block over, so the bypass switch brings it back and
    // the value is wasOn itself, not its opposite.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, target}, {65, wasOn ? 1 : 0}}));

    ASSERT_EQ(f.controller->chain()[empty].type, Qt40BlockType::bp);
    f.clickTile(empty);
    f.settle(100);
    EXPECT_EQ(f.page->blockPanel()->nameText(), "MODULE");
    EXPECT_FALSE(f.page->blockPanel()->bypassButton()->isVisible());
    f.device.clearRequests();
    // The place is selected by now, so on another tile this tap would switch the block. An empty
    // place has nothing to switch and must send nothing.
    f.clickTile(empty);
    f.settle(100);
    EXPECT_TRUE(f.ccs().isEmpty());
}

TEST(FamilyHomePage, theLayoutPictureOpensThePickerAndTheChoiceChangesTheDevicesChain) {
    FamilyHomeFixture f;
    auto &page = f.open();
    QTest::mouseClick(page.chain()->layoutPicture(), Qt::LeftButton);
    f.settle(300);
    QWidget *picker = f.openNamed(controls::DialogKind::Attach, QStringLiteral("chainLayoutPicker"));
    ASSERT_NE(picker, nullptr);
    auto *current = picker->findChild<QPushButton *>(QStringLiteral("chainLayoutChoice0"));
    ASSERT_TRUE(current);
    // The virtual device starts with layout value 3, which is the picker's choice 0; the buttons
    // are named by answer and not by layout value.
    EXPECT_EQ(f.controller->layoutValue(), 3);
    EXPECT_TRUE(current->property("current").toBool());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_chain_layout_picker"));
    auto *split = picker->findChild<QPushButton *>(QStringLiteral("chainLayoutChoice2"));
    ASSERT_TRUE(split);
    split->click();
    // Ten seconds of virtual time in twenty steps, because events and deferred deletes are
    // delivered after each step. A single long advance would deliver them just once, at the end.
    for (int i = 0; i < 20; ++i) f.settle(500);
    const auto cc94 = f.device.controlChanges(94);
    ASSERT_FALSE(cc94.isEmpty());
    // Choice 2 of the picker stands for layout value 1, and the value is what goes to the device.
    EXPECT_EQ(cc94.first().value, 1);
    EXPECT_TRUE(findBlockIndex(*f.controller, Qt40BlockType::div));
    EXPECT_EQ(page.chain()->layoutPicture()->property("picture").toString(), chainLayoutPicture(f.controller->layoutValue()));
}

TEST(FamilyHomePage, dividerChainBGreysTheFirstRowAfterItAndChainAGreysTheSecondRow) {
    FamilyHomeFixture f;
    f.open();
    f.setLayout(1);
    const auto div = findBlockIndex(*f.controller, Qt40BlockType::div);
    ASSERT_TRUE(div);
    // Selects the divider, writes its first parameter and lets time pass so that the write reaches
    // the device. The checks ask the controller directly; the refresh brings the drawn page up to
    // date for the screenshot.
    auto setMode = [&](int mode) {
        f.controller->commands().selectChainItem(*div, true);
        f.controller->commands().setBlockParam(0, mode, *div);
        f.settle(200);
        f.page->refresh();
    };
    setMode(1);
    // The first parameter is byte 3 of a block, after state, type and model. It is checked in the
    // controller's copy and again in the device's buffer for the current scene.
    EXPECT_EQ(quint8(dividerBlockBytes(*f.controller)->at(3)), 1);
    EXPECT_EQ(quint8(f.device.editBuffer[std::size_t(f.device.scene)][*div * 18 + 3]), 1);
    for (int s = 0; s < 16; ++s) {
        const auto &item = f.controller->chain()[s];
        if (item.type == Qt40BlockType::div || item.type == Qt40BlockType::mix) continue;
        // The 16 places form two rows of eight. In mode 1 the places of the first row behind the
        // divider are greyed: with the divider at 3, for example, those would be 4 to 7. Places
        // before it and the whole second row stay normal.
        EXPECT_EQ(chainTileGreyed(*f.controller, s), s < 8 && s > *div) << s;
    }
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_chain_b"));
    setMode(0);
    // In mode 0 the whole second row is greyed, places 8 to 15. The divider and the mixer are not
    // left out this time, so they have to fit the rule too.
    for (int s = 0; s < 16; ++s) EXPECT_EQ(chainTileGreyed(*f.controller, s), s > 7) << s;
}

TEST(FamilyHomePage, theTileMenuEditsOrDeletesThePlaceAfterItCloses) {
    FamilyHomeFixture f;
    f.open();
    const int slot = 2;
    // The place must hold a block at the start, or finding it empty at the end would prove
    // nothing.
    ASSERT_NE(f.controller->chain()[slot].type, Qt40BlockType::bp);
    f.clickTile(slot, Qt::RightButton);
    f.settle(300);
    QWidget *pair = f.openNamed(controls::DialogKind::Attach, QStringLiteral("editDeletePair"));
    ASSERT_NE(pair, nullptr);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_edit_delete_pair"));
    auto *del = pair->findChild<QPushButton *>(QStringLiteral("deleteButton"));
    ASSERT_TRUE(del);
    del->click();
    f.settle(100);
    // The place is cleared only after the pause.
    EXPECT_NE(f.controller->chain()[slot].type, Qt40BlockType::bp);
    f.settle(3000);
    EXPECT_EQ(f.controller->chain()[slot].type, Qt40BlockType::bp);
    // The low five bits of the type byte are compared on their own; for an emptied place they are
    // 0. Slot 2 has its type byte at 2 * 18 + 1 = 37.
    EXPECT_EQ(quint8(f.device.editBuffer[std::size_t(f.device.scene)][slot * 18 + 1]) & 0x1F, 0);
}

TEST(FamilyHomePage, dividerAndMixerTilesOpenNoMenu) {
    FamilyHomeFixture f;
    f.open();
    f.setLayout(2);
    f.page->refresh();
    const auto div = findBlockIndex(*f.controller, Qt40BlockType::div);
    ASSERT_TRUE(div);
    // clickTile() reports a failure if the divider has no tile, so finding no menu below cannot
    // simply come from a click that never happened.
    f.clickTile(*div, Qt::RightButton);
    f.settle(300);
    EXPECT_EQ(f.openNamed(controls::DialogKind::Attach, QStringLiteral("editDeletePair")), nullptr);
}

TEST(FamilyHomePage, draggingTheMinimapWindowScrollsTheStripAndStopsAtTheEnds) {
    FamilyHomeFixture f;
    auto &page = f.openNarrow();
    // The same values object that the page uses, taken by reference, so it shows the drag and the
    // offset as they change.
    auto &values = homePageValuesOf(f.controller->commands());
    Qt40Minimap *map = page.chain()->minimap();
    QScrollBar *bar = page.chain()->row()->scrollArea()->horizontalScrollBar();
    // The strip has to overflow its view; otherwise both ends of the scroll range are 0 and the
    // checks below would hold without any scrolling.
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_LT(values.visibleFraction(), 1.0);
    map->startDrag();
    EXPECT_TRUE(values.minimapDrag());
    // Five widths of the map go far past the end, so the offset must stop at 1 - visible and the
    // bar at its maximum. The same distance back then has to stop at 0.
    map->dragWindowBy(map->width() * 5.0);
    EXPECT_DOUBLE_EQ(values.offsetFraction(), 1.0 - values.visibleFraction());
    EXPECT_EQ(bar->value(), bar->maximum());
    map->dragWindowBy(-map->width() * 5.0);
    EXPECT_DOUBLE_EQ(values.offsetFraction(), 0.0);
    EXPECT_EQ(bar->value(), 0);
    // The drag has to be over before the strip is scrolled by its own bar, where the offset
    // follows the strip instead of leading it.
    map->endDrag();
    EXPECT_FALSE(values.minimapDrag());
    // Scrolling the strip itself moves the window.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    EXPECT_GT(values.offsetFraction(), 0.0);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_minimap_scrolled"));
}

TEST(FamilyHomePage, theNameButtonsModelListSendsTheChosenModel) {
    FamilyHomeFixture f;
    auto &page = f.open();
    const auto amp = findBlockIndex(*f.controller, Qt40BlockType::amp);
    ASSERT_TRUE(amp);
    f.clickTile(*amp);
    f.settle(100);
    // The tap either selected the amp or, if it was selected already, switched it. Its messages
    // are dropped in both cases.
    f.device.clearRequests();
    qobject_cast<QPushButton *>(page.blockPanel()->nameButton())->click();
    f.settle(300);
    QWidget *list = f.openNamed(controls::DialogKind::Attach, QStringLiteral("modelPickList"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testkit::seeThroughShare(list), 0.0);
    const auto rows = list->findChildren<PickRow *>();
    ASSERT_GT(rows.size(), 3);
    // Rows are taken to stand in the order of the model numbers, so a model number serves as row
    // index here and below. The shown number is one higher: row 2 starts with "3. ".
    const int current = f.controller->selectedModel().value_or(0);
    EXPECT_TRUE(rows[current]->look().highlighted);
    EXPECT_TRUE(rows[2]->shownText().startsWith("3. "));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_model_pick_list"));
    // A model other than the current one, so that there is a change to send: row 2, or row 3 if 2
    // is the current one.
    const int pick = current == 2 ? 3 : 2;
    // Emits the row's signal instead of clicking it, so the test does not depend on the row being
    // scrolled into view.
    emit rows[pick]->tapped();
    f.settle(300);
    EXPECT_TRUE(f.ccs().contains(std::make_pair(67, pick)));
    // The model number is byte 2 of the block, and the device's own buffer must hold it, not just
    // the controller.
    EXPECT_EQ(quint8(f.device.editBuffer[std::size_t(f.device.scene)][*amp * 18 + 2]), pick);
    EXPECT_EQ(page.blockPanel()->nameText(), f.controller->chain()[*amp].models[pick].name);
}

TEST(FamilyHomePage, theCabinetSideSelectorSwitchesMonoAndStereoAndItsSides) {
    FamilyHomeFixture f;
    auto &page = f.open();
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    f.clickTile(*cab);
    f.settle(100);
    ASSERT_TRUE(page.blockPanel()->sideButton()->isVisible());
    // Byte 2 of the cabinet block, which holds the model for an amp, tells mono from stereo here:
    // 1 is stereo and 0 is mono.
    const bool stereo = quint8(f.controller->cabBlockParamBytes()->at(2)) == 1;
    EXPECT_EQ(page.blockPanel()->sideText(), cabSideLabel(0, stereo));
    page.blockPanel()->tapSide();
    f.settle(300);
    auto *selector = f.openContent<Qt40CabSidePopup>(controls::DialogKind::Attach);
    ASSERT_NE(selector, nullptr);
    // Mono first: the right side cannot be chosen.
    if (stereo) {
        // The device may start in stereo, so it is brought to mono first and the rest of the test
        // has a known start.
        selector->toggleMode();
        f.settle(100);
    }
    EXPECT_EQ(quint8(f.controller->cabBlockParamBytes()->at(2)), 0);
    EXPECT_FALSE(selector->sideButton(1)->isEnabled());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_ir_side_selector_mono"));
    f.device.clearRequests();
    selector->toggleMode();
    f.settle(100);
    // Switching to stereo goes out like a model change: 64 names the cabinet's slot and 67 carries
    // the new value 1.
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{64, *cab}, {67, 1}}));
    EXPECT_EQ(quint8(f.device.editBuffer[std::size_t(f.device.scene)][*cab * 18 + 2]), 1);
    EXPECT_TRUE(selector->sideButton(1)->isEnabled());
    // The side already stored closes the pop-up and sends nothing.
    f.device.clearRequests();
    selector->tapSide(0);
    f.settle(300);
    EXPECT_TRUE(f.ccs().isEmpty());
    EXPECT_EQ(f.openContent<Qt40CabSidePopup>(controls::DialogKind::Attach), nullptr);
    page.blockPanel()->tapSide();
    f.settle(300);
    // The pop-up closed with the last choice, so the old pointer must not be used again; the new
    // pop-up has to be looked up.
    selector = f.openContent<Qt40CabSidePopup>(controls::DialogKind::Attach);
    ASSERT_NE(selector, nullptr);
    selector->tapSide(1);
    f.settle(300);
    EXPECT_EQ(homePageValuesOf(f.controller->commands()).cabSide(), 1);
    EXPECT_EQ(page.blockPanel()->sideText(), "R-IR(s)");
    // Back to mono: the stored side goes back to the left.
    page.blockPanel()->tapSide();
    f.settle(300);
    selector = f.openContent<Qt40CabSidePopup>(controls::DialogKind::Attach);
    ASSERT_NE(selector, nullptr);
    selector->toggleMode();
    f.settle(100);
    // Leaving stereo resets the side that was stored as 1 just above, since mono has the left side
    // alone.
    EXPECT_EQ(homePageValuesOf(f.controller->commands()).storedCabSide(), 0);
}

TEST(FamilyHomePage, theCabinetNameButtonPicksAnIrSlotForTheShownSide) {
    FamilyHomeFixture f;
    auto &page = f.open();
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    f.clickTile(*cab);
    f.settle(100);
    f.device.clearRequests();
    page.blockPanel()->tapName();
    f.settle(300);
    QWidget *list = f.openNamed(controls::DialogKind::Attach, QStringLiteral("irPickListLeft"));
    ASSERT_NE(list, nullptr);
    // These rows come from the function behind the list and not from the widgets; the widgets are
    // counted separately before row 4 is used.
    const auto factory = irPickFactoryRows(*f.controller);
    ASSERT_GT(factory.size(), 4);
    EXPECT_TRUE(factory[0].startsWith("1. "));
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_ir_pick_list"));
    // The chain and the model box under the list used to show through it.
    EXPECT_EQ(testkit::seeThroughShare(list), 0.0);
    const auto rows = list->findChildren<PickRow *>();
    ASSERT_GT(rows.size(), 4);
    emit rows[4]->tapped();
    f.settle(300);
    // Row and slot numbers both count from 0, so the fifth row sends 4. The left side's slot is
    // then found in byte 3 of the cabinet block.
    EXPECT_TRUE(f.ccs().contains(std::make_pair(68, 4)));
    EXPECT_EQ(quint8(f.controller->cabBlockParamBytes()->at(3)), 4);
    EXPECT_EQ(page.blockPanel()->nameText(), f.controller->irSlotNameQt40(4));
}

TEST(FamilyHomePage, theMoreMenuOffersTheFamilysEntriesAndCtrlTellsTheDevice) {
    FamilyHomeFixture f;
    auto &page = f.open();
    // The rows are built directly so that labels can be compared and an action called without the
    // menu. The menu that the page opens itself is expected to have the same nine rows.
    const auto rows = home::moreMenuRows(home::MoreMenuVariant::FirstFamily,
                                         qt40FamilyMoreMenuOptions(f.controller->commands(), {}, page.moreButton()));
    QStringList labels;
    for (const auto &r : rows) labels << r.label;
    // Without a settings tab to go to there is no Settings entry.
    EXPECT_EQ(labels, (QStringList{"Stomp", "CTRL/EXP", "Loop", "Tuner", "Save", "Save As", "Import", "Export", "Midi List"}));
    page.openMoreMenu();
    f.settle(300);
    auto *menu = f.openContent<home::MoreMenuView>(controls::DialogKind::Attach);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->rowCount(), 9);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_more_menu"));
    // The menu is closed before the action is called directly, so the action does not run with the
    // menu still open.
    controls::DialogLayer::instance().clearAll();
    // CTRL/EXP: extra item 10 = 1 of the current preset.
    for (const auto &r : rows)
        if (r.label.contains("CTRL")) r.action();
    f.settle(100);
    EXPECT_EQ(f.ccs(), (QList<std::pair<int, int>>{{97, 10}, {98, 1}}));
}

TEST(FamilyHomePage, thePresetNumberBoxOpensThePresetSelectPopupAndLoadsTheChoice) {
    FamilyHomeFixture f;
    auto &page = f.open();
    page.topRows()->numberBox()->click();
    f.settle(100);
    auto *panel = f.openContent<Qt40SelectPanel>(controls::DialogKind::Custom);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->headings(), (QStringList{"Facotry Preset", "User Preset"}));
    // Rows are found by preset number and not by position. The user presets have the numbers 0 to
    // 26, nine banks of three, and the factory ones start at 27, although the factory section is
    // listed first.
    PickRow *user26 = panel->rowFor(26);
    ASSERT_TRUE(user26);
    EXPECT_EQ(user26->look().label, "U9C");
    ASSERT_TRUE(panel->rowFor(27));
    EXPECT_EQ(panel->rowFor(27)->look().label, "F1A");
    EXPECT_TRUE(panel->rowFor(f.controller->presetNumber14().value_or(0))->look().highlighted);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_preset_select_popup"));
    // Each section's heading stays pinned at the top while its rows scroll under it.
    QScrollBar *bar = panel->scrollArea()->verticalScrollBar();
    bar->setValue(0);
    EXPECT_EQ(panel->pinnedSection(), -1) << "at the top the list's own heading shows";
    // Preset 30 is one of the factory presets, so with its row at the top the first section's
    // heading is pinned. At the very end of the list the user section, number 1, takes over.
    bar->setValue(panel->rowFor(30)->y());
    EXPECT_EQ(panel->pinnedSection(), 0);
    bar->setValue(bar->maximum());
    EXPECT_EQ(panel->pinnedSection(), 1);
    QStringList pinnedTexts;
    // The pinned headers are direct children of the viewport, over the scrolled rows, which keeps
    // the headings inside the list out of this search. Hidden ones are skipped, so exactly one
    // text may remain.
    for (auto *header : panel->scrollArea()->viewport()->findChildren<controls::PinnedSectionHeader *>(Qt::FindDirectChildrenOnly))
        if (header->isVisible())
            if (auto *label = header->findChild<QLabel *>("selectHeading")) pinnedTexts << label->text();
    EXPECT_EQ(pinnedTexts, QStringList{"User Preset"});
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_preset_select_popup_pinned"));
    bar->setValue(0);
    EXPECT_EQ(panel->pinnedSection(), -1);
    emit panel->rowFor(4)->tapped();
    QApplication::processEvents();
    // The pop-up has to close at once, before any virtual time has passed; loading the preset
    // comes afterwards and gets its five seconds below.
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, control::kQt40PresetListDialogTag));
    f.settle(5000);
    EXPECT_EQ(f.controller->presetNumber14(), 4);
    EXPECT_EQ(f.device.presetNumber, 4);
    // Preset 4 is the second place of the second bank: 4 / 3 is 1, shown as 02, and the remainder
    // 1 is B.
    EXPECT_EQ(page.topRows()->numberBox()->text(), "02B");
}

TEST(FamilyHomeDialogs, theIrSelectPopupListsFactoryThenUserSlotsOrWaits) {
    FamilyHomeFixture f(false);
    // Before the IR lists are read the user section waits.
    auto empty = irSelectSections(*f.controller);
    // Both sections are there even without data, so the headings do not depend on the read; the
    // user section fills the gap with a placeholder text.
    ASSERT_EQ(empty.size(), 2);
    EXPECT_TRUE(empty[0].rows.isEmpty());
    EXPECT_EQ(empty[1].heading, "User IR");
    EXPECT_EQ(empty[1].placeholder, "Waiting...");
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    const auto sections = irSelectSections(*f.controller);
    ASSERT_FALSE(sections[0].rows.isEmpty());
    EXPECT_TRUE(sections[0].rows[0].text.startsWith("1. "));
    ASSERT_FALSE(sections[1].rows.isEmpty());
    EXPECT_TRUE(sections[1].rows[0].text.startsWith("U61. "));
    // A row's value counts from 0 and its label from 1, so the first user row is labelled U61 and
    // answers 60.
    EXPECT_EQ(sections[1].rows[0].value, 60);
    // No page is opened in this test, so the window that hosts the pop-up has to be shown here.
    f.window.show();
    auto future = showQt40IrSelectPopup(*f.controller, 61);
    f.settle(100);
    auto *panel = f.openContent<Qt40SelectPanel>(controls::DialogKind::Custom);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->rowFor(61)->look().highlighted);
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_ir_select_popup"));
    emit panel->rowFor(62)->tapped();
    f.settle(100);
    // The result may be read only when the future is done, so a choice that did not end the dialog
    // stops the test here.
    ASSERT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toInt(), 62);
}

TEST(FamilyHomeDialogs, theSceneCopyDialogOffersTheOtherScenesAndAnotherPreset) {
    // The dialog needs no device, so this test sets up its own virtual clock, window and dialog
    // host, and clears the layer itself at the end.
    testkit::ScopedVirtualTime vt;
    QWidget window;
    window.resize(1400, 1000);
    controls::DialogLayer::instance().setHost(&window);
    window.show();
    struct Case {
        int current;
        bool third;
        QStringList texts;
        bool gap;
    };
    // The current scene is never offered as its own target, and Scene 3 appears only when the
    // third scene is enabled. With scene 1 current and no third scene a single button is left, and
    // that is the case with the gap.
    for (const Case &k : {Case{0, true, {"Scene 2", "Scene 3"}, false}, Case{1, false, {"Scene 1"}, true},
                          Case{2, true, {"Scene 1", "Scene 2"}, false}}) {
        Qt40SceneCopyDialog dialog(k.current, k.third);
        QStringList texts = dialog.buttonTexts();
        ASSERT_FALSE(texts.isEmpty());
        // The last button stands for another preset and not for a scene, so it is taken off before
        // the scene texts are compared.
        texts.removeLast();
        EXPECT_EQ(texts, k.texts) << k.current;
        EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("sceneCopyGap")) != nullptr, k.gap) << k.current;
    }
    auto future = showQt40SceneCopyDialog(&window, 1, false);
    vt.advanceBy(300);
    QApplication::processEvents();
    testkit::saveScreenshot(&window, QStringLiteral("qt40_family_scene_copy_dialog"));
    auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_FALSE(contents.isEmpty());
    auto *dialog = qobject_cast<Qt40SceneCopyDialog *>(contents.last());
    ASSERT_TRUE(dialog);
    // The last button again, the one for another preset: it answers with its own constant instead
    // of a scene number.
    qobject_cast<QPushButton *>(dialog->buttons().last())->click();
    vt.advanceBy(300);
    ASSERT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toInt(), control::kSceneCopyDialogOtherPreset);
    controls::DialogLayer::instance().clearAll();
    controls::DialogLayer::instance().setHost(nullptr);
}

TEST(FamilyHomeDialogs, theActionMenuEnablesRowsByTheirFlags) {
    testkit::ScopedVirtualTime vt;
    controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1000));
    // Five rows but three flags: a row without a flag, here 3 and 4, counts as enabled.
    Qt40ActionMenu menu({"Copy", "Paste", "On/Off", "Choose", "Remove"}, {true, false, true});
    ASSERT_EQ(menu.rows().size(), 5);
    EXPECT_TRUE(menu.rowEnabled(0));
    EXPECT_FALSE(menu.rowEnabled(1));
    EXPECT_TRUE(menu.rowEnabled(3));
    EXPECT_TRUE(menu.rowEnabled(4));
    QList<int> chosen;
    QObject::connect(&menu, &Qt40ActionMenu::chosen, [&chosen](int r) { chosen << r; });
    QTest::mouseClick(menu.rows()[1], Qt::LeftButton);
    qobject_cast<QPushButton *>(menu.rows()[4])->click();
    // Row 1 was clicked too, but it is disabled and must not be reported, so the list holds just
    // the one choice.
    EXPECT_EQ(chosen, QList<int>{4});

}

TEST(FamilyHomeDialogs, withoutACabinetTheSideSelectorsSwitchDoesNothingAndRightStaysEnabled) {
    testkit::ScopedVirtualTime vt;
    // A controller that never read a device has no chain blocks, and so no cabinet to switch.
    control::Qt40Controller controller;
    Qt40CabSidePopup selector(controller.commands(), controller);
    EXPECT_TRUE(selector.sideButton(1)->isEnabled());
    // The false result is how a caller learns that there was no cabinet to change.
    EXPECT_FALSE(setCabMonoStereo(controller.commands(), 0));
    selector.toggleMode();
    vt.advanceBy(10);
    EXPECT_TRUE(selector.sideButton(1)->isEnabled());
    // Without a cabinet the selector reads stereo: the right side may be stored.
    QList<int> chosen;
    QObject::connect(&selector, &Qt40CabSidePopup::chosen, [&chosen](int s) { chosen << s; });
    selector.tapSide(1);
    EXPECT_EQ(chosen, QList<int>{1});
    EXPECT_EQ(homePageValuesOf(controller.commands()).storedCabSide(), 1);
}

// The Save question's button lies over the IR tile: when the question closes the pointer rests on the tile.
// Only a pointer that moves over a tile gives it the faded hover look, which otherwise reads as switched off.
TEST(FamilyHomePage, aTileThePointerOnlyComesToRestOnKeepsItsFullLookUntilThePointerMoves) {
    FamilyHomeFixture f;
    f.open();
    const auto ir = findBlockIndex(*f.controller, Qt40BlockType::cab); // the chain calls it "IR"
    ASSERT_TRUE(ir);
    ChainTile *tile = f.page->chain()->tileAt(*ir);
    ASSERT_TRUE(tile && tile->look().on);
    QWidget *holder = tile->parentWidget();
    const QPointF c = holder->rect().center();
    // The enter event is sent by hand, as it comes when a dialog closes above a pointer at rest.
    // Both later events go to the holder as well, which is the widget that handles the mouse for
    // its tile.
    QEnterEvent enter(c, holder->mapToGlobal(c), holder->mapToGlobal(c));
    QApplication::sendEvent(holder, &enter);
    // Waits 40 ms longer than the fade lasts, so the opacity read next is a final value and not
    // one from the middle of the fade.
    f.settle(ChainTile::kFadeMs + 40);
    EXPECT_DOUBLE_EQ(tile->shownOpacity(), 1.0) << "a dialog closing over a resting pointer is no hover";
    // The new position differs from the old one by 3 pixels, which makes this a real movement and
    // not a repeated report of the same point.
    QHoverEvent move(QEvent::HoverMove, c + QPointF(3, 0), holder->mapToGlobal(c + QPointF(3, 0)), c);
    QApplication::sendEvent(holder, &move);
    f.settle(ChainTile::kFadeMs + 40);
    EXPECT_DOUBLE_EQ(tile->shownOpacity(), ChainTile::kHoveredOpacity) << "the pointer moving over it is";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(holder, &leave);
    f.settle(ChainTile::kFadeMs + 40);
    EXPECT_DOUBLE_EQ(tile->shownOpacity(), 1.0);
}

TEST(FamilyHomePage, aTileBeingDraggedIsDrawnFaint) {
    FamilyHomeFixture f;
    f.open();
    ChainTile *tile = f.page->chain()->tileAt(3);
    ASSERT_TRUE(tile);
    QWidget *holder = tile->parentWidget();
    const QPoint c = holder->rect().center();
    QTest::mousePress(holder, Qt::LeftButton, {}, c);
    // A move event names no button of its own but lists the left one as held down, which is what
    // marks it as a drag. The 40 pixels are enough for the drag to start.
    QMouseEvent move(QEvent::MouseMove, QPointF(c + QPoint(40, 0)), holder->mapToGlobal(QPointF(c + QPoint(40, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(holder, &move);
    EXPECT_TRUE(tile->isDragged());
    QTest::mouseRelease(holder, Qt::LeftButton, {}, c + QPoint(40, 0));
    f.settle(100);
    // The release may rebuild the strip, so the tile is looked up again and is checked only if
    // there still is one at this place.
    if (ChainTile *after = f.page->chain()->tileAt(3)) { EXPECT_FALSE(after->isDragged()); }
}

#include "app/families/qt_40/qt40_ir_response.h"
#include "app/home/ir_slot_panel.h"

TEST(FamilyHomePage, theCabinetsResponseButtonOpensTheIrCardOfTheShownSide) {
    FamilyHomeFixture f;
    auto &page = f.open();
    // Relies on the device starting with a block other than the cabinet selected; the tap below
    // then brings the button up.
    EXPECT_FALSE(page.blockPanel()->responseButton()->isVisible()) << "only a cabinet has a response";
    const auto cab = findBlockIndex(*f.controller, Qt40BlockType::cab);
    ASSERT_TRUE(cab);
    f.clickTile(*cab);
    f.settle(100);
    auto *button = qobject_cast<home::IrIconButton *>(page.blockPanel()->responseButton());
    ASSERT_TRUE(button && button->isVisible());
    emit button->tapped();
    f.settle(300);
    // The card is searched for in the whole window, not among the dialog layer's open contents.
    auto *card = f.window.findChild<Qt40IrSelectList *>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    testkit::saveScreenshot(&f.window, QStringLiteral("qt40_family_ir_response_card"));
}

// ---------------------------------------------------------------- which part a device report wakes

namespace {

// How often the page's parameter bindings woke, by the slot of their block.
struct BindingWakes {
    QMap<int, int> bySlot;
    // Connects to the bindings that exist at this moment; those of a panel built later are not
    // counted. It is therefore created after the page has settled on its selected block. The slot
    // is noted when connecting, so a wake is counted under the slot the binding had then.
    explicit BindingWakes(QWidget *page) {
        for (auto *b : page->findChildren<control::BlockParamBinding *>()) {
            const int slot = b->address().slot;
            QObject::connect(b, &control::BlockParamBinding::changed, b, [this, slot] { ++bySlot[slot]; });
        }
    }
    int total() const {
        int n = 0;
        for (int c : bySlot) n += c;
        return n;
    }
};

// The part signals of the page's model, counted.
struct PartSpies {
    using FC = control::FamilyController;
    // A spy counts from its construction on, so this is created after the setup steps whose
    // signals should not be counted.
    QSignalSpy preset, chain, params, ir, settings, looperTuner;
    explicit PartSpies(const control::Qt40StateModel &m)
        : preset(&m, &FC::presetChanged), chain(&m, &FC::chainChanged), params(&m, &FC::blockParamsChanged),
          ir(&m, &FC::irListsChanged), settings(&m, &FC::settingsChanged), looperTuner(&m, &FC::looperTunerChanged) {}
    // The slot is the signal's first argument. Order and repeats are kept, so a list equal to {3}
    // means exactly one emission, and that for slot 3.
    QList<int> paramSlots() const {
        QList<int> out;
        for (const auto &args : params) out << args.at(0).toInt();
        return out;
    }
};

} // namespace

TEST(FamilyHomeParts, aKnobReportWakesOnlyItsBlocksBindingsNotTheChainOrTheIrLists) {
    FamilyHomeFixture f(false);
    // Both blocks are put into the device before it is read: the panel will show the amp at 3, and
    // the delay at 5 is the block that is not shown.
    families::qt40::test::putBlock(f.device.editBuffer, 3, Qt40BlockType::amp, 1);
    families::qt40::test::putBlock(f.device.editBuffer, 5, Qt40BlockType::dly, 1);
    const auto ok = f.readAll();
    ASSERT_TRUE(ok && *ok);
    f.open();
    f.clickTile(3);
    f.settle();
    ASSERT_EQ(f.controller->selectedItemSlot(), 3);
    // A first turn leaves the preset modified, so the marks do not change with the turn measured below.
    f.device.sendControlChange(15, 64, 3);
    f.device.sendControlChange(15, 68, 10, 20);
    f.settle();
    // Makes sure that the first turn did set the mark; otherwise the measured turn would set it
    // and could wake more than the block's own part.
    ASSERT_TRUE(f.controller->presetModified().place0);

    // Without bindings on the page the wake counts below would mean nothing.
    ASSERT_FALSE(f.page->findChildren<control::BlockParamBinding *>().isEmpty());
    BindingWakes wakes(f.page);
    PartSpies spies(f.controller->commands().model());
    f.device.sendControlChange(15, 64, 3);
    f.device.sendControlChange(15, 68, 20, 20);
    f.settle();
    EXPECT_EQ(spies.paramSlots(), QList<int>{3});
    EXPECT_GT(wakes.bySlot.value(3), 0);
    // The total equals the count for slot 3, so no binding of another slot woke.
    EXPECT_EQ(wakes.total(), wakes.bySlot.value(3));
    // The strip follows the preset and the chain, the IR lists their own part: none of them was told.
    EXPECT_EQ(spies.preset.count(), 0);
    EXPECT_EQ(spies.chain.count(), 0);
    EXPECT_EQ(spies.ir.count(), 0);
    EXPECT_EQ(spies.settings.count(), 0);
    EXPECT_EQ(quint8(f.controller->currentBlockBytes(3)->at(3)), 20);

    // A turn on a block the panel does not show wakes none of the panel's bindings.
    wakes.bySlot.clear();
    // Just the parameter spy is cleared. The others keep counting, so the zero expected from the
    // chain spy at the end covers both turns.
    spies.params.clear();
    f.device.sendControlChange(15, 64, 5);
    f.device.sendControlChange(15, 68, 30, 20);
    f.settle();
    EXPECT_EQ(spies.paramSlots(), QList<int>{5});
    // The report did arrive, as the parameter signal for slot 5 shows, but the panel shows slot 3
    // and has nothing to redraw.
    EXPECT_EQ(wakes.total(), 0);
    EXPECT_EQ(spies.chain.count(), 0);
    EXPECT_EQ(quint8(f.controller->currentBlockBytes(5)->at(3)), 30);
}

TEST(FamilyHomeParts, aPresetReportWakesTheChainStripWithTheNewPresetsBlocks) {
    FamilyHomeFixture f;
    f.open();
    const int current = f.controller->presetNumber14().value_or(0);
    // A preset other than the current one, so that the report is a real change.
    const int n = current == 7 ? 8 : 7;
    // What the device holds as its current preset once it has switched.
    families::qt40::test::putBlock(f.device.editBuffer, 9, Qt40BlockType::dly, 1);
    PartSpies spies(f.controller->commands().model());
    const int rebuilds = f.page->chain()->rowRebuilds();
    // The preset number travels in two parts, bank and place: 7 goes as 7 / 3 = 2 and then 7 % 3 =
    // 1.
    f.device.sendControlChange(15, 84, n / 3);
    f.device.sendControlChange(15, 85, n % 3, 20);
    f.settle(8000);
    EXPECT_EQ(f.controller->presetNumber14(), n);
    EXPECT_GT(spies.preset.count(), 0);
    EXPECT_GT(f.page->chain()->rowRebuilds(), rebuilds);
    EXPECT_EQ(f.controller->chain()[9].type, Qt40BlockType::dly);
    // The rebuilt strip must have a tile for the block put at place 9 above, which shows that it
    // was drawn from the newly read data.
    EXPECT_NE(f.page->chain()->tileAt(9), nullptr);
    EXPECT_EQ(f.page->topRows()->numberBox()->text(), home::qt40PresetNumberText(n));
}

TEST(FamilyHomeParts, scrollingTheStripMovesTheMinimapWindowAndWakesNoneOfTheDevicesListeners) {
    FamilyHomeFixture f;
    auto &page = f.openNarrow();
    const control::Qt40StateModel &model = f.controller->commands().model();
    QSignalSpy changed(&model, &control::FamilyController::changed);
    // Counting starts once the page has opened and settled, so whatever wakes while it opens stays
    // out of it.
    BindingWakes wakes(f.page);
    QScrollBar *bar = page.chain()->row()->scrollArea()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const QRectF before = page.chain()->minimap()->windowRect();
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    EXPECT_GT(page.chain()->minimap()->windowRect().x(), before.x());
    // The strip's scroll is the page's own state: no listener of the device's state wakes for it.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(wakes.total(), 0);
}
