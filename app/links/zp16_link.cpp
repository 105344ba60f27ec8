#include "app/links/zp16_link.h"

#include "app/links/device_transports.h"
#include "engine/logger.h"

#include <QFile>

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

namespace zyvo::links {

QString Zp16Link::productDataPath() { return QStringLiteral(":/packages/product_zp16/assets/json/data.json"); }

bool Zp16Link::ensureProductData(const QString &path) {
    if (m_setUp) return true;
    QFile file(path);
    // The product data is a few hundred kilobytes; anything far larger is not ours.
    constexpr qint64 kMaxProductData = 16 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxProductData) {
        engine::zlog(QStringLiteral("initProductData error ") + path + QLatin1Char(' ') + file.errorString());
        return false;
    }
    QString error;
    const auto data = codec::Zp16ProductData::fromJson(file.readAll(), &error);
    if (!data) {
        engine::zlog(QStringLiteral("initProductData error ") + path + QLatin1Char(' ') + error);
        return false;
    }
    setUp(*data);
    return true;
}

} // namespace zyvo::links
