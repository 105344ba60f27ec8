#pragma once

#include "app/catalog/family_providers.h"
#include "app/frame/locale.h"
#include "app/frame/window_control.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace zyvo::families::rb7k {

// The language the second family's pages speak: the start host's useEnglishTexts sets it, the pages
// read it. The app's own, saved choice is left as the user made it.
class Rb7kPageLocale : public frame::LocaleHolder {
    Q_OBJECT
public:
    using frame::LocaleHolder::LocaleHolder;
    // English, once per change; listeners are told.
    QCoro::Task<void> useEnglish();
};

struct Rb7kSplashResult {
    bool ok = true;
};

struct Rb7kSplashOptions {
    // The entry view whose window is fitted; null (or suppressed) leaves the window as it is.
    std::shared_ptr<frame::FitTarget> fit;
};

// The splash wait of the second family's entry: fits the window to the design ratio (desktop), switches
// the pages to English, then (unless the device model was chosen by hand) waits up to 10 s in 100 ms
// steps for the controller's device records and first preset, 300 ms more on a BLE MIDI link. Always
// answers a result whose flag is set: without data the pages show what the controller has.
QCoro::Task<Rb7kSplashResult> rb7kSplashWait(catalog::Rb7kStartHost &host, Rb7kSplashOptions options = {});

} // namespace zyvo::families::rb7k
