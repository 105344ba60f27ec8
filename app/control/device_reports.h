#pragma once

// The unsolicited reports of a device that the tool pages follow (tuner, looper, tempo, drum machine),
// delivered from a family controller's link without the pages touching the link.

#include <QByteArray>

#include <functional>
#include <memory>

namespace zyvo::control {

class FamilyController;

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
    DeviceReportSubscription(const FamilyController &controller, Handler handler);
    ~DeviceReportSubscription();
    DeviceReportSubscription(const DeviceReportSubscription &) = delete;
    DeviceReportSubscription &operator=(const DeviceReportSubscription &) = delete;

    bool isAttached() const { return bool(m_listener); }
    // Stops listening (the page or app view closes); safe to call twice.
    void detach();

private:
    class Listener;
    std::unique_ptr<Listener> m_listener;
};

} // namespace zyvo::control
