/*
 * Matches a model name against one fixed list, then builds the device class for the list's
 * spelling. A new model needs an entry both in that list and among the comparisons in
 * makeVirtualDevice, otherwise the result is null.
 */
#include "virtual_devices/virtual_device.h"
#include "virtual_devices/virtual_qt40.h"
#include "virtual_devices/virtual_stomp_devices.h"

namespace zyvo::virtual_devices {

QStringList virtualDeviceModels() { return {QStringLiteral("QT-40"), QStringLiteral("ZVK-5A"), QStringLiteral("ZRB-7K")}; }

// Outer spaces and case are ignored: " zrb-7k" comes back as "ZRB-7K".
std::optional<QString> canonicalVirtualDeviceModel(const QString &model) {
    for (const QString &known : virtualDeviceModels())
        if (known.compare(model.trimmed(), Qt::CaseInsensitive) == 0) return known;
    return std::nullopt;
}

std::unique_ptr<VirtualDevice> makeVirtualDevice(const QString &model) {
    const auto name = canonicalVirtualDeviceModel(model);
    if (!name) return nullptr;
    if (*name == QLatin1String("QT-40")) return std::make_unique<VirtualQt40>();
    if (*name == QLatin1String("ZVK-5A")) return std::make_unique<VirtualVk5a>();
    if (*name == QLatin1String("ZRB-7K")) return std::make_unique<VirtualRb7k>();
    return nullptr;
}

} // namespace zyvo::virtual_devices
