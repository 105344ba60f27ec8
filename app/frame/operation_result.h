#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace zyvo::frame {

// What importers, device operations and cloud calls hand back instead of throwing: one record per call.
// A failure may carry no message (a failure without a stated reason). Upload results set value (the
// address), key and length together.
template <typename T = QVariant>
struct OperationResult {
    bool success = false;
    std::optional<T> value;
    std::optional<QString> key;
    std::optional<qint64> length;
    std::optional<QString> message;

    static OperationResult ok() { return OperationResult{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt}; }
    static OperationResult ok(T v) { return OperationResult{true, std::move(v), std::nullopt, std::nullopt, std::nullopt}; }
    static OperationResult fail(std::optional<QString> why = std::nullopt) {
        return OperationResult{false, std::nullopt, std::nullopt, std::nullopt, std::move(why)};
    }
    // An upload result is usable only when it carries a text key and a length.
    bool isCompleteUpload() const { return success && key.has_value() && length.has_value(); }
};

} // namespace zyvo::frame
