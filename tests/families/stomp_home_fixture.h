#pragma once

// The third family's home page objects on a virtual ZVK-5A after the controller's initial read.
#include "app/catalog/stomp_catalogue_state.h"
#include "app/control/stomp/stomp_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/families/vantor_stomp/home/chain_grid.h"
#include "virtual_devices/virtual_stomp_devices.h"
#include "tests/support/stomp_state_seam.h"
#include "tests/support/virtual_device_link.h"

#include <QApplication>
#include <QTemporaryDir>

namespace zyvo::test {

struct StompHomeRig : testkit::VirtualDeviceLink<virtual_devices::VirtualVk5a> {
    static constexpr int kChainOrderOffset = 114;
    std::unique_ptr<catalog::StompCatalogueState> state = catalog::StompCatalogueState::create();
    control::StompController controller;
    QTemporaryDir cache;
    QWidget window;

    explicit StompHomeRig(int preset = 4) {
        catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
        controls::ScreenScaler::instance().setWindowSize(QSizeF(1090, 855));
        // The chain order a device reports: seven blocks, then ir, dly, the routing mark 10 and rvb.
        const QByteArray order = QByteArray::fromHex("0001020306050904070a0800");
        for (auto &scenes : device.presets)
            for (auto &scene : scenes) scene.replace(kChainOrderOffset, order.size(), order);
        device.selectPreset(preset);
        controller.attachToLink(&link);
        testkit::StompStateSeam::setAppState(controller, state.get());
        const QString folder = cache.path();
        controller.commands().irCacheDirectory = [folder]() -> QCoro::Task<std::optional<QString>> { co_return folder; };
        window.resize(1090, 855);
        controls::DialogLayer::instance().setHost(&window);
    }
    ~StompHomeRig() {
        controls::DialogLayer::instance().clearAll();
        catalog::setStompProductKind(catalog::StompProductKind::ZVK5A);
    }
    families::vantor_stomp::StompPageRefs refs() { return {state.get(), &controller.commands()}; }
    bool read() {
        std::optional<bool> ok;
        auto wrap = [](control::StompController *c, std::optional<bool> *o) -> QCoro::Task<void> {
            const auto r = co_await c->runInitialRead();
            *o = r.success;
        };
        auto t = wrap(&controller, &ok);
        for (int i = 0; i < 8000 && !(ok && controller.presetTaskState() == 2 && controller.irTaskState() == 2); ++i)
            vt.advanceBy(50);
        return ok.value_or(false);
    }
    void settle(int ms = 400) {
        for (int i = 0; i < ms / 20; ++i) {
            vt.advanceBy(20);
            QApplication::processEvents();
        }
    }
    // The control changes written since the last clear: (number, value) pairs. The send queue writes one
    // packet a millisecond, so the queue is given time first.
    QList<std::pair<int, int>> controlChanges() {
        vt.advanceBy(30);
        QList<std::pair<int, int>> out;
        for (const auto &p : transport.written)
            if (p.size() == 3 && (quint8(p[0]) & 0xF0) == 0xB0) out.append({quint8(p[1]), quint8(p[2])});
        return out;
    }
    void clearWire() {
        transport.written.clear();
        device.clearRequests();
    }
    // The control number of a block byte as the device's map gives it.
    int ccOf(const QString &block, int position) const { return quint8(controller.ccMap()->block(block)->at(position)); }
    // A byte of a block of the device's current edit scene.
    int deviceBlockByte(const QString &block, int position) {
        vt.advanceBy(30);
        codec::BlockPresetRecord r;
        r.fromBytesPadded(device.editBuffer[device.scene], codec::BlockPresetRecord::kSize);
        return quint8(control::blockGroupOf(r, block)->byteAt(position));
    }
    QByteArray deviceChainOrder() {
        vt.advanceBy(30);
        codec::BlockPresetRecord r;
        r.fromBytesPadded(device.editBuffer[device.scene], codec::BlockPresetRecord::kSize);
        return r.chainOrder.data();
    }
};

} // namespace zyvo::test
