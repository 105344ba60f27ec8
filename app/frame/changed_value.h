#pragma once

#include <utility>

namespace zyvo::frame {

// Stores the value when it differs from the field's; true when it did, so that a model's named update
// tells its signal only for a real change.
template <typename T, typename U>
bool assignIfChanged(T &field, U &&value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
}

} // namespace zyvo::frame
