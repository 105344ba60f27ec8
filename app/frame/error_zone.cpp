/*
 * Turns an exception that escapes a callback or an awaited task into a log line, a fatal analytics
 * record and a screen freed of blocking overlays. runInZone and awaitInZone catch it where it
 * arrives and pass it on with the stack text; the exception_ptr form of onZoneError reduces it to
 * a string, and the string form does the reporting. The overlay hooks are one process-wide record,
 * and an empty hook is skipped.
 */
#include "app/frame/error_zone.h"

#include "app/frame/analytics.h"
#include "engine/logger.h"

#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace zyvo::frame {

OverlayHooks &overlayHooks() {
    static OverlayHooks hooks;
    return hooks;
}

QString currentStackText() {
    // At most 48 frames are kept. The loop starts at 1 because frame 0 is this function itself.
    void *frames[48];
    const int n = backtrace(frames, 48);
    // backtrace_symbols returns one malloc block for the whole list, so a single free releases it.
    // When it returns null, each frame becomes "?".
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    QStringList lines;
    for (int i = 1; i < n; ++i) lines << (symbols ? QString::fromLocal8Bit(symbols.get()[i]) : QStringLiteral("?"));
    return lines.join(QLatin1Char('\n'));
}

static QString describe(const std::exception_ptr &error) {
    try {
        // A null pointer is not rethrown, so control passes the handlers and reaches "null".
        if (error) std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (const QString &s) {
        return s;
    } catch (...) {
        return QStringLiteral("unknown error");
    }
    return QStringLiteral("null");
}

void onZoneError(const QString &error, const QString &stack) {
    engine::zlog(QStringLiteral("全局错误 ") + error + QStringLiteral(" == ") + stack);
    AnalyticsService::instance().recordFatal(error, stack);
    // A hook that throws is only logged here, not sent through onZoneError again, so a failing
    // overlay cannot start a loop of errors.
    try {
        auto &h = overlayHooks();
        if (h.dismissLoadingOverlay) h.dismissLoadingOverlay();
        for (const QString &tag : {QStringLiteral("loading2"), QStringLiteral("loading3")}) {
            if (h.isDialogShown && h.dismissDialog && h.isDialogShown(tag)) h.dismissDialog(tag);
        }
    } catch (...) {
        engine::zlog(QStringLiteral("全局错误 ") + describe(std::current_exception()) + QStringLiteral(" == ") + stack);
    }
}

void onZoneError(const std::exception_ptr &error, const QString &stack) { onZoneError(describe(error), stack); }

bool runInZone(const std::function<void()> &fn) {
    try {
        fn();
        return true;
    } catch (...) {
        onZoneError(std::current_exception(), currentStackText());
        return false;
    }
}

QCoro::Task<bool> awaitInZone(QCoro::Task<void> task) {
    try {
        co_await std::move(task);
        co_return true;
    } catch (...) {
        onZoneError(std::current_exception(), currentStackText());
        co_return false;
    }
}

} // namespace zyvo::frame
