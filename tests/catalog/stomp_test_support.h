#pragma once

#include "app/catalog/stomp_catalog_source.h"
#include "app/catalog/stomp_models.h"

namespace zyvo::catalog::testing {

// A scripted third-family controller for the catalogue.
class FakeStompSource : public StompCatalogSource {
public:
    // Left unset, each of these optionals means the device has not reported the value.
    std::optional<QString> firmware;
    std::optional<QByteArray> storedMod;
    std::optional<QByteArray> currentMod;
    std::optional<QByteArray> chainOrder;
    QList<int> storedSlots;
    int refreshes = 0;

    std::optional<QString> firmwareVersion() const override { return firmware; }
    std::optional<QByteArray> storedModBlockBytes() const override { return storedMod; }
    std::optional<QByteArray> currentModBlockBytes() const override { return currentMod; }
    std::optional<QByteArray> currentPresetChainOrder() const override { return chainOrder; }
    void storeSelectedBlockSlot(int slot) override { storedSlots << slot; }
    void refreshPresetModifiedState() override { ++refreshes; }
};

// Installs a source and a product for one test and puts the defaults back afterwards.
struct StompScope {
    // The source is not owned, so it must outlive the scope.
    explicit StompScope(StompProductKind kind, StompCatalogSource *source = nullptr) {
        setStompProductKind(kind);
        setStompCatalogSource(source);
    }
    // Fixed defaults are set, not the earlier values, so an inner scope would undo an outer one.
    ~StompScope() {
        setStompProductKind(StompProductKind::ZVK5A);
        setStompCatalogSource(nullptr);
    }
};

inline QStringList modelNames(const QList<StompEffectModel> &models) {
    QStringList out;
    for (const auto &m : models) out << m.name;
    return out;
}

} // namespace zyvo::catalog::testing
