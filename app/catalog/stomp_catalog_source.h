#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zyvo::catalog {

// What the third family's catalogue needs of its device controller. The controller implements it and
// registers itself in the app's service registry with setStompCatalogSource while its family is open;
// without one the catalogue behaves as for no connected device.
class StompCatalogSource {
public:
    virtual ~StompCatalogSource() = default;

    // The device's firmware version text, none until known.
    virtual std::optional<QString> firmwareVersion() const = 0;
    // Mod block bytes of the stored preset at the current number (a default preset when none is held),
    // and of the current edit state (none without one).
    virtual std::optional<QByteArray> storedModBlockBytes() const = 0;
    virtual std::optional<QByteArray> currentModBlockBytes() const = 0;
    // The chain-order field of the stored preset at the current preset number; none without a preset.
    virtual std::optional<QByteArray> currentPresetChainOrder() const = 0;
    // Stores the selected block slot into the current-preset link record (masked to its field); does
    // nothing while no link record has been read.
    virtual void storeSelectedBlockSlot(int slot) = 0;
    // Recomputes the preset-modified state after a selection changed.
    virtual void refreshPresetModifiedState() = 0;
};

void setStompCatalogSource(StompCatalogSource *source);
StompCatalogSource *stompCatalogSource();

} // namespace zyvo::catalog
