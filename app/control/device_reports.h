#pragma once

// The unsolicited reports of a device that the tool pages follow (tuner, looper, tempo, drum machine),
// delivered from a family controller's link without the pages touching the link.

#include <QByteArray>

#include <concepts>
#include <functional>
#include <memory>
#include <utility>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

enum class DeviceReportKind { tuner, loop, bpm, drum };

struct DeviceReport {
    DeviceReportKind kind = DeviceReportKind::tuner;
    // The whole message as it came.
    QByteArray message;
    // The frame data between the link's header and the end byte; empty when the message is not a frame of
    // the link's identifier.
    QByteArray data;
};

// Hands every tool report of the controller's link (as it is when subscribing) to the handler until
// detached or destroyed. Without a link it never reports.
class DeviceReportSubscription {
public:
    using Handler = std::function<void(const DeviceReport &)>;
    // Listening on a link adds to it, so it takes the side that holds the link writable: the family's
    // commands or the controller where it is made, never a read-only family part.
    template <class LinkHolder>
        requires std::convertible_to<decltype(std::declval<LinkHolder &>().link()), links::ProtocolLink *>
    DeviceReportSubscription(LinkHolder &holder, Handler handler) : DeviceReportSubscription(holder.link(), std::move(handler)) {}
    ~DeviceReportSubscription();
    DeviceReportSubscription(const DeviceReportSubscription &) = delete;
    DeviceReportSubscription &operator=(const DeviceReportSubscription &) = delete;

    bool isAttached() const { return bool(m_listener); }
    // Stops listening (the page or app view closes); safe to call twice.
    void detach();

private:
    DeviceReportSubscription(links::ProtocolLink *link, Handler handler);
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace zyvo::control
