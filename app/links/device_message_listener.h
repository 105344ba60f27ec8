/*
 * Defines the callback interface for messages the device sends unasked, and a composite that
 * relays two of those kinds to several receivers. A receiver derives from the interface and
 * overrides the handlers it cares about. The composite is itself a listener, so it can stand
 * wherever a single one is expected, but the kinds it does not override stop at it.
 */
#pragma once

#include "app/links/nep_frame.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <vector>

namespace zyvo::links {

// What a message listener receives for one unsolicited message.
struct DeviceMessageEvent {
    QByteArray message;
    // May be empty, so a handler has to check it before reading.
    std::optional<SyxReqCmdStruct> record;
};

// Receives the device's unsolicited messages, one handler per kind of report. Every handler does
// nothing unless overridden.
class DeviceMessageListener {
public:
    virtual ~DeviceMessageListener() = default;
    virtual void onControlChangeMessage(const DeviceMessageEvent &) {}
    virtual void onProgramChangeMessage(const DeviceMessageEvent &) {}
    virtual void onBpmMessage(const DeviceMessageEvent &) {}
    virtual void onPresetMessage(const DeviceMessageEvent &) {}
    virtual void onMessage12(const DeviceMessageEvent &) {}
    virtual void onPresetLinkMessage(const DeviceMessageEvent &) {}
    virtual void onMessage14() {}
    virtual void onPresetNameMessage() {}
    virtual void onSystemSetMessage(const DeviceMessageEvent &) {}
    virtual void onDeviceStateMessage(const DeviceMessageEvent &) {}
    virtual void onLoopMessage(const DeviceMessageEvent &) {}
    virtual void onDrumMessage(const DeviceMessageEvent &) {}
    virtual void onMessage91(const DeviceMessageEvent &) {}
    virtual void onModuleInfoMessage(const DeviceMessageEvent &) {}
    virtual void onTunerMessage(const DeviceMessageEvent &) {}
    virtual void onSpecialCommandMessage(const DeviceMessageEvent &) {}
    virtual void onMessage120(const DeviceMessageEvent &) {}
    virtual void onMessage123(const DeviceMessageEvent &) {}
    virtual void onMessage125(const DeviceMessageEvent &) {}
};

// Forwards control changes and command 117 reports to its members, in list order.
class CompositeMessageListener : public DeviceMessageListener {
public:
    // Null and already listed members are ignored, so a member gets a message once. Nothing here
    // removes a member, so each one must outlive the forwarding.
    void addMember(DeviceMessageListener *member) {
        if (member && std::find(m_members.begin(), m_members.end(), member) == m_members.end())
            m_members.push_back(member);
    }
    void onControlChangeMessage(const DeviceMessageEvent &e) override {
        // The loop runs over a copy: a handler that calls addMember may reallocate m_members,
        // which would invalidate iterators into it. The new member gets the next message, not this
        // one.
        for (auto *m : std::vector(m_members)) m->onControlChangeMessage(e);
    }
    void onSpecialCommandMessage(const DeviceMessageEvent &e) override {
        for (auto *m : std::vector(m_members)) m->onSpecialCommandMessage(e);
    }

private:
    // Borrowed pointers; the composite never deletes them.
    std::vector<DeviceMessageListener *> m_members;
};

} // namespace zyvo::links
