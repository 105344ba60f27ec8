/*
 * Stores a bundle file under a given name while a loading overlay shows the outcome, then returns
 * the stored path or a failure. A QPointer to the progress state tells whether the overlay still
 * exists, so the saving and the result don't depend on it staying open.
 */
#include "app/presets/import_progress.h"

#include "app/controls/progress_views.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/presets/file_services.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <QPointer>

namespace zyvo::presets {

namespace {

QString importFailedText() {
    const QString key = QStringLiteral("Import failed.");
    if (const auto texts = frame::appTextsOrNull()) return texts->text(key);
    return key;
}

} // namespace

QCoro::Task<frame::OperationResult<>> importBundleWithProgress(QString bundlePath, std::optional<QString> name,
                                                              QString targetFolder) {
    // Rejected before the overlay is created, so a missing or empty name leaves nothing to
    // dismiss.
    if (!name || name->isEmpty()) co_return frame::OperationResult<>::fail();
    // Declared outside the try block so the handler can tell whether an overlay is left to close.
    QPointer<controls::ProgressState> progress;
    try {
        auto *state = new controls::ProgressState;
        progress = state;
        // The panel owns the state, so an overlay closed by someone else takes the state with it and the
        // steps below just stop updating it.
        controls::showLoading(QColor(0, 0, 0, qRound(0.7 * 255)), [state]() -> QWidget * { return controls::makeProgressPanel(state); });
        state->setTitle(*name);
        state->setMode(1);
        const auto [ok, storedPath] = saveBundleUnderCleanName(bundlePath, *name, targetFolder);
        // Set before the result is examined, so a failed save also reaches 100.
        if (progress) progress->setPercent(100);
        if (!ok) {
            controls::showToast(*name + QLatin1Char(' ') + importFailedText());
            if (progress) progress->setMode(3);
        } else if (progress) {
            progress->setMode(2);
        }
        // Keeps the outcome on screen for a moment.
        co_await engine::timers().sleep(kImportResultPauseMs);
        // If the state is gone, so is its overlay, and dismissing then could hit another one.
        if (progress) controls::dismissLoading();
        if (!ok) co_return frame::OperationResult<>::fail();
        co_return frame::OperationResult<>::ok(storedPath ? QVariant(*storedPath) : QVariant());
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("importBundleWithProgress error ") + QString::fromUtf8(e.what()));
        if (progress) controls::dismissLoading();
        co_return frame::OperationResult<>::fail();
    }
}

} // namespace zyvo::presets
