// The second family's controller as made for its home page, the start host over it, and the third family's
// preset entry for a preset group.
#include "app/codec/device_records.h"
#include "app/control/rb7k/rb7k_controller.h"
#include "app/control/rb7k/rb7k_start_read.h"
#include "app/control/stomp/stomp_preset_entry.h"
#include "app/frame/preferences.h"
#include "app/links/protocol_link.h"
#include "app/links/send_queue.h"
#include "tests/support/fake_ble_client.h"
#include "tests/support/fake_midi_client.h"
#include "tests/support/fake_transport.h"
#include "tests/support/log_capture.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/virtual_device_link.h"
#include "tests/support/virtual_timers.h"
#include "tests/support/unstarted_controller.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zyvo;
using control::Rb7kController;

namespace {

// A virtual device, an event hub and a temporary cache folder, with a controller made over them.
// Virtual time stands still until a test advances it, which separates what happens at once from
// what waits for a timer.
struct StartRig : testkit::VirtualDeviceLink<virtual_devices::VirtualRb7k> {
    links::DeviceEventDispatcher hub;
    QTemporaryDir cache;
    // Declared after the hub and the folder, so this reference is dropped before they are
    // destroyed; the controller was given a pointer to the hub.
    std::shared_ptr<Rb7kController> controller;

    int managerLookups = 0;

    // Without start the controller is made but not started, and a test that wants data runs the
    // initial read itself.
    explicit StartRig(bool start = false) {
        control::Rb7kControllerOptions options;
        options.homePageValue = QStringLiteral("ZRB_7K");
        options.link = &link;
        options.hub = &hub;
        // The lookup is counted and answered with null, so a test can tell whether the manager was
        // asked for while the controller was being made.
        options.manager = [this]() -> links::ConnectionManager * {
            ++managerLookups;
            return nullptr;
        };
        options.start = start;
        controller = control::newRb7kController(options);
        // A coroutine lambda reads its captures from the closure, not from the coroutine's frame.
        // This one ends without suspending, so the copied path is read while the closure still
        // exists.
        const QString folder = cache.path();
        controller->commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
    }
};

// Leaves doneAt empty until the start step has finished, so an empty value means it is still
// waiting. The host and the optional are passed by pointer and must outlive the task.
QCoro::Task<void> runInit(catalog::Rb7kStartHost *host, std::optional<qint64> *doneAt) {
    auto init = catalog::rb7kStartViewInit(*host);
    co_await init;
    *doneAt = engine::timers().now();
}

// ok stays empty while the read is running, which keeps an unfinished read apart from a failed
// one.
QCoro::Task<void> runRead(Rb7kController *c, std::optional<bool> *ok) {
    auto reading = c->runInitialRead();
    const auto r = co_await reading;
    *ok = r.success;
}

} // namespace

TEST(Rb7kControllerStart, aNewControllerHoldsItsStartStateAndStandsOnItsLink) {
    StartRig rig;
    const Rb7kController &c = *rig.controller;
    // Addresses are compared: the controller must use the very link it was given.
    EXPECT_EQ(c.link(), &rig.link);
    ASSERT_EQ(c.presetList().size(), 99);
    for (const auto &place : c.presetList()) EXPECT_FALSE(place);
    EXPECT_EQ(c.presetNameText().text(), "--");

    auto *state = control::rb7kStartState(c);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->homePageValue.toString(), "ZRB_7K");
    EXPECT_EQ(state->tunerDisplay, frame::TunerDisplay::Tuner_Flowing_Display);
    EXPECT_EQ(state->tunerRecord, (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(state->tapTempo.tapCount, 0);
    EXPECT_DOUBLE_EQ(state->tapTempo.longestInterval, 52800.0 / 44100);
    // The catalogue is initialised: the first block entry current with its set selected, 50 cabinet records.
    ASSERT_TRUE(state->catalogue.currentEntry);
    EXPECT_EQ(state->catalogue.currentIndex, 0);
    EXPECT_EQ(state->catalogue.selectedSet, state->catalogue.currentEntry->type);
    // Asserted because the next line reads the last record by index. The ids count from 0, so the
    // fiftieth record has id 49.
    ASSERT_EQ(state->catalogue.cabRecords.stored().size(), 50u);
    EXPECT_EQ(state->catalogue.cabRecords.stored()[49]->id.value(), 49);
    // The capture slots are shown in the controller's own catalogue.
    EXPECT_EQ(c.modelCatalogue(), &state->catalogue.sets);
}

TEST(Rb7kControllerStart, aStartedControllerJoinsTheHubAfterOneSecondAndLoadsItsCabinetNamesAtOnce) {
    StartRig rig(/*start=*/true);
    EXPECT_EQ(rig.managerLookups, 1) << "the router starts while the controller is made";
    EXPECT_FALSE(rig.controller->cabNames().isEmpty());
    // No virtual time has passed yet, so what holds up to here was done while the controller was
    // being made; the hub entry still waits for its timer.
    EXPECT_TRUE(rig.hub.eventListeners().empty());
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.hub.eventListeners().size(), 1u);
    EXPECT_EQ(rig.hub.otherMembers().size(), 1u);
    // Once only: a second second passes without a second entry.
    rig.vt.advanceBy(1000);
    EXPECT_EQ(rig.hub.eventListeners().size(), 1u);
}

TEST(Rb7kStartHost, theStartStepWaitsForTheVirtualDevicesFirstPresetData) {
    StartRig rig;
    int englishCalls = 0;
    control::Rb7kControllerStartHost::Hooks hooks;
    hooks.useEnglishTexts = [&englishCalls]() -> QCoro::Task<void> {
        ++englishCalls;
        co_return;
    };
    // False rules out the shortcut for a ready device model, so preset data is what has to end the
    // wait before its time limit.
    hooks.deviceModelReady = [] { return false; };
    control::Rb7kControllerStartHost host(rig.controller, hooks);
    EXPECT_FALSE(host.hasFirstPresetData());
    EXPECT_FALSE(host.currentLinkIsBleMidi()); // a test transport: no transport set to ask

    std::optional<qint64> doneAt;
    const qint64 t0 = engine::timers().now();
    auto init = runInit(&host, &doneAt);
    // Two seconds without a read show that the step really waits; the English texts have been
    // asked for by then.
    rig.vt.advanceBy(2000);
    EXPECT_FALSE(doneAt) << "nothing read yet";
    EXPECT_EQ(englishCalls, 1);

    std::optional<bool> ok;
    const qint64 readStart = engine::timers().now();
    auto read = runRead(rig.controller.get(), &ok);
    std::optional<qint64> dataAt;
    // Steps of 10 ms note the arrival of the data closely enough for the 100 ms check below. The
    // loop gives up after 4000 steps, which is 40 virtual seconds.
    for (int i = 0; i < 4000 && !doneAt; ++i) {
        rig.vt.advanceBy(10);
        if (!dataAt && host.hasFirstPresetData()) dataAt = engine::timers().now();
    }
    ASSERT_TRUE(dataAt);
    ASSERT_TRUE(doneAt);
    EXPECT_GT(*dataAt, readStart);
    // Answered on the first 100 ms step after the data came, within the 10 s bound.
    EXPECT_GE(*doneAt, *dataAt);
    // For example, if the data is seen at 2130, the step has to be done by 2230.
    EXPECT_LE(*doneAt, *dataAt + 100);
    // Measured from before the two idle seconds, because the limit runs from the start of the step
    // and not from the start of the read.
    EXPECT_LE(*doneAt - t0, 10000);
    ASSERT_TRUE(rig.controller->currentChainPreset());
    EXPECT_EQ(rig.controller->presetNameText().text(), "Rig 01");
    // The start step can end while the read is still going, so time is moved on until the read
    // reports, for at most 500 virtual seconds.
    for (int i = 0; i < 10000 && !ok; ++i) rig.vt.advanceBy(50);
    EXPECT_EQ(ok, std::optional<bool>(true));
}

TEST(Rb7kStartHost, aDeviceModelChosenByHandNeedsNoDataAndASilentDeviceEndsTheWaitAfterTenSeconds) {
    for (const bool chosenByHand : {true, false}) {
        StartRig rig;
        control::Rb7kControllerStartHost::Hooks hooks;
        hooks.deviceModelReady = [chosenByHand] { return chosenByHand; };
        control::Rb7kControllerStartHost host(rig.controller, hooks);
        std::optional<qint64> doneAt;
        const qint64 t0 = engine::timers().now();
        auto init = runInit(&host, &doneAt);
        // Advancing by 0 leaves no room for any waiting. 10100 is the ten-second limit plus one
        // 100 ms step.
        rig.vt.advanceBy(chosenByHand ? 0 : 10100);
        ASSERT_TRUE(doneAt) << chosenByHand;
        // Chosen by hand, the step ends at the very instant it began. Otherwise it ends between
        // 9900 and 10100, the upper end being set by the assertion above.
        if (chosenByHand) EXPECT_EQ(*doneAt, t0);
        else EXPECT_GE(*doneAt - t0, 9900);
        // Neither run delivered preset data, so the step was ended by the choice or by the time
        // limit.
        EXPECT_FALSE(host.hasFirstPresetData());
    }
}

TEST(Rb7kStartHost, theBleCheckReadsTheUsbDeviceFirstThenTheBleDevice) {
    struct Case {
        const char *name;
        std::optional<links::XDeviceType> usb, ble;
        bool expected;
    };
    const Case cases[] = {
        {"no device", std::nullopt, std::nullopt, false},
        {"BLE MIDI device", std::nullopt, links::XDeviceType::bleMidi, true},
        {"USB device", links::XDeviceType::usbMidi, std::nullopt, false},
        {"USB device wins over BLE", links::XDeviceType::usbMidi, links::XDeviceType::bleMidi, false},
    };
    testkit::ScopedVirtualTime vt;
    QTemporaryDir dir;
    // The installed store works on a file in dir, so it is taken out again at the end, before that
    // folder is removed.
    frame::installPreferences(std::make_unique<frame::PreferencesStore>(dir.filePath("prefs.ini")));
    testkit::FakeBleClient bleClient;
    testkit::FakeMidiClient midiClient;
    links::BleMidiLink ble{&bleClient};
    links::UsbMidiLink usb{&midiClient, &ble};
    links::DeviceTransports transports{&ble, &usb};
    links::SendQueue queue;
    links::ProtocolLink link{&queue};
    link.bindTransports(&transports);
    EXPECT_EQ(control::startViewTransports(link), &transports);

    auto controller = control::newRb7kController(testkit::unstartedOptions<control::Rb7kControllerOptions>(link));
    // This host has to find the transports through its controller's link, while the other one has
    // no controller and gets them from a hook. Both must give the same answer in each case.
    control::Rb7kControllerStartHost fromLink(controller);
    control::Rb7kControllerStartHost::Hooks hooks;
    hooks.transports = &transports;
    control::Rb7kControllerStartHost given(nullptr, hooks);
    for (const Case &c : cases) {
        auto device = [](std::optional<links::XDeviceType> t) -> links::XDeviceOpt {
            if (!t) return std::nullopt;
            links::XDeviceInfo d;
            d.type = *t;
            d.name = QStringLiteral("ZRB-7K");
            d.id = QStringLiteral("id");
            return d;
        };
        // Both devices are set in every round, also to none, so nothing is left from the round
        // before.
        usb.currentDevice = device(c.usb);
        ble.currentDevice = device(c.ble);
        EXPECT_EQ(fromLink.currentLinkIsBleMidi(), c.expected) << c.name;
        EXPECT_EQ(given.currentLinkIsBleMidi(), c.expected) << c.name;
    }
    usb.currentDevice.reset();
    ble.currentDevice.reset();
    controller.reset();
    frame::installPreferences(nullptr);
}

TEST(Rb7kDescriptor, itsDisplayTextIsTheProductName) { EXPECT_EQ(control::rb7kDescriptorText(), "TARNEL"); }

TEST(StompPresetEntry, aPresetGroupBecomesAnEntryWithCopiesOfItsThreeScenes) {
    codec::PresetGroupRecord group;
    group.number.setValue(42);
    // The scenes get different names (A, B, C) and tempos (100, 101, 102), so a mix-up of places
    // shows in the byte comparison.
    for (int i = 0; i < 3; ++i) {
        auto *scene = group.presets->structArrayAt<codec::BlockPresetRecord>(i);
        scene->name.setByteAt(0, std::uint8_t('A' + i));
        scene->tempoLow.setValue(100 + i);
    }
    const auto entry = control::presetGroupToEntry(group);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->number, 42);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(entry->places[std::size_t(i)]) << i;
        EXPECT_EQ(entry->places[std::size_t(i)]->toBytes(), group.presets->at(i)->toBytes()) << i;
        EXPECT_EQ(entry->places[std::size_t(i)]->toBytes().size(), codec::BlockPresetRecord::kSize);
    }
    // Copies: changing the group afterwards leaves the entry as it was.
    group.presets->structArrayAt<codec::BlockPresetRecord>(0)->tempoLow.setValue(7);
    EXPECT_EQ(entry->places[0]->tempoLow.value(), 100);
}

TEST(StompPresetEntry, aSceneOfAnotherKindLeavesItsPlaceEmpty) {
    // Has to exist before the conversion runs, since it must catch what that logs.
    testkit::LogCapture log;
    // Builds the middle scene as another record type. The conversion must leave just that place
    // empty, keep its neighbours where they are and log the mismatch.
    codec::PresetGroupRecord group([](int i) -> std::unique_ptr<codec::StructNode> {
        if (i == 1) return std::make_unique<codec::PresetGroupRecord342>();
        return std::make_unique<codec::BlockPresetRecord>();
    });
    group.number.setValue(3);
    const auto entry = control::presetGroupToEntry(group);
    EXPECT_TRUE(entry->places[0]);
    EXPECT_FALSE(entry->places[1]);
    EXPECT_TRUE(entry->places[2]);
    EXPECT_TRUE(log.contains("presetGroupToEntry"));
}
