#pragma once

#include "app/home/product_home_host.h"

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QScrollArea;
class QStackedLayout;

namespace zyvo::controls {
class AnimatedStack;
}

namespace zyvo::control {
class LinkPageModel;
struct OfferedProduct;
}
namespace zyvo::cloud {
class AppTitleBar;
}

namespace zyvo::home {

// The catalogue's category codes for the tabs: "all" first, then each product's type once in list order; a
// list of "all" and one other category is only "all".
QList<int> productCategoryCodes(const QList<control::OfferedProduct> &products);
// A category's display text.
QString productCategoryText(int code);

class CategoryTabBar;

// The product catalogue in category tabs: a tab bar 70 units high (selected label accent, others light grey)
// above one grid of product tiles per category.
class ProductCategoryTabs : public QWidget {
    Q_OBJECT
public:
    explicit ProductCategoryTabs(control::LinkPageModel *model = nullptr, QWidget *parent = nullptr);
    QList<int> codes() const { return m_codes; }
    QStringList tabLabels() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget *page(int index) const;

private:
    QList<int> m_codes;
    CategoryTabBar *m_bar = nullptr;
    QScrollArea *m_tabScroll = nullptr;
    QStackedLayout *m_pages = nullptr;
};

// The view the home layout shows on the right of the side panel (the maker's site, installed by the shell);
// nothing by default.
void setHomeContentView(std::function<QWidget *()> builder);
QWidget *homeContentView();

// The app's picture (150 units) centred on #181818.
class AppIconPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit AppIconPlaceholder(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The application's home window, the index page of the root router: two views, switched by whether a device
// model is open. The home layout (the title bar above; the side panel with the account badge, the scan row, the
// found devices and the product catalogue in category tabs; the maker's site on the right) shows while no
// product is current or the device list was asked for; the product home host, with the current product's home
// page, while one is. A switch slides the pages over 200 ms on an ease-in-out curve: the product's page comes
// in from the right, the device list from the left.
class ProductHomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLeftPanelWidth = 569;
    static constexpr double kDeviceListHeight = 600;
    static constexpr int kSwitchMs = 200;
    // service / model: null takes the app-wide ones.
    explicit ProductHomePage(control::DeviceModelSelection *service = nullptr, control::LinkPageModel *model = nullptr,
                       QWidget *parent = nullptr);

    // 0: the home layout, 1: the product's home page (while the app shell shows it, see AppShellModel); while
    // the pages slide, the one coming in.
    int pageIndex() const;
    controls::AnimatedStack *stack() const { return m_stack; }
    ProductHomeHost *host() const { return m_host; }
    QWidget *homeLayout() const { return m_home; }
    QWidget *leftPanel() const { return m_left; }
    cloud::AppTitleBar *titleBar() const { return m_titleBar; }

private:
    void follow();

    controls::AnimatedStack *m_stack = nullptr;
    QWidget *m_home = nullptr;
    cloud::AppTitleBar *m_titleBar = nullptr;
    QWidget *m_left = nullptr;
    QHBoxLayout *m_row = nullptr;
    control::LinkPageModel *m_model = nullptr;
    ProductHomeHost *m_host = nullptr;
    links::ProductPtr m_lastProduct;
};

// The root router's "index" page.
using IndexPage = ProductHomePage;

// The start page of the root router: the app's name on a dark page; it hands over to the index page 300 ms
// after the run began, or at once when tapped. The index page is built while it is shown, so that the
// hand-over only has to put it on screen.
class StartPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHandOverMs = 300;
    // The launcher shows the same page before this library is loaded; it leaves on the application object,
    // under this name, the moment its run began (milliseconds of the steady clock), and the hold counts from
    // there: the start-up's own work (the launcher's window, loading the editor) runs inside the hold
    // instead of before it, so what the user waits for is the hold itself.
    static constexpr const char *kRunStartedAtProperty = "zyvoRunStartedAtMs";
    explicit StartPage(QWidget *parent = nullptr);
    ~StartPage() override;
    // What is left of the hold for a run that began at startedAtMs (steady clock), now being nowMs.
    static int remainingHoldMs(qint64 startedAtMs, qint64 nowMs);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void handOver();
    void prepareIndexPage();
    bool m_done = false;
};

// The index page the start page built during its hold, taken by the index route's builder (null when none
// is waiting).
ProductHomePage *takePreparedIndexPage();

// Installs the two pages as the root router's "splash" and "index" pages (once; runs at library load).
void registerIndexPages();

} // namespace zyvo::home
