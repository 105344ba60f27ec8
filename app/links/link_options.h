#pragma once

#include "app/links/link_records.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <optional>

namespace zyvo::links {

using LinkEventCallback = std::function<void(const QString &event, const XDeviceSendResult &payload)>;
// One complete incoming MIDI message, with its time stamp, the id of the device and the link kind.
using LinkDataHandler =
    std::function<void(const QByteArray &message, qint64 timestamp, const QString &deviceId, XDeviceType kind)>;

// What configures a protocol link and its transports.
struct LinkOptions {
    std::optional<bool> bleEnabled;                   // none or true: the BLE link may scan and register
    std::optional<QStringList> primaryNamePatterns;   // the patterns by which the links accept devices
    std::optional<QStringList> secondaryNamePatterns; // the patterns of every registered product
    QByteArray midiId;                                // identifier bytes of the link's frames
    LinkEventCallback onLinkEvent;
    // Who the callback belongs to: attaching again for the same owner replaces its callback, so
    // re-attaching never piles listeners up while several dispatchers each keep theirs.
    const void *eventOwner = nullptr;
    bool disconnectOnDetach = false;
    std::optional<bool> isAutoHanderFristConnect;
    std::optional<bool> autoReconnect;
};

// A field-by-field copy; the two optional values, when given, replace the copied ones.
LinkOptions copyLinkOptions(const LinkOptions &options, std::optional<bool> bleEnabled = std::nullopt,
                            std::optional<QStringList> secondaryNamePatterns = std::nullopt);

// The options the application attaches at start: BLE on, reconnect on, identifier 43 58.
LinkOptions startupLinkOptions();

// True when the list is empty or any pattern (a case-sensitive regular expression that need not cover
// the whole name) matches. A pattern that is not a valid expression matches nothing.
bool namePatternsMatch(const QStringList &patterns, const QString &name);
// True when any pattern matches (an empty list matches nothing).
bool anyPatternMatches(const QStringList &patterns, const QString &name);

// The base of the BLE link and the USB link: listeners, current device, options, data handler and the
// two pattern lists.
class LinkBase {
public:
    virtual ~LinkBase() = default;

    // One listener per owner: attaching options again replaces the owner's callback instead of adding
    // another one.
    void addListener(const void *owner, LinkEventCallback callback);
    void removeListener(const void *owner);
    int listenerCount() const { return int(m_listeners.size()); }
    // Posts to a copy of the listener list, in order.
    void post(const QString &event, const XDeviceSendResult &payload) const;

    bool nameMatchesPrimary(const QString &name) const { return namePatternsMatch(namePatternsPrimary, name); }
    bool nameMatchesSecondary(const QString &name) const { return namePatternsMatch(namePatternsSecondary, name); }

    XDeviceOpt currentDevice;
    std::optional<LinkOptions> options;
    LinkDataHandler dataHandler;
    QStringList namePatternsPrimary;
    QStringList namePatternsSecondary;

private:
    struct Listener {
        const void *owner;
        LinkEventCallback callback;
    };
    std::vector<Listener> m_listeners;
};

} // namespace zyvo::links
