#pragma once

#include "app/codec/struct_path_model.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <optional>

namespace zyvo::codec {

// The ZP-16 product data: its schema table, its structure table (the link's named structs) and the
// property records of its screens. The file is one JSON object {"schema": {...}, "structs": {"values":
// {...}}, "properties": [...]}; its parts are read by the codec's schema builder and the registry.
struct Zp16ProductData {
    SchemaTable schema;
    QVariantMap structs;
    QVariantList properties;
    // Nothing (with a message in error) when the text is not such an object.
    static std::optional<Zp16ProductData> fromJson(const QByteArray &json, QString *error = nullptr);
};

// The app-wide ZP-16 device model over a link's struct-path model: batched updates with snapshots, the
// temporary preset the editor works on, and the full reload that controller 127/127 asks for.
class Zp16DeviceModel : public QObject, public StructPathDeviceModel {
    Q_OBJECT
public:
    static constexpr int kCurrentPreset = 127;

    explicit Zp16DeviceModel(StructPathModel *link, QObject *parent = nullptr);
    ~Zp16DeviceModel() override;

    // The model creation steps that are data: schema and named records into the link, the product's
    // property records into the registry, this model attached to the link, the 200 ms tick started.
    void setUp(const Zp16ProductData &data);

    StructPathModel &link() const { return *m_link; }
    int generation() const { return m_generation; }
    int batchDepth() const { return m_batchDepth; }
    bool presetsLoaded() const { return m_presetsLoaded; }
    int lastLoadedIndex() const { return m_tmpIndex; }
    const std::optional<QByteArray> &tmpPresetSnapshot() const { return m_tmpSnapshot; }
    const std::optional<QByteArray> &curPresetSnapshot() const { return m_curSnapshot; }
    std::optional<qint64> pendingChangeStamp() const { return m_pendingChange; }
    void markChangePending();
    // The automatic send that a change schedules; a batch cancels it.
    void setAutoSendTimer(engine::TimerHandle handle) { m_autoSend = handle; }
    int tickCount() const { return m_ticks; }

    void beginBatchUpdate();
    void endBatchUpdate();
    void loadTmpPreset(int index);
    void notifyTmpPresetChanged();
    void markPresetsLoaded() { m_presetsLoaded = true; }

    // The device preset load (reading the user slots is the caller's request); getZp16Values runs it.
    using SlotReader = std::function<QCoro::Task<bool>()>;
    void setUserSlotReader(SlotReader reader) { m_readUserSlots = std::move(reader); }
    QCoro::Task<bool> loadPresetsFromDevice();
    QCoro::Task<bool> getZp16Values() override;

private:
    void tick();

    StructPathModel *m_link;
    int m_generation = 0;
    int m_batchDepth = 0;
    bool m_presetsLoaded = false;
    int m_tmpIndex = kCurrentPreset;
    std::optional<QByteArray> m_tmpSnapshot, m_curSnapshot;
    std::optional<qint64> m_pendingChange;
    engine::TimerHandle m_autoSend;
    engine::TimerHandle m_tickTimer;
    int m_ticks = 0;
    SlotReader m_readUserSlots;
};

} // namespace zyvo::codec
