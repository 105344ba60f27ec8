#pragma once

// What the device home page's regions share: the connection snapshot and its overlay texts, the page's
// hooks into pages and services that live elsewhere, and the small text rules of the preset bar.

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::control {
class DeviceConnection;
}

namespace zyvo::home {

// The three variants of the page.
enum class HomeFamily { stomp, qt40, rb7k };

// What the connection overlay reads of the connection state; the overlay rebuilds only when it changes.
struct ConnectionSnapshot {
    bool ready = false;      // connected and the family's start-up read succeeded
    bool linked = false;     // the device entry being connected opens a device page and its link is open
    bool failed = false;     // the last attempt or start-up read failed
    bool connecting = false; // an attempt is under way
    bool operator==(const ConnectionSnapshot &) const = default;
};

enum class OverlayMessage { failure, connecting, initialising, noDevice };

// Later rules override earlier ones: failure, connecting (not linked), initialising (linked, not ready),
// failure (failed), no device.
OverlayMessage chooseOverlayMessage(const ConnectionSnapshot &s, bool anyDeviceFound);
// The overlay is hidden only when the device is ready and linked.
inline bool overlayHidden(const ConnectionSnapshot &s) { return s.ready && s.linked; }
// A spinner while an attempt runs and a device is known; the error icon otherwise.
inline bool overlayShowsSpinner(const ConnectionSnapshot &s, bool anyDeviceFound) {
    return !s.failed && anyDeviceFound && s.connecting;
}
// The message as the family shows it, suffix included ("Connecting..." + "..." in English).
QString overlayMessageText(HomeFamily family, OverlayMessage message);

// The app-wide connection state as the page reads it, and the retry its overlay runs when failed.
struct HomeConnectionSource {
    std::function<ConnectionSnapshot()> snapshot;
    std::function<bool()> anyDeviceFound;
    // A new attempt on the current link device (no device given).
    std::function<void()> retry;
    // Calls the function on every change while the context lives; none: the page reads once.
    std::function<void(QObject *context, std::function<void()> onChange)> follow;
    // A load failure the family controller reported (twice, 300 ms apart) before the state knew.
    bool loadFailureReported = false;
};
// The app's connection seen as a snapshot: ready = connected and initialised, linked = connected, failed,
// connecting = an attempt runs; its found devices; retry = a new attempt on the current link device.
HomeConnectionSource connectionSourceOf(const control::DeviceConnection &connection);
// The root view's connection; without a mounted root view a source that reads ready and linked, so a page
// built outside the app shows no overlay.
HomeConnectionSource rootConnectionSource();

// Marks a load failure on a source whose state is kept by the page (the controllers' markDeviceLoadFailed).
void markLoadFailed(HomeConnectionSource &source, ConnectionSnapshot &state);

// ---- preset bar text rules ----

// First family: bank (two digits) and letter, "01A" for preset 0 and before any preset is known.
QString qt40PresetNumberText(std::optional<int> preset);
// Only characters 32..126 stay, at most the first 14 of them.
QString filterPresetName(const QString &text);
// Digits only; a number above 240 becomes "240".
QString filterTempoText(const QString &text);

// ---- hooks into pages that are built elsewhere ----
struct HomePageHooks {
    // Top bar.
    std::function<void()> showDeviceListPage;
    std::function<void(QWidget *context)> openCaptureImageDialog;
    std::function<void(QWidget *context)> openCloudPage;
    // Chain strip: the selected block kind's parameter panel (none: an empty panel).
    std::function<QWidget *(int blockKindCode)> parameterPanel;
    // IR area: one side's slot panel (none: an empty panel of the row's height).
    std::function<QWidget *(bool left)> irSlotPanel;
    // Tool menu entries whose pages live elsewhere.
    std::function<void(QWidget *context)> importPresets;
    std::function<void(QWidget *context)> exportPresets;
    std::function<void(QWidget *context)> openMidiList;
    std::function<void(QWidget *context)> openSettings;
    // "Save" and "Save As" as the family runs them (none: the menu's own writes).
    std::function<void(QWidget *context)> savePreset;
    std::function<void(QWidget *context)> saveAsPreset;
    // The slot chooser of "save as" (none: the preset list dialog); completes with the chosen number.
    std::function<QCoro::Task<std::optional<int>>(QWidget *context)> chooseSaveSlot;
};

// A packaged picture, or a null pixmap (the caller draws its stand-in) when the package lacks it.
QPixmap homePixmap(const QString &path, QSize size = {});
QPixmap homePixmapForWidth(const QString &path, int width);

// The QT40 localisation entry of an English key, the key itself when the locale has none.
QString qt40Text(const QString &key);

} // namespace zyvo::home
