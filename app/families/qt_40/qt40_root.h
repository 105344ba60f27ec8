#pragma once

#include "app/control/family_app_objects.h"
#include "app/controls/family_app_view.h"

#include <QWidget>

#include <functional>

namespace zyvo::control {
class Qt40Commands;
}

namespace zyvo::families::qt40 {

struct Qt40RootConfig {
    // The controller's link, hub, connection manager and whether it starts; the app's own when not given.
    control::Qt40ControllerOptions controller;
    // The start check (none: the start screen only keeps its minimum time).
    std::function<QCoro::Task<std::optional<frame::ReadinessRecord>>()> check;
    // The family's pages; its route tree when not given (the home page in its first tab).
    std::function<QWidget *()> pageBuilder;
};

// The first family's app view: the family controller and theme in its registry, each created when first read
// (the controller started on creation), the connection watch (on the given manager, else the app's), the start screen titled with the product's name, then the pages.
// Closing it disposes the controller it created.
controls::FamilyAppView *buildQt40Root(Qt40RootConfig config = {}, QWidget *parent = nullptr);

// Hands the views the device's own control changes open and close to the controller's handler: the tool
// dialogs (in dialog mode) and the live tuner reading.
void wireQt40CcViews(control::Qt40Commands &controller, bool dialogMode);

// The family's home page over its controller, used when a root is built without its own page builder.
using Qt40HomePageBuilder = std::function<QWidget *(control::Qt40Commands &)>;
void setQt40HomePageBuilder(Qt40HomePageBuilder builder);
Qt40HomePageBuilder qt40HomePageBuilder();

// Makes the app view the page the first family's descriptor opens.
void registerQt40Root();

} // namespace zyvo::families::qt40
