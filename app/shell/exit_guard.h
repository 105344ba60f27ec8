#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::shell {

// The rule of leaving the app by going back: a back request the page does not consume shows a hint;
// a second one within a second closes the application.
class ExitGuardLogic {
public:
    static constexpr qint64 kWindowMs = 1000;
    std::function<bool()> backCallback;  // true: the page consumed the request
    std::function<void()> showHint;      // default: the exit hint as a toast
    std::function<void()> closeRequest;  // default: close every window (the app ends with the last)
    // Returns what happened: Consumed, Hint or Close.
    enum class Outcome { Consumed, Hint, Close };
    Outcome handleBack();
    std::optional<qint64> lastRequest() const { return m_last; }

private:
    std::optional<qint64> m_last;
};

// Wraps the top-level layout. It takes no key itself: the root view hands it every back request (Escape, the
// Back key, the mouse's back button) that no overlay, page or family took.
class ExitGuard : public QWidget {
    Q_OBJECT
public:
    ExitGuard(QWidget *child, std::function<bool()> backCallback, QWidget *parent = nullptr);
    ExitGuardLogic &logic() { return m_logic; }
    ExitGuardLogic::Outcome requestBack() { return m_logic.handleBack(); }

private:
    ExitGuardLogic m_logic;
};

} // namespace zyvo::shell
