#pragma once

#include "app/home/product_home_host.h"

#include <QWidget>

class QStackedLayout;

namespace zyvo::control {
class LinkPageModel;
}

namespace zyvo::home {

// The index (home) page of the root router: two views, switched by whether a device model is open. The home
// layout (the connection panel on the left: the scan row and the product tiles; a black area on the right)
// shows while no product is current; the product home host, with the current product's home page, while one is.
class IndexPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLeftPanelWidth = 569;
    // service / model: null takes the app-wide ones.
    explicit IndexPage(control::DeviceModelSelection *service = nullptr, control::LinkPageModel *model = nullptr,
                       QWidget *parent = nullptr);

    // 0: the home layout, 1: the product's home page (while the app shell shows it, see AppShellModel).
    int pageIndex() const;
    ProductHomeHost *host() const { return m_host; }
    QWidget *homeLayout() const { return m_home; }

private:
    void follow();

    QStackedLayout *m_stack = nullptr;
    QWidget *m_home = nullptr;
    ProductHomeHost *m_host = nullptr;
    links::ProductPtr m_lastProduct;
};

// The start page of the root router: the app's name on a dark page; it hands over to the index page 300 ms
// after it is shown, or at once when tapped.
class StartPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHandOverMs = 300;
    explicit StartPage(QWidget *parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handOver();
    bool m_done = false;
};

// Installs the two pages as the root router's "splash" and "index" pages (once; runs at library load).
void registerIndexPages();

} // namespace zyvo::home
