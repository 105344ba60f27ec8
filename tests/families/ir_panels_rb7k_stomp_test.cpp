// The IR slot panels of the second (ZRB-7K) and third (ZVK-5A) families over their real controllers and
// virtual devices: what a side shows, what a tap, a choice or a knob sends, and the user IR delete and
// rename on the device and in the local cache.
#include "app/control/ir_slot_reader.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_ir_side.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/control/stomp/stomp_ir_panel_ops.h"
#include "app/control/stomp/stomp_ir_slot_host.h"
#include "app/controls/choice_popup.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/frequency_response_view.h"
#include "app/controls/ir_slot_dialog.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/home/rb7k_ir_panel.h"
#include "app/families/vantor_stomp/editors/cab_mic_editor.h"
#include "app/families/vantor_stomp/home/stomp_ir_panel.h"
#include "app/home/ir_response_area.h"
#include "app/home/ir_slot_panel.h"
#include "tests/control/control_fixture.h"
#include "tests/settings/settings_rig.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QApplication>
#include <QFile>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::home;

namespace {

// Two overloads give the PanelRig template one spelling for both families: the controller is
// passed as it is and binds to the overload of its own state model.
int irTaskStateOf(const control::Rb7kStateModel &c) { return c.irTaskState(); }
int irTaskStateOf(const control::StompStateModel &c) { return c.irTaskState(); }

// Common ground of the two family rigs. The settings rig beneath supplies the device, link,
// controller and virtual clock; this layer adds a cache folder, a window that hosts panels and
// dialogs, and helpers that move virtual time before they look at the device. A derived rig has to
// call readAll() before it builds its panel. Members of the base are reached through this->
// because the base depends on the template arguments.
template <class Device, class Controller> struct PanelRig : testkit::SettingsRig<Device, Controller> {
    using Base = testkit::SettingsRig<Device, Controller>;
    // Each rig gets its own folder, removed with the rig, so a cache file found by one test cannot
    // come from another.
    QTemporaryDir cacheDir;
    QWidget window;
    // Counts calls of the controller's dismissLoading hook; it stays 0 for a controller that has
    // no such hook.
    int loadingClosed = 0;

    PanelRig() {
        controls::ScreenScaler::instance().setDesignSize(controls::ScreenScaler::desktopDesignSize());
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1400, 1100));
        const QString folder = cacheDir.path();
        // The path is captured by value because the local is gone once the constructor returns,
        // while the commands keep this closure and ask it for the folder later.
        testkit::commandsOf(this->controller).irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        // The hooks are filled in at compile time just for a controller that has dismissLoading;
        // the other family's controller would not compile with these assignments.
        if constexpr (requires(Controller &c) { c.dismissLoading; }) {
            this->controller.showLoading = [] {};
            this->controller.dismissLoading = [this] { ++loadingClosed; };
        }
        // Attached after the cache folder and the loading hooks are set, so whatever the link
        // starts finds them in place.
        this->controller.attachToLink(&this->link);
        window.resize(1400, 1100);
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, QColor(24, 24, 24));
        window.setPalette(pal);
        // The dialog layer is one shared instance for the whole process. With this window as host,
        // dialogs become findable under it, which chooseFromPopup() relies on.
        controls::DialogLayer::instance().setHost(&window);
    }
    // This body runs before the window member is destroyed: open dialogs are cleared while their
    // host still exists, and the shared layer keeps no pointer to a dead window for the next test.
    ~PanelRig() {
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
    }
    // A void method of its own, since the ASSERT macros return from the function they stand in and
    // cannot be used in a constructor. A failure here ends readAll(), not the constructor that
    // called it.
    void readAll() {
        auto reading = this->controller.runInitialRead();
        ASSERT_TRUE(this->runFor(reading, 120000, 20));
        // The background reads (presets, IR lists with their samples) run on.
        for (int i = 0; i < 4000 && irTaskStateOf(this->controller) != 2; ++i) this->vt.advanceBy(50);
        // The loop gives up after 4000 steps of 50 ms, which is 200 s of virtual time, so any
        // other state here means the background reads did not get that far.
        ASSERT_EQ(irTaskStateOf(this->controller), 2);
    }
    // Drives a task on the virtual clock. Tests compare the result with
    // std::optional<bool>(false), so an empty optional does not pass for a refusal by the task.
    template <class T> std::optional<T> run(QCoro::Task<T> task) { return control::test::runFor(this->vt, std::move(task), 20000); }
    // Moves the clock by 6 x 50 = 300 ms in small steps and lets Qt deliver its events after each,
    // so that work queued by one step can run in the next. Tests that measure time must count
    // these 300 ms.
    void settle() {
        for (int i = 0; i < 6; ++i) {
            this->vt.advanceBy(50);
            QApplication::processEvents();
        }
    }
    // Returns (controller number, value) pairs in the order the device recorded them, counted from
    // the last clearRequests(). It settles first, so each call also costs 300 ms of virtual time.
    QList<std::pair<int, int>> ccs() {
        settle();
        QList<std::pair<int, int>> out;
        for (const auto &r : this->device.controlChanges()) out << std::make_pair(r.controller, r.value);
        return out;
    }
    // Reads the virtual device's own slot memory, not the controller's copy, so it proves that a
    // change really arrived. The index is not checked here.
    QString deviceSlotName(int slot) const { return codec::bytesToText(this->device.irSlots[std::size_t(slot)].name); }
    // The path is made from both the slot and the name, so after a rename the same slot has a
    // different cache file.
    QString cacheFile(int slot, const QString &name) const { return control::cachedIrFilePath(cacheDir.path(), slot, name); }
    // A list must already be open. The last ChoiceListView found under the window is taken and its
    // signal emitted directly, without a mouse event; this serves the slot dialog of one family
    // and the pop-ups of both alike.
    void chooseFromPopup(int row) {
        auto views = window.findChildren<controls::ChoiceListView *>();
        ASSERT_FALSE(views.isEmpty());
        emit views.last()->chosen(row);
        QApplication::processEvents();
    }
    void shoot(const QString &name) {
        QApplication::processEvents();
        // Gives running fades time to finish before the picture is taken. These 400 ms count for
        // the test that follows.
        this->vt.advanceBy(400);
        QApplication::processEvents();
        testkit::saveScreenshot(&window, name);
    }
};

// Sends press and release straight to the widget, with no event loop between them. A null point
// stands for the centre, and QPoint(0, 0) is null too, so the top left pixel cannot be asked for.
void tap(QWidget *w, QPoint at = {}) {
    if (at.isNull()) at = w->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The left button is what changed, but the set of buttons still held is empty, as Qt reports
    // it on a release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
}

// Sends just the double click event, without the press and release a real mouse would produce
// first, so the test sees the double tap handling alone.
void doubleTap(QWidget *w) {
    const QPoint at = w->rect().center();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dbl);
}

// ---------------------------------------------------------------- ZRB-7K

struct Rb7kRig : PanelRig<virtual_devices::VirtualRb7k, control::Rb7kController> {
    testkit::RecordingUiPort ui;
    IrSlotPanel *panel = nullptr;
    static constexpr int kIrOffset = 30; // the ir block's first byte in the preset record
    // The read comes before the panel is built, so the panel starts with slot names and samples
    // present. The device's record is cleared last, which leaves each test with nothing but its
    // own traffic.
    Rb7kRig() {
        readAll();
        panel = families::rb7k::buildRb7kIrSlotPanel(controller.commands(), &window);
        panel->setGeometry(0, 0, 1400, 420);
        window.show();
        QApplication::processEvents();
        device.clearRequests();
    }
    // The delete and rename tests poll this count as the sign that a task has closed its loading
    // dialog. The text compared ends with a blank.
    int loadingsClosed() const { return int(ui.loadings.count(QStringLiteral("close "))); }
    // Expected numbers come from the controller's own map, not from constants. The cast keeps a
    // byte above 127 positive where char is signed: 0x80 gives 128, not -128.
    int cc(int byte) const { return quint8(controller.ccMap()->block(QStringLiteral("ir"))->at(byte)); }
    // Settles first so that a change still waiting to be sent has reached the device, then reads
    // the byte in the device's edit buffer, not in the controller.
    int deviceIrByte(int byte) {
        settle();
        return quint8(device.editBuffer[0].at(kIrOffset + byte));
    }
    // The current preset's ir block on a slot, microphone and position, without anything sent.
    void setIr(int slot, int mic = 0, int position = 2) {
        auto &commands = controller.commands();
        commands.setBlockByte(QStringLiteral("ir"), control::Rb7kIrByte::slot, slot);
        commands.setBlockByte(QStringLiteral("ir"), control::Rb7kIrByte::mic, mic);
        commands.setBlockByte(QStringLiteral("ir"), control::Rb7kIrByte::position, position);
        // The block bytes were written directly, so the name field is brought in line with the new
        // slot here; the rename takes its text from that field.
        controller.commands().refreshIrNameField();
        QApplication::processEvents();
    }
};

// ---------------------------------------------------------------- ZVK-5A

struct StompRig : PanelRig<virtual_devices::VirtualVk5a, control::StompController> {
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};
    IrSlotPanel *left = nullptr;
    IrSlotPanel *right = nullptr;
    // Start of the ir block in a scene's edit buffer: byte 4 of the block, for example, is read at
    // 81 + 4 = 85.
    static constexpr int kIrOffset = 81;
    // Both sides come from one area widget and are looked up by object name. findChild gives null
    // for a name that does not match, so renaming those objects breaks every test that uses left
    // or right.
    StompRig() {
        readAll();
        auto *area = families::vantor_stomp::buildStompIrArea(controller.commands(), &window);
        area->setGeometry(0, 0, 1400, 640);
        left = area->findChild<IrSlotPanel *>(QStringLiteral("stompIrPanelLeft"));
        right = area->findChild<IrSlotPanel *>(QStringLiteral("stompIrPanelRight"));
        window.show();
        QApplication::processEvents();
        device.clearRequests();
    }
    int loadingsClosed() const { return int(ui.loadings.count(QStringLiteral("close "))); }
    int cc(int byte) const { return quint8(controller.ccMap()->block(QStringLiteral("ir"))->at(byte)); }
    // Same as in the other rig, except that this device has one edit buffer per scene and the
    // current scene's is read.
    int deviceIrByte(int byte) {
        settle();
        return quint8(device.editBuffer[std::size_t(device.scene)].at(kIrOffset + byte));
    }
    // Sets one byte of the controller's state and then refreshes the views. In the tests byte 1 is
    // the stereo flag (0 greys the right side), 2 and 9 are the left and right slot, 4 and 10 the
    // left position and the right pickup, and 5 the left level.
    void setIr(int byte, int value) {
        testkit::StompStateSeam::setBlockByte(controller, "ir", byte, value);
        controller.refreshPresetState();
        QApplication::processEvents();
    }
};

} // namespace

// ---------------------------------------------------------------- rules

TEST(IrPanelFamilyRules, thePositionPickerStepsDownAndGoesRound) {
    // The cycle is 2, 1, 0 and back to 2. Values outside the range, here 3 and 7, also land on 2.
    const std::pair<int, int> cases[] = {{2, 1}, {1, 0}, {0, 2}, {3, 2}, {7, 2}};
    for (const auto &[from, to] : cases) EXPECT_EQ(cabPositionAfterTap(from), to) << from;
    EXPECT_EQ(cabPositionName(2), QStringLiteral("CENTER"));
    // A position outside 0 to 2 has an empty name.
    EXPECT_EQ(cabPositionName(3), QString());
    const auto markers = cabPositionMarkers(QRectF(0, 0, 300, 180), 36);
    ASSERT_EQ(markers.size(), 3);
    // In a 300 wide area the first two markers end at about 41.1 and 101.7, while the third is
    // centred on 150. They come in the order of the position values.
    EXPECT_NEAR(markers[0].right(), 0.13703703703703704 * 300, 1e-6);
    EXPECT_NEAR(markers[1].right(), 0.3388888888888889 * 300, 1e-6);
    EXPECT_NEAR(markers[2].center().x(), 150, 1e-6);
}

TEST(IrPanelFamilyRules, theUpperAreaShowsThePlotWhileChangingOrForUserAndEmptySlots) {
    struct Case {
        bool changing;
        int slot;
        bool listEmpty;
        const char *name;
        bool plot;
    };
    // A factory slot shows its picture until a knob changes. The dashes name does not decide
    // alone: slot 30 with dashes gives the plot, slot 59 with dashes does not, and slot 30 does
    // not either while the list is empty.
    const Case cases[] = {
        {false, 5, false, "Factory Cab 06", false}, {true, 5, false, "Factory Cab 06", true},
        {false, 61, false, "Studio 412", true},     {false, 59, false, "--------", false},
        {false, 30, false, "--------", true},       {false, 30, true, "--------", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(irUpperAreaShowsPlot(c.changing, c.slot, c.listEmpty, QString::fromLatin1(c.name)), c.plot) << c.slot;
}

TEST(IrPanelFamilyRules, doubleTapResetsFollowTheFamilyAndTheStereoFlag) {
    using F = IrPanelForm;
    struct Case {
        F form;
        IrKnob knob;
        bool left, stereo;
        std::optional<int> value;
    };
    // The two forms reset their cut knobs to opposite ends: 0 and 100 in the response area, 100
    // and 0 in the single row. Pan goes to the middle on the left side in mono, and to 0 on the
    // left and 100 on the right in stereo. An empty value means the knob has no reset there, as
    // for pan on the right in mono.
    const Case cases[] = {
        {F::responseArea, IrKnob::level, true, false, 50},   {F::responseArea, IrKnob::lowCut, true, false, 0},
        {F::responseArea, IrKnob::highCut, true, false, 100}, {F::responseArea, IrKnob::pan, true, false, 50},
        {F::responseArea, IrKnob::pan, true, true, 0},       {F::responseArea, IrKnob::pan, false, true, 100},
        {F::responseArea, IrKnob::pan, false, false, std::nullopt},
        {F::singleRow, IrKnob::lowCut, true, false, 100},    {F::singleRow, IrKnob::highCut, true, false, 0},
        {F::singleRow, IrKnob::volume, true, false, 50},     {F::singleRow, IrKnob::level, true, false, std::nullopt},
    };
    for (const Case &c : cases) EXPECT_EQ(irKnobResetValue(c.form, c.knob, c.left, c.stereo), c.value) << int(c.knob);
}

// ---------------------------------------------------------------- ZRB-7K

TEST(Rb7kIrPanel, theVirtualDeviceHasUserSlotsFromFiftyOn) {
    Rb7kRig r;
    ASSERT_EQ(r.controller.userIrEntries().size(), control::Rb7kIrByte::userSlotCount);
    EXPECT_EQ(control::rb7kIrSlotNameOf(r.controller, 51), QStringLiteral("Studio 412"));
    // Slots count from 0 and the factory names from 1, so slot 3 carries the number 04.
    EXPECT_EQ(control::rb7kIrSlotNameOf(r.controller, 3), QStringLiteral("Factory Cab 04"));
    // With the user slots starting at 50, a last slot of 69 makes twenty of them.
    EXPECT_EQ(control::rb7kLastIrSlot(r.controller), 69);
}

TEST(Rb7kIrPanel, aFactorySlotShowsTheMicrophoneAndPositionPickerWithoutButtons) {
    Rb7kRig r;
    r.setIr(3, 9, 2);
    const IrSideState &s = r.panel->state();
    EXPECT_EQ(r.panel->caption()->text(), QStringLiteral("IR:"));
    EXPECT_EQ(r.panel->chooser()->field()->text(), QStringLiteral("Factory Cab 04"));
    EXPECT_TRUE(r.panel->chooser()->field()->isReadOnly());
    EXPECT_TRUE(r.panel->buttons().isEmpty());
    ASSERT_NE(r.panel->selectorBox(), nullptr);
    // Microphone 9 is beyond list C: its last entry.
    EXPECT_EQ(r.panel->selectorBox()->shownName(), QStringLiteral("U87"));
    // Indexes count from 0, so the last of the eight entries is 7 and a stored 9 is shown as 7.
    EXPECT_EQ(s.selectorIndex, 7);
    auto *row = r.panel->controlsRow();
    // isVisible() is true just when the parents are shown as well, which is why the rig shows its
    // window.
    EXPECT_TRUE(row->positionPicker()->isVisible());
    EXPECT_EQ(row->positionPicker()->position(), 2);
    EXPECT_EQ(row->selectorCaption()->text(), QStringLiteral("Mic"));
    EXPECT_EQ(row->knobs(), (QList<IrKnob>{IrKnob::lowCut, IrKnob::highCut, IrKnob::volume}));
    r.shoot(QStringLiteral("families_rb7k_ir_panel_factory"));
}

TEST(Rb7kIrPanel, threeTapsOnThePositionPickerSendOneZeroAndTwo) {
    Rb7kRig r;
    // Starting at 2, three taps run through the whole cycle and end on the starting value.
    r.setIr(3, 1, 2);
    // Each tap's control change goes out before the next tap (the queue keeps only the newest value of a
    // control change still waiting).
    for (int i = 0; i < 3; ++i) {
        tap(r.panel->controlsRow()->positionPicker());
        r.settle();
    }
    const int cc = r.cc(control::Rb7kIrByte::position);
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{cc, 1}, {cc, 0}, {cc, 2}}));
    EXPECT_EQ(r.deviceIrByte(control::Rb7kIrByte::position), 2);
}

TEST(Rb7kIrPanel, choosingSlotMicrophoneAndKnobsWritesTheIrBytes) {
    Rb7kRig r;
    r.setIr(3, 1, 0);
    // The row chosen in the list is the slot byte itself: row 7 writes 7, whose name is "Factory
    // Cab 08".
    r.panel->openSlotList();
    r.chooseFromPopup(7);
    EXPECT_EQ(r.deviceIrByte(control::Rb7kIrByte::slot), 7);
    EXPECT_EQ(r.controller.irNameText().text(), QStringLiteral("Factory Cab 08"));
    r.panel->openSelectorList();
    r.chooseFromPopup(5);
    EXPECT_EQ(r.deviceIrByte(control::Rb7kIrByte::mic), 5);
    EXPECT_EQ(r.panel->selectorBox()->shownName(), QStringLiteral("RE20"));
    // Drops the slot and microphone messages, so the comparison below sees the two knobs alone.
    r.device.clearRequests();
    // A double tap on High Pass puts it back at 1000 Hz (100), on Low Pass at 5000 Hz (0).
    doubleTap(r.panel->controlsRow()->knob(IrKnob::lowCut));
    doubleTap(r.panel->controlsRow()->knob(IrKnob::highCut));
    // No settle is needed between the two double taps: they use different controller numbers, so
    // neither replaces the other in the queue.
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{r.cc(control::Rb7kIrByte::highPass), 100}, {r.cc(control::Rb7kIrByte::lowPass), 0}}));
    QApplication::processEvents();
    EXPECT_EQ(r.panel->controlsRow()->knobText(IrKnob::lowCut), QStringLiteral("1000"));
    EXPECT_EQ(r.panel->controlsRow()->knobText(IrKnob::highCut), QStringLiteral("5000"));
}

TEST(Rb7kIrPanel, theSlotListIsAFadingDialogWhosePickWritesAndSendsTheSlotByte) {
    Rb7kRig r;
    r.setIr(51, 1, 0);
    tap(r.panel->chooser()->arrow());
    QApplication::processEvents();
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Custom}, controls::kIrSlotDialogTag));
    // No attached pop-up under the name on this family.
    EXPECT_EQ(layer.openCount(controls::DialogKind::Attach), 0);
    EXPECT_TRUE(r.panel->chooser()->isOpen());
    auto contents = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(contents.size(), 1);
    auto *dialog = qobject_cast<controls::IrSlotDialogView *>(contents.last());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title()->text(), QStringLiteral("L-IR"));
    EXPECT_EQ(dialog->list()->current(), 51);
    // The number in the label counts from 1, so row 51 reads U52.
    EXPECT_EQ(dialog->list()->items().value(51), QStringLiteral("U52. Studio 412"));
    auto *overlay = qobject_cast<controls::OverlayWidget *>(dialog->parentWidget());
    ASSERT_NE(overlay, nullptr);
    // It fades in over 200 ms of virtual time and then stands fully opaque.
    EXPECT_LT(overlay->opacity(), 1.0);
    // The extra 20 ms carry the clock past the end of the fade, so the last step has been applied.
    r.vt.advanceBy(controls::kIrSlotDialogFadeMs + 20);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(overlay->opacity(), 1.0);
    // The current slot stands three rows below the top of the list.
    auto *scroll = dialog->list()->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    // 51 - 3 = 48 rows are scrolled out at the top, which leaves rows 48, 49 and 50 above the
    // current one.
    EXPECT_EQ(scroll->verticalScrollBar()->value(), dialog->list()->row(51)->height() * (51 - 3));
    r.shoot(QStringLiteral("families_rb7k_ir_slot_dialog"));

    // Opening it again while it is up shows no second one.
    r.panel->openSlotList();
    // A second dialog would hold its own list, and a pick could then come from either.
    EXPECT_EQ(layer.openContents(controls::DialogKind::Custom).size(), 1);

    r.device.clearRequests();
    // A real tap on the row, unlike chooseFromPopup(), so the row's own mouse handling is covered
    // as well.
    tap(dialog->list()->row(53));
    QApplication::processEvents();
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Custom}, controls::kIrSlotDialogTag));
    EXPECT_FALSE(r.panel->chooser()->isOpen());
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{r.cc(control::Rb7kIrByte::slot), 53}}));
    EXPECT_EQ(r.deviceIrByte(control::Rb7kIrByte::slot), 53);
    EXPECT_EQ(r.controller.irNameText().text(), control::rb7kIrSlotNameOf(r.controller, 53));
}

TEST(Rb7kIrPanel, closingTheSlotDialogWithoutAPickSendsNothing) {
    Rb7kRig r;
    // Read before setIr(), which changes the controller's state and sends nothing. The device must
    // therefore still hold this value at the end, not slot 3.
    const int before = r.deviceIrByte(control::Rb7kIrByte::slot);
    r.setIr(3, 1, 0);
    r.panel->openSlotList();
    QApplication::processEvents();
    auto contents = controls::DialogLayer::instance().openContents(controls::DialogKind::Custom);
    ASSERT_EQ(contents.size(), 1);
    auto *dialog = qobject_cast<controls::IrSlotDialogView *>(contents.last());
    ASSERT_NE(dialog, nullptr);
    r.device.clearRequests();
    dialog->closeButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, controls::kIrSlotDialogTag));
    EXPECT_FALSE(r.panel->chooser()->isOpen());
    EXPECT_TRUE(r.ccs().isEmpty());
    EXPECT_EQ(r.deviceIrByte(control::Rb7kIrByte::slot), before);
    // The list opens again after a close.
    r.panel->openSlotList();
    EXPECT_TRUE(controls::DialogLayer::instance().isOpen({controls::DialogKind::Custom}, controls::kIrSlotDialogTag));
}

TEST(Rb7kIrPanel, deletingAUserSlotEmptiesItOnTheDeviceAndInTheCache) {
    Rb7kRig r;
    r.setIr(51);
    // A user slot brings three buttons, and the one at index 2 deletes. It also makes the name
    // editable and takes away the microphone box and the position picker.
    ASSERT_EQ(r.panel->buttons().size(), 3);
    EXPECT_FALSE(r.panel->chooser()->field()->isReadOnly());
    EXPECT_EQ(r.panel->selectorBox(), nullptr);
    EXPECT_FALSE(r.panel->controlsRow()->positionPicker()->isVisible());
    const QString cached = r.cacheFile(51, QStringLiteral("Studio 412"));
    // The file has to exist beforehand, or its absence after the delete would prove nothing.
    ASSERT_TRUE(QFile::exists(cached)) << cached.toStdString();
    r.shoot(QStringLiteral("families_rb7k_ir_panel_user"));
    r.device.clearRequests();
    emit r.panel->buttons().at(2)->tapped();
    // Waits at most 100 x 300 ms = 30 s of virtual time; the assertion after the loop tells a
    // finished task from one that ran out of time.
    for (int i = 0; i < 100 && r.loadingsClosed() == 0; ++i) r.settle();
    ASSERT_EQ(r.loadingsClosed(), 1);
    EXPECT_EQ(r.deviceSlotName(51), QStringLiteral("--------"));
    EXPECT_TRUE(r.device.irSlots[51].samples.empty());
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_EQ(r.panel->chooser()->field()->text(), QStringLiteral("--------"));
    // The neighbouring slot must be untouched, which shows that the delete hit the right index.
    EXPECT_EQ(r.deviceSlotName(52), QStringLiteral("Room V30"));
}

TEST(Rb7kIrPanel, factorySlotsAreNeverDeletedOrRenamed) {
    Rb7kRig r;
    r.setIr(4);
    EXPECT_EQ(r.run(control::deleteRb7kUserIr(r.controller.commands())), std::optional<bool>(false));
    // The text differs from the slot's name, because a rename to the same name is refused as well;
    // this way the refusal must come from the factory slot.
    testkit::Rb7kStateSeam::setIrNameText(r.controller, QStringLiteral("Mine"));
    EXPECT_EQ(r.run(control::renameRb7kUserIr(r.controller.commands())), std::optional<bool>(false));
    EXPECT_EQ(r.deviceSlotName(4), QStringLiteral("Factory Cab 05"));
    // Refused means refused before anything is sent, not turned down by the device.
    EXPECT_TRUE(r.device.requests().isEmpty());
}

TEST(Rb7kIrPanel, renamingAUserSlotRenamesItOnTheDeviceAndRewritesTheCacheFile) {
    Rb7kRig r;
    r.setIr(52);
    const QString oldFile = r.cacheFile(52, QStringLiteral("Room V30"));
    ASSERT_TRUE(QFile::exists(oldFile));
    QLineEdit *field = r.panel->chooser()->field();
    field->setFocus();
    // Without the selection the typed text would be added to the old name instead of replacing it.
    // Return then commits the edit.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("My Room"));
    QTest::keyClick(field, Qt::Key_Return);
    for (int i = 0; i < 100 && r.loadingsClosed() == 0; ++i) r.settle();
    ASSERT_EQ(r.loadingsClosed(), 1);
    EXPECT_EQ(r.deviceSlotName(52), QStringLiteral("My Room"));
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_TRUE(QFile::exists(r.cacheFile(52, QStringLiteral("My Room"))));
    EXPECT_EQ(control::rb7kIrSlotNameOf(r.controller, 52), QStringLiteral("My Room"));
    // The same text again sends nothing.
    r.device.clearRequests();
    EXPECT_EQ(r.run(control::renameRb7kUserIr(r.controller.commands())), std::optional<bool>(false));
    EXPECT_TRUE(r.device.requests().isEmpty());
}

TEST(Rb7kIrPanel, aRenameLongerThanTheFieldIsCutAtACharacterBoundary) {
    Rb7kRig r;
    r.setIr(53);
    // U+00E9 takes two bytes in UTF-8, so twenty letters need 40 bytes, while the 32-byte name has
    // room for 32 / 2 = 16 letters.
    testkit::Rb7kStateSeam::setIrNameText(r.controller, QString(20, QChar(0x00E9)));
    EXPECT_EQ(r.run(control::renameRb7kUserIr(r.controller.commands())), std::optional<bool>(true));
    const QByteArray block = r.device.irSlots[53].name;
    ASSERT_EQ(block.size(), 32);
    EXPECT_EQ(QString::fromUtf8(block).remove(QChar(0)), QString(16, QChar(0x00E9)));
}

// ---------------------------------------------------------------- ZVK-5A

TEST(StompIrPanel, aBassCabinetHasTheOneRowGridAndATapSendsItsPosition) {
    StompRig r;
    // The slot is set before the position, since the slot decides the kind of grid. The stored
    // position moves in steps of four per cell here: 12 selects cell 3, and a tap on cell 1 sends
    // 4.
    r.setIr(2, 52);
    r.setIr(4, 12);
    auto *area = r.left->responseArea();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->showsPlot());
    ASSERT_NE(area->grid(), nullptr);
    EXPECT_EQ(area->grid()->rows(), 1);
    EXPECT_EQ(area->grid()->selectedCell(), 3);
    EXPECT_EQ(r.left->state().cabinetPicture, QStringLiteral("assets/image/ir/ir_back_TRC410.png"));
    const auto cells = area->grid()->cellRects();
    // The cell rectangles are in the grid's own coordinates, so a centre can be passed to tap()
    // unchanged.
    tap(area->grid(), cells[1].center().toPoint());
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{r.cc(4), 4}}));
    EXPECT_EQ(r.deviceIrByte(4), 4);
}

TEST(StompIrPanel, aLevelChangeShowsThePlotUntil3600msAfterTheLastChange) {
    StompRig r;
    r.setIr(2, 5);
    ASSERT_FALSE(r.left->responseArea()->showsPlot());
    // The reset value of the level knob in this form is 50. The reset counts as a change, so it
    // brings up the plot and starts the waiting time.
    r.left->controlsRow()->resetKnob(IrKnob::level);
    QApplication::processEvents();
    EXPECT_TRUE(r.left->responseArea()->showsPlot());
    ASSERT_NE(r.left->responseArea()->plot(), nullptr);
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{r.cc(5), 50}}));
    r.shoot(QStringLiteral("families_stomp_ir_panels_plot"));
    // 300 ms of sending and 400 ms of the picture have passed since the change.
    r.vt.advanceBy(2800);
    QApplication::processEvents();
    EXPECT_TRUE(r.left->responseArea()->showsPlot());
    // 300 + 400 + 2800 = 3500 ms have passed and the plot still stands. Another 200 ms make 3700,
    // just past the limit of 3600.
    r.vt.advanceBy(200);
    QApplication::processEvents();
    EXPECT_FALSE(r.left->responseArea()->showsPlot());
}

TEST(StompIrPanel, anAcousticBodySlotOffersThePickupsOnTheCcMapsNumber) {
    StompRig r;
    // The stereo flag comes first, as the right side is greyed in a mono preset.
    r.setIr(1, 1);
    r.setIr(9, 58);
    r.setIr(10, 1);
    auto *row = r.right->controlsRow();
    EXPECT_EQ(row->selectorCaption()->text(), QStringLiteral("PickUp"));
    ASSERT_NE(r.right->selectorBox(), nullptr);
    EXPECT_EQ(r.right->selectorBox()->shownName(), QStringLiteral("AG MAG"));
    r.right->openSelectorList();
    r.chooseFromPopup(2);
    // The pickup goes out on the number the map gives for byte 10, the same byte the device then
    // holds.
    EXPECT_EQ(r.ccs(), (QList<std::pair<int, int>>{{r.cc(10), 2}}));
    EXPECT_EQ(r.deviceIrByte(10), 2);
}

TEST(StompIrPanel, aMonoPresetGreysTheRightSide) {
    StompRig r;
    r.setIr(1, 0);
    EXPECT_TRUE(r.right->state().greyed);
    // Greyed is more than a look: with this attribute Qt passes mouse events by the panel, so its
    // controls cannot be tapped.
    EXPECT_TRUE(r.right->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(r.left->state().greyed);
    // Back to stereo on the same panel, to show that the greying is lifted again and not just set
    // once.
    r.setIr(1, 1);
    EXPECT_FALSE(r.right->state().greyed);
}

TEST(StompIrPanel, theSlotListStaysThePopupUnderTheName) {
    StompRig r;
    r.left->openSlotList();
    QApplication::processEvents();
    auto &layer = controls::DialogLayer::instance();
    EXPECT_EQ(layer.openCount(controls::DialogKind::Attach), 1);
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Custom}, controls::kIrSlotDialogTag));
    // The pop-up is closed from outside, without a pick, and the chooser has to notice and give up
    // its open state.
    layer.clearAll();
    QApplication::processEvents();
    EXPECT_FALSE(r.left->chooser()->isOpen());
}

TEST(StompIrPanel, deletingAndRenamingAUserSlotChangeTheDeviceAndTheCache) {
    StompRig r;
    // Stereo first, since the second half of the test types into the right side. The two sides
    // stand on different user slots, so the delete on the left and the rename on the right cannot
    // be mistaken for each other.
    r.setIr(1, 1);
    r.setIr(2, 61);
    r.setIr(9, 62);
    ASSERT_EQ(r.left->buttons().size(), 3);
    EXPECT_TRUE(r.left->responseArea()->showsPlot());
    r.shoot(QStringLiteral("families_stomp_ir_panels_user"));
    const QString cached = r.cacheFile(61, QStringLiteral("Studio 412"));
    ASSERT_TRUE(QFile::exists(cached)) << cached.toStdString();
    emit r.left->buttons().at(2)->tapped();
    for (int i = 0; i < 100 && r.loadingsClosed() == 0; ++i) r.settle();
    ASSERT_EQ(r.loadingsClosed(), 1);
    EXPECT_EQ(r.deviceSlotName(61), QStringLiteral("--------"));
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_EQ(r.left->chooser()->field()->text(), QStringLiteral("--------"));

    const QString oldFile = r.cacheFile(62, QStringLiteral("Room V30"));
    ASSERT_TRUE(QFile::exists(oldFile));
    QLineEdit *field = r.right->chooser()->field();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Big Room"));
    QTest::keyClick(field, Qt::Key_Return);
    // The delete has already closed one loading dialog, so this loop waits while the count is
    // still 1 and the rename brings it to 2.
    for (int i = 0; i < 100 && r.loadingsClosed() == 1; ++i) r.settle();
    ASSERT_EQ(r.loadingsClosed(), 2);
    EXPECT_EQ(r.deviceSlotName(62), QStringLiteral("Big Room"));
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_TRUE(QFile::exists(r.cacheFile(62, QStringLiteral("Big Room"))));
}

TEST(StompIrPanel, factorySlotsAreNeverDeletedAndABusyTransferIsRefused) {
    StompRig r;
    r.setIr(2, 12);
    r.device.clearRequests();
    // The flag picks the left side, whose slot was just set to 12.
    EXPECT_EQ(r.run(control::deleteStompUserIr(r.controller.commands(), true)), std::optional<bool>(false));
    // The new name differs from "Factory Cab 13", so the refusal does not come from an unchanged
    // name.
    EXPECT_EQ(r.run(control::renameStompUserIr(r.controller.commands(), true, QStringLiteral("Mine"))), std::optional<bool>(false));
    EXPECT_EQ(r.deviceSlotName(12), QStringLiteral("Factory Cab 13"));
    EXPECT_TRUE(r.device.requests().isEmpty());
}

TEST(IrImportButton, pressedAndDisabledLooksAndTheTapsTheyLetThrough) {
    // This test has no rig, so it needs its own virtual clock for the button's fades.
    testkit::ScopedVirtualTime vt;
    QWidget window;
    window.resize(600, 200);
    auto *button = new IrImportButton(&window);
    button->setGeometry(20, 20, 400, 80);
    window.show();
    int taps = 0;
    QObject::connect(button, &IrImportButton::tapped, [&] { ++taps; });
    const QPoint at = button->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Press and release are sent apart here, so the held look can be checked between them; tap()
    // would leave no room for that.
    QApplication::sendEvent(button, &press);
    // The target changes at once on the press, while the shown opacity reaches it after kFadeMs.
    EXPECT_DOUBLE_EQ(button->targetOpacity(), 0.6);
    vt.advanceBy(IrImportButton::kFadeMs);
    EXPECT_DOUBLE_EQ(button->shownOpacity(), 0.6);
    testkit::saveScreenshot(&window, QStringLiteral("families_ir_import_button_pressed"));
    QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &release);
    EXPECT_EQ(taps, 1);
    vt.advanceBy(IrImportButton::kFadeMs);
    EXPECT_DOUBLE_EQ(button->shownOpacity(), 1.0);
    // The tap below is still delivered to the widget, so it is the button itself that has to hold
    // back the signal; the count stays at 1.
    button->setDisabledLook(true);
    vt.advanceBy(IrImportButton::kFadeMs);
    EXPECT_DOUBLE_EQ(button->shownOpacity(), 0.4);
    tap(button);
    EXPECT_EQ(taps, 1) << "a disabled button takes no tap";
}

TEST(StompIrPanel, theIrEditorOfAUserSlotOffersTheImport) {
    StompRig r;
    r.setIr(2, 61);
    auto *page = new families::vantor_stomp::IrCabPanel(0, &r.controller.commands(), &r.controller, &r.window);
    page->setGeometry(0, 700, 1400, 300);
    page->show();
    EXPECT_NE(page->findChild<IrImportButton *>(), nullptr);
    r.shoot(QStringLiteral("families_stomp_ir_editor_user_import"));
    r.setIr(2, 5);
    // A second page is built after the slot has changed, so the check does not depend on the first
    // page rebuilding itself. Both pages belong to the rig's window.
    auto *factory = new families::vantor_stomp::IrCabPanel(0, &r.controller.commands(), &r.controller, &r.window);
    EXPECT_EQ(factory->findChild<IrImportButton *>(), nullptr);
}

TEST(StompIrPanel, aRenameLongerThanTheFieldIsCutAtACharacterBoundary) {
    StompRig r;
    r.setIr(2, 63);
    // Twenty two-byte letters: 40 bytes for a 32-byte field.
    EXPECT_EQ(r.run(control::renameStompUserIr(r.controller.commands(), true, QString(20, QChar(0x00E9)))), std::optional<bool>(true));
    const QByteArray block = r.device.irSlots[63].name;
    // The name block on the device keeps its full 32 bytes, and the sixteen letters that are left
    // fill it completely.
    ASSERT_EQ(block.size(), 32);
    EXPECT_EQ(QString::fromUtf8(block).remove(QChar(0)), QString(16, QChar(0x00E9)));
}
