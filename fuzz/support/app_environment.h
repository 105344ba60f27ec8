#pragma once

#include "app/frame/enums.h"

#include <optional>

namespace zyvo::fuzz {

// The product the application's product lookup answers in a fuzz target (none at start).
void setProduct(std::optional<frame::ProductEnum> product);

} // namespace zyvo::fuzz
