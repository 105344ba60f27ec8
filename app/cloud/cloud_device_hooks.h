#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zyvo::cloud {

// What the library's views need to know of the device side, without reaching into the links themselves.
// The name of the connected device (none without one).
std::optional<QString> connectedDeviceName();
// The registered product's name for a model code (none when no product has that code).
std::optional<QString> productNameForCode(const QString &code);

// Tests (and a host without links) replace the sources; an empty function restores the real one.
void setConnectedDeviceNameSource(std::function<std::optional<QString>()> source);
void setProductNameSource(std::function<std::optional<QString>(const QString &)> source);

} // namespace zyvo::cloud
