#include "app/links/zp16_link.h"

#include "app/links/device_transports.h"

namespace zyvo::links {

Zp16Link &Zp16Link::instance() {
    static Zp16Link model(sharedProtocolLink());
    return model;
}

Zp16Link::Zp16Link(ProtocolLink &link, codec::PropertyRegistry &registry)
    : m_link(link), m_model(&registry), m_device(&m_model), m_requests(link, m_model) {
    m_model.setRequests(&m_requests);
}

Zp16Link::~Zp16Link() {
    if (m_setUp) {
        m_link.removeMessageListener(&m_listener);
        m_link.setControlChangeHook({});
        m_link.setProgramChangeHook({});
    }
}

void Zp16Link::setUp(const codec::Zp16ProductData &data) {
    m_link.setVidBytes(kZp16Identifier);
    m_link.addMessageListener(&m_listener);
    m_device.setUp(data);
    m_link.setControlChangeHook([this](int controller, int value) { m_model.onControlChange(controller, value); });
    m_link.setProgramChangeHook([this](int program) { m_model.onProgramChange(program); });
    m_setUp = true;
}

} // namespace zyvo::links
