// The command-line options of the virtual devices: which model, which firmware, and what a wrong value says.
#include "virtual_devices/virtual_device_session.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"

#include <gtest/gtest.h>

using namespace zyvo::virtual_devices;

// The name has to match whole, apart from letter case and blanks around it: " Zrb-7k " is found,
// while "ZVK-5", one letter short of "ZVK-5A", is unknown.
TEST(VirtualDeviceOptions, modelNamesMatchWithoutRegardToCase) {
    const struct {
        const char *given;
        const char *model; // empty: unknown
    } cases[] = {{"QT-40", "QT-40"}, {"qt-40", "QT-40"}, {"zvk-5a", "ZVK-5A"}, {" Zrb-7k ", "ZRB-7K"}, {"ZVK-5", ""}, {"", ""}};
    for (const auto &c : cases) {
        const auto name = canonicalVirtualDeviceModel(QString::fromLatin1(c.given));
        // An unknown name gives no value, read here as an empty string, so the empty model text in
        // the table stands for it.
        EXPECT_EQ(name.value_or(QString()), QString::fromLatin1(c.model)) << c.given;
        auto device = makeVirtualDevice(QString::fromLatin1(c.given));
        // The first character of the expected model is zero just for the empty text, so a device
        // must come back exactly when a model is expected.
        EXPECT_EQ(bool(device), *c.model != 0) << c.given;
        if (device) { EXPECT_EQ(device->modelName(), QString::fromLatin1(c.model)); }
    }
}

// The value is taken after an equals sign or as the next argument. Each number has to fit seven
// bits, so 200 is refused because it is above 127.
TEST(VirtualDeviceOptions, theFirmwareOptionTakesThreeSevenBitNumbers) {
    const struct {
        QStringList args;
        bool present;
        int major, minor, patch;
        bool error;
    } cases[] = {
        {{"zyvo-audio"}, false, 0, 0, 0, false},
        {{"zyvo-audio", "--virtual-firmware=1.1.1"}, true, 1, 1, 1, false},
        {{"zyvo-audio", "--virtual-firmware", "2.0.1"}, true, 2, 0, 1, false},
        {{"zyvo-audio", "--virtual-firmware=2.0"}, false, 0, 0, 0, true},
        {{"zyvo-audio", "--virtual-firmware=2.0.x"}, false, 0, 0, 0, true},
        {{"zyvo-audio", "--virtual-firmware=2.0.200"}, false, 0, 0, 0, true},
        {{"zyvo-audio", "--virtual-firmware=-1.0.0"}, false, 0, 0, 0, true},
    };
    for (const auto &c : cases) {
        QString error;
        const auto firmware = virtualFirmwareOption(c.args, &error);
        EXPECT_EQ(bool(firmware), c.present) << c.args.join(' ').toStdString();
        // A missing option and a wrong value both give no firmware; the error text is what tells
        // them apart, and it stays empty when the option is missing.
        EXPECT_EQ(!error.isEmpty(), c.error) << c.args.join(' ').toStdString();
        if (firmware) {
            EXPECT_EQ(firmware->major, c.major);
            EXPECT_EQ(firmware->minor, c.minor);
            EXPECT_EQ(firmware->patch, c.patch);
        }
    }
}

TEST(VirtualDeviceOptions, theVirtualZvk5aReportsFirmwareItsFamilyOpensAndTheOptionOverridesIt) {
    VirtualVk5a device;
    EXPECT_EQ(device.versionFirmwareText, "2.0.1");
    device.setFirmware(1, 1, 1);
    EXPECT_EQ(device.versionFirmwareText, "1.1.1");
    // The settings' first bytes are the global EQ, which firmware does not touch.
    EXPECT_EQ(QList<int>({device.settings[0], device.settings[1], device.settings[2]}), QList<int>({50, 50, 50}));
    // The ZRB-7K names its firmware in the same record; its settings carry none.
    VirtualRb7k rb;
    EXPECT_EQ(rb.versionDeviceText, "ZRB-7K");
    EXPECT_EQ(rb.versionFirmwareText, "1.1.1");
    // QByteArray shares its data until one side writes, so this copy keeps the old bytes even if
    // setFirmware changes the device's own.
    const QByteArray settingsBefore = rb.settings;
    rb.setFirmware(1, 2, 3);
    EXPECT_EQ(rb.versionFirmwareText, "1.2.3");
    EXPECT_EQ(rb.settings, settingsBefore);
}

TEST(VirtualDeviceOptions, theSilentOptionIsAFlagOfItsOwn) {
    EXPECT_FALSE(virtualSilentOption({"zyvo-audio", "--virtual-device=QT-40"}));
    EXPECT_TRUE(virtualSilentOption({"zyvo-audio", "--virtual-device=QT-40", "--virtual-silent"}));
    // The whole argument has to match: a test for the beginning alone would take
    // "--virtual-silently" for the flag.
    EXPECT_FALSE(virtualSilentOption({"zyvo-audio", "--virtual-silently"}));
}
