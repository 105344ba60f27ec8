/*
 * Builds the catalogue and theme objects of two device families and runs their start-up steps.
 * Controller start-up goes through FamilyControllerStart and engine timers, while the second
 * family's start view polls its host in a coroutine until preset data is there. The rest fills the
 * second family's catalogue and supplies small helpers for device-name matching and tap tempo.
 */
#include "app/catalog/family_providers.h"

#include "app/codec/codec_errors.h"

namespace zyvo::catalog {

std::unique_ptr<StompCatalogueState> newStompCatalogue() { return StompCatalogueState::create(); }
const ThemeColors &FamilyTheme::defaultThemeColors() {
    static const ThemeColors colors{QColor(0xFF181818u), QColor(0xFF98E8E8u), QColor(0xFFF9A825u)};
    return colors;
}

std::unique_ptr<FamilyTheme> newStompTheme() { return std::make_unique<FamilyTheme>(); }
std::unique_ptr<Rb7kCatalogueState> newRb7kCatalogue() { return std::make_unique<Rb7kCatalogueState>(); }
std::unique_ptr<FamilyTheme> newRb7kTheme() { return std::make_unique<FamilyTheme>(); }

void initRb7kCatalogue(Rb7kControllerCatalogue &c) {
    fillRb7kCatalogue(c.sets);
    // Entries built by an earlier call are kept, so a changed iconFolder has no effect once the
    // list is filled.
    if (c.entries.isEmpty()) c.entries = rb7kBlockEntries(c.iconFolder);
    c.currentEntry = c.entries.value(0);
    c.currentIndex = 0;
    // selectedSet keeps its previous value when the sets hold nothing for the first entry's type.
    if (c.currentEntry && c.sets.setFor(c.currentEntry->type)) c.selectedSet = c.currentEntry->type;
    try {
        c.cabRecords.records(c.cabNames);
    } catch (const codec::LengthMismatchError &e) {
        // A name too long for its 32 bytes leaves the list empty, to be built again on the next call.
        engine::zlog(QStringLiteral("cab records error: ") + QString::fromUtf8(e.what()));
    }
}

FamilyRootSpec rb7kAppRoot() { return FamilyRootSpec{}; }
FamilyRootSpec stompAppRoot() { return FamilyRootSpec{}; }

QCoro::Task<bool> rb7kStartViewInit(Rb7kStartHost &host) {
    co_await host.useEnglishTexts();
    if (!host.deviceModelReady()) {
        // The data is looked for before each sleep, so data already present costs no wait; after
        // 100 rounds the view goes on without it.
        for (int i = 0; i < 100 && !host.hasFirstPresetData(); ++i) co_await engine::timers().sleep(100);
        // The extra pause lets a BLE link settle after the data came; a wait that ran out ends at once.
        if (host.hasFirstPresetData() && host.currentLinkIsBleMidi()) co_await engine::timers().sleep(300);
    }
    co_return true;
}

void completeAfterNextFrame(std::function<void()> action, QObject *context) {
    // The next frame is drawn once the event loop has handled what is queued now.
    engine::timers().singleShot(0, context, std::move(action));
}

// The lambdas hold the controller by reference, so it must live until both timers have fired or
// context is destroyed.
void startStompController(FamilyControllerStart &controller, QObject *context) {
    engine::timers().singleShot(kEventHubRegistrationDelayMs, context, [&controller] { controller.registerWithEventHub(); });
    completeAfterNextFrame(
        [&controller] {
            controller.startConnectRouter();
            controller.loadCabNames();
        },
        context);
}

void startRb7kController(FamilyControllerStart &controller, QObject *context) {
    engine::timers().singleShot(kEventHubRegistrationDelayMs, context, [&controller] { controller.registerWithEventHub(); });
    controller.startConnectRouter();
    controller.loadCabNames();
}

bool deviceNameMatchesPatterns(const QStringList &patterns, const QString &deviceName) {
    if (patterns.isEmpty()) return true;
    for (const auto &p : patterns) {
        const QRegularExpression re(p);
        if (!re.isValid()) continue;
        // Anchored at offset 0: the pattern "GT" accepts "GT-1" but not "My GT".
        if (re.match(deviceName, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
                .hasMatch())
            return true;
    }
    return false;
}

// About 0.080, 0.161, 0.503, 0.740 and 1.197 seconds; the first and last equal TapTempo's
// shortestInterval and longestInterval.
QList<double> tapReferenceIntervals() {
    return {3516.0 / 44100, 7111.0 / 44100, 22188.0 / 44100, 32627.0 / 44100, 52800.0 / 44100};
}

} // namespace zyvo::catalog
