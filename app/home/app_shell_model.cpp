/*
 * Switches between two page constants and emits changed() only when the page really differs; all
 * callers share one lazily created instance.
 */
#include "app/home/app_shell_model.h"

namespace zyvo::home {

void AppShellModel::showDeviceListPage() { show(kDeviceListPage); }

void AppShellModel::showProductPage() { show(kProductPage); }

void AppShellModel::show(int page) {
    if (m_page == page) return;
    m_page = page;
    emit changed();
}

AppShellModel &appShellModel() {
    static AppShellModel model;
    return model;
}

} // namespace zyvo::home
