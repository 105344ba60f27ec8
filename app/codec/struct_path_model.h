#pragma once

#include "app/codec/named_struct.h"
#include "app/codec/property_registry.h"
#include "app/codec/schema.h"

#include "engine/timers.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zyvo::codec {

// What the struct-change listeners receive: an empty message, handled false, and {} or {"key": key}.
struct StructChangeEvent {
    QString message;
    bool handled = false;
    QVariantMap data;
};

// The indexed device reads that the special controllers 125 to 127 start (the device model's requests).
class StructPathRequests {
public:
    virtual ~StructPathRequests() = default;
    virtual QCoro::Task<bool> fetchPresetV2(int index) = 0;
    virtual QCoro::Task<bool> refreshIrName(int index) = 0;
    virtual QCoro::Task<bool> loadBluetoothParams(int index) = 0;
};

// A device model attached to the link: controller 127 with value 127 asks it to reload everything.
class StructPathDeviceModel {
public:
    virtual ~StructPathDeviceModel() = default;
    virtual QCoro::Task<bool> getZp16Values() = 0;
};

// The named structs of a link, addressed by dotted paths, kept in step with the device's control and
// program changes, and the property records that bind screen controls to them. Events go to the
// struct-change listeners: "midiCCDataChanged", "effectTypeChanged", "effectParamChanged".
class StructPathModel : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(const QString &event, const StructChangeEvent &e)>;

    explicit StructPathModel(PropertyRegistry *registry = &PropertyRegistry::shared(), QObject *parent = nullptr);
    ~StructPathModel() override;

    // ---- named structs ----
    NamedStruct *setNamedStruct(const QString &key, std::unique_ptr<NamedStruct> s);
    void clearNamedStructs();
    QStringList namedStructKeys() const;
    NamedStruct *structByKey(const QString &key) const;
    NamedStruct *structByKey(int key) const { return structByKey(QString::number(key)); }
    NamedStruct *structByKey(const char *key) const { return structByKey(QString::fromUtf8(key)); }
    // Text or integer keys; anything else is an ArgumentError "Key must be String or int".
    NamedStruct *structByKey(const QVariant &key) const;
    NamedStruct *operator[](const QString &key) const { return structByKey(key); }
    StructNode *structByPath(const QString &path) const;
    static int countChildren(const StructNode *s);
    // Depth-first path (below s) of the first leaf holding value; empty when none does.
    static QString findChildKeyByValue(const NamedStruct &s, qint64 value);

    // An integer field gives qlonglong, a float field double; anything else nothing (with a debug line).
    std::optional<QVariant> getStructItemValue(const QString &path) const;
    void setStructItemValue(const QString &path, const QVariant &value);

    // ---- property records ----
    PropertyRegistry &registry() const { return *m_registry; }
    void applyProperty(ProductDataEntry &record);
    void refreshPropertiesUnder(const QString &dataPrefix);
    void onStructChangeGroup(qint64 value, const QString &path, const QString &source, const QString &destination);

    // ---- incoming changes ----
    void onProgramChange(int program);
    void onControlChange(int controller, int value);
    bool handleSpecialControlChange(int controller, int value);
    void processPendingControlChanges();
    int pendingControlChangeCount() const { return int(m_pending.size()); }

    void setRequests(StructPathRequests *requests) { m_requests = requests; }
    void setDeviceModel(StructPathDeviceModel *model) { m_deviceModel = model; }
    StructPathDeviceModel *deviceModel() const { return m_deviceModel; }

    // ---- listeners ----
    void addStructListener(const void *owner, Listener callback);
    void removeStructListener(const void *owner);
    void notifyStructListeners(const QString &event, const StructChangeEvent &e);
    void post(const QString &event, const QVariantMap &data = {});

private:
    QCoro::Task<void> runSpecial(int controller, int value);

    PropertyRegistry *m_registry;
    std::map<QString, std::unique_ptr<NamedStruct>> m_structs;
    QStringList m_structOrder;
    std::vector<std::pair<int, int>> m_pending;
    std::vector<std::pair<const void *, Listener>> m_listeners;
    StructPathRequests *m_requests = nullptr;
    StructPathDeviceModel *m_deviceModel = nullptr;
};

// Builds the link's named structs from a product's structure table ({"values": key -> {"type": "struct",
// "id"} | {"type": "array", "unit", "size", "id"} | [struct ids]}) with the schema table, then fills "cc" so
// that byte i holds i.
void buildNamedStructs(StructPathModel &model, const QVariantMap &structureTable, const SchemaTable &schema);

} // namespace zyvo::codec
