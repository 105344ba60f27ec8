#pragma once

#include "app/frame/operation_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace zyvo::presets {

// How long the finished (or failed) progress stays on screen before the overlay closes.
constexpr int kImportResultPauseMs = 200;

// Stores a downloaded bundle under a clean name (saveBundleUnderCleanName) while the progress overlay
// shows the name and the outcome: done 1 while storing, 2 when stored, 3 when it failed (with a toast
// "<name> <failure text>"). No name fails at once and shows nothing.
QCoro::Task<frame::OperationResult<>> importBundleWithProgress(QString bundlePath, std::optional<QString> name,
                                                              QString targetFolder);

} // namespace zyvo::presets
