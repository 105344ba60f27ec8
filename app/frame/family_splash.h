#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace zyvo::frame {

// What the third family's start check reads of its controller and the link.
class FamilyReadinessSource {
public:
    virtual ~FamilyReadinessSource() = default;
    virtual std::optional<QString> firmwareVersion() = 0;
    virtual bool hasCurrentPresetData() = 0;
    virtual bool linkedOverBleMidi() = 0;
    virtual void clearDeviceList() = 0; // the connect router's device list, listeners told
};

struct FamilyCheckResult {
    bool success = true;
    int code = 0;
    QString message;
};

constexpr int kFirmwareTooOldCode = 10001;
inline const char *kRequiredStompFirmware = "2.0.1";

struct FamilyCheckOptions {
    bool desktop = true;
    bool macOS = false;
    bool skipDeviceCheck = false;
    std::function<QCoro::Task<void>()> fitWindow;    // fitWindowToDesign of the view
    std::function<QCoro::Task<void>()> useEnglish;   // macOS only: the family pages speak English
};

// The splash check of the third family's app view: fits the window, then waits (up to 10 s in 100 ms
// steps) for the device's firmware and preset data; firmware below 2.0.1 fails with code 10001.
QCoro::Task<FamilyCheckResult> checkFamilyReady(FamilyReadinessSource &source, FamilyCheckOptions options);

} // namespace zyvo::frame
