#include "app/home/index_page.h"

#include "app/control/link_page_model.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/root_routes.h"
#include "app/frame/route_helpers.h"
#include "app/frame/router.h"
#include "app/home/app_shell_model.h"
#include "app/home/product_selection_parts.h"
#include "engine/timers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {

QWidget *filled(const QString &name, const QString &colour) {
    auto *w = new QWidget;
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, colour));
    return w;
}

QWidget *buildLeftPanel(control::LinkPageModel *model) {
    QWidget *panel = filled(QStringLiteral("productHomeLeftPanel"), QStringLiteral("#181818"));
    panel->setFixedWidth(qMax(200, controls::wi(IndexPage::kLeftPanelWidth)));
    auto *column = new QVBoxLayout(panel);
    const int gap = qMax(4, controls::wi(24));
    column->setContentsMargins(gap, gap, gap, gap);
    column->setSpacing(gap);
    column->addWidget(new ScanRow(model));
    auto *tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("productTiles"));
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(gap);
    control::LinkPageModel *m = model ? model : &control::linkPageModel();
    int i = 0;
    for (const auto &product : m->offeredProducts()) {
        auto *tile = new ProductTile(product, m);
        // A tap on a tile also brings a connected product's page back after the home button left it.
        QObject::connect(tile, &ProductTile::tapped, tile, [] { appShellModel().showProductPage(); });
        grid->addWidget(tile, i / 2, i % 2);
        ++i;
    }
    column->addWidget(tiles);
    column->addStretch(1);
    return panel;
}

} // namespace

IndexPage::IndexPage(control::DeviceModelSelection *service, control::LinkPageModel *model, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("index"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_home = new QWidget;
    m_home->setObjectName(QStringLiteral("homeLayout"));
    auto *row = new QHBoxLayout(m_home);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildLeftPanel(model));
    row->addWidget(filled(QStringLiteral("productHomeRightArea"), QStringLiteral("black")), 1);
    m_stack->addWidget(m_home);

    m_host = new ProductHomeHost(service);
    m_stack->addWidget(m_host);
    connect(m_host, &ProductHomeHost::contentChanged, this, [this] {
        // Another product (or the first one) is shown at once, wherever the shell was.
        const links::ProductPtr shown = m_host->shownProduct();
        if (shown && shown != m_lastProduct) appShellModel().showProductPage();
        m_lastProduct = shown;
        follow();
    });
    connect(&appShellModel(), &AppShellModel::changed, this, [this] { follow(); });
    m_lastProduct = m_host->shownProduct();
    follow();
}

int IndexPage::pageIndex() const { return m_stack->currentIndex(); }

void IndexPage::follow() {
    const bool productPage = m_host->shownProduct() && appShellModel().visiblePage() == AppShellModel::kProductPage;
    m_stack->setCurrentIndex(productPage ? 1 : 0);
}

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
    engine::timers().singleShot(kHandOverMs, this, [this] { handOver(); });
}

void StartPage::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    handOver();
}

void StartPage::handOver() {
    if (m_done) return;
    m_done = true;
    // Replaces the start page: going back never shows it again.
    if (auto *router = frame::rootRouter(); router && router->hasRoute(QStringLiteral("index")))
        router->go(router->namedLocation(QStringLiteral("index")));
}

void registerIndexPages() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    frame::setRootPageBuilder(QStringLiteral("splash"), [](const frame::RouteState &) { return new StartPage; });
    frame::setRootPageBuilder(QStringLiteral("index"), [](const frame::RouteState &) { return new IndexPage; });
}

namespace {
const bool g_registered = (registerIndexPages(), true);
} // namespace

} // namespace zyvo::home
