#pragma once

#include "app/codec/zp16_model.h"
#include "app/links/device_message_listener.h"
#include "app/links/device_model_requests.h"
#include "app/links/protocol_link.h"

#include <memory>

namespace zyvo::links {

// The three-byte SysEx identifier of the ZP-16 (the maker's identifier).
inline const QByteArray kZp16Identifier = kDefaultIdentifier;

// The ZP-16 device model on its protocol link (productModelZp16): the link's struct-path model, the device
// model with batches and the temporary preset, and the indexed reads the special controllers start.
class Zp16Link {
public:
    // The app-wide one, over the shared protocol link; created on first use.
    static Zp16Link &instance();

    explicit Zp16Link(ProtocolLink &link, codec::PropertyRegistry &registry = codec::PropertyRegistry::shared());
    ~Zp16Link();
    Zp16Link(const Zp16Link &) = delete;
    Zp16Link &operator=(const Zp16Link &) = delete;

    // Identifier and listener on the link, schema, named records and property records from the product
    // data, the model as the link's control/program change handler, the 200 ms tick.
    void setUp(const codec::Zp16ProductData &data);
    bool isSetUp() const { return m_setUp; }

    ProtocolLink &link() const { return m_link; }
    codec::StructPathModel &model() { return m_model; }
    codec::Zp16DeviceModel &device() { return m_device; }
    DeviceModelRequests &requests() { return m_requests; }

private:
    // Registered for the identifier; control and program changes reach the model through the link's hooks.
    class Listener : public DeviceMessageListener {};

    ProtocolLink &m_link;
    codec::StructPathModel m_model;
    codec::Zp16DeviceModel m_device;
    DeviceModelRequests m_requests;
    Listener m_listener;
    bool m_setUp = false;
};

} // namespace zyvo::links
