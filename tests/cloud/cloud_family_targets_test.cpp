// Shared presets of the second and third families: downloaded with the real client from the loopback fake
// cloud and taken into a virtual ZRB-7K and a virtual ZVK-5A, reached through the open family whose product
// has the preset's model code when no device page opened the library; and the USB switch prompt where a
// preset file is too large for a Bluetooth link.

#include "app/cloud/account_holder.h"
#include "tests/support/loopback_loop.h"
#include "tests/support/rb7k_state_seam.h"
#include "app/cloud/cloud_device_target.h"
#include "app/cloud/cloud_user_info.h"
#include "app/cloud/views/cloud_home_page.h"
#include "app/controls/link_state.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/cloud/cloud_preset_actions.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/frame/service_registry.h"
#include "app/links/product_registry.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "app/presets/rb7k_preset_files.h"
#include "app/presets/stomp_preset_files.h"
#include "tests/cloud/cloud_fixture.h"
#include "tests/support/fake_transport.h"
#include "tests/support/screenshot.h"
#include "tests/support/virtual_timers.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using namespace zyvo;
using namespace zyvo::cloud;
using zyvo::testkit::FakeHttpReply;

namespace {

// Both background reads (presets, IR lists) of a family's controller have finished.
bool readsDone(const control::Rb7kStateModel &c) { return c.presetTaskState() == 2 && c.irTaskState() == 2; }
bool readsDone(const control::StompStateModel &c) { return c.presetTaskState() == 2 && c.irTaskState() == 2; }

// The longest virtual timer a wait lets run out by itself (the actions' pauses, the device's pacing).
constexpr qint64 kShortWaitMs = 1000;

QByteArray readAll(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The description of a shared preset whose data file is "data-1".
QByteArray description(const QString &name) {
    QJsonObject amp{{"name", "Clean"}, {"type", "amp"}, {"imagePath", ""}};
    QJsonObject chain{{"chainType", "0"}, {"list", QJsonArray{"AMP 1"}}, {"effectDataList", QJsonArray{QJsonArray{1, 2}}}};
    QJsonObject d;
    d["presetData"] = "data-1";
    d["chainLink"] = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(QJsonDocument(chain).toJson(QJsonDocument::Compact))})
                                           .toJson(QJsonDocument::Compact));
    d["ampList"] = QString::fromUtf8(QJsonDocument(QJsonArray{QString::fromUtf8(QJsonDocument(amp).toJson(QJsonDocument::Compact))})
                                         .toJson(QJsonDocument::Compact));
    d["presetName"] = name;
    d["scenceNum"] = 3;
    d["version"] = "1.0.0";
    return QJsonDocument(d).toJson();
}

// Registers the products these tests need for the test's life and puts the registry back after.
struct ProductsInRegistry {
    std::vector<links::ProductPtr> before = links::ProductRegistry::shared().products();
    explicit ProductsInRegistry(const QStringList &codes) {
        for (const QString &code : codes) {
            if (links::ProductRegistry::shared().findDescriptorByCode(code)) continue;
            auto p = std::make_shared<links::ProductDefinition>();
            p->code = code;
            p->name = code;
            links::ProductRegistry::shared().registerProduct(p);
        }
    }
    ~ProductsInRegistry() {
        links::ProductRegistry::shared().clear();
        for (const auto &p : before) links::ProductRegistry::shared().registerProduct(p);
    }
};

// One virtual device on a recording transport, its family's controller after its initial read, and the
// family's registry saved as the open family view saves it.
template <typename Device, typename Controller>
struct OpenFamily {
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    Device device;
    Controller controller;
    QTemporaryDir cache;
    frame::ServiceRegistry registry;
    frame::FamilySlot slot;

    explicit OpenFamily(frame::FamilySlot familySlot) : slot(familySlot) {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        transport.link = &link;
        device.attach(transport);
        controller.setLink(&link);
        registry.provideUnowned<Controller>(&controller);
    }
    void read(testkit::ScopedVirtualTime &vt) {
        const QString folder = cache.path();
        testkit::commandsOf(controller).irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        std::optional<bool> ok;
        auto wrap = [](Controller *c, std::optional<bool> *o) -> QCoro::Task<void> {
            auto reading = c->runInitialRead();
            const auto r = co_await reading;
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < 8000 && !(ok && readsDone(controller)); ++i) vt.advanceBy(50);
        ASSERT_EQ(ok, std::optional<bool>(true));
        frame::saveFamilyContext(slot, &registry);
    }
    ~OpenFamily() {
        if (frame::savedFamilyContext(slot) == &registry) frame::saveFamilyContext(slot, nullptr);
    }
};
using Rb7kFamily = OpenFamily<virtual_devices::VirtualRb7k, control::Rb7kController>;
using StompFamily = OpenFamily<virtual_devices::VirtualVk5a, control::StompController>;

class CloudFamilyTargetsTest : public cloudtest::CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        server.setKeepAlive(true);
        window.resize(1090, 855);
        window.setStyleSheet("background: #101010;");
        window.show();
        controls::DialogLayer::instance().setHost(&window);
        library = std::make_unique<CloudLibraryController>(core());
        signIn();
    }
    void TearDown() override {
        actions.reset();
        library.reset();
        controls::DialogLayer::instance().clearAll();
        controls::DialogLayer::instance().setHost(nullptr);
        CloudFixture::TearDown();
    }
    // The actions with their real defaults, but for the folder, the link kind and the toasts.
    void makeActions(CloudActionHooks hooks = {}) {
        QDir().mkpath(dir.filePath("collection"));
        hooks.collectionFolder = [this] { return std::optional<QString>(dir.filePath("collection")); };
        hooks.midiLinkActive = [this] { return overMidi; };
        hooks.toast = [this](const QString &t) { toasts << t; };
        actions = std::make_unique<CloudPresetActions>(*library, hooks);
    }
    // Serves the description "desc-1" and the preset data behind it.
    void serve(const QByteArray &data, const QString &name) {
        const QByteArray desc = description(name);
        server.route("GET", cloudApi("/upload/get"), [desc, data](const testkit::FakeHttpRequest &r) {
            const QString key = r.query.queryItemValue("key", QUrl::FullyDecoded);
            if (key == "desc-1") return FakeHttpReply::bytes(desc);
            if (key == "data-1") return FakeHttpReply::bytes(data);
            return FakeHttpReply::status(404, "missing");
        });
    }
    CloudPresetPtr sharedPreset(const QString &model) {
        auto p = std::make_shared<CloudPreset>();
        p->id = 9;
        p->name = "Shared";
        p->model = model;
        p->presetFile = "desc-1";
        return p;
    }
    CloudDownloadTaskPtr downloaded() {
        auto t = std::make_shared<CloudDownloadTask>();
        t->fileKey = "desc-1";
        t->state = CloudDownloadState::success;
        return t;
    }
    int dataRequests() const {
        int n = 0;
        for (const auto &r : server.requests())
            if (r.query.queryItemValue("key", QUrl::FullyDecoded) == "data-1") ++n;
        return n;
    }
    template <typename T>
    std::optional<T> finish(QCoro::Task<T> task) {
        // Short virtual waits run at once; virtual time stands still while a loopback answer is on its way.
        return testkit::finishOnLoopback(server, &nam, vt.timers, std::move(task), kShortWaitMs, 40000);
    }

    testkit::ScopedVirtualTime vt;
    QWidget window;
    std::unique_ptr<CloudLibraryController> library;
    std::unique_ptr<CloudPresetActions> actions;
    QStringList toasts;
    bool overMidi = false;
};

} // namespace

TEST_F(CloudFamilyTargetsTest, theModelCodeFindsTheOpenFamilyOfItsRegisteredProduct) {
    ProductsInRegistry products({"ZRB-7K", "ZVK-5A"});
    EXPECT_EQ(cloudTargetForModel("ZRB-7K"), nullptr); // no family open yet
    Rb7kFamily rb7k(frame::FamilySlot::Second);
    frame::saveFamilyContext(frame::FamilySlot::Second, &rb7k.registry);
    StompFamily stomp(frame::FamilySlot::Third);
    frame::saveFamilyContext(frame::FamilySlot::Third, &stomp.registry);

    struct Case {
        QString model;
        CloudDeviceTarget *expected;
    };
    const std::vector<Case> cases = {
        {"ZRB-7K", cloudTargetFor(&rb7k.controller)},
        {"ZVK-5A", cloudTargetFor(&stomp.controller)},
        {"ZVK-5M", nullptr}, // no registered product of that code
        {"zrb-7k", nullptr}, // codes are compared as they are
        {"", nullptr},
        {"ZQT-40", nullptr}, // no product, and no first family open
    };
    for (const Case &c : cases) EXPECT_EQ(cloudTargetForModel(c.model), c.expected) << c.model.toStdString();
    EXPECT_NE(cloudTargetFor(&rb7k.controller), nullptr);
    EXPECT_NE(dynamic_cast<Rb7kCloudTarget *>(cloudTargetFor(&rb7k.controller)), nullptr);
    EXPECT_NE(dynamic_cast<StompCloudTarget *>(cloudTargetFor(&stomp.controller)), nullptr);

    // A closed family is no destination any more.
    frame::saveFamilyContext(frame::FamilySlot::Second, nullptr);
    EXPECT_EQ(cloudTargetForModel("ZRB-7K"), nullptr);
}

TEST_F(CloudFamilyTargetsTest, aSharedZrb7kPresetIsDownloadedAndTakenIntoThePresetTheDevicePlays) {
    ProductsInRegistry products({"ZRB-7K"});
    Rb7kFamily family(frame::FamilySlot::Second);
    // What another player shared: their preset P06, as the family's export writes it.
    family.device.setPresetName(5, "Shared Lead");
    family.read(vt);
    ASSERT_EQ(family.controller.presetNumber(), std::optional<int>(0));
    QTemporaryDir out;
    presets::Rb7kExportOptions options;
    options.folder = out.path();
    auto exporting = [](control::Rb7kController *c, presets::Rb7kExportOptions o) -> QCoro::Task<bool> {
        auto e = presets::exportRb7kPresets(c->commands(), QList<int>{5}, std::move(o));
        co_await e;
        co_return true;
    };
    ASSERT_TRUE(finish(exporting(&family.controller, options)));
    const QStringList files = QDir(out.path()).entryList({"*.zrb7kPreset"});
    ASSERT_EQ(files.size(), 1);
    const QByteArray bundle = readAll(out.filePath(files.first()));
    const QByteArray shared = family.device.presets[5][0];
    ASSERT_NE(family.device.presets[0][0], shared);
    serve(bundle, "Shared Lead");

    makeActions();
    // No device page opened the library: the preset's model leads to the open ZRB-7K.
    ASSERT_EQ(library->deviceContext(), nullptr);
    const auto first = finish(actions->importCloudPreset(nullptr, sharedPreset("ZRB-7K")));
    ASSERT_EQ(first, std::optional<bool>(true)) << toasts.join(" | ").toStdString();
    EXPECT_EQ(family.device.presets[0][0], shared);
    EXPECT_EQ(family.device.presetName(0), "Shared Lead");
    EXPECT_EQ(dataRequests(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("collection/desc-1.zyvo")));

    // Taken again once downloaded: from the stored file, without a second download.
    family.device.presets[0][0] = family.device.presets[1][0];
    const auto again = finish(actions->importCloudPreset(downloaded(), sharedPreset("ZRB-7K")));
    ASSERT_EQ(again, std::optional<bool>(true));
    EXPECT_EQ(family.device.presets[0][0], shared);
    EXPECT_EQ(dataRequests(), 1);

    // The card's load button sends the preset file: it goes back into the slot it was shared from.
    family.device.presets[5][0] = family.device.presets[2][0];
    CloudImportOptions fresh;
    fresh.forceDownload = true;
    const auto sent = finish(actions->sendCloudPresetFile(nullptr, sharedPreset("ZRB-7K"), fresh));
    ASSERT_EQ(sent, std::optional<bool>(true)) << toasts.join(" | ").toStdString();
    EXPECT_EQ(family.device.presets[5][0], shared);
    EXPECT_EQ(dataRequests(), 2);

    // A preset of a model no open family plays reaches no device, and the player is told.
    const QByteArray before = family.device.presets[0][0];
    toasts.clear();
    EXPECT_EQ(finish(actions->importCloudPreset(downloaded(), sharedPreset("ZVK-5A"))), std::optional<bool>(false));
    EXPECT_EQ(family.device.presets[0][0], before);
    EXPECT_EQ(toasts, QStringList{"Please connect a device first"});
}

TEST_F(CloudFamilyTargetsTest, aSharedZvk5aPresetIsDownloadedAndTakenIntoTheGroupTheDevicePlays) {
    ProductsInRegistry products({"ZVK-5A"});
    StompFamily family(frame::FamilySlot::Third);
    constexpr int kGroup = 4;
    family.device.setPresetName(kGroup, "Shared Crunch");
    family.read(vt);
    ASSERT_TRUE(family.controller.selection());
    const int current = int(family.controller.selection()->presetNumber.value());
    ASSERT_NE(current, kGroup);
    QTemporaryDir out;
    auto exporting = [](control::StompController *c, QString folder) -> QCoro::Task<bool> {
        presets::StompExportOptions o;
        o.folder = folder;
        auto e = presets::exportStompPresetsToFiles(c->commands(), QList<int>{kGroup}, o);
        co_await e;
        co_return true;
    };
    ASSERT_TRUE(finish(exporting(&family.controller, out.path())));
    const QStringList files = QDir(out.path()).entryList({"*.ampvk5aPreset"});
    ASSERT_EQ(files.size(), 1);
    std::array<QByteArray, 3> shared;
    for (int s = 0; s < 3; ++s) shared[std::size_t(s)] = family.device.presets[kGroup][s];
    ASSERT_NE(family.device.presets[current][0], shared[0]);
    serve(readAll(out.filePath(files.first())), "Shared Crunch");

    makeActions();
    const auto taken = finish(actions->importCloudPreset(nullptr, sharedPreset("ZVK-5A")));
    ASSERT_EQ(taken, std::optional<bool>(true)) << toasts.join(" | ").toStdString();
    for (int s = 0; s < 3; ++s) EXPECT_EQ(family.device.presets[current][s], shared[std::size_t(s)]) << s;
    EXPECT_EQ(family.device.presetName(current), "Shared Crunch");

    // A ZVK-5A bundle is no ZRB-7K preset: refused before the device hears of it.
    family.device.clearRequests();
    auto *target = cloudTargetFor(&family.controller);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(finish(target->importPreset(QByteArray("not a bundle"), "x")), std::optional<bool>(false));
    EXPECT_TRUE(family.device.requests().isEmpty());
}

TEST_F(CloudFamilyTargetsTest, aPresetFileTooLargeForBluetoothOpensTheUsbSwitchPrompt) {
    makeActions();
    overMidi = true;
    QDir().mkpath(dir.filePath("collection"));
    QFile big(dir.filePath("collection/desc-1.zyvo"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(int(CloudPresetActions::kMidiFileLimit) + 1, 'x'));
    big.close();

    const auto sent = finish(actions->sendCloudPresetFile(downloaded(), sharedPreset("ZQT-40")));
    EXPECT_EQ(sent, std::optional<bool>(false));
    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Custom}, "UsbSwitchConnectDialog"));
    const auto open = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1u);
    auto *text = open.front()->findChild<QLabel *>("usbSwitchText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Please connect to USB.");
    EXPECT_EQ(toasts.size(), 1); // the too-large toast comes first
    vt.advanceBy(300);
    QCoreApplication::processEvents();
    testkit::saveScreenshot(&window, "cloud_usb_switch_prompt");

    // Over USB nothing asks to switch.
    layer.clearAll();
    overMidi = false;
    EXPECT_EQ(finish(actions->sendCloudPresetFile(downloaded(), sharedPreset("ZQT-40"))), std::optional<bool>(false));
    EXPECT_FALSE(layer.isOpen({controls::DialogKind::Custom}, "UsbSwitchConnectDialog"));
}

TEST_F(CloudFamilyTargetsTest, theBackupButtonOverABluetoothLinkAsksForUsbInsteadOfOpeningBackups) {
    CloudAccountModel account(core());
    CloudUserInfo info;
    info.name = "Ada";
    account.setUserInfo(info);
    account.setSignedIn(true);
    frame::appServices().provideUnowned<CloudAccountModel>(&account);
    controls::setMidiLinkActiveProvider([] { return true; });
    openCloudBackups(*library);
    controls::setMidiLinkActiveProvider({});
    frame::appServices().remove<CloudAccountModel>();

    auto &layer = controls::DialogLayer::instance();
    ASSERT_TRUE(layer.isOpen({controls::DialogKind::Custom}, "UsbSwitchConnectDialog"));
    const auto open = layer.openContents(controls::DialogKind::Custom);
    ASSERT_EQ(open.size(), 1u) << "no backups page beside the prompt";
    auto *text = open.front()->findChild<QLabel *>("usbSwitchText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "This works over USB only. Connect the device with a USB cable.");
}
