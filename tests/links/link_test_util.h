#pragma once

#include "app/links/once_promise.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QVariantMap>

#include <optional>

namespace zyvo::links::test {

inline QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

struct Outcome {
    std::optional<QVariantMap> value;
    std::optional<QString> error;
    bool done() const { return value || error; }
};

// Runs a request to its end (as virtual time allows) and keeps its map or error.
inline QCoro::Task<void> collect(QCoro::Task<QVariantMap> task, Outcome *out) {
    try {
        out->value = co_await std::move(task);
    } catch (const DeviceRequestError &e) {
        out->error = e.message();
    }
}

} // namespace zyvo::links::test
