#include "app/home/product_home_host.h"

#include "app/control/device_model_service.h"
#include "app/control/product_descriptors.h"
#include "engine/logger.h"

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace zyvo::home {

namespace {

QWidget *emptyColumn() {
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("productHomeEmpty"));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return w;
}

bool isCachedPage(const links::ProductDefinition &product, const QWidget *page) {
    for (const auto &entry : control::productPages(product).versions)
        if (entry.cachedPage == page) return true;
    return false;
}

// Whether a version entry of a registered product (or of the product about to be shown) still keeps the page.
bool keptByAnEntry(const QWidget *page, const links::ProductPtr &next) {
    if (next && isCachedPage(*next, page)) return true;
    for (const auto &p : links::ProductRegistry::shared().products())
        if (p && isCachedPage(*p, page)) return true;
    return false;
}

} // namespace

namespace {
// Started for the product's data; the pages read what it has loaded when they need it.
QCoro::Task<void> startProcessorSetUp(links::ProductPtr product) {
    try {
        auto setUp = control::productProcessorSetUp()(product);
        co_await setUp;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("product processor error: ") + QString::fromUtf8(e.what()));
    }
}
} // namespace

QWidget *productHomeContent(const links::ProductPtr &product) {
    if (!product) return emptyColumn();
    if (!control::productPages(*product).versions.empty() && control::needsProcessorSetUp(*product) && control::productProcessorSetUp())
        startProcessorSetUp(product);
    QWidget *page = control::productHomePage(product.get());
    if (!product->code.isEmpty()) page->setProperty("productKey", product->code);
    return page;
}

ProductHomeHost::ProductHomeHost(control::DeviceModelSelection *service, QWidget *parent)
    : QWidget(parent), m_service(service ? service : &control::deviceModelService()) {
    setObjectName(QStringLiteral("productHomeHost"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(m_service, &control::DeviceModelSelection::changed, this, &ProductHomeHost::refresh);
    show(nullptr);
    refresh();
}

ProductHomeHost::~ProductHomeHost() {
    // The entry's page stays with its entry for the next host of the product.
    if (m_content) release(m_content, m_product, m_product);
}

void ProductHomeHost::refresh() { rebuild(); }

QCoro::Task<void> ProductHomeHost::rebuild() {
    const QPointer<QObject> alive(this);
    const int run = ++m_generation;
    if (!m_service) co_return;
    links::ProductPtr current = m_service->currentProduct();
    if (current && control::needsProcessorSetUp(*current) && control::productProcessorSetUp()) show(nullptr);
    auto waiting = control::awaitCurrentProduct(*m_service);
    links::ProductPtr product = co_await waiting;
    if (!alive || run != m_generation) co_return;
    show(product);
}

void ProductHomeHost::release(QWidget *page, const links::ProductPtr &previous, const links::ProductPtr &next) {
    m_layout->removeWidget(page);
    if (keptByAnEntry(page, next)) {
        page->hide();
        page->setParent(nullptr);
        return;
    }
    // No entry that can be shown again keeps it: it closes, and the product it was shown for forgets it (a later
    // build makes a new one instead of reaching a closed page).
    if (previous)
        for (auto &entry : control::productPages(*previous).versions)
            if (entry.cachedPage == page) entry.cachedPage = nullptr;
    page->deleteLater();
}

void ProductHomeHost::show(links::ProductPtr product) {
    QWidget *next = productHomeContent(product);
    const links::ProductPtr previous = std::exchange(m_product, std::move(product));
    if (next == m_content) return;
    if (m_content) release(m_content, previous, m_product);
    m_content = next;
    m_layout->addWidget(next, 1);
    next->show();
    emit contentChanged(next);
}

} // namespace zyvo::home
