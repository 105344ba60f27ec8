#pragma once

#include <QObject>

namespace zyvo::home {

// Which page the app's shell shows while a device is connected: the device list (0) or the product's home page
// (1). The home button of a family page goes back to the device list without disconnecting; a new product, or a
// tap on a product tile, brings its page back.
class AppShellModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kDeviceListPage = 0;
    static constexpr int kProductPage = 1;

    int visiblePage() const { return m_page; }
    // Nothing changes (and nothing is rebuilt) when the page already shows.
    void showDeviceListPage();
    void showProductPage();

signals:
    void changed();

private:
    void show(int page);
    int m_page = kProductPage;
};

// The app-wide shell model.
AppShellModel &appShellModel();

} // namespace zyvo::home
