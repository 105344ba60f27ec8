#include "app/frame/first_frame.h"
#include "app/frame/preferences.h"
#include "app/links/connection_manager.h"
#include "tests/links/link_notice_recorder.h"
#include "tests/links/link_test_util.h"
#include "tests/support/fake_link_stack.h"
#include "tests/support/connection_manager_seam.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/log_capture.h"
#include "tests/support/signals_told.h"
#include "tests/support/virtual_timers.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using namespace zyvo::links;

namespace {

// An empty name list means that the product cannot be matched through that list.
ProductPtr product(const QString &name, const QString &code, QStringList ble, QStringList usb, int type = 2) {
    auto p = std::make_shared<ProductDefinition>();
    p->name = name;
    p->code = code;
    p->bleNames = ble;
    p->usbNames = usb;
    p->type = type;
    return p;
}

// The registry of the three families as the manifests fill it.
void registerFamilies(ProductRegistry &r) {
    // The order counts: the first matching product wins, and tests below pick QT-40 as
    // products()[0] and ZRB-7K as products()[2]. Add new products behind these.
    r.registerProduct(product("QT-40", "qt40", {"QT-40", ".*QT-40.*"}, {"QT-40", ".*QT-40.*"}, 16));
    r.registerProduct(product("ZVK-5A", "vk5a", {".*ZYVO ZVK-5A.*"}, {".*ZYVO ZVK-5A.*"}, 18));
    r.registerProduct(product("ZRB-7K", "rb7k", {".*ZRB-7K.*", ".*ZYVO TARNEL.*"}, {".*ZRB-7K.*", ".*ZYVO TARNEL.*"}, 16));
    // It has no code and no names, so no device matches it, but a lookup by the empty code finds
    // it.
    r.registerProduct(product("ZP-16", "", {}, {}, 3));
}

// Keeps the selected product and logs each call as text for comparison. Only selecting and leaving
// change the current product; clearSelectedDeviceModel is logged and nothing more, so a test that
// clears still sees the old product.
class StandInSelection : public ProductSelection {
public:
    ProductPtr current;
    QStringList calls;
    ProductPtr currentProduct() const override { return current; }
    void selectDeviceModel(ProductPtr p, bool force) override {
        // A null product means that the manager leaves the choice to device matching and is logged
        // as "match". Selecting ZRB-7K with force gives "select:ZRB-7K:force", a null product
        // without force gives "select:match:".
        calls << QString("select:%1:%2").arg(p ? p->name : "match", force ? "force" : "");
        if (p) current = p;
    }
    void clearSelectedDeviceModel() override { calls << "clear"; }
    void leaveCurrentProduct() override {
        calls << "leave";
        current.reset();
    }
};

// A family controller stand-in with scripted step answers (and delays on virtual time).
class StandInController : public ConnectionListener {
public:
    // Zero makes zyvoInit answer without suspending, so a whole run can finish inside the call
    // that started it.
    int initDelay = 0;
    bool initAnswer = true;
    // Taken from the front, one for each confirm call. When the list is empty, confirm answers
    // true.
    QList<bool> confirmAnswers{true};
    QStringList steps;
    QCoro::Task<void> prepare() override {
        steps << "prepare";
        co_return;
    }
    QCoro::Task<bool> zyvoInit() override {
        // Logged before the sleep, so the steps show that the read was started, not that it has
        // ended.
        steps << "zyvoInit";
        // The sleep uses the engine's timers, so it ends when a test moves virtual time.
        if (initDelay) co_await engine::timers().sleep(initDelay);
        co_return initAnswer;
    }
    QCoro::Task<frame::OperationResult<>> confirm() override {
        steps << "confirm";
        const bool ok = confirmAnswers.isEmpty() ? true : confirmAnswers.takeFirst();
        co_return ok ? frame::OperationResult<>::ok() : frame::OperationResult<>::fail();
    }
    QCoro::Task<void> finish() override {
        steps << "finish";
        co_return;
    }
};

// The time and folder base is built before the fake link layers, and both before the members. The
// selection has to stand in front of the manager, which receives its address.
struct RouterFixture : testkit::TimeAndFolder, testkit::FakeLinkLayers {
    StandInSelection selection;
    ConnectionManager cm{&manager, &registry, &selection};
    StandInController controller;

    RouterFixture() {
        // Saved devices go to a file in the test's temporary folder. The store is installed
        // globally, so the destructor takes it out again for the next test.
        frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("p.ini")));
        registerFamilies(registry);
        bleClient.state = BleAdapterState::unknown;
    }
    ~RouterFixture() { frame::installPreferences(nullptr); }

    // Adds a port to the fake client and sets its connected flag before the device info is built
    // from it. This does not link the device: tests that need a current USB device also set
    // usb.currentDevice.
    XDeviceInfo usbDevice(const QString &id, const QString &name, bool connected = true) {
        auto port = midiClient.addPort(id, name);
        port->connected = connected;
        return deviceFromMidiRecord(port);
    }
};

// Despite its name it serves all link kinds, by the type given. The name doubles as the id, and
// there is no port or Bluetooth record behind it, which some tests use to make a disconnect fail.
XDeviceInfo bleNamed(const QString &name, XDeviceType type = XDeviceType::bleMidi) {
    XDeviceInfo d;
    d.type = type;
    d.name = name;
    d.id = name;
    return d;
}

} // namespace

// matchedBy tells which list gave the match: 1 for bleNames, 2 for usbNames. Matching is
// case-sensitive, and an empty device name matches nothing.
TEST(ProductMatching, namesMatchByLinkKindRegistryOrderAndCase) {
    ProductRegistry r;
    registerFamilies(r);
    struct Case {
        XDeviceInfo device;
        QString product; // empty: unsupported
        int matchedBy;
    };
    // A has just a Bluetooth name and B just a USB name, so a USB device named "ALPHA BETA" fits
    // both and shows which list is searched first. B wins although A was registered earlier.
    ProductRegistry onlyBle;
    onlyBle.registerProduct(product("A", "a", {".*ALPHA.*"}, {}));
    onlyBle.registerProduct(product("B", "b", {}, {".*BETA.*"}));
    const std::vector<Case> cases{
        {bleNamed("QT-40"), "QT-40", 1},
        {bleNamed("ZYVO QT-40 MIDI 1", XDeviceType::usbMidi), "QT-40", 2},
        {bleNamed("ZYVO TARNEL 2", XDeviceType::outerMidi), "ZRB-7K", 1},
        {bleNamed("ZYVO ZVK-5A"), "ZVK-5A", 1},
        {bleNamed("zyvo qt-40"), "", 0},                       // case-sensitive
        {bleNamed("", XDeviceType::usbMidi), "", 0},           // no name, no lookup
        {bleNamed("ZYVO ZVK-5M"), "", 0},                      // not registered yet
        {bleNamed("Keyboard"), "", 0},
    };
    for (const auto &c : cases) {
        const auto m = r.matchProductForDevice(c.device);
        // Without a match the name is taken as an empty string, so unsupported devices go through
        // the same comparison.
        EXPECT_EQ(m ? m->product->name : QString(), c.product) << c.device.name.toStdString();
        if (m) { EXPECT_EQ(m->matchedBy, c.matchedBy); }
    }
    // USB: usbNames of every product first, then bleNames.
    auto m = onlyBle.matchProductForDevice(bleNamed("ALPHA BETA", XDeviceType::usbMidi));
    EXPECT_EQ(m->product->name, "B");
    EXPECT_EQ(m->matchedBy, 2);
    m = onlyBle.matchProductForDevice(bleNamed("ALPHA", XDeviceType::usbMidi));
    EXPECT_EQ(m->product->name, "A");
    EXPECT_EQ(m->matchedBy, 1);
    // Registry order: with two products matching, the first registered wins.
    ProductRegistry both;
    both.registerProduct(product("first", "1", {".*X.*"}, {}));
    both.registerProduct(product("second", "2", {".*X.*"}, {}));
    EXPECT_EQ(both.matchProductByName("X", 1)->product->name, "first");
    // No product matches through a list number other than the two known ones, even if the name
    // would fit.
    EXPECT_FALSE(both.matchProductByName("X", 3));
    EXPECT_EQ(r.findDescriptorByCode("")->name, "ZP-16");
    EXPECT_EQ(r.findDescriptorByCode("rb7k")->name, "ZRB-7K");
    EXPECT_FALSE(r.findDescriptorByCode("RB7K"));
}

TEST(ProductMatching, manifestReadingAndThirdFamilyPatterns) {
    const auto p = ProductDefinition::fromManifest(
        {{"name", "QT-40"}, {"bleNames", QVariantList{"QT-40"}}, {"midiId", QVariantList{0, 0x21, 0x7B}}});
    EXPECT_EQ(p.midiId, QByteArray::fromHex("00217b"));
    EXPECT_EQ(p.code, "");
    EXPECT_TRUE(p.usbNames.isEmpty());
    // 300 does not fit into a byte, so the whole list is set aside for the default 00217a instead
    // of being cut to size.
    EXPECT_EQ(ProductDefinition::fromManifest({{"midiId", QVariantList{0, 300}}}).midiId, QByteArray::fromHex("00217a"));
    ProductRegistry r;
    registerFamilies(r);
    EXPECT_EQ(vk5aNamePatterns(r, QString()), QStringList{".*ZYVO ZVK-5A.*"});
    // The named product's patterns are the same as those the family already has, so the list does
    // not grow.
    EXPECT_EQ(vk5aNamePatterns(r, "ZVK-5A"), QStringList{".*ZYVO ZVK-5A.*"}); // duplicates dropped
}

// The product's Bluetooth and USB patterns are joined without removing duplicates, which is why
// QT-40 gives four entries.
TEST(ProductMatching, applyingOptionsForcesBleOffAndKeepsPatternsWhenNoneGiven) {
    RouterFixture f;
    applyLinkOptions(f.link, f.transports, productLinkOptions(*f.registry.products()[0]));
    EXPECT_EQ(f.link.vidBytes(), QByteArray::fromHex("00217a"));
    EXPECT_EQ(f.ble.options->bleEnabled, false);
    EXPECT_EQ(f.usb.namePatternsPrimary, (QStringList{"QT-40", ".*QT-40.*", "QT-40", ".*QT-40.*"}));
    LinkOptions none = familyLinkOptions({});
    // Unset has another meaning than an empty list: unset leaves the patterns already in place
    // alone, so the four from before must survive.
    none.primaryNamePatterns.reset();
    applyLinkOptions(f.link, f.transports, none);
    EXPECT_EQ(f.ble.namePatternsPrimary.size(), 4);
    EXPECT_TRUE(configureRb7kLink(f.link, f.transports).success);
    // Here the patterns are replaced, and with duplicates removed: both lists of ZRB-7K hold the
    // same two names.
    EXPECT_EQ(f.transports.namePatternsPrimary, (QStringList{".*ZRB-7K.*", ".*ZYVO TARNEL.*"}));
}

TEST(ConnectRouter, connectedDeviceIsInitialisedThroughTheListenerSteps) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.cm.serialPortListInit(device); // the stand-in answers at once, so the run completes here
    EXPECT_EQ(f.link.vidBytes(), QByteArray::fromHex("00217a")); // the product's options were applied
    // Lets whatever is due at the present moment run before the steps are read.
    f.vt.advanceBy(0);
    // The order matters to controllers: prepare is called last, after finish, whatever its name
    // suggests.
    EXPECT_EQ(f.controller.steps, (QStringList{"zyvoInit", "confirm", "finish", "prepare"}));
    EXPECT_TRUE(f.cm.connected());
    EXPECT_EQ(f.cm.connectedDeviceId(), "p1");
    EXPECT_FALSE(f.cm.busy());
    EXPECT_FALSE(f.cm.failed());
    EXPECT_TRUE(f.cm.initResult());
    // The repeat filter: the same connected device starts nothing.
    f.controller.steps.clear();
    f.cm.serialPortListInit(device);
    EXPECT_TRUE(f.controller.steps.isEmpty());
}

// The generation number changes when a new attempt starts. That it stays the same here proves that
// the second call did not restart the attempt, and zyvoInit therefore runs once.
TEST(ConnectRouter, secondCallForTheSameDeviceWhileBusyReturnsAtTheRepeatFilter) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    f.controller.initDelay = 500;
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.cm.serialPortListInit(device);
    const int generation = f.cm.generation();
    f.cm.serialPortListInit(device);
    EXPECT_EQ(f.cm.generation(), generation);
    f.vt.advanceBy(500);
    EXPECT_EQ(f.controller.steps.count("zyvoInit"), 1);
    EXPECT_TRUE(f.cm.connected());
}

// A name without a product, a known device that is not connected, and no device at all end as
// failed straight away. No listener is set and no time passes, so these checks come before the
// wait for a listener.
TEST(ConnectRouter, unsupportedOrUnconnectedDeviceFails) {
    RouterFixture f;
    f.cm.serialPortListInit(f.usbDevice("p1", "Keyboard"));
    EXPECT_TRUE(f.cm.failed());
    EXPECT_FALSE(f.cm.busy());
    f.cm.serialPortListInit(f.usbDevice("p2", "ZYVO QT-40 MIDI 1", false));
    EXPECT_TRUE(f.cm.failed());
    EXPECT_FALSE(f.cm.busy());
    f.cm.serialPortListInit(); // no device at all
    EXPECT_TRUE(f.cm.failed());
}

TEST(ConnectRouter, deviceOfAnotherProductIsIgnoredSilentlyWhileAProductIsSelected) {
    RouterFixture f;
    // The port belongs to QT-40 while ZRB-7K is selected. The call returns without marking a
    // failure and without either signal, so the open pages do not notice.
    f.selection.current = f.registry.products()[2]; // ZRB-7K
    int notifications = 0;
    QObject::connect(&f.cm, &ConnectionManager::attemptChanged, [&] { ++notifications; });
    QObject::connect(&f.cm, &ConnectionManager::devicesChanged, [&] { ++notifications; });
    f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
    f.vt.advanceBy(10);
    EXPECT_FALSE(f.cm.failed());
    EXPECT_FALSE(f.cm.busy());
    EXPECT_EQ(notifications, 0);
}

// The manager looks for a listener every 200 ms, ten times. At 1999 ms it is still busy, at 2000
// it gives up and logs the reason.
TEST(ConnectRouter, withoutListenerTheRunFailsAfterTenWaitsOf200ms) {
    RouterFixture f;
    testkit::LogCapture log;
    f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
    f.vt.advanceBy(1999);
    EXPECT_TRUE(f.cm.busy());
    f.vt.advanceBy(1);
    EXPECT_FALSE(f.cm.busy());
    EXPECT_TRUE(f.cm.failed());
    EXPECT_TRUE(log.lines().contains("serialPortListInit _listener == null"));
}

TEST(ConnectRouter, listenerRegisteringDuringTheWaitIsUsed) {
    RouterFixture f;
    f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
    // The listener arrives at 700 ms, between two looks, and is picked up by the one at 800.
    f.vt.advanceBy(700);
    f.cm.setListener(&f.controller);
    f.vt.advanceBy(100);
    EXPECT_TRUE(f.cm.connected());
}

// The first run starts at 0 and is reset at 100 ms while it waits. The second starts at once and
// needs 5000 ms, so it is still busy when the old run wakes up. If the old run did not compare
// generations, it could end the attempt that now belongs to p2.
TEST(ConnectRouter, resetDuringTheListenerWaitEndsTheOldRunWithoutTouchingTheNewOne) {
    RouterFixture f;
    f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
    f.vt.advanceBy(100);
    f.cm.reset();
    // Set before the new run begins, because zyvoInit reads the delay when it is called.
    f.controller.initDelay = 5000;
    f.cm.setListener(&f.controller);
    f.cm.serialPortListInit(f.usbDevice("p2", "ZYVO QT-40 MIDI 2"));
    EXPECT_TRUE(f.cm.busy());
    f.vt.advanceBy(200); // the old run wakes up, sees another generation and leaves quietly
    EXPECT_TRUE(f.cm.busy());
    EXPECT_EQ(f.cm.pendingDeviceId(), "p2");
    f.vt.advanceBy(5000);
    EXPECT_TRUE(f.cm.connected());
    EXPECT_EQ(f.cm.connectedDeviceId(), "p2");
}

TEST(ConnectRouter, initialisationThatNeverAnswersFailsAfter30sAndDisconnects) {
    RouterFixture f;
    // Far longer than the 30 s limit, yet finite, so that the late answer can be played out at the
    // end of the test.
    f.controller.initDelay = 1000000;
    f.cm.setListener(&f.controller);
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    // The device has to be the link's current one, or the time-out would have nothing to
    // disconnect.
    f.usb.currentDevice = device;
    f.cm.serialPortListInit(device);
    f.vt.advanceBy(29999);
    EXPECT_TRUE(f.cm.busy());
    f.vt.advanceBy(1);
    EXPECT_TRUE(f.cm.failed());
    EXPECT_FALSE(f.cm.initResult());
    // The cancel flag tells the listener's own read that nobody waits for it any more; the read
    // itself cannot be stopped from outside.
    EXPECT_TRUE(f.cm.initCancel().initCancelled);
    EXPECT_TRUE(f.midiClient.calls.contains("disconnect:p1"));
    // The attempt is marked failed at the limit, but busy lasts until the clean-up behind it is
    // done.
    f.vt.advanceBy(1000);
    EXPECT_FALSE(f.cm.busy());
    EXPECT_FALSE(f.controller.steps.contains("confirm"));
    // An initialisation that answers after the router gave up leads to no confirm either.
    f.vt.advanceBy(f.controller.initDelay);
    EXPECT_FALSE(f.controller.steps.contains("confirm"));
    EXPECT_FALSE(f.cm.busy());
}

// The second confirm decides the attempt. {false, true} ends connected, {false, false} ends
// failed, and finish runs in both cases, so a controller must not take finish for success.
TEST(ConnectRouter, confirmIsRetriedOnceAfter1500ms) {
    struct Case {
        QList<bool> answers;
        bool connected;
    };
    for (const auto &c : std::vector<Case>{{{false, false}, false}, {{false, true}, true}}) {
        RouterFixture f;
        f.controller.confirmAnswers = c.answers;
        f.cm.setListener(&f.controller);
        f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
        f.vt.advanceBy(1499);
        EXPECT_EQ(f.controller.steps.count("confirm"), 1);
        f.vt.advanceBy(1);
        EXPECT_EQ(f.controller.steps.count("confirm"), 2);
        EXPECT_EQ(f.cm.connected(), c.connected);
        EXPECT_EQ(f.cm.failed(), !c.connected);
        EXPECT_TRUE(f.controller.steps.contains("finish"));
    }
}

// The first success stops the Bluetooth scan 300 ms later. A scan the user starts afterwards must
// survive the next connect, which the second half checks with another device.
TEST(ConnectRouter, bleScanStopsAfterTheFirstSuccessOnly) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    f.ble.onAvailabilityChange(BleAdapterState::poweredOn);
    f.vt.advanceBy(300);
    ASSERT_TRUE(f.ble.scanning());
    f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1"));
    f.vt.advanceBy(299);
    EXPECT_TRUE(f.ble.scanning());
    f.vt.advanceBy(1);
    EXPECT_FALSE(f.ble.scanning());
    EXPECT_FALSE(f.cm.rescanPending());
    f.ble.options.reset(); // the applied product options keep the BLE link from scanning
    f.ble.startScan();
    ASSERT_TRUE(f.ble.scanning());
    // Puts the attempt back to an empty one through the test seam, so the second device is not
    // judged against the connection of the first.
    ConnectionManagerSeam::arrangeAttempt(f.cm, {});
    f.cm.serialPortListInit(f.usbDevice("p2", "ZYVO QT-40 MIDI 2"));
    f.vt.advanceBy(1000);
    EXPECT_TRUE(f.ble.scanning());
}

TEST(ConnectRouter, initFailWithoutAnyDeviceAnswersTrue) {
    RouterFixture f;
    bool answer = false;
    // The lambda is kept in a variable because its captures live in the lambda object, not in the
    // coroutine. A temporary one would be gone when the body reads them after a suspension.
    auto run1 = [&]() -> QCoro::Task<void> { answer = co_await f.cm.initFail(); };
    auto run1Task = run1();
    EXPECT_TRUE(answer);
    EXPECT_TRUE(f.cm.failed());
}

TEST(ConnectRouter, deviceChangedEventsStartTheRouterOrDropTheConnection) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    // The link's current device and the event have to agree: the event alone does not link
    // anything in the fake layers.
    f.usb.currentDevice = device;
    auto came = XDeviceSendResult::usb();
    initDeviceEvent(came, device);
    f.cm.onDeviceChanged(came);
    f.vt.advanceBy(10);
    EXPECT_TRUE(f.cm.connected());
    f.selection.current = f.registry.products()[0];
    // The link lets the device go before the event is sent, as the manager may look at the link
    // while it handles the event.
    f.usb.currentDevice.reset();
    auto gone = XDeviceSendResult::usb();
    initDeviceEvent(gone, std::nullopt);
    f.cm.onDeviceChanged(gone);
    EXPECT_FALSE(f.cm.connected());
    EXPECT_TRUE(f.selection.calls.contains("leave"));
}

// The failure causes a disconnect of its own, whose deviceChanged would normally close the
// product's page and with it the error message. One such event is let through without leaving; the
// next one counts as a real drop.
TEST(ConnectRouter, aFailedStartUpReadKeepsItsProductOpenWithTheFailureAndRemembersTheDevice) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    f.controller.initAnswer = false;
    f.selection.current = f.registry.products()[0];
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.usb.currentDevice = device;
    f.cm.serialPortListInit(device);
    f.vt.advanceBy(10);
    EXPECT_TRUE(f.cm.failed());
    EXPECT_FALSE(f.cm.linked());
    ASSERT_TRUE(f.cm.failedInitDevice());
    EXPECT_EQ(f.cm.failedInitDevice()->id, "p1");
    // The failure's own disconnect: the page that shows the failure stays, and so does the failure.
    f.usb.currentDevice.reset();
    auto gone = XDeviceSendResult::usb();
    initDeviceEvent(gone, std::nullopt);
    f.cm.onDeviceChanged(gone);
    f.vt.advanceBy(10);
    EXPECT_FALSE(f.selection.calls.contains("leave"));
    EXPECT_TRUE(f.cm.failed());
    // A later drop is an ordinary one.
    f.cm.onDeviceChanged(gone);
    EXPECT_TRUE(f.selection.calls.contains("leave"));
}

// linked() is true from the moment the listener can talk to the device, connected() only after the
// steps have succeeded. Code that needs a finished start-up has to ask for connected().
TEST(ConnectRouter, theListenersLinkAndABackgroundFailureAreFlagsOfTheAttempt) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    f.controller.initDelay = 100;
    auto device = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.cm.serialPortListInit(device);
    EXPECT_TRUE(f.cm.linked()) << "the listener has its link while its read runs";
    EXPECT_FALSE(f.cm.connected());
    f.vt.advanceBy(200);
    EXPECT_TRUE(f.cm.connected());
    int notices = 0;
    QObject::connect(&f.cm, &ConnectionManager::attemptChanged, [&] { ++notices; });
    f.cm.markLoadFailed();
    f.cm.markLoadFailed();
    EXPECT_EQ(notices, 1) << "once per attempt";
    EXPECT_TRUE(f.cm.failed());
    EXPECT_TRUE(f.cm.loadFailureReported());
    // A new attempt clears the record.
    f.cm.reset();
    f.cm.serialPortListInit(device);
    // The new read still has 100 ms to run here, so the record is cleared when the attempt starts
    // and not when it succeeds.
    EXPECT_FALSE(f.cm.loadFailureReported());
    EXPECT_FALSE(f.cm.failed());
}

// The attempt and the found devices are told apart, so the device list does not redraw for an attempt and
// the connection overlay not for a list that stayed the same.
TEST(ConnectRouter, anAttemptAndTheFoundDevicesTellTheirOwnSignals) {
    RouterFixture f;
    f.cm.setListener(&f.controller);
    const testkit::NamedSignals<ConnectionManager> named = {{"attempt", &ConnectionManager::attemptChanged},
                                                            {"devices", &ConnectionManager::devicesChanged}};
    // The rows share one fixture and run in order, each building on the last. The second refresh
    // tells "attempt" as well because the row before it marked a failure, and the first row adds
    // the port that the refreshes list. Moving a row changes what the others expect.
    const std::vector<testkit::SignalCase> cases = {
        {"a connect runs", [&] { f.cm.serialPortListInit(f.usbDevice("p1", "ZYVO QT-40 MIDI 1")); f.vt.advanceBy(200); },
         {"attempt"}},
        {"the lists are read again", [&] { f.cm.refreshConnectedDevices(); }, {"devices"}},
        {"a background read fails", [&] { f.cm.markLoadFailed(); }, {"attempt"}},
        {"the lists again, no device linked: the failure goes", [&] { f.cm.refreshConnectedDevices(); }, {"attempt", "devices"}},
        {"the lists are emptied", [&] { f.cm.clearDeviceLists(); }, {"devices"}},
    };
    // The signals are compared as a whole, so an extra signal fails a row just as a missing one
    // does.
    for (const auto &c : cases) EXPECT_EQ(testkit::signalsTold(&f.cm, named, c.change), c.told) << c.what;
}

TEST(ConnectRouter, nothingIsConnectedByItselfUnlessSavedOrOfTheChosenProduct) {
    RouterFixture f;
    auto port = f.midiClient.addPort("p1", "ZYVO QT-40 MIDI 1");
    auto offer = XDeviceSendResult::usb();
    offer.devices = QList<XDeviceInfo>{deviceFromMidiRecord(port)};
    f.cm.onDeviceCanConnected(offer);
    // Two seconds without a connect call show that an offer alone is not enough: no product is
    // chosen and no device saved.
    f.vt.advanceBy(2000);
    EXPECT_FALSE(f.midiClient.calls.contains("connect:p1"));
    f.selection.current = f.registry.products()[0]; // the user opened the QT-40 pages
    f.cm.onDeviceCanConnected(offer);
    f.vt.advanceBy(2000);
    EXPECT_TRUE(f.midiClient.calls.contains("connect:p1"));
    EXPECT_TRUE(f.usb.currentDevice);
    // The device is stored under its link kind, which lets a later offer of the same port be
    // recognised as saved.
    EXPECT_EQ(f.transports.loadSavedDevices().value("usb").toMap().value("id").toString(), "p1");
    EXPECT_TRUE(f.selection.calls.contains("select:match:"));
}

TEST(ConnectedLists, diffReportsFlagChangesButNotReordering) {
    auto a = bleNamed("A", XDeviceType::usbMidi);
    auto b = bleNamed("B", XDeviceType::usbMidi);
    auto c = bleNamed("C", XDeviceType::usbMidi);
    EXPECT_FALSE(diffDeviceLists({a, b}, {b, a}));
    auto a2 = a;
    a2.connected = true;
    // The new list comes first and the old one second: C is only in the first and counts as added,
    // B only in the second and counts as removed. A is in both, with another connected flag, and
    // counts as modified.
    const auto d = diffDeviceLists({a2, c}, {a, b});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->toString(), "DeviceListDiff(added: 1, modified: 1, removed: 1)");
    EXPECT_EQ(d->modified[0].name, "A");
    EXPECT_EQ(d->added[0].name, "C");
    EXPECT_EQ(d->removed[0].name, "B");
}

// The listener added last is asked first. "second" answers false, so "first" is never reached.
// This ends the calls only: the device list itself is updated all the same.
TEST(ConnectedLists, diffListenersRunLastToFirstAndStopAtTheFirstFalse) {
    RouterFixture f;
    QStringList order;
    f.cm.addDiffListener([&](const DeviceListDiff &) { order << "first"; return true; });
    f.cm.addDiffListener([&](const DeviceListDiff &) { order << "second"; return false; });
    f.cm.addDiffListener([&](const DeviceListDiff &) { order << "third"; return true; });
    f.midiClient.addPort("p1", "ZYVO QT-40 MIDI 1");
    f.cm.refreshConnectedDevices();
    EXPECT_EQ(order, (QStringList{"third", "second"}));
    order.clear();
    f.cm.refreshConnectedDevices(); // same list: no difference, nobody called
    EXPECT_TRUE(order.isEmpty());
    EXPECT_EQ(f.cm.usbDevices().size(), 1);
}

TEST(ConnectedLists, bleListShowsAConnectedScannedDeviceOnce) {
    RouterFixture f;
    auto rec = std::make_shared<BleDeviceRecord>();
    rec->id = "b1";
    rec->name = "ZYVO QT-40";
    // A copy of the record, not another pointer to it; otherwise the new id would also change b1.
    auto other = std::make_shared<BleDeviceRecord>(*rec);
    other->id = "b2";
    other->name = "ZYVO ZRB-7K";
    f.ble.connectedList.insert("b1", rec);
    f.ble.supportedScanList.insert("b1", rec);
    auto list = f.ble.bleDeviceList();
    // b1 stands in both the connected and the scanned list. The two entries are merged into one
    // that is marked connected.
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list[0].connected);
    f.ble.supportedScanList.clear();
    f.ble.supportedScanList.insert("b2", other);
    list = f.ble.bleDeviceList();
    ASSERT_EQ(list.size(), 2);
    // Scanned devices come first. A connected device that the scan did not see is added behind
    // them.
    EXPECT_EQ(list[0].id, "b2");
    EXPECT_EQ(list[1].id, "b1");
    EXPECT_TRUE(list[1].connected);
}

// The Bluetooth device was set first, yet the USB one is returned, so the order of linking does
// not matter.
TEST(ConnectedLists, currentLinkDevicePrefersUsbAndOtgIgnoresBluetoothNamedPorts) {
    RouterFixture f;
    f.ble.currentDevice = bleNamed("ZYVO QT-40");
    auto port = f.usbDevice("p1", "ZYVO QT-40 蓝牙");
    f.usb.currentDevice = port;
    EXPECT_EQ(f.manager.currentLinkDevice()->id, "p1");
    f.selection.current = f.registry.products()[0];
    // This port matches the selected product by name, but the Chinese word for Bluetooth in it
    // marks a wireless device that shows up as a port. It does not count as a cable connection.
    f.cm.judgeOTGStatus({port});
    EXPECT_FALSE(f.cm.otgStatus());
    f.cm.judgeOTGStatus({f.usbDevice("p2", "ZYVO QT-40 MIDI 1")});
    EXPECT_TRUE(f.cm.otgStatus());
    // The status is worked out anew on each call: without a selected product it falls back to
    // false even though a matching port is present.
    f.selection.current.reset();
    f.cm.judgeOTGStatus({f.usbDevice("p3", "ZYVO QT-40 MIDI 1")});
    EXPECT_FALSE(f.cm.otgStatus());
}

TEST(ConnectedLists, foundDeviceSortIsAValidOrderBringingConnectedDevicesFirst) {
    QList<XDeviceInfo> devices;
    for (int i = 0; i < 200; ++i) {
        auto d = bleNamed(QString::number(i));
        d.connected = i % 3 == 0;
        devices << d;
    }
    sortFoundDevices(devices);
    int firstUnconnected = 0;
    while (firstUnconnected < devices.size() && devices[firstUnconnected].connected) ++firstUnconnected;
    // Every third of the 200 devices is connected, from 0 to 198, which makes 67.
    EXPECT_EQ(firstUnconnected, 67);
    for (int i = firstUnconnected; i < devices.size(); ++i) EXPECT_FALSE(devices[i].connected);
    EXPECT_EQ(devices[0].name, "0");
    EXPECT_EQ(devices[1].name, "3"); // order kept within each group
}

// Events are sent by name, and just four of the eight names have a callback. A member that is
// added twice is called once, and a member may add another one while an event is being handed
// round, so the loop has to bear a growing list.
TEST(DeviceEvents, dispatchReachesMembersOnlyForDeviceEventsAndKeepsOneEntryPerMember) {
    struct Member : DeviceEventListener {
        QStringList got;
        DeviceEventDispatcher *hub = nullptr;
        DeviceEventListener *toAdd = nullptr;
        void onDeviceChanged(const XDeviceSendResult &) override {
            got << "deviceChanged";
            // The exchange clears toAdd, so the second member is added during the first event and
            // not again later.
            if (hub && toAdd) hub->addEventListener(std::exchange(toAdd, nullptr));
        }
        void onConnectFail() override { got << "connectFail"; }
        void onDeviceListChanged() override { got << "deviceListChanged"; }
        void onDeviceCanConnected(const XDeviceSendResult &) override { got << "deviceCanConnected"; }
        void onUnclaimedMessage() override { got << "unclaimed"; }
    };
    DeviceEventHub hub;
    Member a, late;
    a.hub = &hub;
    a.toAdd = &late;
    hub.addEventListener(&a);
    hub.addEventListener(&a);
    for (const auto *name : {"deviceChanged", "connectFail", "deviceListChanged", "deviceCanConnected", "error",
                             "dataUpdated", "deviceInitNotFound", "disconnected"})
        hub.dispatchDeviceEvent(name, {});
    EXPECT_EQ(a.got, (QStringList{"deviceChanged", "connectFail", "deviceListChanged", "deviceCanConnected"}));
    EXPECT_EQ(late.got, (QStringList{"deviceChanged", "connectFail", "deviceListChanged", "deviceCanConnected"}))
        << "added during the first fan-out, got that event and every later one";
    EXPECT_EQ(hub.eventListeners().size(), 2u);
    // The argument says whether somebody has claimed the message; members hear only of those
    // nobody did.
    hub.onDataActivity(true);
    EXPECT_EQ(a.got.size(), 4) << "a claimed message reaches no member";
    hub.onDataActivity(false);
    EXPECT_EQ(a.got.last(), "unclaimed");
    EXPECT_EQ(late.got.last(), "unclaimed");
}

// After attach the manager passes on the link's events. deviceInitNotFound has no callback and
// leaves the counters alone, so each of the three ends at exactly one.
TEST(DeviceEvents, attachedLinkManagerForwardsLinkEventsAndUnclaimedMessages) {
    RouterFixture f;
    struct Member : DeviceEventListener {
        int changed = 0, failed = 0, listChanged = 0, unclaimed = 0;
        void onDeviceChanged(const XDeviceSendResult &) override { ++changed; }
        void onConnectFail() override { ++failed; }
        void onDeviceListChanged() override { ++listChanged; }
        void onUnclaimedMessage() override { ++unclaimed; }
    } member;
    f.manager.addEventListener(&member);
    f.manager.attach(startupLinkOptions());
    f.ble.post("deviceChanged", XDeviceSendResult::ble());
    f.ble.post("deviceInitNotFound", XDeviceSendResult::ble());
    f.ble.post("connectFail", XDeviceSendResult::ble());
    f.ble.post("deviceListChanged", XDeviceSendResult::ble());
    EXPECT_EQ(member.changed, 1);
    EXPECT_EQ(member.failed, 1);
    EXPECT_EQ(member.listChanged, 1);
    f.link.onIncomingMidiMessage(QByteArray::fromHex("b00102"));
    EXPECT_EQ(member.unclaimed, 1);
    // The manager learns of unclaimed messages by being one of the protocol link's own message
    // listeners, which attach has to arrange.
    EXPECT_NE(std::find(f.link.messageListeners().begin(), f.link.messageListeners().end(), &f.manager),
              f.link.messageListeners().end());
}

TEST(StartLinks, attachesTheStartupOptionsWithEveryProductsPatternsOnceTheStartPageIsPainted) {
    RouterFixture f;
    testkit::LogCapture log;
    // Whether the first frame was painted is kept globally. It is cleared before the test and
    // again at its end, so that neither an earlier test nor this one decides the outcome of
    // another.
    frame::resetFirstFrameForTesting();
    QMainWindow window;
    auto *page = new QWidget;
    window.setCentralWidget(page);
    // The window is shown but may not paint, so the state between showing and the first frame can
    // be held for as long as needed.
    window.setUpdatesEnabled(false);
    window.show();
    f.cm.startLinks();
    f.vt.advanceBy(500);
    EXPECT_FALSE(f.transports.options) << "the start page is not painted yet";
    window.setUpdatesEnabled(true);
    QApplication::processEvents();
    page->repaint();
    f.vt.advanceBy(0);
    ASSERT_TRUE(f.transports.options);
    EXPECT_TRUE(f.cm.bleReady());
    EXPECT_TRUE(log.contains("BlePermissionManager blue isReady"));
    EXPECT_EQ(f.transports.namePatternsSecondary, f.registry.allNamePatterns());
    // The start-up options bring their own id bytes, unlike the 00217a that applying a product's
    // options gives.
    EXPECT_EQ(f.link.vidBytes(), QByteArray::fromHex("4358"));
    EXPECT_EQ(f.manager.eventListeners().size(), 1u);
    frame::resetFirstFrameForTesting();
}

// No window exists, so there is no first frame to wait for. The options are there as soon as the
// call returns, without moving the clock.
TEST(StartLinks, withoutAWindowToWaitForTheLinksStartAtOnce) {
    RouterFixture f;
    frame::resetFirstFrameForTesting();
    f.cm.startLinks();
    EXPECT_TRUE(f.transports.options);
}

TEST(ConnectActions, failedDisconnectShowsTheLinkKindsToast) {
    RouterFixture f;
    QStringList toasts;
    // The callbacks go by position: the first two show and dismiss the switching overlay, the next
    // two the scanning overlay, and the fifth receives the toast text.
    test::followNotices(f.cm, {[] {}, [] {}, [] {}, [] {}, [&](const QString &t) { toasts << t; }});
    auto notPort = bleNamed("ZYVO QT-40", XDeviceType::usbMidi); // no port record: disconnect fails
    // The connect functions work as a toggle: for a device marked connected they disconnect it, so
    // the failure tested here is that of a disconnect.
    notPort.connected = true;
    bool usbResult = true;
    auto run2 = [&]() -> QCoro::Task<void> { usbResult = co_await f.cm.usbMidiConnect(notPort); };
    auto run2Task = run2();
    f.vt.advanceBy(300);
    EXPECT_FALSE(usbResult);
    auto bleDevice = bleNamed("ZYVO QT-40");
    bleDevice.connected = true; // no BLE record: disconnect fails
    bool bleResult = true;
    auto run3 = [&]() -> QCoro::Task<void> { bleResult = co_await f.cm.bleMidiConnect(bleDevice); };
    auto run3Task = run3();
    f.vt.advanceBy(300);
    EXPECT_FALSE(bleResult);
    EXPECT_EQ(toasts, (QStringList{"operate fail !!!", "Operation failed."}));
}

// Both calls first try to drop the device that is linked now, and it cannot be dropped. Bluetooth
// then answers false and never contacts b1, while USB goes on to connect p9.
TEST(ConnectActions, bleConnectGivesUpWhenTheLinkedDeviceCannotBeDroppedButUsbTriesAnyway) {
    RouterFixture f;
    f.usb.currentDevice = bleNamed("stuck", XDeviceType::usbMidi); // cannot be disconnected (no record)
    f.bleClient.addDevice("b1", "ZYVO QT-40");
    bool bleResult = true;
    auto run4 = [&]() -> QCoro::Task<void> {
        bleResult = co_await f.cm.bleMidiConnect(deviceFromBleRecord(f.bleClient.devices["b1"].record));
    };
    auto run4Task = run4();
    EXPECT_FALSE(bleResult);
    EXPECT_FALSE(f.bleClient.calls.contains("connect:b1"));
    auto port = f.usbDevice("p9", "ZYVO QT-40 MIDI 1", false);
    bool usbResult = false;
    bool called = false;
    auto run5 = [&]() -> QCoro::Task<void> {
        usbResult = co_await f.cm.usbMidiConnect(port, [&](bool connected, const XDeviceInfo &) { called = connected; });
    };
    auto run5Task = run5();
    f.vt.advanceBy(1000);
    EXPECT_TRUE(f.midiClient.calls.contains("connect:p9"));
}

// The argument of toggleScan says whether a scan is running. Stopping waits 200 ms and starting
// 500, but the overlay stays for 600 ms in both cases, so it always outlasts the change.
TEST(ScanControl, scanButtonStopsARunningScan200msLaterAndKeepsTheOverlayUp600ms) {
    RouterFixture f;
    QStringList ui;
    test::followNotices(f.cm, {[] {}, [] {}, [&] { ui << "show"; }, [&] { ui << "dismiss"; }, {}});
    f.ble.onAvailabilityChange(BleAdapterState::poweredOn);
    f.vt.advanceBy(300);
    f.cm.toggleScan(true);
    f.vt.advanceBy(199);
    EXPECT_TRUE(f.ble.scanning());
    f.vt.advanceBy(1);
    EXPECT_FALSE(f.ble.scanning());
    f.vt.advanceBy(399);
    EXPECT_EQ(ui, QStringList{"show"});
    f.vt.advanceBy(1);
    EXPECT_EQ(ui, (QStringList{"show", "dismiss"}));
    f.cm.toggleScan(false);
    f.vt.advanceBy(500);
    EXPECT_TRUE(f.ble.scanning()); // started 500 ms later
    f.vt.advanceBy(100);
    EXPECT_EQ(ui.last(), "dismiss"); // and the overlay goes 600 ms after the tap
}

TEST(DeviceSwitching, choosingTheCurrentProductReselectsWithoutDisconnecting) {
    RouterFixture f;
    f.usb.currentDevice = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.selection.current = f.registry.products()[0];
    f.cm.switchToDevice(f.registry.products()[0]);
    // No product is named and nothing is forced: the selection is told to match again, and the
    // linked device stays connected.
    EXPECT_EQ(f.selection.calls, QStringList{"select:match:"});
    EXPECT_TRUE(f.usb.currentDevice);
    // Without a linked device the chosen product becomes current at once.
    RouterFixture g;
    QStringList toasts;
    test::followNotices(g.cm, {{}, {}, {}, {}, [&](const QString &t) { toasts << t; }});
    g.cm.switchToDevice(g.registry.products()[2]);
    EXPECT_EQ(g.selection.calls, QStringList{"select:ZRB-7K:force"});
    // ... and the user is told why its page is empty.
    EXPECT_EQ(toasts, QStringList{"No ZRB-7K is connected: its page shows the device once it is connected by USB or Bluetooth."});
}

// The old device has to be gone before the new product is selected. The order of the log shows it:
// the selection is cleared first, then ZRB-7K is forced, and the overlay covers the time in
// between.
TEST(DeviceSwitching, anotherProductDisconnectsThenSelectsItAfterThePauses) {
    RouterFixture f;
    QStringList ui;
    test::followNotices(f.cm, {[&] { ui << "show"; }, [&] { ui << "dismiss"; }, {}, {}, {}});
    f.usb.currentDevice = f.usbDevice("p1", "ZYVO QT-40 MIDI 1");
    f.selection.current = f.registry.products()[0];
    f.cm.switchToDevice(f.registry.products()[2]);
    f.vt.advanceBy(1000); // the USB disconnect completes
    EXPECT_FALSE(f.usb.currentDevice);
    f.vt.advanceBy(1400);
    EXPECT_EQ(f.selection.calls, (QStringList{"clear", "select:ZRB-7K:force"}));
    EXPECT_EQ(ui, (QStringList{"show", "dismiss"}));
}

// The service appears in the registry only after registerLinkServices, and each lookup gives the
// same object. It works on the shared LinkManager, so changes made through it would be seen
// outside this test.
TEST(LinkServices, connectionManagerIsFoundInTheRegistryOnceRegistered) {
    frame::ServiceRegistry registry;
    EXPECT_EQ(registry.find<ConnectionManager>(), nullptr);
    registerLinkServices(registry);
    auto *cm = registry.find<ConnectionManager>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(registry.find<ConnectionManager>(), cm);
    EXPECT_EQ(&cm->linkManager(), &LinkManager::shared());
}

// Two owners listen to one set of transports. A second attach of the manager must neither push out
// the hub nor register the manager twice, so the USB link ends with two listeners and one event
// reaches each member once.
TEST(DeviceEvents, linkManagerAndHubAttachedToOneTransportSetBothKeepTheirEvents) {
    RouterFixture f;
    struct Member : DeviceEventListener {
        int changed = 0;
        void onDeviceChanged(const XDeviceSendResult &) override { ++changed; }
    } viaManager, viaHub;
    DeviceEventHub hub;
    ProtocolLink familyLink(&f.queue, &f.transports);
    f.manager.addEventListener(&viaManager);
    hub.addEventListener(&viaHub);
    f.manager.attach(startupLinkOptions());
    hub.attach(familyLink, f.transports, familyLinkOptions({".*ZYVO ZVK-5A.*"}));
    f.manager.attach(startupLinkOptions()); // re-attaching replaces, never piles up
    f.usb.post("deviceChanged", XDeviceSendResult::usb());
    EXPECT_EQ(viaManager.changed, 1);
    EXPECT_EQ(viaHub.changed, 1);
    EXPECT_EQ(f.usb.listenerCount(), 2);
}

TEST(ConnectActions, aScanThatCannotStartSaysBluetoothIsNotAvailable) {
    const struct {
        const char *what;
        BleAdapterState adapter;
        bool scanFails;
        bool told;
    } cases[] = {
        {"no adapter: the scan start fails", BleAdapterState::poweredOn, true, true},
        {"a working adapter scans silently", BleAdapterState::poweredOn, false, false},
    };
    for (const auto &c : cases) {
        RouterFixture f;
        // Set before the adapter reports, so the scan that starts by itself after 300 ms meets the
        // same condition as the one started by the button.
        f.bleClient.scanFails = c.scanFails;
        f.ble.onAvailabilityChange(c.adapter);
        f.vt.advanceBy(300);
        QStringList toasts;
        test::followNotices(f.cm, {[] {}, [] {}, [] {}, [] {}, [&](const QString &t) { toasts << t; }});
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            // Awaited in full, so done also shows that the whole start, pauses included, ends
            // within the 2000 ms given.
            co_await f.cm.toggleScan(false);
            done = true;
        };
        auto task = run();
        f.vt.advanceBy(2000);
        ASSERT_TRUE(done) << c.what;
        EXPECT_EQ(!toasts.isEmpty(), c.told) << c.what;
        // value(0) gives an empty string when there is no toast, where indexing an empty list
        // would stop the test run.
        if (c.told) { EXPECT_TRUE(toasts.value(0).startsWith("Bluetooth is not available on this computer")) << c.what; }
    }
}

TEST(DeviceListFollowsPorts, aPortPresentAtStartOrPluggedLaterIsListedWithoutAScanAndGoesWhenUnplugged) {
    RouterFixture f;
    f.midiClient.addPort("p1", "ZYVO ZVK-5A MIDI 1");
    f.midiClient.addPort("t", "Midi Through Port-0"); // no product's port: never listed
    f.manager.addEventListener(&f.cm);
    // The patterns of all registered products are handed over, as at a real start. The "Midi
    // Through" port fits none of them and stays out of the list.
    f.manager.attach(copyLinkOptions(startupLinkOptions(), std::nullopt, f.registry.allNamePatterns()));
    auto listed = [&f] {
        QStringList ids;
        for (const auto &d : f.cm.usbDevices()) ids << d.id;
        return ids;
    };
    // attach itself reads no ports: the list fills when the start-up refresh is due.
    EXPECT_TRUE(listed().isEmpty());
    f.vt.advanceBy(UsbMidiLink::kStartupRefreshMs);
    EXPECT_EQ(listed(), QStringList{"p1"}) << "present at start";

    f.midiClient.addPort("p2", "ZYVO ZRB-7K MIDI 1");
    // Adding a port to the fake tells nobody. The change reaches the link through setupChanged,
    // and the refresh follows one debounce time later.
    f.midiClient.setupChanged();
    f.midiClient.setupChanged(); // a burst of notifications: one refresh
    f.vt.advanceBy(UsbMidiLink::kSetupDebounceMs - 1);
    EXPECT_EQ(listed(), QStringList{"p1"});
    f.vt.advanceBy(1);
    EXPECT_EQ(listed(), (QStringList{"p1", "p2"})) << "plugged later";

    f.midiClient.unplug("p1");
    f.vt.advanceBy(UsbMidiLink::kSetupDebounceMs);
    EXPECT_EQ(listed(), QStringList{"p2"}) << "unplugged";
    // The start-up options do not ask for a port to be taken by itself.
    f.vt.advanceBy(2000);
    EXPECT_FALSE(f.usb.currentDevice);
    EXPECT_FALSE(f.midiClient.calls.join(",").contains("connect:"));
}

// The family's options carry patterns for which a port is taken without being asked for. The
// ZRB-7K port is added first and would be taken if order alone decided, so this also checks the
// pattern.
TEST(DeviceListFollowsPorts, optionsThatAskForItConnectTheFirstMatchingPortWhenItIsPluggedIn) {
    RouterFixture f;
    f.manager.addEventListener(&f.cm);
    f.cm.setListener(&f.controller);
    f.manager.attach(familyLinkOptions({".*ZYVO ZVK-5A.*"}));
    f.vt.advanceBy(UsbMidiLink::kStartupRefreshMs);
    EXPECT_FALSE(f.usb.currentDevice);

    f.midiClient.addPort("other", "ZYVO ZRB-7K MIDI 1"); // not the family's: left alone
    f.midiClient.addPort("zvk", "ZYVO ZVK-5A MIDI 1");
    f.midiClient.setupChanged();
    f.vt.advanceBy(UsbMidiLink::kSetupDebounceMs);
    // The refresh only starts the connect; this gives it time to finish.
    f.vt.advanceBy(400);
    ASSERT_TRUE(f.usb.currentDevice);
    EXPECT_EQ(f.usb.currentDevice->id, "zvk");
    EXPECT_TRUE(f.midiClient.calls.contains("connect:zvk"));
    EXPECT_FALSE(f.midiClient.calls.contains("connect:other"));

    // Unplugged, it goes from the list and the link lets it go.
    f.midiClient.unplug("zvk");
    // Time for the debounce first and then for the link to notice the loss and let the device go.
    f.vt.advanceBy(UsbMidiLink::kSetupDebounceMs + 1500);
    EXPECT_FALSE(f.usb.currentDevice);
    for (const auto &d : f.cm.usbDevices()) EXPECT_NE(d.id, "zvk");
}
