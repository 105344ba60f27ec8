// Equality of the device list's entries: name and id, and a BLE entry's record; kind and connection do
// not count.
#include "app/links/link_records.h"

#include <gtest/gtest.h>

using namespace zyvo::links;

namespace {
BleDeviceRecordPtr ble(const QString &id, std::optional<QString> name) {
    auto r = std::make_shared<BleDeviceRecord>();
    r->id = id;
    r->name = std::move(name);
    return r;
}
} // namespace

TEST(DeviceInfoEquality, entriesCompareNameIdAndTheOthersBleRecord) {
    XDeviceInfo a;
    a.name = "QT-40";
    a.id = "AA";
    a.obj = ble("AA", QString("QT-40"));
    XDeviceInfo b = a;
    b.connected = !a.connected;
    b.type = XDeviceType::usbMidi;
    b.obj = ble("AA", QString("QT-40"));
    EXPECT_TRUE(a == b) << "only the connected flag and the kind differ";

    XDeviceInfo renamed = b;
    renamed.obj = ble("AA", QString("Other"));
    EXPECT_FALSE(a == renamed);
    XDeviceInfo otherId = b;
    otherId.id = "BB";
    EXPECT_FALSE(a == otherId);

    // Without a BLE record on the other side only the name and the id count; with one, this side needs one.
    XDeviceInfo plain;
    plain.name = "QT-40";
    plain.id = "AA";
    EXPECT_TRUE(a == plain);
    EXPECT_FALSE(plain == a);
}
