#pragma once

#include <QString>

namespace zyvo::cloud {

// The account forms' e-mail check, run before any request: the form pattern and the address syntax rules
// (length limits, domain labels, bracketed IPv4 parts). The text is checked as typed: no trimming.
bool isValidEmail(const QString &text);

} // namespace zyvo::cloud
