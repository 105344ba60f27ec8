/*
 * Checks adding a block to the chain at three levels: the choice state without a widget, the
 * dialog driven by mouse clicks, and the dialog opened over a controller that has read a virtual
 * device. The fixtures share the process-wide ScreenScaler and DialogLayer, so a window is made
 * the layer's host on construction and the layer is emptied again on destruction. Device tests
 * call open() first, then act, then settle() so that virtual time and queued events run before
 * anything is compared. Results are looked up on both sides, in the controller's chain and in the
 * device's edit buffer.
 */
#include "app/catalog/qt40_models.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_block_catalogue.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/families/qt_40/qt40_block_editor_panel.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_panel_controls.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::families::qt40;
using catalog::Qt40BlockType;

namespace {

// Bytes one chain slot takes in a scene of the edit buffer. Byte 1 of a slot holds its type code
// and instance, byte 2 its model, so for slot 2 these are bytes 37 and 38.
constexpr int kBlockSize = 18;

// A row number is the type's position in the catalogue. The catalogue is built here with the same
// arguments as in choiceWith, so the rows found fit the state under test; a type that is not
// listed gives -1.
int rowOf(Qt40BlockType type) {
    const auto entries = control::qt40BlockCatalogue(QStringLiteral("------"), catalog::Qt40DeviceInfo{});
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].type == type) return i;
    return -1;
}

// A chain whose free instances are given per type (types not listed have instance 0 free).
AddBlockDialogState choiceWith(Qt40BlockType slotType, QMap<Qt40BlockType, int> free) {
    // The last argument answers which instance of a type is free, with -1 for none. It captures
    // the map by value because the state can ask after this function has returned, and it answers
    // 0 for bp whatever the map says.
    return AddBlockDialogState(control::qt40BlockCatalogue(QStringLiteral("------"), catalog::Qt40DeviceInfo{}), slotType,
                          [free](Qt40BlockType t) { return t == Qt40BlockType::bp ? 0 : free.value(t, 0); });
}

// Gives dialogs a window to open in. The scaler gets its sizes before the window becomes the host,
// and it keeps them after the fixture is gone; the destructor resets just the dialog layer.
struct WidgetFixture {
    QWidget window;
    WidgetFixture() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        window.resize(1400, 1100);
        controls::DialogLayer::instance().setHost(&window);
    }
    ~WidgetFixture() {
        // Runs before the window member is destroyed, so the layer lets go of its dialogs while
        // their host still exists.
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
};

// Looks through the open Custom contents and then the Attach ones; the dialog may be the content
// itself or sit somewhere inside it. Null means it is not open, which the tests also use to prove
// that it has closed.
Qt40AddBlockDialog *openAddBlockDialog() {
    for (auto kind : {controls::DialogKind::Custom, controls::DialogKind::Attach}) {
        for (QWidget *w : controls::DialogLayer::instance().openContents(kind)) {
            if (auto *d = qobject_cast<Qt40AddBlockDialog *>(w)) return d;
            if (auto *d = w->findChild<Qt40AddBlockDialog *>()) return d;
        }
    }
    return nullptr;
}

} // namespace

TEST(AddBlockChoiceRules, theTypeListAndWhatEachChoiceOffers) {
    const auto entries = control::qt40BlockCatalogue(QStringLiteral("------"), catalog::Qt40DeviceInfo{});
    ASSERT_EQ(entries.size(), 13);
    QStringList names;
    for (const auto &e : entries) names << e.name;
    EXPECT_EQ(names, (QStringList{"------", "GATE", "CMP", "EFX", "AMP", "IR", "EQ", "DLY", "RVB", "S/R", "WAH", "MOD", "PL"}));

    struct Case {
        const char *what;
        Qt40BlockType slot;
        QMap<Qt40BlockType, int> free;
        Qt40BlockType chosen;
        int modelRow; // -1: keep the one the type opens with
        bool addable;
        // Expected twice: as the state's model index and as the "effectIndex" of the result.
        int modelIndex;
        QStringList preview;
    };
    const QString icons = QStringLiteral("plugins/qt_40/assets/image/");
    // For send/return the free instance picks the model: with instance 1 free the model is 1 and
    // the picture the serial one, while with -1 it stays at 0 and nothing can be added. The two
    // amp cases differ in the slot: a slot that already holds an amp may take another amp model
    // although no instance is free.
    const Case cases[] = {
        {"a free delay", Qt40BlockType::bp, {}, Qt40BlockType::dly, 2, true, 2, {*catalog::dlyModels()[2].icon}},
        {"every amp in use", Qt40BlockType::bp, {{Qt40BlockType::amp, -1}}, Qt40BlockType::amp, -1, false, 0,
         {*catalog::qt40ModelsForBlockType(Qt40BlockType::amp)[0].icon}},
        {"every amp in use, but the slot holds one", Qt40BlockType::amp, {{Qt40BlockType::amp, -1}}, Qt40BlockType::amp, 3, true, 3,
         {*catalog::qt40ModelsForBlockType(Qt40BlockType::amp)[3].icon}},
        {"send/return 1 in use", Qt40BlockType::bp, {{Qt40BlockType::sr, 1}}, Qt40BlockType::sr, -1, true, 1,
         {icons + "srIcon/icon_serial.png"}},
        {"send/return 1 free", Qt40BlockType::bp, {}, Qt40BlockType::sr, -1, true, 0, {icons + "srIcon/icon_branch.png"}},
        {"both sends in use", Qt40BlockType::bp, {{Qt40BlockType::sr, -1}}, Qt40BlockType::sr, -1, false, 0,
         {icons + "srIcon/icon_branch.png"}},
        {"volume", Qt40BlockType::bp, {}, Qt40BlockType::vol, -1, true, 0, {icons + "effect_icon/icon_vol_2.png"}},
        {"the first IR model", Qt40BlockType::bp, {}, Qt40BlockType::cab, 0, true, 0, {icons + "ir/ir_Custom.png"}},
        {"the second IR model", Qt40BlockType::bp, {}, Qt40BlockType::cab, 1, true, 1,
         {icons + "ir/ir_Custom.png", icons + "ir/ir_Custom.png"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto choice = choiceWith(c.slot, c.free);
        // The type comes first because the model rows belong to the chosen type.
        choice.chooseType(rowOf(c.chosen));
        if (c.modelRow >= 0) choice.chooseModel(c.modelRow);
        // The same answer must come from the row, from the ADD state and from the presence of a
        // result, so the three cannot drift apart.
        EXPECT_EQ(choice.rowAddable(rowOf(c.chosen)), c.addable);
        EXPECT_EQ(choice.addEnabled(), c.addable);
        EXPECT_EQ(choice.modelIndex(), c.modelIndex);
        EXPECT_EQ(choice.previewPictures(), c.preview);
        const auto result = choice.addResult();
        // ASSERT because the result is read next; a mismatch ends the whole test, including the
        // cases after it.
        ASSERT_EQ(result.has_value(), c.addable);
        if (result) {
            EXPECT_EQ(result->value("type").toInt(), int(c.chosen));
            EXPECT_EQ(result->value("effectIndex").toInt(), c.modelIndex);
        }
    }
}

TEST(AddBlockChoiceRules, sendReturnOffersOnlyTheFreeChannelAndAnEmptySlotOpensOnNothing) {
    auto choice = choiceWith(Qt40BlockType::bp, {{Qt40BlockType::sr, 1}});
    EXPECT_EQ(choice.currentName(), "------");
    EXPECT_FALSE(choice.addResult()) << "ADD with nothing chosen gives no result";
    choice.chooseType(rowOf(Qt40BlockType::sr));
    // Instance 1 is the free one, so row 0 stands for the channel in use and row 1 for the one on
    // offer.
    EXPECT_FALSE(choice.modelRowEnabled(0));
    EXPECT_TRUE(choice.modelRowEnabled(1));
    choice.chooseModel(0);
    EXPECT_EQ(choice.modelIndex(), 1) << "the channel in use cannot be tapped";

    // The display names of the types: the device's keys map to the labels the user knows.
    for (auto [type, name] : {std::pair{Qt40BlockType::cab, "IR"}, std::pair{Qt40BlockType::nr, "GATE"}, std::pair{Qt40BlockType::vol, "PL"}}) {
        choice.chooseType(rowOf(type));
        EXPECT_EQ(choice.currentName(), QString::fromLatin1(name));
    }

    // An occupied slot opens on its own type, with the first model.
    auto occupied = choiceWith(Qt40BlockType::dly, {{Qt40BlockType::dly, -1}});
    EXPECT_EQ(occupied.currentType(), Qt40BlockType::dly);
    EXPECT_EQ(occupied.currentName(), "DLY");
    EXPECT_EQ(occupied.models().size(), catalog::dlyModels().size());
    // No delay instance is free here, yet ADD is on, because the slot would give back the one it
    // holds.
    EXPECT_TRUE(occupied.addEnabled());
    // A place the device reports as empty is offered like a bypassed one.
    EXPECT_EQ(choiceWith(Qt40BlockType::empty, {}).currentName(), "------");
}

TEST(AddBlockDialogView, rowsDimTheTypesThatCannotBeAddedAndAddClosesWithTheChoice) {
    WidgetFixture f;
    // The window is the parent and deletes the dialog when the fixture goes, so the test does not
    // delete it.
    auto *dialog = new Qt40AddBlockDialog(choiceWith(Qt40BlockType::bp, {{Qt40BlockType::amp, -1}}), &f.window);
    f.window.show();
    dialog->show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->findChild<QLabel *>("addBlockTitle")->text() == "ADD+");
    EXPECT_EQ(dialog->modelRowCount(), 0);
    EXPECT_TRUE(dialog->addButton()->isVisible());

    // Every amp is in use: its row is dimmed and "ADD" stays off while it is chosen.
    QPushButton *amp = dialog->typeRow(rowOf(Qt40BlockType::amp));
    ASSERT_TRUE(amp);
    // Dimming is recognised by the presence of a graphics effect; a row that can be added has
    // none.
    EXPECT_TRUE(amp->graphicsEffect());
    EXPECT_FALSE(dialog->typeRow(rowOf(Qt40BlockType::dly))->graphicsEffect());
    QTest::mouseClick(amp, Qt::LeftButton);
    EXPECT_FALSE(dialog->addButton()->isEnabled());

    QTest::mouseClick(dialog->typeRow(rowOf(Qt40BlockType::dly)), Qt::LeftButton);
    EXPECT_EQ(dialog->modelRowCount(), catalog::dlyModels().size());
    EXPECT_EQ(dialog->modelRow(2)->text(), catalog::dlyModels()[2].name);
    QTest::mouseClick(dialog->modelRow(2), Qt::LeftButton);
    // Choosing an addable type after the blocked amp has to turn ADD on again.
    ASSERT_TRUE(dialog->addButton()->isEnabled());
    dialog->resize(dialog->size());
    QApplication::processEvents();
    testkit::saveScreenshot(dialog, QStringLiteral("qt40_add_block_dialog"));

    // The spy starts after the rows were clicked, so the single signal it counts belongs to the
    // click on ADD.
    QSignalSpy added(dialog, &Qt40AddBlockDialog::added);
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_EQ(added.size(), 1);
    const QVariantMap result = added[0][0].toMap();
    EXPECT_EQ(result.value("type").toInt(), int(Qt40BlockType::dly));
    EXPECT_EQ(result.value("effectIndex").toInt(), 2);
}

namespace {

// The QT-40 chain strip over a controller that has read the virtual QT-40.
struct PageFixture : control::test::Qt40DeviceFixture {
    // As a member of the derived fixture this is destroyed before the base with its controller and
    // device, and the strip, a child of the window, goes with it. The strip therefore never
    // outlives the controller it refers to.
    WidgetFixture widgets;
    Qt40ChainStrip *page = nullptr;

    // Reads the device into the controller, then builds the strip over it. It returns void because
    // ASSERT needs that, and it must run before page, addButton() or the chain is used.
    void open() {
        const auto ok = readAll();
        ASSERT_TRUE(ok && *ok);
        // Drops the requests of the first reading, so a later look at the device's requests finds
        // just what the test caused.
        device.clearRequests();
        home::HomePageHooks hooks;
        control::Qt40Controller *c = controller.get();
        hooks.parameterPanel = [c](int) -> QWidget * { return new BlockEditorPanelQt40(c->commands(), *c); };
        // The effect block page's strip, following the controller as its page makes it.
        page = new Qt40ChainStrip(controller->commands(), *controller, hooks, &widgets.window);
        QObject::connect(controller.get(), &control::FamilyController::changed, page, &Qt40ChainStrip::refresh);
        page->refresh();
        page->setGeometry(widgets.window.rect());
        widgets.window.show();
        QApplication::processEvents();
    }
    // Each round moves virtual time by 500 ms and then delivers queued events, so timers started
    // by those events run in the next round. The default is 20 s of virtual time, settle(4) is 2
    // s.
    void settle(int rounds = 40) {
        for (int i = 0; i < rounds; ++i) {
            vt.advanceBy(500);
            QApplication::processEvents();
        }
    }
    PanelAddButton *addButton() const {
        for (auto *b : page->findChildren<PanelAddButton *>())
            if (b->isVisibleTo(page)) return b;
        return nullptr;
    }
};

} // namespace

TEST(AddBlockDialogOnTheDevice, anEmptySlotsAddButtonWritesTheChosenBlockToTheDevice) {
    PageFixture f;
    f.open();
    auto &c = *f.controller;
    int slot = -1;
    // Stops at the first slot that is bypassed or empty; slot stays -1 if there is none.
    for (int i = 0; i < c.chain().size() && slot < 0; ++i)
        if (c.chain()[i].type == Qt40BlockType::bp || c.chain()[i].type == Qt40BlockType::empty) slot = i;
    ASSERT_GE(slot, 0) << "the virtual device's preset has an empty slot";
    // An empty place shows the plus; bypassed ones are made so for the test.
    for (auto &scene : f.device.editBuffer) {
        scene[slot * kBlockSize + 1] = char(catalog::qt40BlockCode(Qt40BlockType::bp));
        scene[slot * kBlockSize + 2] = 0;
    }
    // The controller has already read the preset and does not see the bytes changed in the
    // device's buffer above, so the same slot is copied into its current scene. Both sides then
    // agree that the slot is free.
    control::Qt40StateSeam::editCurrentScene(c, [&](catalog::Qt40PresetRecord &p) {
        catalog::setPresetBlockBytes(p, slot, f.device.editBuffer[0].mid(slot * kBlockSize, kBlockSize));
    });
    c.commands().selectChainItem(slot);
    f.page->refresh();
    f.settle(4);
    PanelAddButton *plus = f.addButton();
    ASSERT_TRUE(plus);
    QTest::mouseClick(plus, Qt::LeftButton, {}, plus->rect().center());
    f.settle(2);
    Qt40AddBlockDialog *dialog = openAddBlockDialog();
    ASSERT_TRUE(dialog) << "the add button opens the add-block dialog";
    EXPECT_EQ(dialog->choice().currentName(), "------");
    // Asked before ADD is clicked: afterwards this instance is taken and the answer would be a
    // different one.
    const int free = c.nextFreeBlockInstance(Qt40BlockType::dly);
    ASSERT_GE(free, 0);
    QTest::mouseClick(dialog->typeRow(rowOf(Qt40BlockType::dly)), Qt::LeftButton);
    QTest::mouseClick(dialog->modelRow(3), Qt::LeftButton);
    f.settle(2);
    testkit::saveScreenshot(&f.widgets.window, QStringLiteral("qt40_add_block_dialog_on_page"));
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    f.settle();

    EXPECT_FALSE(openAddBlockDialog());
    const QByteArray onDevice = f.device.editBuffer[f.device.scene].mid(slot * kBlockSize, kBlockSize);
    // The instance sits above the type code, from bit 5 up: instance 1 adds 32 to the code and
    // instance 0 leaves it as it is.
    EXPECT_EQ(quint8(onDevice[1]), catalog::qt40BlockCode(Qt40BlockType::dly) | (free << 5));
    EXPECT_EQ(quint8(onDevice[2]), 3);
    EXPECT_EQ(c.chain()[slot].type, Qt40BlockType::dly);
    // The slot's new kind brings its own models: the header names the chosen one.
    EXPECT_EQ(c.chain()[slot].models, catalog::dlyModels());
    EXPECT_EQ(f.page->headerText(), catalog::dlyModels()[3].name);
}

TEST(AddBlockDialogOnTheDevice, closingTheDialogWithoutAddChangesNothing) {
    PageFixture f;
    f.open();
    auto &c = *f.controller;
    const QByteArray before = c.currentBankPreset()->toBytes();
    // Tells a picker that ended without a choice from one that is still waiting, since picked is
    // empty in both cases.
    bool done = false;
    std::optional<control::PickedEffect> picked;
    // The targets are passed as parameters, which are copied into the coroutine's frame, rather
    // than captured, which would tie them to the lambda object. Both locals are declared before
    // the task and outlive it.
    auto wrap = [](QCoro::Task<std::optional<control::PickedEffect>> t, bool *d,
                   std::optional<control::PickedEffect> *out) -> QCoro::Task<void> {
        *out = co_await std::move(t);
        *d = true;
    };
    auto waiting = wrap(addBlockDialogPicker(c)(c.chain()[0]), &done, &picked);
    f.settle(2);
    ASSERT_TRUE(openAddBlockDialog());
    EXPECT_TRUE(controls::DialogLayer::instance().dismiss(kAddBlockDialogTag));
    f.settle(4);
    ASSERT_TRUE(done);
    EXPECT_FALSE(picked);
    EXPECT_EQ(c.currentBankPreset()->toBytes(), before);
    // Looks at the device too, because an unchanged preset in the controller would not show a
    // write that had been sent.
    EXPECT_TRUE(f.device.requestsOf(virtual_devices::VirtualRequest::Kind::packagedWrite, 12).isEmpty());
}

TEST(AddBlockDialogOnTheDevice, chooseEffectOnAnOccupiedSlotOpensOnItsTypeAndFollowsTheDevicesBlock) {
    PageFixture f;
    f.open();
    auto &c = *f.controller;
    int occupied = -1, other = -1;
    for (int i = 0; i < c.chain().size(); ++i) {
        const auto t = c.chain()[i].type;
        // Takes the first delay, and the first compressor or reverb as a block of another type to
        // move to.
        if (t == Qt40BlockType::dly && occupied < 0) occupied = i;
        else if ((t == Qt40BlockType::cmp || t == Qt40BlockType::rvb) && other < 0) other = i;
    }
    ASSERT_GE(occupied, 0);
    ASSERT_GE(other, 0);
    c.commands().selectChainItem(occupied);
    f.page->refresh();
    f.settle(2);
    f.page->openTileActions(occupied);
    f.settle(2);
    QPushButton *choose = nullptr;
    for (QWidget *w : controls::DialogLayer::instance().openContents(controls::DialogKind::Attach))
        if (!choose) choose = w->findChild<QPushButton *>("blockMenuEntry3");
    ASSERT_TRUE(choose);
    // The entry is found by its numbered name, so its text is checked before the click in case the
    // menu's order changes.
    EXPECT_EQ(choose->text(), "Choose effect");
    QTest::mouseClick(choose, Qt::LeftButton);
    f.settle(2);
    Qt40AddBlockDialog *dialog = openAddBlockDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->choice().currentType(), Qt40BlockType::dly);
    EXPECT_EQ(dialog->modelRowCount(), catalog::dlyModels().size());
    EXPECT_TRUE(dialog->addButton()->isEnabled()) << "the slot's own type can always be put back";

    // The device moves to another block: the dialog shows that block's type.
    c.commands().selectChainItem(other, false);
    // The signal is emitted by hand, so the dialog hears of the new selection without any virtual
    // time passing.
    emit c.changed();
    QApplication::processEvents();
    EXPECT_EQ(dialog->choice().currentType(), c.chain()[other].type);

    // Over BLE-MIDI the dialog keeps its block.
    c.setBleMidiLinkSource([] { return true; });
    c.commands().selectChainItem(occupied, false);
    emit c.changed();
    QApplication::processEvents();
    EXPECT_EQ(dialog->choice().currentType(), c.chain()[other].type);
    c.setBleMidiLinkSource([] { return false; });
    emit c.changed();
    QApplication::processEvents();
    // The delay was selected while the link counted as BLE-MIDI; the dialog catches up at the
    // first change after the link source says otherwise.
    EXPECT_EQ(dialog->choice().currentType(), Qt40BlockType::dly);
    controls::DialogLayer::instance().dismiss(kAddBlockDialogTag);
    // Lets what was waiting for the dialog finish while the controller still exists.
    f.settle(2);
}
