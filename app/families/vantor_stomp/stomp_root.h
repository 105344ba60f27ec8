#pragma once

#include "app/catalog/stomp_models.h"
#include "app/control/stomp/stomp_start_read.h"
#include "app/controls/family_app_view.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace zyvo::families::vantor_stomp {

// The app keeps one current third-family variant (stompProductKind, ZVK-5A at first). A configured variant that
// differs becomes current and the registered controller refreshes its preset state and notifies; the same
// variant again does nothing. True when the variant changed.
bool applyStompVariant(catalog::StompProductKind configured);

struct StompRootConfig {
    // The model the page is opened for.
    catalog::StompProductKind variant = catalog::StompProductKind::ZVK5A;
    // The controller's link, hub, connection manager and whether it starts; the app's own when not given.
    control::StompControllerOptions controller;
    // The start check; the family's readiness check over the controller when not given.
    std::function<QCoro::Task<std::optional<frame::ReadinessRecord>>()> check;
    // The family's pages; the family router when not given.
    std::function<QWidget *()> pageBuilder;
};

// The third family's root page: its app view with the family's objects, each created when first read (the app
// state, the controller, started on creation, and the theme), the start screen titled with the open model's
// product name, then the family's pages. Closing it disposes the controller and the app state it created.
class StompRootPage : public controls::FamilyAppView {
    Q_OBJECT
public:
    explicit StompRootPage(StompRootConfig config, QWidget *parent = nullptr);
    ~StompRootPage() override;

    catalog::StompProductKind variant() const { return m_variant; }
    // The page configured for another model (see applyStompVariant).
    void setVariant(catalog::StompProductKind variant);

protected:
    void showEvent(QShowEvent *event) override;

private:
    catalog::StompProductKind m_variant;
};

// The display name of the model's device descriptor, the start screen's title.
QString stompDescriptorText(catalog::StompProductKind variant);

// Makes the root page the page the ZVK-5A and ZVK-5M descriptors open.
void registerStompRootPage();

} // namespace zyvo::families::vantor_stomp
