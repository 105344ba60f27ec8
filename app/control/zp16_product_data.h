#pragma once

#include "app/codec/property_registry.h"
#include "app/codec/schema.h"
#include "app/codec/struct_path_model.h"
#include "engine/timers.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::control {

inline const QString kZp16PropertyListAsset = QStringLiteral("packages/product_zp16/assets/json/data.json");
inline const QString kZp16DefaultDataAsset = QStringLiteral("packages/product_zp16/assets/json/defaultData.json");

// One node of the ZP-16 property tree: a group (n0), a section (n1), a control (n2) or a leaf (n3, an
// entry of the property list). Properties are the n1 node's "_property_" leaves.
struct Zp16PropertyNode {
    QString name;
    QString path;
    QString parentPath;
    QMap<QString, Zp16PropertyNode *> childByName;
    QList<Zp16PropertyNode *> children; // first-seen order
    QMap<QString, Zp16PropertyNode *> propertyByName;
    QList<Zp16PropertyNode *> properties;
    std::optional<codec::ProductDataEntry> entry; // leaves
    QVariant value;
};

struct Zp16PropertyTree {
    Zp16PropertyNode root;
    // Every node and leaf by its dotted path (n0; n0.n1; n0.n1.n2; n0.n1.n2.n3).
    std::map<QString, Zp16PropertyNode *> byPath;
    std::vector<std::unique_ptr<Zp16PropertyNode>> storage;

    Zp16PropertyNode *node(const QString &path) const {
        const auto it = byPath.find(path);
        return it == byPath.end() ? nullptr : it->second;
    }
};

// The tree of the enabled entries, in list order; an entry that does not parse is logged and skipped.
std::unique_ptr<Zp16PropertyTree> buildPropertyTree(const QVariantList &entries);

// The structure header and the schema table of the ZP-16 structs.
QVariantMap zp16StructHeader();
const codec::SchemaTable &zp16SchemaTable();

// The ZP-16 product-data controller: the struct model built from the schema, the property tree and the
// default preset data loaded once, and the automatic send of the edited preset ("tmpPreset") to the
// device's current preset 500 ms after the last change.
class Zp16ProductDataController : public QObject {
    Q_OBJECT
public:
    static constexpr int kCurrentPosition = 127;
    static constexpr int kDebounceMs = 500;
    static constexpr int kRetryMs = 3000;

    static Zp16ProductDataController &instance();
    explicit Zp16ProductDataController(QObject *parent = nullptr);
    ~Zp16ProductDataController() override;

    codec::StructPathModel &model() { return m_model; }
    const Zp16PropertyTree *propertyTree() const { return m_tree.get(); }

    bool loaded = false;
    bool autoSendEnabled = true;
    int busyCount = 0;
    bool sending = false;
    int selectedPosition = kCurrentPosition;
    std::optional<QByteArray> lastSentBytes;

    // Where the assets come from (the app's resources by default); empty text when missing.
    std::function<QByteArray(const QString &asset)> readAsset;
    links::ProtocolLink *link = nullptr;
    // Whether the link has a device; sends wait for one.
    std::function<bool()> linkHasDevice;
    // The set-preset request (code 11, the preset as payload, data 127, 0, 0, 0); the link's by default.
    std::function<QCoro::Task<bool>(QByteArray preset)> sendCurrentPreset;

    bool loadProductData();
    void buildZp16Structs();
    void scheduleAutoSend();
    QCoro::Task<void> autoSendCurrent();
    bool canAutoSend() const;
    bool retryPending() const { return m_retry.isActive(); }

signals:
    void sent(bool success);

private:
    codec::PropertyRegistry m_registry;
    codec::StructPathModel m_model{&m_registry};
    std::unique_ptr<Zp16PropertyTree> m_tree;
    engine::TimerHandle m_debounce, m_retry;
};

} // namespace zyvo::control
