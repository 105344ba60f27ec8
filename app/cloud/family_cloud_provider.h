#pragma once

#include "app/cloud/preset_detail_model.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace zyvo::cloud {

// What a device family knows of its shared presets: the picture of a scene's amplifier and the view of a
// scene's effect chain. Each family registers its own under its product code.
class FamilyCloudProvider {
public:
    virtual ~FamilyCloudProvider() = default;
    // The picture path of the amp entry (its name given apart), or none.
    virtual std::optional<QString> ampPicture(const PresetAmpModel &amp, const QString &name) = 0;
    // A new view of the chain (the caller owns it), or none.
    virtual QWidget *chainView(const PresetChainLinkModel &chain) = 0;
};

void setFamilyCloudProvider(const QString &modelCode, std::shared_ptr<FamilyCloudProvider> provider);
FamilyCloudProvider *familyCloudProvider(const QString &modelCode);

// None without an entry, a name or a model code; else the family's answer for that amplifier.
std::optional<QString> ampPictureFor(const PresetAmpEntry &entry, const std::optional<QString> &modelCode);
// Shows the family's view of the chain in the titled preview dialog; nothing without a model code, a
// provider or a view. The dialog's content, or null.
QWidget *showSceneChainDialog(const PresetChainLinkModel &chain, const std::optional<QString> &modelCode,
                              const QString &title);

// A title above a content view, on the app's frosted panel: how one scene of a shared preset is previewed.
class SceneChainDialog : public QWidget {
    Q_OBJECT
public:
    SceneChainDialog(const QString &title, QWidget *content, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QWidget *content() const { return m_content; }

private:
    QString m_title;
    QWidget *m_content = nullptr;
};

inline const QString kSceneChainDialogTag = QStringLiteral("ZyvoCloudSceneChain");

} // namespace zyvo::cloud
