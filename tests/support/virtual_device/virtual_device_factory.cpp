/*
 * Maps a model name to a new virtual device that the caller owns; an unlisted name gives null.
 */
#include "tests/support/virtual_device/virtual_device.h"
#include "tests/support/virtual_device/virtual_qt40.h"

namespace zyvo::testkit {

QStringList virtualDeviceModels() { return {QStringLiteral("QT-40")}; }

std::unique_ptr<VirtualDevice> makeVirtualDevice(const QString &model) {
    if (model == QLatin1String("QT-40")) return std::make_unique<VirtualQt40>();
    return nullptr;
}

} // namespace zyvo::testkit
