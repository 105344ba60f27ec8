#pragma once

#include <QString>

namespace zyvo::plugins {

// The operating system's name, one space and its version text, as every own plugin answers
// "getPlatformVersion" ("macOS 14.2.1", "Linux 6.1.0-18-amd64").
QString platformVersionText();

} // namespace zyvo::plugins
