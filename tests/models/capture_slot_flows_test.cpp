// Capture-slot import and delete of the second and third families, through their controllers, against the
// virtual ZRB-7K / ZVK-5A on virtual time (the import with the real capture-file loader).

#include "app/catalog/stomp_models.h"
#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/models/captures/capture_slot_flows.h"
#include "engine/engine.h"
#include "host/core/imagelib/imagelib_plugin.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/fake_transport.h"
#include "tests/support/nam_model_files.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zyvo;
using namespace zyvo::models;
using virtual_devices::VirtualRequest;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// Gives 0 for an index past the end, so a handler can test byte 2 of a short parameter block
// without reading out of bounds. The quint8 cast keeps bytes from 0x80 up positive.
int byteOf(const QByteArray &bytes, int i) { return i < bytes.size() ? quint8(bytes[i]) : 0; }

// What a device with capture slots does with command 88 writes: [0, slot, 5, 0] the header, [0, slot, 1, x]
// the data, the three bytes 0, slot, 6 a delete (the slot's header goes back to an empty one). Special
// commands (117/1) are acknowledged and kept.
template <typename Base>
class CaptureSlotDevice : public Base {
public:
    // Both handlers capture this, so the device has to stay at the address where it was
    // constructed. They read the refuse flags at the time of the write, which lets a test switch a
    // refusal on between two flows of the same rig.
    CaptureSlotDevice() {
        this->onPackagedWrite(88, [this](const QByteArray &params, const QByteArray &data) {
            // Refusals are decided before anything is stored, so a refused header leaves the table
            // as it was and refused data adds nothing to dataBytes.
            if (refuseHeaders && byteOf(params, 2) == 5) return false;
            if (refuseData && byteOf(params, 2) == 1) return false;
            // A delete is told apart by its data, not by params: exactly three bytes ending in 6,
            // with the slot in the middle. 00 01 06 empties slot 1. This branch returns early, so
            // a delete is not also stored as a header or as data.
            if (data.size() == 3 && quint8(data[2]) == 6) {
                if (refuseDeletes) return false;
                const int slot = quint8(data[1]);
                // A slot past the table changes no header but is still recorded and acknowledged,
                // which is what the delete of slot 40 relies on.
                if (slot < int(this->blackbox[0].size()))
                    this->blackbox[0][std::size_t(slot)] = virtual_devices::VirtualDevice::blackboxHeader("--", 6, 0);
                deleted << slot;
                return true;
            }
            const int slot = byteOf(params, 1);
            if (byteOf(params, 2) == 5 && slot < int(this->blackbox[0].size()))
                this->blackbox[0][std::size_t(slot)] = data.left(128);
            // Data is appended, since one capture may arrive in several writes. Nothing clears the
            // entry, so a second full import into the same slot would leave 16384 bytes here
            // instead of 8192.
            if (byteOf(params, 2) == 1) dataBytes[slot] += data;
            return true;
        });
        this->onFramed(117, 1, [this](const VirtualRequest &r) -> std::optional<QByteArray> {
            statuses << r.payload.mid(2);
            return hex("00");
        });
    }
    bool refuseHeaders = false, refuseData = false, refuseDeletes = false;
    QList<int> deleted;
    std::map<int, QByteArray> dataBytes;
    QList<QByteArray> statuses; // the special-command bytes after the two leading zeros
};

// Stands in for the user and the screen: pick is the answer to the file dialog, with an empty
// optional meaning cancelled, and the rest records what a flow shows. The callbacks made by ui()
// point back here, so this object has to outlive the flow that uses them.
struct Ui {
    QStringList toasts;
    int shown = 0, closed = 0;
    std::optional<QString> pick;
    CaptureSlotUi ui(CaptureTextLanguage language = CaptureTextLanguage::English) {
        CaptureSlotUi u;
        u.pickFile = [this](bool namOnly) {
            // The flows of the second family ask for NAM files only. EXPECT is used because ASSERT
            // expands to a plain return, which does not compile in a lambda that returns a value.
            EXPECT_TRUE(namOnly);
            return pick;
        };
        u.toast = [this](const QString &t) { toasts << t; };
        u.showLoading = [this] { ++shown; };
        u.closeLoading = [this] { ++closed; };
        u.language = language;
        return u;
    }
};

template <typename Device, typename Controller>
struct Rig : testkit::VirtualDeviceLink<CaptureSlotDevice<Device>> {
    using testkit::VirtualDeviceLink<CaptureSlotDevice<Device>>::vt;
    using testkit::VirtualDeviceLink<CaptureSlotDevice<Device>>::link;
    // The base, with the link and the virtual time, is constructed before the controller and
    // destroyed after it, so the pointer handed to setLink stays valid for the controller's whole
    // life.
    Controller controller;
    Ui ui;

    Rig() {
        controller.setLink(&link);
        // Reads the slots from the device without awaiting: the result is held in a local while
        // virtual time moves on by 60000. The tests count on a filled blackBoxList0() from here
        // on, and index into it.
        auto names = controller.runBlackBoxInit();
        vt.advanceBy(60000);
    }
    // Drives a flow to its end from plain test code. Up to 1200 rounds of 100 give it 120000 of
    // virtual time; if it has not finished by then the result is nullopt. Comparing with
    // std::optional(false) therefore tells a refusal from a flow that hangs.
    template <typename T> std::optional<T> run(QCoro::Task<T> task, host::imagelib::ImagelibPlugin *native = nullptr) {
        std::optional<T> out;
        // The task and the output pointer are parameters, not captures: a coroutine keeps its
        // parameters in its own frame, while captures stay in the lambda object.
        auto wrap = [](QCoro::Task<T> t, std::optional<T> *o) -> QCoro::Task<void> { *o = co_await std::move(t); };
        auto w = wrap(std::move(task), &out);
        for (int i = 0; i < 1200 && !out; ++i) {
            // Native work does not advance with virtual time, so it is waited for first; then its
            // results are delivered as events, and only then does the clock move. Flows that load
            // no capture file pass no plugin and skip the wait.
            if (native) native->bridge().utility().waitForComputation();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            vt.advanceBy(100);
        }
        return out;
    }
};

using Rb7kRig = Rig<virtual_devices::VirtualRb7k, control::Rb7kController>;
using StompRig = Rig<virtual_devices::VirtualVk5a, control::StompController>;

// Builds a status in the form the device keeps it, after the two leading zeros are cut off.
// status(17, hex("0003")) is 5B 66 11 00 03.
QByteArray status(int code, QByteArray data = {}) {
    QByteArray b;
    b.append(char(0x5B)).append(char(102)).append(char(code));
    return b + data;
}

class CaptureImport : public ::testing::Test {
protected:
    void SetUp() override {
        auto plugin = std::make_unique<host::imagelib::ImagelibPlugin>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // The engine owns the plugin from then on.
        native = plugin.get();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use native
        // and loader without checking them.
        ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
        loader = &CaptureLoaderClient::instance(engine);
        loader->ensureCaptureLoaderStarted();
        ASSERT_TRUE(dir.isValid());
    }
    // Writes the same valid model under whatever name is given. A refusal of "clip.image" can thus
    // only come from its name, not from its contents.
    QString modelFile(const QString &name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testkit::writeJsonFile(path, testkit::linearGainModel(0.5f)));
        return path;
    }
    // The rig (and its virtual time) first: the loader and the native plugin then run on virtual time.
    Rb7kRig rig;
    engine::Engine engine;
    host::imagelib::ImagelibPlugin *native = nullptr;
    CaptureLoaderClient *loader = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(CaptureImport, secondFamilyImportStoresTheHeaderShowsTheSlotAndSendsTheData) {
    ASSERT_GE(rig.controller.blackBoxList0().size(), 4);
    // The upper-case extension is deliberate input: it has to be accepted like ".nam", and the
    // slot name has to come out without it.
    rig.ui.pick = modelFile("Crunch.NAM");
    ASSERT_EQ(rig.run(importCaptureToSlot(rig.controller.commands(), *loader, 3, rig.ui.ui()), native), std::optional(true));

    // The device holds the new header and the data; statuses loadSuccess [0, 3] then end, no start.
    EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][3].left(32)), "Crunch");
    // 2048 values of four bytes each, 8192 in total, matching the 2048 entries checked in the
    // controller's list below.
    EXPECT_EQ(rig.device.dataBytes[3].size(), 2048 * 4);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ(rig.device.statuses, (QList<QByteArray>{status(17, hex("0003")), status(11)}));
    // The controller's list and the model list's slot entry (slot + 50) show it.
    ASSERT_TRUE(rig.controller.blackBoxList0()[3]);
    EXPECT_EQ(rig.controller.blackBoxList0()[3]->slotName(), "Crunch");
    ASSERT_TRUE(rig.controller.blackBoxList0()[3]->blackBoxData);
    EXPECT_EQ(rig.controller.blackBoxList0()[3]->blackBoxData->size(), std::size_t(2048));
    bool shown = false;
    for (const auto &n : rig.controller.captureSlotNames()) shown = shown || (n.modelIndex == 53 && n.name == "Crunch");
    EXPECT_TRUE(shown);
    EXPECT_EQ(rig.ui.toasts, QStringList{"Crunch Import complete."});
    EXPECT_EQ(rig.ui.shown, 1);
    EXPECT_EQ(rig.ui.closed, 1);
}

TEST_F(CaptureImport, secondFamilyImportRefusalsEndWithTheEndStatusAndTheirToast) {
    // Cancelled pick: nothing shown, still "end".
    ASSERT_EQ(rig.run(importCaptureToSlot(rig.controller.commands(), *loader, 1, rig.ui.ui()), native), std::optional(false));
    EXPECT_TRUE(rig.ui.toasts.isEmpty());
    EXPECT_EQ(rig.device.statuses, QList<QByteArray>{status(11)});

    // The rows follow the import from stage to stage: file type, file contents, header write, data
    // write. The toast names the extension in the first row, the base name in the second and
    // fourth, and no file in the third.
    struct Case {
        const char *file;
        CaptureTextLanguage language;
        bool refuseHeader, refuseData;
        const char *toast;
    } cases[] = {
        {"clip.image", CaptureTextLanguage::English, false, false, "image This file is not supported.!"},
        {"broken.nam", CaptureTextLanguage::TraditionalChinese, false, false, "broken 檔案不支持!"},
        {"Lead.nam", CaptureTextLanguage::SimplifiedChinese, true, false, "请稍后再试"},
        {"Lead.nam", CaptureTextLanguage::English, false, true, "Lead Import failed."},
    };
    for (const auto &c : cases) {
        // Statuses and toasts pile up on the shared rig, so they are emptied for each case. The
        // shown and closed counters are left running, which lets the check after the loop cover
        // all the cases together.
        rig.device.statuses.clear();
        rig.ui.toasts.clear();
        // Both flags are set in every round, so a refusal from the previous case does not carry
        // over.
        rig.device.refuseHeaders = c.refuseHeader;
        rig.device.refuseData = c.refuseData;
        const QString path = QString(c.file) == "broken.nam" ? dir.filePath("broken.nam") : modelFile(c.file);
        if (QString(c.file) == "broken.nam") {
            // Passes the check of the extension but cannot be parsed, so the refusal comes from
            // loading. The file object ends with this block, which flushes and closes the file
            // before the import opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a model");
        }
        rig.ui.pick = path;
        EXPECT_EQ(rig.run(importCaptureToSlot(rig.controller.commands(), *loader, 1, rig.ui.ui(c.language)), native), std::optional(false))
            << c.file;
        EXPECT_EQ(rig.ui.toasts, QStringList{QString::fromUtf8(c.toast)}) << c.file;
        EXPECT_EQ(rig.device.statuses, QList<QByteArray>{status(11)}) << c.file;
    }
    EXPECT_EQ(rig.ui.shown, rig.ui.closed) << "the overlay closes on every path";
    // A refused data transfer keeps the header the device took (stored in the list before the data).
    ASSERT_TRUE(rig.controller.blackBoxList0()[1]);
    EXPECT_EQ(rig.controller.blackBoxList0()[1]->slotName(), "Lead");
}

TEST(CaptureDelete, secondFamilyDeleteReadsTheSlotBackWithStartResetAndEnd) {
    Rb7kRig rig;
    // Slots count from 0, so slot 2 is "Capture A3". Checking the name first proves that the "--"
    // seen later comes from the delete.
    ASSERT_EQ(rig.controller.blackBoxList0()[2]->slotName(), "Capture A3");
    ASSERT_EQ(rig.run(deleteCaptureSlot(rig.controller.commands(), 2, rig.ui.ui())), std::optional(true));
    EXPECT_EQ(rig.device.deleted, QList<int>{2});
    EXPECT_EQ(rig.controller.blackBoxList0()[2]->slotName(), "--");
    // 10 is the start, 18 with the slot as 00 02 the reset, 11 the end. The refused delete further
    // down sends 10 and 11 without the 18.
    EXPECT_EQ(rig.device.statuses, (QList<QByteArray>{status(10), status(18, hex("0002")), status(11)}));
    EXPECT_EQ(rig.ui.toasts, QStringList{"The Image file has been deleted.!"});

    // Beyond the list: the command goes out, the list is untouched, the success toast shows.
    const auto before = rig.controller.blackBoxList0().size();
    rig.ui.toasts.clear();
    ASSERT_EQ(rig.run(deleteCaptureSlot(rig.controller.commands(), 40, rig.ui.ui())), std::optional(true));
    EXPECT_EQ(rig.device.deleted.last(), 40);
    EXPECT_EQ(rig.controller.blackBoxList0().size(), before);
    EXPECT_EQ(rig.ui.toasts, QStringList{"The Image file has been deleted.!"});

    // Refused: the list keeps the slot.
    rig.device.refuseDeletes = true;
    rig.device.statuses.clear();
    rig.ui.toasts.clear();
    ASSERT_EQ(rig.run(deleteCaptureSlot(rig.controller.commands(), 0, rig.ui.ui(CaptureTextLanguage::TraditionalChinese))),
              std::optional(false));
    EXPECT_EQ(rig.controller.blackBoxList0()[0]->slotName(), "Capture A1");
    EXPECT_EQ(rig.ui.toasts, QStringList{QString::fromUtf8("刪除失敗！!")});
    EXPECT_EQ(rig.device.statuses, (QList<QByteArray>{status(10), status(11)}));
    // One overlay for each of the three deletes: the accepted one, the one beyond the list and the
    // refused one.
    EXPECT_EQ(rig.ui.shown, 3);
    EXPECT_EQ(rig.ui.closed, 3);
}

TEST(CaptureDelete, thirdFamilyDeleteNamesTheAmpEntryWithoutStatusMessages) {
    StompRig rig;
    testkit::StompStateSeam::setAmpModels(rig.controller, catalog::ampModelTable());
    ASSERT_GE(rig.controller.blackBoxList0().size(), 2);
    // The user slots take up the last kStompUserAmpSlots entries of the amp table, so slot 1 is
    // the second of them. With 60 entries and 10 user slots it would be entry 51.
    const int entry = int(rig.controller.ampModels().size()) - catalog::kStompUserAmpSlots + 1;
    // Gives the entry a real name beforehand; otherwise finding "--" after the delete would prove
    // nothing.
    testkit::StompStateSeam::setAmpModelName(rig.controller, entry, "Capture A2");

    ASSERT_EQ(rig.run(deleteUserAmpSlot(rig.controller.commands(), 1, rig.ui.ui())), std::optional(true));
    // The delete payload on the wire: 0, 1, 6 under command 88.
    bool sent = false;
    for (const auto &r : rig.device.requestsOf(VirtualRequest::Kind::packagedWrite, 88)) sent = sent || r.data == hex("000106");
    EXPECT_TRUE(sent);
    EXPECT_EQ(rig.controller.blackBoxList0()[1]->slotName(), "--");
    EXPECT_EQ(rig.controller.ampModels()[entry].name, "--");
    EXPECT_TRUE(rig.device.statuses.isEmpty());
    EXPECT_EQ(rig.ui.toasts, QStringList{"The file has been deleted.!"});

    rig.device.refuseDeletes = true;
    rig.ui.toasts.clear();
    // Uses slot 0, which the first delete did not touch, so its name can still be compared with
    // the one read at start-up.
    ASSERT_EQ(rig.run(deleteUserAmpSlot(rig.controller.commands(), 0, rig.ui.ui(CaptureTextLanguage::SimplifiedChinese))),
              std::optional(false));
    EXPECT_EQ(rig.ui.toasts, QStringList{QString::fromUtf8("删除失败!")});
    EXPECT_EQ(rig.controller.blackBoxList0()[0]->slotName(), "Capture A1");
    EXPECT_EQ(rig.ui.shown, rig.ui.closed);

    // The header read of a slot.
    const auto info = rig.run(readUserAmpSlotInfo(rig.controller.commands(), 2));
    ASSERT_TRUE(info && *info);
    EXPECT_EQ((*info)->slotName(), "Capture A3");
}

namespace {

// The third family's capture upload, with the same loader set-up as the second family's import.
class UserAmpCaptureUpload : public ::testing::Test {
protected:
    void SetUp() override {
        auto plugin = std::make_unique<host::imagelib::ImagelibPlugin>();
        native = plugin.get();
        ASSERT_TRUE(engine.registerPlugin(std::move(plugin)));
        loader = &CaptureLoaderClient::instance(engine);
        loader->ensureCaptureLoaderStarted();
        ASSERT_TRUE(dir.isValid());
        // The uploads rename an entry of the amp table, and ampEntry() counts back from its end,
        // so the table has to be in place before a test starts.
        testkit::StompStateSeam::setAmpModels(rig.controller, catalog::ampModelTable());
    }
    QString modelFile(const QString &name) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testkit::writeJsonFile(path, testkit::linearGainModel(0.5f)));
        return path;
    }
    // Every capture kind may be picked here, not only NAM files.
    CaptureSlotUi ui(CaptureTextLanguage language = CaptureTextLanguage::English) {
        // Only the file dialog is replaced, since the one in Ui expects a NAM-only request. Toasts
        // and overlay counts still end up in rig.ui.
        CaptureSlotUi u = rig.ui.ui(language);
        u.pickFile = [this](bool namOnly) {
            EXPECT_FALSE(namOnly);
            return rig.ui.pick;
        };
        return u;
    }
    // Index of a user slot's entry in the amp table, counted from the end. The size is cast to int
    // first to keep the subtraction signed.
    int ampEntry(int slot) const { return int(rig.controller.ampModels().size()) - catalog::kStompUserAmpSlots + slot; }
    // Declared ahead of the engine, as in CaptureImport, so that virtual time is already in force
    // when the engine and the loader come up.
    StompRig rig;
    engine::Engine engine;
    host::imagelib::ImagelibPlugin *native = nullptr;
    CaptureLoaderClient *loader = nullptr;
    QTemporaryDir dir;
};

} // namespace

TEST_F(UserAmpCaptureUpload, thirdFamilyUploadStoresTheHeaderNamesTheAmpEntryAndSendsTheData) {
    ASSERT_GE(rig.controller.blackBoxList0().size(), 3);
    rig.ui.pick = modelFile("Crunch.nam");
    ASSERT_EQ(rig.run(uploadCaptureToUserAmpSlot(rig.controller.commands(), *loader, 2, ui()), native), std::optional(true));

    EXPECT_EQ(codec::bytesToText(rig.device.blackbox[0][2].left(32)), "Crunch");
    EXPECT_EQ(rig.device.dataBytes[2].size(), 2048 * 4);
    ASSERT_TRUE(rig.controller.blackBoxList0()[2]);
    EXPECT_EQ(rig.controller.blackBoxList0()[2]->slotName(), "Crunch");
    ASSERT_TRUE(rig.controller.blackBoxList0()[2]->blackBoxData);
    EXPECT_EQ(rig.controller.blackBoxList0()[2]->blackBoxData->size(), std::size_t(2048));
    EXPECT_EQ(rig.controller.ampModels()[ampEntry(2)].name, "Crunch");
    EXPECT_EQ(rig.ui.toasts, QStringList{"Crunch Export complete.!"});
    // The third family sends no status messages around it.
    EXPECT_TRUE(rig.device.statuses.isEmpty());
    EXPECT_EQ(rig.ui.shown, 1);
    EXPECT_EQ(rig.ui.closed, 1);
}

TEST_F(UserAmpCaptureUpload, thirdFamilyUploadRefusalsToastAndCloseTheOverlay) {
    // A cancelled pick shows nothing at all.
    ASSERT_EQ(rig.run(uploadCaptureToUserAmpSlot(rig.controller.commands(), *loader, 1, ui()), native), std::optional(false));
    EXPECT_TRUE(rig.ui.toasts.isEmpty());
    // The overlay opens only once a file has been picked, so a cancelled dialog leaves the counter
    // at 0.
    EXPECT_EQ(rig.ui.shown, 0);

    // This file is never created, so its refusal rests on the name alone. Its toast carries the
    // whole path, not just the extension as in the second family's import.
    const QString unsupported = dir.filePath("notes.txt");
    // The paths depend on the temporary directory, so the rows hold QStrings built at run time.
    // Building the table already writes Lead.nam; broken.nam is only named there and gets its
    // contents in the block below.
    struct Case {
        QString path;
        CaptureTextLanguage language;
        bool refuseHeader, refuseData;
        QString toast;
    } cases[] = {
        {unsupported, CaptureTextLanguage::English, false, false, unsupported + " This file is not supported.!"},
        {dir.filePath("broken.nam"), CaptureTextLanguage::SimplifiedChinese, false, false, QString::fromUtf8("broken 文件不支持!")},
        {modelFile("Lead.nam"), CaptureTextLanguage::SimplifiedChinese, true, false, QString::fromUtf8("请稍后再试")},
        {modelFile("Lead.nam"), CaptureTextLanguage::English, false, true, "Lead Export failed.!"},
        {modelFile("Lead.nam"), CaptureTextLanguage::TraditionalChinese, false, true, "Lead Export failed.!"},
    };
    {
        QFile f(dir.filePath("broken.nam"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a model");
    }
    for (const auto &c : cases) {
        rig.ui.toasts.clear();
        rig.device.refuseHeaders = c.refuseHeader;
        rig.device.refuseData = c.refuseData;
        rig.ui.pick = c.path;
        // EXPECT lets the remaining cases run after a failure, and the streamed path tells which
        // one failed.
        EXPECT_EQ(rig.run(uploadCaptureToUserAmpSlot(rig.controller.commands(), *loader, 1, ui(c.language)), native),
                  std::optional(false))
            << c.path.toStdString();
        EXPECT_EQ(rig.ui.toasts, QStringList{c.toast}) << c.path.toStdString();
    }
    EXPECT_EQ(rig.ui.shown, rig.ui.closed) << "the overlay closes on every path";
    // A refused data transfer keeps the header the device took, named in the amp entry.
    ASSERT_TRUE(rig.controller.blackBoxList0()[1]);
    EXPECT_EQ(rig.controller.blackBoxList0()[1]->slotName(), "Lead");
    // The amp entry takes its new name once the header is accepted, without waiting for the data,
    // so it has to agree with the slot list even after a failed transfer.
    EXPECT_EQ(rig.controller.ampModels()[ampEntry(1)].name, "Lead");
}
