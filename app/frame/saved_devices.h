#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zyvo::frame {

// The saved-devices record under the preference "edrum": the last device connected per link kind.
struct SavedDevice {
    std::optional<QString> name;
    std::optional<QString> id;
};
struct SavedDevices {
    std::optional<SavedDevice> ble;
    std::optional<SavedDevice> usb;
};
inline constexpr const char *kSavedDevicesKey = "edrum";
SavedDevice readSavedDevice(const QVariantMap &map);
QVariantMap savedDeviceToMap(const SavedDevice &entry);
SavedDevices readSavedDevices(const QVariantMap &map);
// Absent entries are written as null values.
QVariantMap savedDevicesToMap(const SavedDevices &record);

} // namespace zyvo::frame
