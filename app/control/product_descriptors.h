#pragma once

#include "app/frame/enums.h"
#include "app/control/product_pages.h"
#include "app/links/product_registry.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace zyvo::control {

// A manifest value of the wrong kind under a checked key, or no "version" list at all.
class ManifestTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The product category of a manifest's "type" code; amplifiers when no member has the code.
frame::ZyvoProductType categoryOfCode(int code);
frame::ZyvoProductType productCategory(const links::ProductDefinition &product);

// Reads a manifest map into a new definition; throws ManifestTypeError (nothing is registered then).
links::ProductDefinition readProductManifest(const QVariantMap &manifest);

// The page a family's version entry builds: each family's pages register their builder here (the
// controllers may not include the pages). Without one the page is an empty placeholder.
using FamilyPageFactory = std::function<QWidget *(const QString &model)>;
void setFamilyHomePageFactory(const QString &familyKey, FamilyPageFactory factory);
QWidget *buildPlaceholderPage();

// Builds a page for a product the way the product page does: no product → placeholder; no version
// entries → the product's own builder every time; else the first entry's page, built once.
QWidget *productHomePage(links::ProductDefinition *product);

// One product descriptor: its definition, built, read, registered and appended once.
struct ProductDescriptor {
    links::ProductPtr definition;
};
ProductDescriptor &qt40Descriptor();
ProductDescriptor &vk5aDescriptor();
ProductDescriptor &vk5mDescriptor(); // built the first time something asks for it
ProductDescriptor &rb7kDescriptor();
// The manifests the descriptors read (as maps, with the family's page builder under "version").
QVariantMap qt40Manifest();
QVariantMap vk5aManifest();
QVariantMap vk5mManifest();
QVariantMap rb7kManifest();

// Adds the three start-up descriptors to the start-up sequence's product registration (orders 1 to 3,
// before the text-only modules).
void addFamilyProductRegistrars();

// ---- preset-file descriptors ----
struct PresetFileInfo {
    QString productType;
    QString productModel;
    std::optional<QString> firmwareVersion;
    QString presetSuffix;
    QString allPresetSuffix;
    int userPresetTotal = 0;
    std::optional<int> factoryPresetTotal;
    int presetScenes = 0;
    QString productDisplayName;
};
// Null without a connected device or without a firmware version on the controller.
std::optional<PresetFileInfo> qt40PresetFileInfo(bool deviceConnected, const std::optional<QString> &firmware);
// Keys in their file order (productType, productModel, productFiremwareVersion, presetSuffix,
// allPresetSuffix, productDisplayName, userPresetTotal, factoryPresetTotal, presetSence).
QString presetFileInfoToJsonText(const PresetFileInfo &info);
QVariantMap presetFileInfoToJson(const PresetFileInfo &info);

// ---- the third family's model set-up ----
// The app's chosen third-family model; none until set up.
std::optional<frame::ProductEnum> appProductModel();
void setAppProductModel(std::optional<frame::ProductEnum> model);
QString vk5PresetSuffix();
QString vk5AllPresetSuffix();
// The name patterns of a model, each once, in the order first seen.
QStringList modelNamePatterns(std::optional<frame::ProductEnum> model);
// Configures the shared link for the model, joins the device-event hub to the link manager and stores
// the model.
void setUpModelLink(frame::ProductEnum model);

} // namespace zyvo::control
