#pragma once

#include "app/catalog/catalog_records.h"

#include <QByteArray>

#include <optional>

namespace zyvo::catalog {

enum class Qt40BlockType;

// First-family (QT-40) model tables. Each call builds a new list; the caller owns it.
QList<EffectModel> mixerModels();
QList<EffectModel> dividerModels();
QList<EffectModel> volumeModels();
QList<EffectModel> modModels();
QList<EffectModel> wahModels();
QList<EffectModel> sendReturnModels();
QList<EffectModel> rvbModels();
QList<EffectModel> dlyModels();
QList<EffectModel> eqModels();
QList<EffectModel> irModels();
QList<EffectModel> efxModels();
QList<EffectModel> cmpModels();
QList<EffectModel> ngModels();

// Amp table: the 72 built-in models, then one placeholder per user-amp slot the device reported.
QList<EffectModel> qt40AmpModels();
QList<ModelParam> ampParamSet(std::optional<int> type);
QStringList ampKnobSet(std::optional<int> type);
EffectModel userAmpPlaceholder(int slot);

constexpr int kQt40BuiltInAmpCount = 72;

// What the amp list needs to know of the connected first-family device. The first family's controller
// provides it; until one is installed the device counts as unknown (no firmware, no slots).
struct Qt40DeviceInfo {
    std::optional<QString> firmwareVersion;
    std::optional<QString> deviceLanguage;
    // One 32-byte name field per user-amp slot read from the device; an empty or unread slot is none.
    QList<std::optional<QByteArray>> userAmpSlots;
    // The slot count of the last read; the amp list holds this many placeholders.
    int userAmpCount = 0;
};

class Qt40CatalogSource {
public:
    virtual ~Qt40CatalogSource() = default;
    virtual Qt40DeviceInfo qt40DeviceInfo() const = 0;
};
// The first family's controller registers itself in the app's service registry with this (nullptr
// removes it); the catalogue finds it there. Not owned.
void setQt40CatalogSource(Qt40CatalogSource *source);
const Qt40CatalogSource *qt40CatalogSource();
Qt40DeviceInfo currentQt40DeviceInfo();

// 71 on firmware 1.0.5 or later with a device language other than "zh", else 69.
int lastBuiltInAmpPosition(const Qt40DeviceInfo &info);
int lastBuiltInAmpPosition();

// The amp list as the connected device offers it: user-amp slot names put in after the last built-in.
QList<EffectModel> ampModelsForDevice(const Qt40DeviceInfo &info);
QList<EffectModel> ampModelsForDevice();

// The model list of a first-family block type (empty for bp, empty, tap, scene and none).
QList<EffectModel> qt40ModelsForBlockType(Qt40BlockType type);

} // namespace zyvo::catalog
