/*
 * Parses the product JSON, installs it into the link and manages the editor's temporary preset on
 * top of it. A full reload opens a batch, awaits the slot reader, copies the last chosen preset
 * into tmpPreset and closes the batch, which takes fresh snapshots. setUp comes first, because it
 * builds the named structs that the loads look up by key.
 */
#include "app/codec/zp16_model.h"

#include "engine/logger.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zyvo::codec {

std::optional<Zp16ProductData> Zp16ProductData::fromJson(const QByteArray &json, QString *error) {
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // Only broken JSON or a root that is not an object is refused; an absent section ends up as an
    // empty map or list.
    if (pe.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error) *error = pe.error != QJsonParseError::NoError ? pe.errorString() : QStringLiteral("not an object");
        return std::nullopt;
    }
    const QVariantMap m = doc.object().toVariantMap();
    Zp16ProductData d;
    d.schema = SchemaTable(m.value(QStringLiteral("schema")).toMap());
    d.structs = m.value(QStringLiteral("structs")).toMap();
    d.properties = m.value(QStringLiteral("properties")).toList();
    return d;
}

Zp16DeviceModel::Zp16DeviceModel(StructPathModel *link, QObject *parent) : QObject(parent), m_link(link) {}

Zp16DeviceModel::~Zp16DeviceModel() {
    m_tickTimer.cancel();
    // Detaches only itself, so another model attached to the link in the meantime stays in place.
    if (m_link && m_link->deviceModel() == this) m_link->setDeviceModel(nullptr);
}

void Zp16DeviceModel::setUp(const Zp16ProductData &data) {
    buildNamedStructs(*m_link, data.structs, data.schema);
    m_link->registry().initProductData(data.properties);
    m_link->setDeviceModel(this);
    // A repeated setUp must not start a second chain, since tick re-arms itself each time.
    if (!m_tickTimer.isActive()) tick();
}

void Zp16DeviceModel::tick() {
    ++m_ticks;
    m_tickTimer = engine::timers().singleShot(200, this, [this] { tick(); });
}

void Zp16DeviceModel::markChangePending() { m_pendingChange = engine::timers().now(); }

void Zp16DeviceModel::beginBatchUpdate() {
    ++m_batchDepth;
    if (m_autoSend.isActive()) m_autoSend.cancel();
}

void Zp16DeviceModel::endBatchUpdate() {
    if (m_batchDepth > 0) {
        --m_batchDepth;
        // Inner batches stop here: going from 2 to 1 takes no snapshot, going from 1 to 0 does.
        if (m_batchDepth >= 1) return;
    }
    const auto snapshot = [this](const char *key) -> std::optional<QByteArray> {
        if (NamedStruct *s = m_link->structByKey(QString::fromLatin1(key))) return s->toBytes();
        return std::nullopt;
    };
    m_tmpSnapshot = snapshot("tmpPreset");
    m_curSnapshot = snapshot("curPreset");
    m_pendingChange.reset();
}

void Zp16DeviceModel::loadTmpPreset(int index) {
    NamedStruct *tmp = m_link->structByKey(QStringLiteral("tmpPreset"));
    if (!tmp) return;
    StructNode *source = nullptr;
    if (index == kCurrentPreset) {
        source = m_link->structByKey(QStringLiteral("curPreset"));
    } else if (index >= 0 && index <= 15) {
        StructNode *slot = m_link->structByPath(QStringLiteral("flashPonit.pstUser.") + QString::number(index));
        if (isPlainNamedStruct(slot)) source = slot;
    }
    if (!source) return;
    if (!tmp->tryFromBytes(source->toBytes())) {
        engine::zlog(QStringLiteral("loadTmpPreset size mismatch ") + QString::number(index));
        return;
    }
    // Set only after a successful copy, so a rejected index or size keeps the last loaded one for
    // the next reload.
    m_tmpIndex = index;
    notifyTmpPresetChanged();
}

void Zp16DeviceModel::notifyTmpPresetChanged() {
    for (ProductDataEntry *r : m_link->registry().recordsWithDataPrefix(QStringLiteral("tmpPreset.")))
        m_link->applyProperty(*r);
}

QCoro::Task<bool> Zp16DeviceModel::loadPresetsFromDevice() {
    const int generation = m_generation;
    beginBatchUpdate();
    bool ok = false;
    try {
        ok = m_readUserSlots ? co_await m_readUserSlots() : false;
    } catch (...) {
        // Closes the batch on failure too, or the depth would stay raised and later batches would
        // not reach the snapshot.
        endBatchUpdate();
        throw;
    }
    // Runs before the batch closes so that the snapshot holds the reloaded tmpPreset.
    if (generation == m_generation) loadTmpPreset(m_tmpIndex);
    endBatchUpdate();
    if (ok) markPresetsLoaded();
    co_return ok;
}

QCoro::Task<bool> Zp16DeviceModel::getZp16Values() {
    try {
        co_return co_await loadPresetsFromDevice();
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("getZp16Values ") + QString::fromStdString(e.what()));
    }
    co_return false;
}

} // namespace zyvo::codec
