#include "app/frame/saved_devices.h"

namespace zyvo::frame {

SavedDevice readSavedDevice(const QVariantMap &map) {
    SavedDevice d;
    if (map.contains("name") && !map.value("name").isNull()) d.name = map.value("name").toString();
    if (map.contains("id") && !map.value("id").isNull()) d.id = map.value("id").toString();
    return d;
}

QVariantMap savedDeviceToMap(const SavedDevice &e) {
    return {{"name", e.name ? QVariant(*e.name) : QVariant()}, {"id", e.id ? QVariant(*e.id) : QVariant()}};
}

SavedDevices readSavedDevices(const QVariantMap &map) {
    SavedDevices r;
    if (map.value("ble").typeId() == QMetaType::QVariantMap) r.ble = readSavedDevice(map.value("ble").toMap());
    if (map.value("usb").typeId() == QMetaType::QVariantMap) r.usb = readSavedDevice(map.value("usb").toMap());
    return r;
}

QVariantMap savedDevicesToMap(const SavedDevices &r) {
    return {{"ble", r.ble ? QVariant(savedDeviceToMap(*r.ble)) : QVariant()},
            {"usb", r.usb ? QVariant(savedDeviceToMap(*r.usb)) : QVariant()}};
}

} // namespace zyvo::frame
