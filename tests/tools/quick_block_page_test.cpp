/*
 * Checks the page that assigns a block to each of four quick slots, from the pure lookup functions
 * up to the record a virtual device ends up holding. A tap on a slot opens a picker, the choice
 * goes into the controller's settings record, that whole record is sent, and the page redraws.
 * Device, controller and page share the fixture's virtual clock, so a reply or a timeout comes
 * only when a test advances it. The dialog layer is a process-wide singleton, so the fixture must
 * attach it to its window and detach it again. The last two tests leave the page interaction
 * aside: one sends a raw record to the device, the other builds the page through the route table.
 */
#include "app/codec/byte_utils.h"
#include "app/codec/device_records.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/frame/service_registry.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/codec/fields.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/tools/quick_block_page.h"
#include "tests/controls/input_helpers.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_ui_port.h"
#include "tests/support/screenshot.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::tools;
using controls::DialogKind;
using controls::DialogLayer;
using Kind = virtual_devices::VirtualRequest::Kind;

namespace {

// Position of slot 0 inside the settings record; slots 0 to 3 are the bytes 23 to 26, one value
// per byte.
constexpr int kQuickBlockOffset = 23;

// Builds the expected path from the short block name: "AMP" gives
// assets/image/settings/quick_block/quick_block_AMP.png.
QString picturePath(const char *name) {
    return QString("assets/image/settings/quick_block/quick_block_%1.png").arg(name);
}

// A ZVK-5A on a virtual link, its controller holding the device's settings, and the page in a window.
struct QuickBlockFixture : testkit::VirtualDeviceLink<virtual_devices::VirtualVk5a> {
    // Declared before the window because members die in reverse order: the window deletes its
    // child page first, while the controller the page points to still exists.
    control::StompController controller;
    QWidget window;
    QuickBlockPage *page = nullptr;
    testkit::RecordingUiPort ui{testkit::RecordingUiPort::KeepDialogs{}};

    // Without settings the device still holds its four slot bytes but the controller has no
    // record, which shows that the page reads from the controller and not from the device.
    explicit QuickBlockFixture(bool withSettings = true, bool zvk5m = false) {
        controller.setLink(&link);
        device.settings[kQuickBlockOffset + 0] = 4;  // AMP
        device.settings[kQuickBlockOffset + 1] = 8;  // DLY
        device.settings[kQuickBlockOffset + 2] = 0;  // empty
        device.settings[kQuickBlockOffset + 3] = 10; // SR
        if (withSettings) {
            // Has to follow the byte assignments above, so that controller and device start with
            // the same record.
            testkit::StompStateSeam::setSystemSettingsBytes(controller, device.settings);
        }
        window.resize(1090, 855);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // The hook captures the flag by value, so it stays valid when it is called after this
        // constructor has returned.
        page = new QuickBlockPage(&controller.commands(), &controller, QuickBlockPageHooks{[zvk5m] { return zvk5m; }}, &window);
        layout->addWidget(page);
        window.show();
        DialogLayer::instance().setHost(&window);
        QCoreApplication::processEvents();
    }
    // The body runs before the members are destroyed, so open pop-ups go while the window is still
    // alive. Resetting the host keeps the singleton from pointing at a dead window in the next
    // test.
    ~QuickBlockFixture() {
        DialogLayer::instance().clearAll();
        DialogLayer::instance().setHost(nullptr);
    }
    // Asks the cells and not the record, so a missing redraw after a change fails the comparison.
    QStringList pictures() const {
        QStringList out;
        for (int i = 0; i < kQuickBlockSlotCount; ++i) out << page->cell(i)->picture();
        return out;
    }
    // Taps a slot and hands back the picker that opened above it.
    QuickBlockPicker *tapSlot(int slot) {
        // Press and release are in the cell's own coordinates, hence half its width and height and
        // no offset within the window.
        QWidget *cell = page->cell(slot);
        controls::testing::press(cell, QPointF(cell->width() / 2.0, cell->height() / 2.0));
        controls::testing::release(cell, QPointF(cell->width() / 2.0, cell->height() / 2.0));
        vt.advanceBy(250); // the pop-up's fade-in
        QCoreApplication::processEvents();
        // Null when nothing opened or when the last attached pop-up is no quick block picker,
        // which is why the tests assert on the result before using it.
        const auto open = DialogLayer::instance().openContents(DialogKind::Attach);
        return open.isEmpty() ? nullptr : qobject_cast<QuickBlockPicker *>(open.last());
    }
    // The index doubles as the block value, because the choice list holds value v at position v.
    void tapChoice(QuickBlockPicker *picker, int index) {
        const QPointF centre = picker->choiceRectPx(index).center();
        controls::testing::press(picker, centre);
        controls::testing::release(picker, centre);
        QCoreApplication::processEvents();
    }
    // Takes every framed request with command 20 whatever its direction, so an empty list means
    // that nothing at all went out under that command.
    QList<virtual_devices::VirtualRequest> settingsWrites() const { return device.requestsOf(Kind::framed, 20); }
};

} // namespace

// Covers the plain functions without a window, so a wrong table or layout shows here before it
// confuses the page tests.
TEST(QuickBlockRules, ChoicesSlotValuesAndSizes) {
    const auto choices = quickBlockChoices();
    ASSERT_EQ(choices.size(), 11);
    const char *names[] = {"add", "NG", "CMP", "EFX", "AMP", "MOD", "IR", "EQ", "DLY", "RVB", "SR"};
    // Value and position must stay equal: the page tests pick by index and then expect that number
    // in the record. Marks belong to an opened picker, so the bare list has none.
    for (int v = 0; v < 11; ++v) {
        EXPECT_EQ(choices[v].value, v);
        EXPECT_EQ(choices[v].picture, picturePath(names[v]));
        EXPECT_FALSE(choices[v].marked);
    }
    EXPECT_EQ(quickBlockPicture(11), picturePath("add")) << "a value past the list shows the empty slot";
    EXPECT_EQ(quickBlockPicture(255), picturePath("add"));

    struct Case {
        QByteArray block;
        std::array<int, 4> values;
    };
    // A block needs at least four bytes and extra ones are ignored. Bytes count as unsigned, so ff
    // is 255 and not -1; the value is passed on unchecked, and the picture lookup is what turns it
    // into the empty slot.
    const Case cases[] = {
        {QByteArray::fromHex("04080009"), {4, 8, 0, 9}},
        {QByteArray::fromHex("040809"), {0, 0, 0, 0}}, // three bytes: all four empty
        {QByteArray(), {0, 0, 0, 0}},
        {QByteArray::fromHex("0102030405"), {1, 2, 3, 4}},
        {QByteArray::fromHex("ff000000"), {255, 0, 0, 0}},
    };
    for (const Case &c : cases) EXPECT_EQ(quickBlockSlotValues(c.block), c.values) << c.block.toHex().constData();
    // No record gives an empty block, which by the table above reads as four empty slots.
    EXPECT_TRUE(quickBlockBlock(nullptr).isEmpty());

    // Three rows of 146 with two gaps of 50 make the height of 538. Four columns take 4 * 146 + 3
    // * 50 = 734 of the 835 width, and the remaining 101 is split into side margins of 50.5.
    EXPECT_EQ(quickBlockPickerSize(), QSizeF(835, 538));
    EXPECT_EQ(quickBlockChoiceRect(0), QRectF(50.5, 0, 146, 146));
    EXPECT_EQ(quickBlockChoiceRect(3), QRectF(50.5 + 3 * 196, 0, 146, 146));
    EXPECT_EQ(quickBlockChoiceRect(4), QRectF(50.5, 196, 146, 146));
    // Index 10 is row 2, column 2 of a four-column grid with a step of 196, so its top is 2 * 196
    // = 392.
    EXPECT_EQ(quickBlockChoiceRect(10), QRectF(50.5 + 2 * 196, 392, 146, 146));
    EXPECT_EQ(quickBlockCellSide(), 146) << "desktop size";
    EXPECT_EQ(quickBlockBackPicture(false), "plugins/vantor_stomp/assets/image/icon/back_picture.png");
    EXPECT_EQ(quickBlockBackPicture(true), "plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png");
}

TEST(QuickBlockPage, ShowsTheFourSlotsOfTheSettingsRecordUnderItsTitle) {
    QuickBlockFixture f;
    EXPECT_EQ(f.page->frame()->titleLabel()->text(), "Quick Block");
    EXPECT_EQ(f.page->backPicture(), "plugins/vantor_stomp/assets/image/icon/back_picture.png");
    // The record bytes 4, 8, 0 and 10 in slot order; 0 is the empty slot with the "add" picture.
    EXPECT_EQ(f.pictures(), (QStringList{picturePath("AMP"), picturePath("DLY"), picturePath("add"), picturePath("SR")}));
    for (int i = 0; i < 4; ++i) {
        // Looks the file up as well, since a well-formed path to a missing picture would pass the
        // comparison above.
        EXPECT_TRUE(controls::assetExists(frame::stompAssetPath(f.page->cell(i)->picture())));
        EXPECT_EQ(f.page->cell(i)->width(), qRound(controls::w(146)));
    }
    // Centred row with gaps of 50.
    const int gap = f.page->cell(1)->x() - f.page->cell(0)->geometry().right() - 1;
    // QRect::right() is the last column inside the rectangle, so the gap needs the extra 1 taken
    // off: a cell at 0 with width 146 ends at 145, and a neighbour at 196 gives 196 - 145 - 1 =
    // 50.
    EXPECT_EQ(gap, controls::wi(50));
    const QRect row = f.page->cell(0)->geometry().united(f.page->cell(3)->geometry());
    const QWidget *body = f.page->frame()->body();
    // QRect::center() rounds to whole pixels while half the body width may be a fraction, hence
    // the tolerance.
    EXPECT_NEAR(row.center().x(), body->width() / 2.0, 1.5);
    EXPECT_NEAR(row.center().y(), body->height() / 2.0, 1.5);
    testkit::saveScreenshot(&f.window, "tools_quick_block_page");

    QuickBlockFixture m(true, true);
    EXPECT_EQ(m.page->backPicture(), "plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png");
}

TEST(QuickBlockPage, APickIsStoredSentWholeBehindTheOverlayAndShown) {
    QuickBlockFixture f;
    QuickBlockPicker *picker = f.tapSlot(1);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedValue(), 8);
    EXPECT_EQ(picker->choices().size(), 11);
    // The picker marks exactly the value slot 1 holds, 8, and no other choice.
    for (const auto &c : picker->choices()) EXPECT_EQ(c.marked, c.value == 8) << c.value;
    EXPECT_EQ(picker->size(), QSize(controls::wi(835), controls::wi(538)));
    // Both points are mapped to the window, as picker and cell have different parents; the one
    // pixel allows for rounding of the scaled sizes.
    EXPECT_LE(picker->mapTo(&f.window, QPoint(0, picker->height())).y(), f.page->cell(1)->mapTo(&f.window, QPoint(0, 0)).y() + 1)
        << "the picker hangs above the slot";
    testkit::saveScreenshot(&f.window, "tools_quick_block_picker");

    f.tapChoice(picker, 7); // EQ
    f.vt.advanceBy(50);
    EXPECT_FALSE(DialogLayer::instance().isOpen({DialogKind::Attach}, kQuickBlockPickerTag));
    const auto writes = f.settingsWrites();
    ASSERT_EQ(writes.size(), 1);
    EXPECT_EQ(writes[0].dir, 1);
    // The payload is the 7-bit packed form of the controller's record, which by now contains the
    // pick. Comparing all of it catches a send of just the changed byte or of the old record.
    EXPECT_EQ(writes[0].payload, codec::pack7BitBytes(f.controller.systemSettings()->toBytes())) << "the whole record";
    EXPECT_EQ(quint8(f.device.settings[kQuickBlockOffset + 1]), 7) << "the device took the new record";
    EXPECT_EQ(quint8(f.device.settings[kQuickBlockOffset + 0]), 4) << "the other slots are kept";
    // One show and one close: an overlay closed twice or left open would fail here.
    EXPECT_EQ(f.ui.loadings.count("show "), 1);
    EXPECT_EQ(f.ui.loadings.count("close "), 1);
    // The revision starts at 0 and goes up once for the stored pick.
    EXPECT_EQ(f.controller.revision(), 1);
    EXPECT_EQ(f.pictures(), (QStringList{picturePath("AMP"), picturePath("EQ"), picturePath("add"), picturePath("SR")}));
    testkit::saveScreenshot(&f.window, "tools_quick_block_after_pick");
}

// There is no shortcut for an unchanged value: the record goes out and the revision rises as for a
// real change.
TEST(QuickBlockPage, PickingTheValueTheSlotHoldsStillSendsTheRecord) {
    QuickBlockFixture f;
    QuickBlockPicker *picker = f.tapSlot(0);
    ASSERT_NE(picker, nullptr);
    f.tapChoice(picker, 4); // AMP, already there
    f.vt.advanceBy(50);
    EXPECT_EQ(f.settingsWrites().size(), 1);
    EXPECT_EQ(f.controller.revision(), 1);
}

TEST(QuickBlockPage, ClosingThePickerWithoutAPickSendsNothing) {
    QuickBlockFixture f;
    ASSERT_NE(f.tapSlot(2), nullptr);
    DialogLayer::instance().dismiss(kQuickBlockPickerTag, false, controls::CloseKind::Attach);
    // Two virtual seconds give a wrongly started send time to appear before the list is checked.
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.settingsWrites().isEmpty());
    EXPECT_EQ(f.ui.loadings.count("show "), 0);
    // A picker answer that is not a whole number is ignored as well.
    ASSERT_NE(f.tapSlot(2), nullptr);
    // The text "4" must not be converted to a number; if it were, slot 2 would change from empty
    // to AMP.
    DialogLayer::instance().dismiss(kQuickBlockPickerTag, false, controls::CloseKind::Attach,
                                    QVariantMap{{"result", QString("4")}});
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.settingsWrites().isEmpty());
    EXPECT_EQ(f.pictures()[2], picturePath("add"));
}

TEST(QuickBlockPage, WithoutASettingsRecordAllSlotsAreEmptyAndAPickChangesNothing) {
    QuickBlockFixture f(false);
    EXPECT_EQ(f.pictures(), QStringList(4, picturePath("add")));
    QuickBlockPicker *picker = f.tapSlot(3);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedValue(), 0);
    f.tapChoice(picker, 9);
    // The pick has no record to go into, so it ends before the overlay and the send, and the
    // revision stays at 0.
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.settingsWrites().isEmpty());
    EXPECT_EQ(f.ui.loadings.count("show "), 0);
    EXPECT_EQ(f.controller.revision(), 0);
    EXPECT_EQ(f.pictures(), QStringList(4, picturePath("add")));
}

TEST(QuickBlockPage, AFailedSendClosesTheOverlayAndShowsWhatTheDeviceHolds) {
    QuickBlockFixture f;
    // Set before the pick, so the send of command 20 gets no answer and can end only by timing
    // out.
    f.device.silence(20);
    QuickBlockPicker *picker = f.tapSlot(3);
    ASSERT_NE(picker, nullptr);
    f.tapChoice(picker, 1); // NG
    f.vt.advanceBy(500);
    EXPECT_EQ(f.ui.loadings.count("show "), 1);
    EXPECT_EQ(f.ui.loadings.count("close "), 0) << "still waiting for the device";
    // Together with the 500 ms above this passes the timeout; the overlay must then close although
    // no reply came.
    f.vt.advanceBy(10000);
    EXPECT_EQ(f.ui.loadings.count("close "), 1);
    EXPECT_EQ(f.pictures()[3], picturePath("SR")) << "the device kept its record";
    EXPECT_EQ(DialogLayer::instance().currentToast(), nullptr) << "nothing is reported on this page";
}

TEST(QuickBlockPage, TheVirtualDeviceRefusesASettingsRecordOfTheWrongSize) {
    QuickBlockFixture f;
    const QByteArray before = f.device.settings;
    links::RequestOptions o;
    o.failAsError = false;
    // Twenty bytes, packed as a real record would be, so the size is what the device objects to
    // and not the encoding.
    o.payload = codec::pack7BitBytes(QByteArray(20, '\x05'));
    bool done = false;
    // The coroutine reaches its captures through this lambda object, so the lambda has to live
    // until the task has finished.
    auto send = [&]() -> QCoro::Task<void> {
        const QString name = "getSystemSet";
        auto r = f.link.sendAndWaitReply(name, 20, 1, o);
        const QVariantMap reply = co_await r;
        EXPECT_EQ(reply.value("data").toByteArray(), QByteArray(1, '\x01'));
        done = true;
    };
    auto t = send();
    f.vt.advanceBy(100);
    // Shows that the coroutine got past its wait; otherwise the check of the refusal byte inside
    // it would never have run.
    EXPECT_TRUE(done);
    EXPECT_EQ(f.device.settings, before);
}

TEST(QuickBlockPage, TheFamilyRouterBuildsItForItsSettingsRoute) {
    testkit::ScopedVirtualTime vt;
    const auto builder = families::vantor_stomp::stompPageBuilder("quickBlockPage_vk5a");
    ASSERT_TRUE(builder);
    control::StompController controller;
    testkit::StompStateSeam::setSystemSettings(controller, std::make_unique<codec::SystemSettingsVk5a>());
    // Filled before the page is built, with four different values, so that a swapped or shifted
    // slot would be noticed.
    controller.systemSettings()->fieldAs<codec::ByteBlockField>(8)->setData(QByteArray::fromHex("02030405"));
    families::vantor_stomp::StompPageContext context;
    context.controller = &controller.commands();
    // Declared after the controller and therefore destroyed before it, as the page works on the
    // controller's commands.
    std::unique_ptr<QWidget> page(builder(context));
    auto *quick = qobject_cast<QuickBlockPage *>(page.get());
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->slotValues(), (std::array<int, 4>{2, 3, 4, 5}));
}
