#pragma once

#include "app/frame/back_navigation.h"
#include "app/frame/load_gate.h"
#include "app/frame/service_registry.h"
#include "app/frame/window_control.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;

namespace zyvo::controls {

struct FamilyAppViewConfig {
    frame::FamilySlot slot = frame::FamilySlot::Third;
    QString title;                                     // the product's display name, shown on the splash
    std::shared_ptr<frame::ServiceRegistry> registry;         // the family-wide objects (state, controller, theme)
    std::function<QCoro::Task<std::optional<frame::ReadinessRecord>>()> check; // may be empty
    std::function<QWidget *()> pageBuilder;            // the family's pages, built once the gate opens
    qint64 minimumMs = 1000;
    std::function<void()> onDispose;                   // the family's own extra disposal steps
    // After the dialogs: the close-all broadcast and the reset of what the cloud library kept for this
    // family's device (its selected entry, result list and public list items).
    bool releasesCloudLibrary = false;
    // Where a failed check leaves the player: back to the device list. With it, the failed splash shows
    // the control that the builder makes (given the splash as parent, it calls onLeave) and Escape goes there too.
    std::function<void()> onLeave;
    std::function<QWidget *(QWidget *parent)> leaveControl;
    // The family's page colours for the splash: background and text.
    QColor background = QColor(0, 0, 0);
    QColor foreground = QColor(255, 255, 255);
};

// The shell installs how a closing family view closes the factory reset dialog and then every other overlay
// (the settings screens own that step); without one the view closes them itself, in the same order.
void setFamilyOverlayCloser(std::function<void()> closer);

// The cloud library installs how a closing family view resets it (the frame cannot name its controller).
void setCloudListResetHook(std::function<void()> hook);
// Runs the installed reset; nothing without one.
void resetCloudPresetList();

// A device family's app view: provides the family's objects to its pages (saved as the family's
// context for the lookups), shows a splash for at least the minimum time while the readiness check runs,
// then the pages; a failed check keeps the splash with its message.
class FamilyAppView : public QWidget, public frame::BackNavigationTarget {
    Q_OBJECT
public:
    explicit FamilyAppView(FamilyAppViewConfig config, QWidget *parent = nullptr);
    ~FamilyAppView() override;

    bool pagesShown() const { return m_page != nullptr; }
    QWidget *page() const { return m_page; }
    QString splashMessage() const;
    // True once the check has failed and the splash keeps its message.
    bool checkFailed() const { return m_failed; }
    QWidget *leaveControl() const { return m_leave; }

    QWidget *backTargetWidget() const override { return const_cast<FamilyAppView *>(this); }
    bool showsOnTop(QWidget *widget) const override;
    bool canGoBack() const override;
    bool goBack() override;
    frame::ServiceRegistry *registry() const { return m_config.registry.get(); }

    // Unlocks the window's aspect ratio, closes a "FactoryResetDialog" (forced), then every dialog, the
    // toasts and the loading overlay; then the family's own steps. Runs once (also from the destructor).
    void dispose();

private:
    void open();
    void showFailure(const QString &message);
    FamilyAppViewConfig m_config;
    std::shared_ptr<frame::LoadGateState> m_gate;
    std::shared_ptr<frame::FitTarget> m_fit;
    QStackedLayout *m_stack = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_leave = nullptr;
    frame::BackRequestWatcher *m_backWatcher = nullptr;
    bool m_failed = false;
    bool m_disposed = false;
};

} // namespace zyvo::controls
