/*
 * Turns the app's connection state into the texts and callbacks of the device home page, and
 * applies the text rules of its preset bar. A connection is wrapped as a HomeConnectionSource
 * whose callbacks read it afresh on each call. The page passes the resulting snapshot to
 * chooseOverlayMessage, then the chosen message to overlayMessageText, which hands it to one text
 * function per family. The number, name and tempo functions are independent of that path and keep
 * no state.
 */
#include "app/home/device_home_common.h"

#include "app/control/device_connection.h"
#include "app/controls/assets.h"
#include "app/frame/helpers.h"
#include "app/frame/l10n.h"

namespace zyvo::home {

// The tests run without else, so the last match wins and their order is the priority. With linked,
// not ready and failed all set, the message goes from initialising to failure; if no device was
// found it ends as noDevice.
OverlayMessage chooseOverlayMessage(const ConnectionSnapshot &s, bool anyDeviceFound) {
    OverlayMessage m = OverlayMessage::failure;
    if (!s.linked && s.connecting) m = OverlayMessage::connecting;
    if (s.linked && !s.ready) m = OverlayMessage::initialising;
    if (s.failed) m = OverlayMessage::failure;
    if (!anyDeviceFound) m = OverlayMessage::noDevice;
    return m;
}

namespace {

enum class Chinese { none, simplified, traditional };

Chinese languageOf(const QString &key) {
    // The exact test has to come first, because "zh_Hant" also starts with "zh" and would
    // otherwise be taken as simplified.
    if (key == QLatin1String("zh_Hant")) return Chinese::traditional;
    if (key.startsWith(QLatin1String("zh"))) return Chinese::simplified;
    return Chinese::none;
}

QString stompText(OverlayMessage m) {
    // This family has a single Chinese wording, so simplified and traditional keys get the same
    // text.
    const bool zh = languageOf(frame::vk5aTexts().languageKey()) != Chinese::none;
    switch (m) {
    case OverlayMessage::failure: return (zh ? QStringLiteral("连接失败") : QStringLiteral("Failed to load the Control panel")) + ".";
    case OverlayMessage::connecting: return (zh ? QStringLiteral("连接中") : QStringLiteral("Connecting...")) + "...";
    case OverlayMessage::initialising: return (zh ? QStringLiteral("数据初始化中") : QStringLiteral("Data initializing...")) + "...";
    case OverlayMessage::noDevice: return zh ? QStringLiteral("没有发现可用的设备") : QStringLiteral("Not Find Useful Device.");
    }
    return {};
}

QString rb7kText(OverlayMessage m) {
    const auto texts = frame::lookupL10n();
    // Without a localisation object the language counts as not Chinese, which selects the English
    // texts.
    const Chinese zh = texts ? languageOf(texts->languageKey()) : Chinese::none;
    auto pick = [zh](const char *simplified, const char *traditional, const char *english) {
        if (zh == Chinese::simplified) return QString::fromUtf8(simplified);
        if (zh == Chinese::traditional) return QString::fromUtf8(traditional);
        return QString::fromUtf8(english);
    };
    switch (m) {
    case OverlayMessage::failure: return pick("连接失败", "儀表盤連接失敗", "Failed to load the Control panel") + ".";
    case OverlayMessage::connecting: return pick("连接中", "連接中", "Connecting...") + "...";
    case OverlayMessage::initialising: return pick("数据初始化中", "數據初始化中", "Data initializing...") + "...";
    case OverlayMessage::noDevice: return QStringLiteral("No device found.");
    }
    return {};
}

QString qt40OverlayText(OverlayMessage m) {
    switch (m) {
    case OverlayMessage::failure: return qt40Text(QStringLiteral("Failed to load the Control panel")) + "...";
    case OverlayMessage::connecting: return qt40Text(QStringLiteral("Connecting...")) + "...";
    case OverlayMessage::initialising: return qt40Text(QStringLiteral("Data initializing...")) + "...";
    case OverlayMessage::noDevice: return qt40Text(QStringLiteral("Device not found."));
    }
    return {};
}

const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");

} // namespace

QPixmap homePixmap(const QString &path, QSize size) {
    return controls::assetExists(path) ? controls::assetPixmap(path, size) : QPixmap();
}

QPixmap homePixmapForWidth(const QString &path, int width) {
    return controls::assetExists(path) ? controls::assetPixmapForWidth(path, width) : QPixmap();
}

// Falls back to the key when no texts are loaded; the keys are the English wording, so the overlay
// stays readable.
QString qt40Text(const QString &key) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : key;
}

QString overlayMessageText(HomeFamily family, OverlayMessage message) {
    switch (family) {
    case HomeFamily::stomp: return stompText(message);
    case HomeFamily::qt40: return qt40OverlayText(message);
    case HomeFamily::rb7k: return rb7kText(message);
    }
    return {};
}

// Each callback captures its own copy of the connection, so the source does not depend on the
// caller's reference staying alive.
HomeConnectionSource connectionSourceOf(const control::DeviceConnection &connection) {
    HomeConnectionSource s;
    s.snapshot = [connection] {
        ConnectionSnapshot out;
        // An invalid connection gives the default snapshot with every flag false, which
        // overlayHidden treats as not hidden.
        if (!connection.isValid()) return out;
        out.ready = connection.initialised();
        out.linked = connection.linked();
        out.failed = connection.failed();
        out.connecting = connection.connecting();
        // A reported load failure outranks a running attempt. Clearing connecting as well keeps
        // the snapshot from claiming both states.
        if (connection.loadFailureReported()) {
            out.failed = true;
            out.connecting = false;
        }
        return out;
    };
    s.anyDeviceFound = [connection] { return connection.anyDeviceFound(); };
    // The attempt's result reaches the page through the connection's notifications.
    s.retry = [connection] { connection.retry(); };
    s.follow = [connection](QObject *context, std::function<void()> onChange) {
        connection.followAttempt(context, std::move(onChange));
    };
    return s;
}

HomeConnectionSource rootConnectionSource() {
    if (const auto connection = control::DeviceConnection::ofRootView(); connection.isValid())
        return connectionSourceOf(connection);
    HomeConnectionSource source;
    // The values follow the field order ready, linked, failed, connecting. The other callbacks
    // stay empty here, so users of a source must test them before calling.
    source.snapshot = [] { return ConnectionSnapshot{true, true, false, false}; };
    return source;
}

// Changes the given snapshot at once and also sets the flag on the source, so that later snapshots
// read from it can be overridden too.
void markLoadFailed(HomeConnectionSource &source, ConnectionSnapshot &state) {
    state.failed = true;
    state.connecting = false;
    source.loadFailureReported = true;
}

QString qt40PresetNumberText(std::optional<int> preset) {
    // An unknown or negative preset counts as 0. Each bank holds three presets: preset 7 gives
    // bank 7 / 3 + 1 = 3 and letter index 7 % 3 = 1, so "03B".
    const int a = std::max(0, preset.value_or(0));
    return frame::padTwoDigits(QString::number(a / 3 + 1)) + kLetters[a % 3];
}

QString filterPresetName(const QString &text) {
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= 126) out.append(c);
        // Counts kept characters, not input characters, so dropped ones do not use up the limit of
        // 14.
        if (out.size() == 14) break;
    }
    return out;
}

QString filterTempoText(const QString &text) {
    QString digits;
    for (const QChar c : text) {
        // isDigit also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
        if (c.isDigit() && c.unicode() < 128) digits.append(c);
    }
    if (digits.isEmpty()) return digits;
    bool ok = false;
    const qlonglong v = digits.toLongLong(&ok);
    // A digit run too long for 64 bits fails to convert and is capped like any large number.
    // "1a50" becomes "150", "300" becomes "240", and leading zeros within the limit are kept, as
    // in "090".
    if (!ok || v > 240) return QStringLiteral("240");
    return digits;
}

} // namespace zyvo::home
