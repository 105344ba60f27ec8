#pragma once

#include "app/control/rb7k/rb7k_start_read.h"
#include "app/families/rb7k/rb7k_root.h"

#include <QVariant>
#include <QWidget>

namespace zyvo::families::rb7k {

struct Rb7kHomePageOptions {
    // The controller's options (its link, hub, connection manager and the home page's value).
    control::Rb7kControllerOptions controller;
    // The start host's hooks; the English step is the pages' own locale's unless given.
    control::Rb7kControllerStartHost::Hooks startHooks;
    std::function<QWidget *()> pageBuilder;
};

// The second family's home page: its root over a new, started controller (also its start host), with the
// descriptor's display text on the start screen. The family registry holds the controller and the pages'
// locale besides the root's own objects.
controls::FamilyAppView *buildRb7kHomePage(Rb7kHomePageOptions options = {}, QWidget *parent = nullptr);

// Makes the home page the second family's descriptor opens (the "homePage" entry of its version list).
void registerRb7kHomePage();

} // namespace zyvo::families::rb7k
