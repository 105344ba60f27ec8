#pragma once

#include "app/links/connection_manager.h"
#include "app/links/product_registry.h"

#include <QObject>

#include <functional>

namespace zyvo::control {

// The device-model object: which product descriptor is current, whether it was forced, and the page state
// (1: model known). Selecting a model registers its name patterns and identifier with the link manager.
class DeviceModelSelection : public QObject, public links::ProductSelection {
    Q_OBJECT
public:
    struct Hooks {
        // The link manager's current (linked) device.
        std::function<links::XDeviceOpt()> linkedDevice;
        // Connects a linked device (BLE through the BLE connect, USB and outer MIDI through the USB connect).
        std::function<QCoro::Task<bool>(links::XDeviceInfo)> connect;
        // Registers name patterns and the identifier with the link manager.
        std::function<void(const links::LinkOptions &)> registerNames;
    };
    explicit DeviceModelSelection(links::ProductRegistry *registry, Hooks hooks = {}, QObject *parent = nullptr);

    links::ProductPtr currentProduct() const override { return m_current; }
    void selectDeviceModel(links::ProductPtr product = nullptr, bool force = false) override;
    QCoro::Task<bool> selectDeviceModelAsync(links::ProductPtr product, bool force);
    void clearSelectedDeviceModel() override;
    void leaveCurrentProduct() override;

    // Pending link notifications are flushed before a family's back step leaves its model.
    std::function<void()> flushPendingNotify;

    bool forced() const { return m_forced; }
    int pageState() const { return m_pageState; }

signals:
    void changed();

private:
    void makeCurrent(links::ProductPtr product);

    links::ProductRegistry *m_registry;
    Hooks m_hooks;
    links::ProductPtr m_current;
    bool m_forced = false;
    int m_pageState = 0;
};

} // namespace zyvo::control
