/*
 * Decides whether the family pages may open by polling the device's firmware version and preset
 * data through a FamilyReadinessSource. A known version below the minimum refuses; a wait that
 * runs out without one leaves the default result, which is a success. A refusal is logged and
 * empties the device list before the result goes back.
 */
#include "app/frame/family_splash.h"

#include "app/frame/l10n.h"
#include "app/frame/version.h"
#include "engine/log_levels.h"
#include "engine/logger.h"
#include "engine/timers.h"

namespace zyvo::frame {

static FamilyCheckResult firmwareTooOld() {
    const QString key = QStringLiteral(
        "The current firmware is not compatible with this feature. Please update your firmware to <v>{0}</v> or later.");
    // The argument carries its own "v", so the placeholder becomes v2.0.1.
    return {false, kFirmwareTooOldCode, vk5aTexts().text(key, QStringLiteral("v") + QLatin1String(kRequiredStompFirmware))};
}

QCoro::Task<FamilyCheckResult> checkFamilyReady(FamilyReadinessSource &source, FamilyCheckOptions options) {
    if (options.desktop && options.fitWindow) co_await options.fitWindow();
    // The saved language stays the user's: the family pages switch their own texts, not the app's choice.
    if (options.macOS && options.useEnglish) co_await options.useEnglish();
    // Tested after the two hooks, so the window is fitted and the language switched even when the
    // device check is skipped.
    if (options.skipDeviceCheck) co_return FamilyCheckResult{};
    FamilyCheckResult result;
    // Counts only the 100 ms sleeps, so at most 100 rounds; the 300 ms pause for BLE MIDI below
    // comes on top.
    for (int waited = 0; waited < 10000; waited += 100) {
        if (const auto fw = source.firmwareVersion()) {
            if (!versionAtLeast(*fw, QLatin1String(kRequiredStompFirmware))) {
                result = firmwareTooOld();
                break;
            }
            result = FamilyCheckResult{};
        }
        co_await engine::timers().sleep(100);
        if (source.hasCurrentPresetData()) {
            if (source.linkedOverBleMidi()) co_await engine::timers().sleep(300);
            result = FamilyCheckResult{};
            break;
        }
    }
    // Preset data can end the loop right after a sleep during which the version arrived, so the
    // version is tested once more before success stands.
    if (result.success) {
        if (const auto fw = source.firmwareVersion()) {
            if (!versionAtLeast(*fw, QLatin1String(kRequiredStompFirmware))) result = firmwareTooOld();
        }
    }
    if (!result.success) {
        // The pages stay closed: say why in the log, for a player who only sees the splash.
        const auto fw = source.firmwareVersion();
        engine::logAt(engine::LogLevel::warning, QStringLiteral("checkFamilyReady: firmware v%1 refused, v%2 or later needed")
                         .arg(fw ? *fw : QStringLiteral("?"), QLatin1String(kRequiredStompFirmware)));
        source.clearDeviceList();
    }
    co_return result;
}

} // namespace zyvo::frame
