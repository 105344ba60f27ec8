#pragma once

#include "app/cloud/family_cloud_provider.h"

namespace zyvo::families::qt40 {

// What the first family shows of a shared preset: the amp picture of a scene (the picture the reader
// stored, else the built-in model of that name) and the scene's chain as a row of labelled tiles.
class Qt40CloudProvider : public cloud::FamilyCloudProvider {
public:
    std::optional<QString> ampPicture(const cloud::PresetAmpModel &amp, const QString &name) override;
    QWidget *chainView(const cloud::PresetChainLinkModel &chain) override;
};

// Registers the provider under the family's product code (once).
void registerQt40CloudProvider();

} // namespace zyvo::families::qt40
