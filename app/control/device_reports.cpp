/*
 * Passes tuner, loop, BPM and drum messages from a protocol link to one handler as reports. The
 * subscription owns a listener that registers itself on construction and unregisters on
 * destruction, so its lifetime is the subscription's. The link is held by reference and used in
 * that destructor, so it must outlive the listener.
 */
#include "app/control/device_reports.h"

#include "app/links/device_message_listener.h"
#include "app/links/nep_frame.h"
#include "app/links/protocol_link.h"

namespace zyvo::control {

class DeviceReportSubscription::Listener : public links::DeviceMessageListener {
public:
    Listener(links::ProtocolLink &link, Handler handler) : m_link(link), m_handler(std::move(handler)) {
        m_link.addMessageListener(this);
    }
    ~Listener() override { m_link.removeMessageListener(this); }

    void onTunerMessage(const links::DeviceMessageEvent &e) override { deliver(DeviceReportKind::tuner, e); }
    void onLoopMessage(const links::DeviceMessageEvent &e) override { deliver(DeviceReportKind::loop, e); }
    void onBpmMessage(const links::DeviceMessageEvent &e) override { deliver(DeviceReportKind::bpm, e); }
    void onDrumMessage(const links::DeviceMessageEvent &e) override { deliver(DeviceReportKind::drum, e); }

private:
    void deliver(DeviceReportKind kind, const links::DeviceMessageEvent &e) {
        if (!m_handler) return;
        DeviceReport report;
        report.kind = kind;
        report.message = e.message;
        // A message that does not parse is still delivered, with its raw bytes and `data` left at
        // its default.
        if (const auto frame = links::parseSysexWithHeaders(e.message, m_link.vidBytes())) report.data = frame->data;
        // A copy: the handler may detach this subscription while it runs.
        const Handler handler = m_handler;
        handler(report);
    }

    links::ProtocolLink &m_link;
    Handler m_handler;
};

DeviceReportSubscription::DeviceReportSubscription(links::ProtocolLink *link, Handler handler) {
    if (link) m_listener = std::make_unique<Listener>(*link, std::move(handler));
}

// Defaulted here because unique_ptr needs the complete Listener type to delete it.
DeviceReportSubscription::~DeviceReportSubscription() = default;

// Destroying the listener unregisters it; a second call, or one without a link, does nothing.
void DeviceReportSubscription::detach() { m_listener.reset(); }

} // namespace zyvo::control
