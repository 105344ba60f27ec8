/*
 * Builds and copies link options, matches device names against pattern lists, and keeps the
 * listeners through which a link reports its events. Listeners are keyed by an owner pointer that
 * is compared but never dereferenced, and post() calls them in the order in which their owners
 * were first added.
 */
#include "app/links/link_options.h"

#include <QRegularExpression>

namespace zyvo::links {

LinkOptions copyLinkOptions(const LinkOptions &options, std::optional<bool> bleEnabled,
                            std::optional<QStringList> secondaryNamePatterns) {
    LinkOptions copy = options;
    if (bleEnabled) copy.bleEnabled = bleEnabled;
    if (secondaryNamePatterns) copy.secondaryNamePatterns = secondaryNamePatterns;
    return copy;
}

LinkOptions startupLinkOptions() {
    LinkOptions o;
    o.bleEnabled = true;
    o.disconnectOnDetach = true;
    o.isAutoHanderFristConnect = false;
    o.autoReconnect = true;
    o.midiId = QByteArray::fromHex("4358");
    return o;
}

bool anyPatternMatches(const QStringList &patterns, const QString &name) {
    for (const auto &p : patterns) {
        const QRegularExpression re(p);
        if (re.isValid() && re.match(name).hasMatch()) return true;
    }
    return false;
}

bool namePatternsMatch(const QStringList &patterns, const QString &name) {
    return patterns.isEmpty() || anyPatternMatches(patterns, name);
}

void LinkBase::addListener(const void *owner, LinkEventCallback callback) {
    for (auto &l : m_listeners) {
        if (l.owner == owner) {
            // Replacing in place keeps the owner's position in the calling order.
            l.callback = std::move(callback);
            return;
        }
    }
    m_listeners.push_back({owner, std::move(callback)});
}

void LinkBase::removeListener(const void *owner) {
    std::erase_if(m_listeners, [owner](const Listener &l) { return l.owner == owner; });
}

void LinkBase::post(const QString &event, const XDeviceSendResult &payload) const {
    // Callbacks may add or remove listeners while the event is posted, which would invalidate a
    // loop over the member itself. A listener removed during the post is still called for this
    // event.
    const auto copy = m_listeners;
    for (const auto &l : copy) {
        if (l.callback) l.callback(event, payload);
    }
}

} // namespace zyvo::links
