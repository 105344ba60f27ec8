#pragma once

#include <QString>
#include <QVariantMap>

#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zyvo::links {

// What a device request throws to a caller that asked for errors: "getBPM timeout", "no connect".
class DeviceRequestError : public std::runtime_error {
public:
    explicit DeviceRequestError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A completion that may be completed from several places (reply check, time-out, no device, duplicate):
// the first completion wins and later ones are ignored. One coroutine may await it; it resumes inside
// the completing call.
template <typename T>
class OncePromise {
public:
    bool isCompleted() const { return m_value.has_value() || m_error.has_value(); }
    bool hasError() const { return m_error.has_value(); }
    const std::optional<T> &value() const { return m_value; }
    const std::optional<QString> &error() const { return m_error; }

    bool complete(T value) {
        if (isCompleted()) return false;
        m_value = std::move(value);
        resume();
        return true;
    }
    bool fail(const QString &error) {
        if (isCompleted()) return false;
        m_error = error;
        resume();
        return true;
    }

    auto operator co_await() {
        struct Awaiter {
            OncePromise *p;
            bool await_ready() const noexcept { return p->isCompleted(); }
            void await_suspend(std::coroutine_handle<> h) { p->m_waiter = h; }
            T await_resume() {
                if (p->m_error) throw DeviceRequestError(*p->m_error);
                return *p->m_value;
            }
        };
        return Awaiter{this};
    }

private:
    void resume() {
        if (auto h = m_waiter) {
            m_waiter = nullptr;
            h.resume();
        }
    }
    std::optional<T> m_value;
    std::optional<QString> m_error;
    std::coroutine_handle<> m_waiter;
};

using ResultCompleter = OncePromise<QVariantMap>;
using CompleterPtr = std::shared_ptr<ResultCompleter>;

inline CompleterPtr makeCompleter() { return std::make_shared<ResultCompleter>(); }

} // namespace zyvo::links
