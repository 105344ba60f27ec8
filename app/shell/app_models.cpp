#include "app/shell/app_models.h"

#include "app/cloud/app_update.h"
#include "app/frame/l10n.h"

namespace zyvo::shell {

DeviceLinkModel::DeviceLinkModel(QObject *parent) : QObject(parent), registry(&links::ProductRegistry::shared()) {}

links::LinkManager &DeviceLinkModel::linkManager() {
    if (!m_linkManager) m_linkManager = &links::LinkManager::shared();
    return *m_linkManager;
}

QStringList appWideModelNames() {
    return {QStringLiteral("RootLayoutModel"), QStringLiteral("DeviceLinkModel"), QStringLiteral("CloudAccountModel"),
            QStringLiteral("LanguageModel"), QStringLiteral("AppUpdateModel")};
}

void provideAppWideModels(frame::ServiceRegistry &registry) {
    // The layout model is read by the root view itself at once; the others wait for their first reader.
    if (!registry.has<RootLayoutModel>()) registry.provide<RootLayoutModel>(std::make_shared<RootLayoutModel>());
    if (!registry.has<DeviceLinkModel>()) registry.provideLazy<DeviceLinkModel>([] { return std::make_shared<DeviceLinkModel>(); });
    // The account model comes from its own provider; the language and update models are run-long objects.
    frame::appLocaleHolder();
    cloud::appUpdateState();
}

} // namespace zyvo::shell
