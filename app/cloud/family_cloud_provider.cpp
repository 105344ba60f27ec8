/*
 * Keeps one provider per product code and uses it to find amplifier pictures and to preview a
 * scene's effect chain. A preview goes from the code to the provider, to its view, into the dialog
 * and onto the dialog layer; a gap before the dialog is built ends in null. Providers must be
 * registered before they are asked for.
 */
#include "app/cloud/family_cloud_provider.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/frosted_panel.h"
#include "app/controls/screen_scaler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QMap<QString, std::shared_ptr<FamilyCloudProvider>> &providers() {
    // Created on first use, so registering works even during static initialisation.
    static QMap<QString, std::shared_ptr<FamilyCloudProvider>> map;
    return map;
}

} // namespace

void setFamilyCloudProvider(const QString &modelCode, std::shared_ptr<FamilyCloudProvider> provider) {
    // Registering a code again replaces its provider and drops the map's share of the old one.
    if (provider) providers()[modelCode] = std::move(provider);
    else providers().remove(modelCode);
}

// The pointer is borrowed: the map's share keeps the provider alive until its code is replaced or
// removed, so don't store it. An unknown code gives null.
FamilyCloudProvider *familyCloudProvider(const QString &modelCode) { return providers().value(modelCode).get(); }

std::optional<QString> ampPictureFor(const PresetAmpEntry &entry, const std::optional<QString> &modelCode) {
    if (!entry || entry->name.isEmpty() || !modelCode || modelCode->isEmpty()) return std::nullopt;
    FamilyCloudProvider *provider = familyCloudProvider(*modelCode);
    if (!provider) return std::nullopt;
    return provider->ampPicture(*entry, entry->name);
}

QWidget *showSceneChainDialog(const PresetChainLinkModel &chain, const std::optional<QString> &modelCode,
                              const QString &title) {
    if (!modelCode || modelCode->isEmpty()) return nullptr;
    FamilyCloudProvider *provider = familyCloudProvider(*modelCode);
    if (!provider) return nullptr;
    QWidget *view = provider->chainView(chain);
    if (!view) return nullptr;
    auto *dialog = new SceneChainDialog(title, view);
    controls::DialogOptions options;
    options.tag = kSceneChainDialogTag;
    options.maskColour = QColor(0, 0, 0, 117);
    options.closeOnMaskTap = true;
    controls::DialogLayer::instance().showCustom(dialog, options);
    return dialog;
}

SceneChainDialog::SceneChainDialog(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_title(title), m_content(content) {
    setObjectName(QStringLiteral("SceneChainDialog"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(controls::wi(280), 0, controls::wi(280), 0);
    auto *block = new QWidget;
    // Of the 920 design units, the three gaps of 100 leave about 620 for the title and the
    // content.
    block->setFixedHeight(controls::wi(920));
    auto *column = new QVBoxLayout(block);
    // The panel is as wide as its content; a little room at the sides keeps the title off the edge.
    column->setContentsMargins(controls::wi(80), 0, controls::wi(80), 0);
    column->setSpacing(0);
    column->addSpacing(controls::wi(100));
    auto *titleLabel = new QLabel(title, block);
    titleLabel->setObjectName(QStringLiteral("previewTitle"));
    titleLabel->setAlignment(Qt::AlignCenter);
    // The floor keeps the title legible in small windows: a scaled size of 9 becomes 12 pixels.
    titleLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: %1px;").arg(qMax(12, controls::sp(108))));
    column->addWidget(titleLabel);
    column->addSpacing(controls::wi(100));
    if (content) {
        content->setParent(block);
        column->addWidget(content, 1);
    } else {
        // Without content the stretch takes up the spare height, so the title stays at the top.
        column->addStretch(1);
    }
    column->addSpacing(controls::wi(100));
    outer->addWidget(new controls::FrostedPanel(block), 0, Qt::AlignCenter);
}

} // namespace zyvo::cloud
