#include "app/home/index_page.h"
#include "app/controls/interaction_wrappers.h"
#include "app/home/account_header.h"

#include "app/control/link_page_model.h"
#include "app/controls/animated_stack.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/cloud/views/app_title_bar.h"
#include "app/controls/assets.h"
#include "app/frame/enums.h"
#include "app/frame/first_frame.h"
#include "app/frame/service_registry.h"
#include "app/frame/l10n.h"
#include "app/home/app_shell_model.h"
#include "app/home/found_device_grid.h"
#include "app/home/product_selection_parts.h"
#include "engine/timers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace zyvo::home {

namespace {

qint64 steadyNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The index page built during the start page's hold, until the index route takes it.
QPointer<ProductHomePage> &preparedIndexPage() {
    static QPointer<ProductHomePage> page;
    return page;
}

// Made in place (with its parent) wherever it can be: a styled widget moved into another styled one has
// its style worked out again for all it holds, as often as it moves.
QWidget *filled(const QString &name, const QString &colour, QWidget *parent = nullptr) {
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, colour));
    return w;
}

QWidget *productGrid(control::LinkPageModel *m, const QList<control::OfferedProduct> &products) {
    auto *tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("productTiles"));
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(qMax(4, controls::wi(30)), 0, qMax(4, controls::wi(30)), 0);
    grid->setSpacing(qMax(4, controls::wi(24)));
    grid->setAlignment(Qt::AlignTop);
    int i = 0;
    for (const auto &product : products) {
        auto *tile = new ProductTile(product, m);
        // A tap on a tile also brings a connected product's page back after the home button left it.
        QObject::connect(tile, &ProductTile::tapped, tile, [] { appShellModel().showProductPage(); });
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("productTilesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #productTiles { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(tiles);
    return scroll;
}

QWidget *buildLeftPanel(control::LinkPageModel *model, QWidget *parent) {
    QWidget *panel = filled(QStringLiteral("productHomeLeftPanel"), QStringLiteral("#181818"), parent);
    panel->setFixedWidth(qMax(200, controls::wi(ProductHomePage::kLeftPanelWidth)));
    auto *column = new QVBoxLayout(panel);
    const int gap = qMax(4, controls::wi(24));
    column->setContentsMargins(0, gap, 0, gap);
    column->setSpacing(0);
    // The account header second, after the gap: its contents are the badge (avatar, name and cloud button),
    // made again whenever the account changes.
    column->addWidget(newAccountHeader(nullptr, [](cloud::CloudAccountModel *m) -> QWidget * { return new cloud::AccountBadge(m); }));
    auto *scan = new ScanRow(model);
    auto *scanBox = new QWidget;
    auto *scanRow = new QVBoxLayout(scanBox);
    scanRow->setContentsMargins(gap, gap / 2, gap, gap / 2);
    scanRow->addWidget(scan);
    column->addWidget(scanBox);
    auto *devices = new FoundDeviceGrid(model);
    devices->setFixedHeight(qMax(60, controls::wi(ProductHomePage::kDeviceListHeight)));
    column->addWidget(devices);
    auto *divider = filled(QStringLiteral("productHomeDivider"), QStringLiteral("#333333"));
    divider->setFixedHeight(qMax(1, qRound(controls::w(1.6))));
    column->addWidget(divider);
    column->addSpacing(qMax(4, controls::wi(20)));
    column->addWidget(new ProductCategoryTabs(model), 1);
    return panel;
}

} // namespace

// ---------------------------------------------------------------- category tabs

QList<int> productCategoryCodes(const QList<control::OfferedProduct> &products) {
    QList<int> codes{frame::enumCode(frame::ZyvoProductType::all)};
    for (const auto &p : products)
        if (!codes.contains(p.type)) codes << p.type;
    // "all" and a single category say the same: one tab.
    if (codes.size() == 2) codes = {frame::enumCode(frame::ZyvoProductType::all)};
    return codes;
}

QString productCategoryText(int code) {
    const auto type = frame::byCodeOrNone<frame::ZyvoProductType>(code);
    if (!type) return QString::number(code);
    if (*type == frame::ZyvoProductType::all) {
        const auto texts = frame::uniqueUiTexts();
        if (texts.has(QStringLiteral("All"))) return texts.text(QStringLiteral("All"));
    }
    return frame::productTypeLabel(*type);
}

class CategoryTabBar : public QWidget {
public:
    CategoryTabBar(ProductCategoryTabs *owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("productCategoryTabBar"));
        controls::ClickRegion::attach(this);
    }
    QList<QRect> tabRects() const {
        QList<QRect> out;
        QFont f = tabFont();
        int x = qMax(1, controls::wi(30));
        for (const QString &label : m_owner->tabLabels()) {
            const int w = QFontMetrics(f).horizontalAdvance(label) + controls::wi(10) + controls::wi(60);
            out << QRect(x, 0, w, height());
            x += w;
        }
        return out;
    }

protected:
    QFont tabFont() const {
        QFont f = font();
        f.setPixelSize(qMax(8, controls::sp(30)));
        return f;
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(tabFont());
        const QStringList labels = m_owner->tabLabels();
        const QList<QRect> rects = tabRects();
        for (int i = 0; i < labels.size(); ++i) {
            const bool on = i == m_owner->currentIndex();
            const QRect r = rects[i].adjusted(controls::wi(10), 0, -controls::wi(60), 0);
            p.setPen(on ? QColor(0x74, 0xEC, 0xED) : QColor(0xDD, 0xDD, 0xDD));
            p.drawText(r, Qt::AlignCenter, labels[i]);
            if (on) {
                // A short bar under the chosen label.
                const int barH = qMax(2, controls::wi(4));
                p.fillRect(QRect(r.left(), height() - barH, r.width(), barH), QColor(0x74, 0xEC, 0xED));
            }
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        const QList<QRect> rects = tabRects();
        for (int i = 0; i < rects.size(); ++i)
            if (rects[i].contains(event->position().toPoint())) m_owner->setCurrentIndex(i);
    }

private:
    ProductCategoryTabs *m_owner;
};

ProductCategoryTabs::ProductCategoryTabs(control::LinkPageModel *model, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("productCategoryTabs"));
    control::LinkPageModel *m = model ? model : &control::linkPageModel();
    const QList<control::OfferedProduct> products = m->offeredProducts();
    m_codes = productCategoryCodes(products);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new CategoryTabBar(this);
    m_bar->setFixedHeight(qMax(20, controls::wi(70)));
    const QList<QRect> tabs = m_bar->tabRects();
    m_bar->setFixedWidth(tabs.isEmpty() ? 1 : tabs.last().right() + 1);
    // Tabs that do not fit scroll sideways (the wheel, or a tap on a tab at the edge).
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("productCategoryTabScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("#productCategoryTabScroll, #productCategoryTabBar { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(m_bar->height());
    scroll->setWidget(m_bar);
    m_tabScroll = scroll;
    column->addWidget(scroll);
    column->addSpacing(qMax(4, controls::wi(20)));
    m_pages = new QStackedLayout;
    for (int code : m_codes) {
        QList<control::OfferedProduct> shown;
        for (const auto &p : products)
            if (code == frame::enumCode(frame::ZyvoProductType::all) || p.type == code) shown << p;
        m_pages->addWidget(productGrid(m, shown));
    }
    column->addLayout(m_pages, 1);
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, m_bar, [this] { m_bar->update(); });
}

QStringList ProductCategoryTabs::tabLabels() const {
    QStringList out;
    for (int c : m_codes) out << productCategoryText(c);
    return out;
}

int ProductCategoryTabs::currentIndex() const { return m_pages->currentIndex(); }

void ProductCategoryTabs::setCurrentIndex(int index) {
    if (index < 0 || index >= m_pages->count()) return;
    m_pages->setCurrentIndex(index);
    const QList<QRect> tabs = m_bar->tabRects();
    if (index < tabs.size()) m_tabScroll->ensureVisible(tabs[index].center().x(), 0, tabs[index].width() / 2 + 1, 0);
    m_bar->update();
}

QWidget *ProductCategoryTabs::page(int index) const { return m_pages->widget(index); }

namespace {
std::function<QWidget *()> &contentViewSlot() {
    static std::function<QWidget *()> slot;
    return slot;
}
} // namespace

void setHomeContentView(std::function<QWidget *()> builder) { contentViewSlot() = std::move(builder); }
QWidget *homeContentView() { return contentViewSlot() ? contentViewSlot()() : nullptr; }

AppIconPlaceholder::AppIconPlaceholder(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("appIconPlaceholder")); }

void AppIconPlaceholder::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x18, 0x18, 0x18));
    const int side = qMax(24, controls::wi(150));
    const QRect r((width() - side) / 2, (height() - side) / 2, side, side);
    p.drawPixmap(r, controls::assetPixmap(QStringLiteral("assets/image/appIcon/app_icon.png"), r.size()));
}

ProductHomePage::ProductHomePage(control::DeviceModelSelection *service, control::LinkPageModel *model, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("index"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_stack = new controls::AnimatedStack(this);
    m_stack->setObjectName(QStringLiteral("productHomeStack"));
    m_stack->setDuration(kSwitchMs);
    outer->addWidget(m_stack);

    m_home = new QWidget(m_stack);
    m_home->setObjectName(QStringLiteral("homeLayout"));
    auto *column = new QVBoxLayout(m_home);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new cloud::AppTitleBar(m_home);
    column->addWidget(m_titleBar);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_row = row;
    m_model = model;
    // In the page's column before it holds anything, so that what it holds is made where it stays.
    column->addLayout(row, 1);
    m_left = buildLeftPanel(model, m_home);
    row->addWidget(m_left);
    QWidget *right = filled(QStringLiteral("productHomeRightArea"), QStringLiteral("black"), m_home);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    if (QWidget *content = homeContentView()) rightLayout->addWidget(content);
    row->addWidget(right, 1);
    m_stack->addWidget(m_home);

    m_host = new ProductHomeHost(service, m_stack);
    m_stack->addWidget(m_host);
    connect(m_host, &ProductHomeHost::contentChanged, this, [this] {
        // Another product (or the first one) is shown at once, wherever the shell was.
        const links::ProductPtr shown = m_host->shownProduct();
        if (shown && shown != m_lastProduct) appShellModel().showProductPage();
        m_lastProduct = shown;
        follow();
    });
    connect(&appShellModel(), &AppShellModel::changed, this, [this] { follow(); });
    // Another language: the side panel is built again in it (the site beside it keeps its page).
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, [this] {
        QWidget *fresh = buildLeftPanel(m_model, m_home);
        delete m_row->replaceWidget(m_left, fresh); // the layout hands the old item back to its caller
        m_left->deleteLater();
        m_left = fresh;
    });
    m_lastProduct = m_host->shownProduct();
    follow();
}

int ProductHomePage::pageIndex() const { return m_stack->currentIndex(); }

void ProductHomePage::follow() {
    const bool productPage = m_host->shownProduct() && appShellModel().visiblePage() == AppShellModel::kProductPage;
    m_stack->setCurrentIndex(productPage ? 1 : 0);
}

namespace {
// The index page the router built last: the start page's hand-over watches its first paint.
QPointer<ProductHomePage> &builtIndexPage() {
    static QPointer<ProductHomePage> page;
    return page;
}
} // namespace

StartPage::StartPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#splash { background: #181818; } QLabel { color: white; }"));
    auto *column = new QVBoxLayout(this);
    auto *name = new QLabel(QStringLiteral("Zyvo Audio"));
    name->setAlignment(Qt::AlignCenter);
    QFont f = name->font();
    f.setPixelSize(qMax(12, controls::sp(60)));
    f.setBold(true);
    name->setFont(f);
    column->addWidget(name);
    int hold = kHandOverMs;
    bool known = false;
    const qint64 startedAt = qApp ? qApp->property(kRunStartedAtProperty).toLongLong(&known) : 0;
    if (known && startedAt > 0) hold = remainingHoldMs(startedAt, steadyNowMs());
    engine::timers().singleShot(hold, this, [this] { handOver(); });
    // The device list is built while the hold runs, once this page is on screen.
    engine::timers().singleShot(0, this, [this] { prepareIndexPage(); });
    // The desktop window frame starts once this page has been drawn (the turn after the root view that
    // provides its model has put the page up), and only inside that root view.
    engine::timers().singleShot(0, this, [this] {
        auto startFrame = [](QPointer<StartPage> page) -> QCoro::Task<void> {
            co_await frame::afterFirstFrame();
            if (page && frame::isRootViewMounted()) co_await frame::prepareDesktopFrame();
        };
        startFrame(this);
    });
}

StartPage::~StartPage() {
    // Closed before it handed over (the run ended): the page built for the hand-over goes with it.
    delete takePreparedIndexPage();
}

int StartPage::remainingHoldMs(qint64 startedAtMs, qint64 nowMs) {
    return int(std::clamp<qint64>(kHandOverMs - (nowMs - startedAtMs), 0, kHandOverMs));
}

void StartPage::prepareIndexPage() {
    if (m_done || preparedIndexPage()) return;
    // Hidden beside this page, in the view the index route will put it in: there it takes its styles now,
    // not when the route adds it, and the hand-over only has to show it.
    auto *page = new ProductHomePage(nullptr, nullptr, parentWidget());
    page->hide();
    preparedIndexPage() = page;
    // Laid out and drawn once out of sight at the size it will have (this page's, once laid out, else the
    // window's): the styles, pictures and fonts the first paint needs are then ready when the hand-over
    // shows it.
    const QSize size = isVisible() && !this->size().isEmpty() ? this->size() : window()->size();
    page->resize(size.isEmpty() ? QSize(1090, 855) : size);
    page->ensurePolished();
    // On a turn of its own: a tap that came meanwhile hands over at once, and the page's first paint on
    // screen does the same work.
    QPointer<ProductHomePage> built(page);
    engine::timers().singleShot(0, this, [this, built] {
        if (m_done || !built || preparedIndexPage() != built) return;
        QPixmap warm(built->size());
        built->render(&warm);
    });
}

void StartPage::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    handOver();
}

void StartPage::handOver() {
    if (m_done) return;
    m_done = true;
    // Replaces the start page: going back never shows it again.
    if (auto *router = frame::rootRouter(); router && router->hasRoute(QStringLiteral("index"))) {
        router->go(router->namedLocation(QStringLiteral("index")));
        // The device list is the first screen a user can act on: the work that waits for it starts once it
        // has painted.
        frame::markFirstScreenShownOnPaint(builtIndexPage().data());
    }
}

ProductHomePage *takePreparedIndexPage() { return std::exchange(preparedIndexPage(), nullptr).data(); }

void registerIndexPages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    frame::setRootPageBuilder(QStringLiteral("splash"), [](const frame::RouteState &) { return new StartPage; });
    frame::setRootPageBuilder(QStringLiteral("index"), [](const frame::RouteState &) -> QWidget * {
        ProductHomePage *page = takePreparedIndexPage();
        if (!page) page = new ProductHomePage;
        builtIndexPage() = page;
        return page;
    });
}

namespace {
const bool g_registered = (registerIndexPages(), true);
} // namespace

} // namespace zyvo::home
