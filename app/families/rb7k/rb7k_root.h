#pragma once

#include "app/catalog/family_providers.h"
#include "app/controls/family_app_view.h"
#include "app/frame/service_registry.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace zyvo::families::rb7k {

// What the second family's root needs from the family controller, which lives with the controllers:
// how to put it into the family registry (under its own type) and the start host its start view waits on
// (usually the controller itself).
struct Rb7kRootConfig {
    QString descriptorText; // the display text of the family's device descriptor, shown on the start screen
    std::function<void(frame::ServiceRegistry &)> provideController;
    std::shared_ptr<catalog::Rb7kStartHost> startHost;
    std::function<QWidget *()> pageBuilder;
    // The family's own steps when the root closes (the controller's disposal).
    std::function<void(frame::ServiceRegistry &)> disposeObjects;
};

// The second family's root: a family registry filled in the root's provider order (catalogue state,
// controller, theme), the screen scaler on the root's desktop design size, and the start view, which
// stays at least the root's minimum time and opens the pages once the start step has finished.
controls::FamilyAppView *buildRb7kRoot(Rb7kRootConfig config, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
