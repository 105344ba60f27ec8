// The first family's capture slot load and reset against the virtual QT-40 (its own slot writes and status
// acknowledgements, the real capture-file loader, virtual time), and the capture slot dialogs of the three
// families as a user sees them.

#include "app/codec/byte_utils.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/controls/file_dialogs.h"
#include "app/families/qt_40/qt40_capture_name_dialog.h"
#include "app/families/qt_40/qt40_capture_slots.h"
#include "app/frame/service_registry.h"
#include "app/families/rb7k/home/rb7k_capture_slots.h"
#include "app/families/vantor_stomp/dialogs/stomp_image_slot_dialog.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/models/captures/capture_slot_dialog.h"
#include "app/models/captures/capture_slot_flows.h"
#include "app/models/captures/capture_slots.h"
#include "app/models/site_pages/tone_site_entry.h"
#include "engine/engine.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/rb7k_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/nam_model_files.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"
#include "virtual_devices/virtual_qt40.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::models;
using virtual_devices::VirtualRequest;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The special-command bytes of a blackbox module status: 0x5B, module 102, the status code, its data.
QByteArray status(int code, QByteArray data = {}) {
    QByteArray b;
    b.append(char(0x5B)).append(char(102)).append(char(code));
    return b + data;
}
// The two brackets around each slot operation, without data: 5B 66 0A and 5B 66 0B. A loaded slot
// 5 reports 5B 66 11 00 05 between them.
const QByteArray kStart = status(10), kEnd = status(11);


// Joins a real controller to the virtual device through link, queue and recording transport, and
// records what the capture flows show the user. Each flow gets its callbacks from ui() and is
// driven to its end by run().
struct Qt40Rig {
    // First member, so that timers started by the members below already run on virtual time, and
    // the last to be destroyed.
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    virtual_devices::VirtualQt40 device;
    control::Qt40Controller controller;
    QStringList toasts;
    QList<int> states;
    int shown = 0, closed = 0;
    // The file the user picks; none stands for a cancelled file dialog.
    std::optional<QString> pick;

    Qt40Rig() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        // The link and the transport need each other: the link sends through the transport, and
        // the transport needs the link to hand the device's replies back. Both directions must be
        // set before the controller starts reading.
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        control::Qt40StateSeam::setFirmwareVersion(controller, QStringLiteral("1.1.1"));
        // The initial read runs over the link, so a minute of virtual time passes for it to fill
        // the slot lists the tests start from. The task is held in a variable meanwhile.
        auto reading = controller.runBlackBoxInit();
        vt.advanceBy(60000);
    }
    // The callbacks point back at this rig, so it must outlive the flow using them. With askName
    // left unset, a load takes the file's name without asking.
    CaptureSlotUi ui() {
        CaptureSlotUi u;
        u.pickFile = [this](bool namOnly) {
            EXPECT_FALSE(namOnly) << "the first family takes every capture kind";
            return pick;
        };
        u.toast = [this](const QString &t) { toasts << t; };
        u.showLoading = [this] { ++shown; };
        u.closeLoading = [this] { ++closed; };
        u.loadState = [this](int s) { states << s; };
        return u;
    }
    // Runs a flow for at most 1200 steps of 100 ms, two virtual minutes. An empty result means the
    // flow did not finish, which is why callers compare with std::optional(false) rather than
    // testing for falsehood.
    template <typename T> std::optional<T> run(QCoro::Task<T> task, host::imagelib::ImagelibPlugin *native = nullptr) {
        std::optional<T> out;
        // The task and the output pointer are parameters, not captures, so the coroutine's frame
        // holds them while it is suspended.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 1200 && !out; ++i) {
            // The loader computes in real time; without this wait the virtual clock could run past
            // the client's time limit before the native code has finished.
            if (native) native->bridge().utility().waitForComputation();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            vt.advanceBy(100);
        }
        return out;
    }
    // Capture data and clears both go to command 88 as packaged writes. A clear is recognised by
    // its three bytes, such as 00 05 06 for slot 5.
    QList<QByteArray> deletes() const {
        QList<QByteArray> out;
        for (const auto &r : device.requestsOf(VirtualRequest::Kind::packagedWrite, 88))
            if (r.data.size() == 3) out << r.data;
        return out;
    }
};

class Qt40CaptureSlot : public ::testing::Test {
protected:
    void SetUp() override {
        auto plugin = std::make_unique<host::imagelib::ImagelibPlugin>();
        // Taken before the move, since the engine owns the plugin from the registration on. The
        // pointer is valid as long as the engine member.
        native = plugin.get();
        ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
        loader = &CaptureLoaderClient::instance(engine);
        loader->ensureCaptureLoaderStarted();
        ASSERT_TRUE(dir.isValid());
        // A small model of our own, under the name the slot takes from it.
        lstmFile = dir.filePath("small-lstm.nam");
        ASSERT_TRUE(testkit::writeJsonFile(lstmFile, testkit::smallLstm()));
    }
    // Declared before the engine so that virtual time is in force when the engine and the loader
    // are created, and still is when they are destroyed.
    Qt40Rig rig;
    engine::Engine engine;
    host::imagelib::ImagelibPlugin *native = nullptr;
    CaptureLoaderClient *loader = nullptr;
    QTemporaryDir dir;
    QString lstmFile;
};

} // namespace

TEST_F(Qt40CaptureSlot, aNamCaptureGoesIntoSlotFiveAndIsClearedAgain) {
    ASSERT_GT(rig.controller.blackBoxList0().size(), 5);
    rig.pick = lstmFile;
    // Slot 5 counts from zero, so the dialogs show it as number 6.
    ASSERT_EQ(rig.run(loadCaptureIntoSlot(rig.controller.commands(), *loader, 5, rig.ui()), native), std::optional(true));

    // The device holds the header under the file's name and the data; start, loadSuccess [0, 5], end.
    EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][5].left(32)), "small-lstm");
    EXPECT_GT(rig.device.blackboxData[0][5].size(), 0);
    EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, status(17, hex("0005")), kEnd}));
    ASSERT_TRUE(rig.controller.blackBoxList0()[5]);
    EXPECT_EQ(rig.controller.blackBoxList0()[5]->slotName(), "small-lstm");
    EXPECT_EQ(rig.states, (QList<int>{0, 1, 2}));
    ASSERT_EQ(rig.toasts.size(), 1);
    // Compares just the end of the message, so the text before the file name is left open.
    EXPECT_TRUE(rig.toasts[0].endsWith("small-lstm.nam Import complete.")) << rig.toasts[0].toStdString();

    // The device and the rig keep adding to their logs. These two are emptied for the reset, while
    // the overlay counters run on and reach 2 at the end, one for each flow.
    rig.device.specialCommands.clear();
    rig.toasts.clear();
    ASSERT_EQ(rig.run(resetCaptureSlot(rig.controller.commands(), 5, rig.ui())), std::optional(true));
    EXPECT_EQ(rig.deletes(), QList<QByteArray>{hex("000506")});
    EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][5].left(32)), "--");
    EXPECT_EQ(rig.controller.blackBoxList0()[5]->slotName(), "--");
    // A clear reports its success with code 18 where a load uses 17; the slot bytes and the
    // brackets are the same.
    EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, status(18, hex("0005")), kEnd}));
    EXPECT_EQ(rig.toasts, QStringList{"The slot has been cleared!"});
    EXPECT_EQ(rig.shown, 2);
    EXPECT_EQ(rig.closed, 2);
}

namespace {

// Stands for a user who answers at once. The name is taken by value, so it lives in the
// coroutine's frame and not in the caller's callback.
QCoro::Task<std::optional<QString>> answered(std::optional<QString> name) { co_return name; }

} // namespace

TEST_F(Qt40CaptureSlot, theSlotTakesTheNameTheUserConfirmsAndNothingWithoutOne) {
    // Each case pairs the user's answer with the name that must reach the device. Characters
    // beyond ASCII are dropped, so "Größe Amp" becomes "Gre Amp"; the long name is cut after its
    // 32nd character; an answer with nothing left counts as a cancel.
    struct Case {
        const char *what;
        std::optional<QString> answer;
        std::optional<QString> stored; // none: nothing may reach the slot
    } cases[] = {
        {"a typed name", "Crunch Lead", "Crunch Lead"},
        {"the offered name kept", "small-lstm", "small-lstm"},
        {"longer than the header holds", "Lead channel capture, bright and loud", "Lead channel capture, bright and"},
        {"characters the header cannot hold", QString::fromUtf8("Größe Amp"), "Gre Amp"},
        {"surrounding blanks", "  Edge  ", "Edge"},
        {"cancelled", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt},
        {"blanks only", "   ", std::nullopt},
        {"nothing the header can hold", QString::fromUtf8("日本"), std::nullopt},
    };
    // The slot as the device first had it. Each case starts from this header, and those without a
    // name must leave it byte for byte.
    const QByteArray before = rig.device.blackbox[0][5];
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rig.device.blackbox[0][5] = before;
        rig.device.specialCommands.clear();
        rig.device.clearRequests();
        rig.toasts.clear();
        rig.shown = rig.closed = 0;
        rig.pick = lstmFile;
        QStringList offered;
        CaptureSlotUi ui = rig.ui();
        // The answer is copied into the callback, while the offered names go into the list
        // outside, so the test can see that the question was asked exactly once.
        ui.askName = [&offered, answer = c.answer](QString suggested) {
            offered << suggested;
            return answered(answer);
        };
        const auto loaded = rig.run(loadCaptureIntoSlot(rig.controller.commands(), *loader, 5, ui), native);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(offered, QStringList{"small-lstm"}) << "the file's name is offered once the file has loaded";
        EXPECT_EQ(rig.shown, rig.closed) << "the overlay is never left up";
        if (c.stored) {
            EXPECT_TRUE(*loaded);
            EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][5].left(32)), *c.stored) << "what the device holds";
            ASSERT_TRUE(rig.controller.blackBoxList0()[5]);
            EXPECT_EQ(rig.controller.blackBoxList0()[5]->slotName(), *c.stored) << "what the slot list shows";
            EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, status(17, hex("0005")), kEnd}));
        } else {
            EXPECT_FALSE(*loaded);
            EXPECT_EQ(rig.device.blackbox[0][5], before);
            EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 88).isEmpty());
            // A cancelled load still closes what it opened: start and end are sent, with no
            // success code between them.
            EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, kEnd}));
            EXPECT_TRUE(rig.toasts.isEmpty());
        }
    }
}

TEST(Qt40CaptureName, keepsPrintableAsciiUpToTheHeadersThirtyTwoCodes) {
    struct Case {
        QString in, out;
    } cases[] = {
        {"Plexi", "Plexi"},
        {QString(40, QChar('x')), QString(32, QChar('x'))},
        {QString::fromUtf8("Café 1"), "Caf 1"},
        {QString::fromUtf8("日本") + QString(33, QChar('a')), QString(32, QChar('a'))},
        {"tab\there", "tabhere"},
        {"", ""},
    };
    // Dropping comes before cutting: two characters the header cannot hold followed by 33 times
    // "a" still give 32 times "a", because the dropped ones use up no room.
    for (const auto &c : cases) {
        EXPECT_EQ(fitCaptureName(c.in), c.out) << c.in.toStdString();
        // In the header: one code a character, zero-padded, the same text read back.
        CaptureInfo info = namFileCaptureInfo("/x/file.nam");
        // Gives the record its full set of header bytes before the rename, so that the checks
        // below can show that setName changes the first 32 and keeps the others.
        info.raw = info.blackboxInfoBytes();
        info.setName(c.in);
        const QByteArray header = info.blackboxInfoBytes();
        ASSERT_EQ(header.size(), CaptureInfo::kSize);
        EXPECT_EQ(header.left(c.out.size()), c.out.toLatin1());
        // A shorter name is followed by zeros, which also wipes what is left of the old one. At 32
        // characters this part is empty and the name has no terminator.
        EXPECT_EQ(header.mid(c.out.size(), 32 - c.out.size()), QByteArray(32 - c.out.size(), '\0'));
        EXPECT_EQ(header.mid(32), namFileCaptureInfo("/x/file.nam").blackboxInfoBytes().mid(32)) << "the rest untouched";
        EXPECT_EQ(info.nameText(), c.out);
    }
}

TEST_F(Qt40CaptureSlot, refusalsSendNothingToTheSlotAndAlwaysEnd) {
    const QString nan = dir.filePath("nan.nam");
    {
        // Makes a damaged copy of the model by replacing the text of its first weight with NaN;
        // everything else stays as it was. Leaving the block closes both files, so the copy is
        // fully written before a flow opens it.
        QFile in(lstmFile);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        const int at = text.indexOf("\"weights\"");
        ASSERT_GE(at, 0);
        const int first = text.indexOf('[', at) + 1;
        const int comma = text.indexOf(',', first);
        text.replace(first, comma - first, "NaN");
        QFile out(nan);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    // These picks end before the loader is needed; neither named file exists on disk, so the
    // refusal has to come from the extension.
    struct Case {
        const char *name;
        std::optional<QString> pick;
        QString firmware;
        QString toastEnd; // empty: no toast
    } cases[] = {
        {"nothing picked", std::nullopt, "1.1.1", ""},
        {"unknown kind", dir.filePath("clip.wav"), "1.1.1", "wav This file is not supported.!"},
        {"machine-learning capture", dir.filePath("clip.mlcapt"), "1.1.1", "mlcapt This file is not supported.!"},
    };
    for (const auto &c : cases) {
        rig.device.specialCommands.clear();
        rig.device.clearRequests();
        rig.toasts.clear();
        rig.pick = c.pick;
        control::Qt40StateSeam::setFirmwareVersion(rig.controller, c.firmware);
        // The flow must finish with false. A flow that hangs would give an empty optional and fail
        // this comparison too.
        EXPECT_EQ(rig.run(loadCaptureIntoSlot(rig.controller.commands(), *loader, 5, rig.ui()), native), std::optional(false)) << c.name;
        if (c.toastEnd.isEmpty()) EXPECT_TRUE(rig.toasts.isEmpty()) << c.name;
        else EXPECT_EQ(rig.toasts, QStringList{c.toastEnd}) << c.name;
        EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 88).isEmpty()) << c.name;
        // Start and end frame the flow even when the user picks no file, so the device is not left
        // waiting in its start state.
        EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, kEnd})) << c.name;
    }
    // A capture whose values are not all finite never reaches the device (when the loader reads it at all).
    rig.device.clearRequests();
    rig.toasts.clear();
    rig.pick = nan;
    EXPECT_EQ(rig.run(loadCaptureIntoSlot(rig.controller.commands(), *loader, 6, rig.ui()), native), std::optional(false));
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 88).isEmpty());
    // The wording depends on whether the loader or the later check of the values refuses the file,
    // so just the number of messages is fixed.
    ASSERT_EQ(rig.toasts.size(), 1);
    EXPECT_EQ(rig.shown, rig.closed);
}

// Kind 3 is the one with a version condition: 1.1.0 is too old, 1.1.1 is enough, and an unknown
// version counts as too old. The other kinds listed pass with an old version or none.
TEST(Qt40CaptureFirmware, onlyDeepImageCapturesNeedFirmware111) {
    struct Case {
        int kind;
        std::optional<QString> firmware;
        bool takes;
    } cases[] = {
        {3, QStringLiteral("1.1.0"), false}, {3, QStringLiteral("1.1.1"), true}, {3, QStringLiteral("1.2.0"), true},
        {3, std::nullopt, false},           {0, QStringLiteral("1.0.0"), true}, {1, std::nullopt, true},
        {5, QStringLiteral("1.1.0"), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firmwareTakesCaptureKind(c.kind, c.firmware), c.takes) << c.kind << " " << c.firmware.value_or("none").toStdString();
}

TEST(Qt40CaptureReset, aRefusedClearKeepsTheSlotAndSaysSo) {
    Qt40Rig rig;
    // The device's replies to command 88 are dropped, so the clear goes unacknowledged and the
    // flow has to give up by itself.
    rig.device.dropReplies(virtual_devices::RequestMatch{88}, -1);
    // The slot starts with a real name, so finding it again afterwards proves that the list was
    // not changed ahead of the device's answer.
    ASSERT_EQ(rig.controller.blackBoxList0()[0]->slotName(), "Capture A1");
    EXPECT_EQ(rig.run(resetCaptureSlot(rig.controller.commands(), 0, rig.ui())), std::optional(false));
    EXPECT_EQ(rig.controller.blackBoxList0()[0]->slotName(), "Capture A1");
    EXPECT_EQ(rig.toasts, QStringList{"Failed to clear the slot!"});
    // Without an acknowledgement no code 18 is sent, but the end still follows the start.
    EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, kEnd}));
}

// ---------------------------------------------------------------- the dialogs

namespace {

// A 1600 x 1000 window for the shared dialog layer. The scaler and the layer are set up before a
// dialog opens, because both are singletons that dialogs use for their size and their parent.
struct DialogHost {
    QWidget window;
    QStringList toasts;
    DialogHost() {
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1600, 1000));
        window.resize(1600, 1000);
        window.setStyleSheet(QStringLiteral("background: rgb(20,20,20);"));
        controls::DialogLayer::instance().setHost(&window);
        window.show();
    }
    // The layer outlives the test, so its dialogs are removed here, while the window holding them
    // still exists.
    ~DialogHost() { controls::DialogLayer::instance().clearAll(); }
    // Replaces the spec's toast with one that records, then lets the dialog finish opening.
    // Returns null if none appeared.
    CaptureSlotDialog *open(CaptureSlotDialogSpec spec) {
        spec.toast = [this](const QString &t) { toasts << t; };
        showCaptureSlotDialog(std::move(spec));
        settle();
        return window.findChild<CaptureSlotDialog *>();
    }
    // Alternates events and time for 30 steps of 20 ms, 600 virtual ms in all, so that fades and
    // deferred work can complete.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            QCoreApplication::processEvents();
            vt.advanceBy(20);
        }
    }
    testkit::ScopedVirtualTime vt;
};

// Sends the events straight to the widget, in its own coordinates, so the result does not depend
// on what lies above it. On release the list of held buttons is empty, as Qt reports it for a real
// mouse.
void click(QWidget *w) {
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}

// Builds a slot header as the device would send it, with the name in a block of 32 codes.
std::shared_ptr<codec::BlackboxInfoT> record(const QString &name) {
    auto r = std::make_shared<codec::BlackboxInfoT>();
    r->name.setData(virtual_devices::VirtualDevice::nameBlock(name, 32));
    return r;
}

} // namespace

TEST(CaptureSlotDialogs, firstFamilyShowsThirtySlotsInThreeRowsAndGuardsItsButtons) {
    DialogHost host;
    control::Qt40Controller controller;
    // Seven entries for thirty cells: named slots, missing records (nullptr) and one record with
    // an empty name. The last name is 32 characters long, the most a header holds.
    control::Qt40StateSeam::setUserAmpHeaders(controller, {record("Plexi"), nullptr, record(""), record("Lead"), nullptr, nullptr,
                                record("A capture with a name of 32 char")});
    QList<int> deleted, imported;
    auto spec = families::qt40::qt40CaptureSlotDialogSpec(controller.commands());
    spec.onDelete = [&deleted](int s) { deleted << s; };
    spec.onImport = [&imported](int s) { imported << s; };
    auto *dialog = host.open(spec);
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->cellCount(), 30);
    EXPECT_EQ(dialog->cellText(0), "1. Plexi");
    EXPECT_EQ(dialog->cellText(1), "2. --");
    // A record with an empty name shows just its number; the "--" is for slots without a record.
    EXPECT_EQ(dialog->cellText(2), "3. ");
    EXPECT_EQ(dialog->cellText(29), "30. --") << "slots the device did not list are empty";
    // Positions are row, then column, and slots run along the rows, ten to each: slot 29 is row 2,
    // column 9.
    EXPECT_EQ(dialog->cellPosition(9), QPoint(0, 9));
    EXPECT_EQ(dialog->cellPosition(10), QPoint(1, 0));
    EXPECT_EQ(dialog->cellPosition(29), QPoint(2, 9));
    EXPECT_EQ(dialog->cancelButton()->text(), "CANCEL");
    EXPECT_EQ(dialog->deleteButton()->text(), "DELETE");
    EXPECT_EQ(dialog->importButton()->text(), "IMPORT");
    for (int s = 0; s < 30; ++s) EXPECT_TRUE(dialog->cell(s)->isVisible()) << s;
    // A long name is cut to its cell, never drawn over its neighbour.
    EXPECT_EQ(dialog->cellText(6), "7. A capture with a name of 32 char");
    // cellText keeps the whole name, while shownText is what is painted: cut with an ellipsis
    // until it fits the cell's width.
    EXPECT_TRUE(dialog->cell(6)->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(dialog->cell(6)->fontMetrics().horizontalAdvance(dialog->cell(6)->shownText()), dialog->cell(6)->width());

    // Nothing chosen: both actions ask for a slot and do nothing else.
    click(dialog->deleteButton());
    click(dialog->importButton());
    EXPECT_EQ(host.toasts, (QStringList{"Please select an IMAGE to import!", "Please select an IMAGE to import!"}));
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_TRUE(imported.isEmpty());

    click(dialog->cell(4));
    EXPECT_EQ(dialog->selectedSlot(), 4);
    EXPECT_TRUE(dialog->cell(4)->isSelected());
    // The unselected neighbour is checked as well, so a style applied to the whole grid would be
    // noticed.
    EXPECT_EQ(dialog->cell(4)->textColour(), QColor(0x6F, 0xF5, 0xF0));
    EXPECT_EQ(dialog->cell(3)->textColour(), QColor(0xBB, 0xBB, 0xBB));
    EXPECT_GT(dialog->cell(4)->font().pixelSize(), dialog->cell(3)->font().pixelSize());
    click(dialog->importButton());
    click(dialog->deleteButton());
    EXPECT_EQ(imported, QList<int>{4});
    EXPECT_EQ(deleted, QList<int>{4});

    // The controller's change shows a new name at once.
    control::Qt40StateSeam::setUserAmpHeader(controller, 1, record("Crunch"));
    control::Qt40StateSeam::notify(controller);
    host.settle();
    EXPECT_EQ(dialog->cellText(1), "2. Crunch");
    testkit::saveScreenshot(&host.window, "models_capture_slot_dialog_qt40");

    click(dialog->cancelButton());
    host.settle();
    EXPECT_FALSE(host.window.findChild<CaptureSlotDialog *>());
}

TEST(CaptureSlotDialogs, pickModeClosesWithTheChosenSlot) {
    DialogHost host;
    control::Qt40Controller controller;
    auto spec = families::qt40::qt40CaptureSlotDialogSpec(controller.commands());
    spec.pickMode = true;
    // This test needs the future from showCaptureSlotDialog, which the host's open() does not
    // return, so it connects the toast itself.
    spec.toast = [&host](const QString &t) { host.toasts << t; };
    auto future = showCaptureSlotDialog(spec);
    host.settle();
    auto *dialog = host.window.findChild<CaptureSlotDialog *>();
    ASSERT_TRUE(dialog);
    // Picking has no delete button: the dialog's sole result is a slot number.
    EXPECT_FALSE(dialog->deleteButton());
    click(dialog->pickButton());
    EXPECT_EQ(host.toasts, QStringList{"Please select an IMAGE to import!"});
    // A pick without a selection shows the message and leaves the dialog open, so the caller is
    // still waiting.
    EXPECT_FALSE(future->isDone());
    click(dialog->cell(12));
    click(dialog->pickButton());
    host.settle();
    ASSERT_TRUE(future->isDone());
    // The result counts from zero: 12 is the cell labelled 13.
    EXPECT_EQ(future->result().toInt(), 12);
}

// Every family's dialog leads to the tone-model site from its title band: the dialog gives the window
// back to the site; the dialog that takes a model from there names it and offers no way back.
TEST(CaptureSlotDialogs, eachFamilysDialogOpensTheToneSiteFromItsTitleBand) {
    DialogHost host;
    control::Qt40Controller qt40;
    control::Rb7kController rb7k;
    control::StompController stomp;
    const QList<std::pair<const char *, CaptureSlotDialogSpec>> specs = {
        {"QT-40", families::qt40::qt40CaptureSlotDialogSpec(qt40.commands())},
        {"ZRB-7K", families::rb7k::imageSlotDialogSpec(rb7k.commands())},
        {"ZVK", families::vantor_stomp::stompImageSlotDialogSpec(stomp.commands())},
    };
    // Each spec is copied, because the loop replaces its handler.
    for (auto [family, spec] : specs) {
        SCOPED_TRACE(family);
        // Checked before the handler is replaced below; afterwards it would be true for any
        // family.
        EXPECT_TRUE(spec.onOpenSite) << "the family leads to the site";
        int opened = 0;
        spec.onOpenSite = [&opened] { ++opened; };
        auto *dialog = host.open(spec);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->siteButton());
        EXPECT_EQ(dialog->siteButton()->text(), "TONE3000");
        EXPECT_EQ(dialog->siteButton()->parentWidget()->objectName(), "titleBand");
        EXPECT_TRUE(dialog->siteButton()->isVisible());
        if (QString(family) == "ZRB-7K") testkit::saveScreenshot(&host.window, "models_capture_slot_dialog_site_button");
        click(dialog->siteButton());
        host.settle();
        EXPECT_EQ(opened, 1);
        // The dialog closes itself when its site button is used; the handler here just counts.
        EXPECT_FALSE(host.window.findChild<CaptureSlotDialog *>()) << "the site takes the dialog's place";

        // The copy still carries a site handler, so the missing button below is the work of
        // forDownloadedModel.
        CaptureSlotDialogSpec forModel = spec;
        models::site::forDownloadedModel(forModel, {"/cache/device/Plexi.nam", "Plexi"});
        EXPECT_EQ(forModel.title, "Image - Plexi");
        dialog = host.open(forModel);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->siteButton());
        click(dialog->cancelButton());
        host.settle();
    }
    CaptureSlotDialogSpec pick = families::qt40::qt40CaptureSlotDialogSpec(qt40.commands());
    pick.pickMode = true;
    auto *dialog = host.open(pick);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->siteButton()) << "picking a slot for something else";
}

TEST(CaptureSlotDialogs, secondFamilyHoldsTwentySlotsInTwoColumnsOfTen) {
    DialogHost host;
    control::Rb7kController controller;
    QList<std::shared_ptr<codec::BlackboxInfoT>> headers{record("Clean"), nullptr};
    // Just the first and the last of the twenty slots have names, so a wrong order or a wrong
    // count shows at the edges.
    for (int i = 2; i < 20; ++i) headers << (i == 19 ? record("Last") : nullptr);
    testkit::Rb7kStateSeam::setBlackBoxList0(controller, headers);
    auto *dialog = host.open(families::rb7k::imageSlotDialogSpec(controller.commands()));
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->cellCount(), 20);
    EXPECT_EQ(dialog->cellText(0), "1. Clean");
    EXPECT_EQ(dialog->cellText(1), "2. --");
    EXPECT_EQ(dialog->cellText(19), "20. Last");
    // Slots 1-10 down the left column, 11-20 down the right one.
    EXPECT_EQ(dialog->cellPosition(9), QPoint(9, 0));
    EXPECT_EQ(dialog->cellPosition(10), QPoint(0, 1));
    EXPECT_EQ(dialog->cellPosition(19), QPoint(9, 1));
    EXPECT_GT(dialog->cell(10)->x(), dialog->cell(9)->x());
    // Ten rows share the grid's height, each tall enough for its line.
    for (int s : {0, 9, 19}) EXPECT_GE(dialog->cell(s)->height(), dialog->cell(s)->fontMetrics().height()) << s;
    // Ten rows must fill the visible height. The 10 pixels of slack allow each row to lose one to
    // rounding.
    EXPECT_GE(dialog->cell(9)->height() * 10, dialog->scrollArea()->viewport()->height() - 10);
    EXPECT_EQ(dialog->cell(10)->y(), dialog->cell(0)->y());
    click(dialog->importButton());
    EXPECT_EQ(host.toasts, QStringList{"Please select an IMAGE to import!"});
    click(dialog->cell(19));
    EXPECT_EQ(dialog->selectedSlot(), 19);
    testkit::saveScreenshot(&host.window, "models_capture_slot_dialog_rb7k");
}

TEST(CaptureSlotDialogs, thirdFamilyShowsTheControllersSlotsThreeToARow) {
    DialogHost host;
    control::StompController controller;
    // A fresh controller has no slot list yet. The dialog opens with no cells, and its buttons
    // still ask for a slot.
    auto *empty = host.open(families::vantor_stomp::stompImageSlotDialogSpec(controller.commands()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->cellCount(), 0);
    click(empty->deleteButton());
    EXPECT_EQ(host.toasts, QStringList{"Please select an IMAGE to import!"});
    // This pointer turns null when the dialog is destroyed, which proves that it is gone and not
    // just hidden.
    QPointer<CaptureSlotDialog> gone(empty);
    controls::DialogLayer::instance().clearAll();
    host.settle();
    // Qt holds back deferred deletes while events are processed outside a running event loop, so
    // they are sent explicitly. If the old dialog survived, the next lookup could find it in place
    // of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(gone);

    QList<std::shared_ptr<codec::BlackboxInfoT>> headers;
    // Every fourth slot from index 2 on has no record, which is why the third cell shows "--".
    for (int i = 0; i < 30; ++i) headers << (i % 4 == 2 ? nullptr : record(QStringLiteral("Amp %1").arg(i + 1)));
    testkit::StompStateSeam::setBlackBoxList0(controller, headers);
    auto *dialog = host.open(families::vantor_stomp::stompImageSlotDialogSpec(controller.commands()));
    ASSERT_TRUE(dialog);
    ASSERT_EQ(dialog->cellCount(), 30);
    EXPECT_EQ(dialog->cellText(0), "1. Amp 1");
    EXPECT_EQ(dialog->cellText(2), "3. --");
    // Three to a row: slot 3 opens the second row, and slot 29 is row 9, column 2, since 29 = 9 *
    // 3 + 2.
    EXPECT_EQ(dialog->cellPosition(3), QPoint(1, 0));
    EXPECT_EQ(dialog->cellPosition(29), QPoint(9, 2));
    click(dialog->cell(7));
    EXPECT_EQ(dialog->selectedSlot(), 7);
    testkit::saveScreenshot(&host.window, "models_capture_slot_dialog_stomp");
}

// ---------------------------------------------------------------- naming a capture (first family)

namespace {

QLabel *titleOf(QWidget *dialog) { return dialog->findChild<QLabel *>("dialogTitle"); }

// Typed one character at a time, as a keyboard layout delivers them (also those beyond ASCII).
void typeText(QWidget *field, const QString &text) {
    for (QChar c : text) {
        // With an unknown key code the field has just the event's text to go by, so one path
        // serves ASCII and other characters alike.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &press);
        QCoreApplication::sendEvent(field, &release);
    }
}

// The file dialogs of a user who picks one file.
class PickOne : public controls::FileDialogs {
public:
    explicit PickOne(QString path) : m_path(std::move(path)) {}
    std::optional<QString> pickFile(const QString &, const QStringList &, const QString &) override { return m_path; }
    std::optional<QString> saveFile(const QString &) override { return std::nullopt; }

private:
    QString m_path;
};

} // namespace

TEST(Qt40CaptureNameEntry, offersTheFileNameHoldsThirtyTwoCodesAndRefusesAnEmptyName) {
    DialogHost host;
    // Unlike the slot dialogs, this one is opened without the host's open(), because the test
    // needs its future to see whether the entry has ended.
    auto future = families::qt40::showQt40CaptureNameDialog("small-lstm", [&host](const QString &t) { host.toasts << t; });
    host.settle();
    auto *dialog = host.window.findChild<families::qt40::Qt40CaptureNameDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(titleOf(dialog));
    EXPECT_EQ(titleOf(dialog)->text(), "Name");
    EXPECT_EQ(dialog->field()->text(), "small-lstm");
    EXPECT_EQ(QApplication::focusWidget(), dialog->field()) << "typing goes into the name at once";
    EXPECT_EQ(dialog->field()->selectedText(), "small-lstm") << "and replaces the offered one";
    // The offered name has ten characters, so the counter is right before anything is typed.
    EXPECT_EQ(dialog->counter()->text(), "10/32");
    EXPECT_EQ(dialog->cancelButton()->text(), "CANCEL");
    EXPECT_EQ(dialog->confirmButton()->text(), "OK");
    EXPECT_TRUE(dialog->field()->placeholderText().startsWith("Please enter a name"));

    // Typing: what the header cannot hold does not go in, and the field stops at 32.
    dialog->field()->selectAll();
    typeText(dialog->field(), QString::fromUtf8("Größe"));
    EXPECT_EQ(dialog->field()->text(), "Gre");
    typeText(dialog->field(), QString(40, QChar('x')));
    // Three characters are already in, so 29 of the 40 typed are taken and the other 11 ignored.
    EXPECT_EQ(dialog->field()->text(), "Gre" + QString(29, QChar('x')));
    EXPECT_EQ(dialog->counter()->text(), "32/32");

    // An empty name is refused where the user is: a toast, the entry stays open.
    dialog->field()->clear();
    click(dialog->confirmButton());
    host.settle();
    EXPECT_EQ(host.toasts, QStringList{"Name cannot be empty"});
    EXPECT_FALSE(future->isDone());
    EXPECT_TRUE(dialog->isVisible());
    // The field accepts blanks while typing; it is the confirmation that refuses them, with a
    // second message.
    typeText(dialog->field(), "   ");
    click(dialog->confirmButton());
    EXPECT_EQ(host.toasts.size(), 2) << "blanks are no name either";

    dialog->field()->clear();
    typeText(dialog->field(), "Crunch Lead");
    testkit::saveScreenshot(&host.window, "models_capture_name_dialog_qt40");
    // Return must do the same as the OK button, so this last step leaves the button aside.
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    host.settle();
    ASSERT_TRUE(future->isDone());
    EXPECT_EQ(future->result().toString(), "Crunch Lead");
    // Passes if the dialog is destroyed or merely hidden, since its deletion may still be pending
    // at this point.
    EXPECT_FALSE(host.window.findChild<families::qt40::Qt40CaptureNameDialog *>(QString(), Qt::FindChildrenRecursively) &&
                 host.window.findChild<families::qt40::Qt40CaptureNameDialog *>()->isVisible());
}

TEST(Qt40CaptureNameEntry, cancellingGivesNoName) {
    DialogHost host;
    // Two levels: the outer value appears when the question has ended, the inner one holds the
    // name. A cancel must give a filled outer value with nothing inside, which differs from a
    // question still open.
    std::optional<std::optional<QString>> got;
    auto wrap = [](std::optional<std::optional<QString>> *out) -> QCoro::Task<void> {
        auto asking = families::qt40::askQt40CaptureName("small-lstm");
        *out = co_await asking;
    };
    auto w = wrap(&got);
    host.settle();
    auto *dialog = host.window.findChild<families::qt40::Qt40CaptureNameDialog *>();
    ASSERT_TRUE(dialog);
    click(dialog->cancelButton());
    host.settle();
    ASSERT_TRUE(got);
    EXPECT_FALSE(*got);
}

// The whole path as one user action: slot dialog, file choice, native load, name entry, transfer
// and the refreshed cell.
TEST_F(Qt40CaptureSlot, importFromTheSlotDialogAsksForTheNameAndTheSlotShowsIt) {
    QWidget window;
    controls::ScreenScaler::instance().setWindowSize(QSizeF(1600, 1000));
    window.resize(1600, 1000);
    window.setStyleSheet(QStringLiteral("background: rgb(20,20,20);"));
    auto &layer = controls::DialogLayer::instance();
    layer.setHost(&window);
    window.show();
    // The dialog's import is not handed a loader or a file dialog by this test, so both are
    // installed where the application looks for them. The fixture's engine keeps the loader, hence
    // the unowned form.
    frame::appServices().provideUnowned<CaptureLoaderClient>(loader);
    controls::setFileDialogs(std::make_unique<PickOne>(lstmFile));
    // Steps by 50 ms until the condition holds, a minute at most by default, and returns the
    // condition's final value so that callers can assert on it.
    const auto runUntil = [this](const std::function<bool()> &done, int steps = 1200) {
        for (int i = 0; i < steps && !done(); ++i) {
            native->bridge().utility().waitForComputation();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            rig.vt.advanceBy(50);
        }
        return done();
    };

    // The delay-time record was not read yet: the transfer fetches it once it is done.
    control::Qt40StateSeam::setRecord120(rig.controller, std::nullopt);
    families::qt40::openQt40CaptureSlotDialog(rig.controller.commands());
    // Opening is not assumed to be immediate, so the test runs until the dialog can be found.
    runUntil([&window] { return window.findChild<CaptureSlotDialog *>() != nullptr; });
    auto *slotDialog = window.findChild<CaptureSlotDialog *>();
    ASSERT_TRUE(slotDialog);
    ASSERT_EQ(slotDialog->cellCount(), 30);
    EXPECT_EQ(slotDialog->cellText(29), "30. --") << "the device lists all thirty slots";
    EXPECT_EQ(slotDialog->cellText(5), "6. --");
    click(slotDialog->cell(5));
    click(slotDialog->importButton());

    families::qt40::Qt40CaptureNameDialog *entry = nullptr;
    // The entry is looked up anew at each step, and it must be visible as well as present before
    // the test types into it.
    ASSERT_TRUE(runUntil([&window, &entry] {
        entry = window.findChild<families::qt40::Qt40CaptureNameDialog *>();
        return entry && entry->isVisible();
    })) << "the name is asked once the file has loaded";
    EXPECT_TRUE(rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 88).isEmpty()) << "nothing sent before it";
    EXPECT_EQ(entry->field()->text(), "small-lstm");
    entry->field()->selectAll();
    typeText(entry->field(), "Crunch Lead");
    runUntil([] { return false; }, 10); // faded in
    testkit::saveScreenshot(&window, "models_capture_name_over_slots_qt40");
    click(entry->confirmButton());
    // The end bracket is the last thing a transfer sends, so it marks completion. The list is
    // checked for emptiness first because last() needs an element.
    ASSERT_TRUE(runUntil([this] { return !rig.device.specialCommands.isEmpty() && rig.device.specialCommands.last() == kEnd; }));
    // A condition that stays false runs a fixed number of steps, here 20 of 50 ms, one virtual
    // second.
    runUntil([] { return false; }, 20); // the overlay and the entry faded out

    EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][5].left(32)), "Crunch Lead");
    EXPECT_GT(rig.device.blackboxData[0][5].size(), 0);
    EXPECT_EQ(rig.device.specialCommands, (QList<QByteArray>{kStart, status(17, hex("0005")), kEnd}));
    // Read from the dialog opened at the start: it stayed open through the import and took the new
    // name from the controller.
    EXPECT_EQ(slotDialog->cellText(5), "6. Crunch Lead");
    EXPECT_FALSE(rig.device.requestsOf(VirtualRequest::Kind::packagedRead, 120).isEmpty());
    EXPECT_TRUE(rig.controller.record120().has_value());
    testkit::saveScreenshot(&window, "models_capture_slot_dialog_qt40_named");

    // Undoes the global set-up. The window and the loader end with this test while the layer and
    // the services live on, so neither may keep a pointer to them.
    controls::setFileDialogs(nullptr);
    frame::appServices().remove<CaptureLoaderClient>();
    layer.clearAll();
    layer.setHost(nullptr);
}
