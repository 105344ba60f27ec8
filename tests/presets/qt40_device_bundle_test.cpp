// The first family's bundle pieces that come from the device: the current preset's link data and the
// firmware version bytes, against a virtual QT-40 on virtual time.

#include "app/presets/qt40_device_bundle.h"
#include "tests/support/qt40_state_seam.h"
#include "app/control/qt40/qt40_controller.h"
#include "tests/control/qt40_read_fixture.h"
#include "tests/support/fake_transport.h"
#include "virtual_devices/virtual_qt40.h"

#include <gtest/gtest.h>

using namespace zyvo;

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A QT-40 that also answers "getCurrentPresetLink" with the link bytes it is given.
class LinkingQt40 : public virtual_devices::VirtualQt40 {
public:
    LinkingQt40() {
        // Returning nullopt leaves the request without an answer. asked counts the dropped
        // requests too, so a test can see the repeat.
        onFramed(13, 0, [this](const virtual_devices::VirtualRequest &) -> std::optional<QByteArray> {
            ++asked;
            if (answersLeftToDrop > 0) {
                --answersLeftToDrop;
                return std::nullopt;
            }
            return linkBytes;
        });
    }
    QByteArray linkBytes = hex("000102030405060708090a0b");
    int answersLeftToDrop = 0;
    int asked = 0;
};

// Built in order of use: the queue before the link that points to it, the link before the
// controller that attaches to it. Destruction runs backwards, so the controller goes while the
// link still exists.
struct LinkedController {
    testkit::ScopedVirtualTime vt;
    links::SendQueue queue;
    testkit::RecordingTransport transport;
    links::ProtocolLink link{&queue};
    LinkingQt40 device;
    control::Qt40Controller controller;
    LinkedController() {
        link.setVidBytes(links::kDefaultIdentifier);
        link.bindTransports(&transport);
        // The link and the transport each get a pointer to the other: one way for requests, the
        // other for answers.
        transport.link = &link;
        device.attach(transport);
        controller.attachToLink(&link);
    }
    // The outer optional says whether the call ended within 20 seconds of virtual time, the inner
    // one whether the device gave bytes. An empty inner value is thus a finished call without an
    // answer.
    std::optional<std::optional<QByteArray>> fetch() {
        std::optional<std::optional<QByteArray>> out;
        // Takes pointers as parameters instead of captures: parameters are kept in the coroutine
        // for as long as it runs, captures belong to the lambda object.
        auto wrap = [](control::Qt40Controller *c, std::optional<std::optional<QByteArray>> *o) -> QCoro::Task<void> {
            auto t = c->commands().fetchCurrentPresetLink();
            *o = co_await t;
        };
        auto w = wrap(&controller, &out);
        vt.advanceBy(20000);
        return out;
    }
};

} // namespace

TEST(Qt40PresetLink, theDevicesLinkBytesAreKeptOnTheControllerAndReturned) {
    LinkedController f;
    const auto bytes = f.fetch();
    ASSERT_TRUE(bytes && *bytes);
    EXPECT_EQ(**bytes, f.device.linkBytes);
    EXPECT_EQ(f.controller.currentPresetLink(), f.device.linkBytes);
    const auto asked = f.device.requestsOf(virtual_devices::VirtualRequest::Kind::framed);
    ASSERT_FALSE(asked.isEmpty());
    // Looks at the last framed request, since others may come before it.
    EXPECT_EQ(asked.last().command, 13);
    EXPECT_EQ(asked.last().dir, 0);

    // One lost answer is asked again.
    f.device.linkBytes = hex("0b0a09");
    f.device.answersLeftToDrop = 1;
    const int before = f.device.asked;
    EXPECT_EQ(f.fetch(), std::optional<std::optional<QByteArray>>(hex("0b0a09")));
    // The dropped request and its repeat make at least two; the exact number is left open.
    EXPECT_GE(f.device.asked - before, 2);
}

TEST(Qt40PresetLink, aSilentDeviceOrNoLinkGivesNothingAndKeepsTheOldBytes) {
    LinkedController f;
    // Puts earlier bytes in place, so the test can tell a kept value from one that was cleared.
    control::Qt40StateSeam::setCurrentPresetLink(f.controller, hex("aa"));
    f.device.silence(13);
    EXPECT_EQ(f.fetch(), std::optional<std::optional<QByteArray>>(std::optional<QByteArray>()));
    EXPECT_EQ(f.controller.currentPresetLink(), hex("aa"));

    control::Qt40Controller unlinked;
    std::optional<std::optional<QByteArray>> out;
    auto wrap = [](control::Qt40Controller *c, std::optional<std::optional<QByteArray>> *o) -> QCoro::Task<void> {
        auto t = c->commands().fetchCurrentPresetLink();
        *o = co_await t;
    };
    // No link is attached and the clock is not moved: the call has to end by itself at once.
    auto w = wrap(&unlinked, &out);
    EXPECT_EQ(out, std::optional<std::optional<QByteArray>>(std::optional<QByteArray>()));
}

TEST(Qt40BundleVersion, versionBytesComeFromTheFirmwareTheControllerRead) {
    control::test::Qt40DeviceFixture f;
    // Set before readAll, because the controller takes the version from the device during that
    // read.
    f.device.setFirmware(1, 0, 7);
    ASSERT_EQ(f.readAll(), std::optional(true));
    ASSERT_TRUE(f.controller->firmwareVersion());
    auto record = presets::newPresetExportDataQt40(0, 0, 0, 1, *f.controller);
    EXPECT_EQ(record->versionMajor.value(), 1u);
    EXPECT_EQ(record->versionMinor.value(), 0u);
    EXPECT_EQ(record->versionPatch.value(), 7u);
    EXPECT_EQ(record->versionBuild.value(), 0u);

    // Before the device reported a firmware the version stays 0.0.0.0.
    control::Qt40Controller fresh;
    auto blank = presets::newPresetExportDataQt40(0, 0, 0, 1, fresh);
    EXPECT_EQ(blank->versionMajor.value() + blank->versionMinor.value() + blank->versionPatch.value(), 0u);
}
