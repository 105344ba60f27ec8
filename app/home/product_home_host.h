#pragma once

#include "app/control/device_model_selection.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace zyvo::home {

// The content of the product home host for one product (or none while it is not known):
// - none: an empty column that takes the height it is given;
// - a product without version entries: its own home page, built anew;
// - otherwise its processor set-up is started (not awaited), the first version entry's "onHomePageRequest"
//   runs on every build, and the entry's page is shown: built the first time, the same object afterwards.
// A product with a code keys its page by the code (the page's "productKey"), so another product gets a page of
// its own; a product without a code leaves the page unkeyed.
QWidget *productHomeContent(const links::ProductPtr &product);

// Shows the device-model service's current product's home page once the product is ready (its processor
// set-up first, when it has one), the empty content while none is current. Follows the service's changes.
// A version entry's page outlives the host: a later host of the same product shows the same page object.
class ProductHomeHost : public QWidget {
    Q_OBJECT
public:
    // service: null takes the app-wide device-model service.
    explicit ProductHomeHost(control::DeviceModelSelection *service = nullptr, QWidget *parent = nullptr);
    ~ProductHomeHost() override;

    QWidget *content() const { return m_content; }
    // The product the content was built for (none while not known or while its set-up runs).
    links::ProductPtr shownProduct() const { return m_product; }

public slots:
    void refresh();

signals:
    void contentChanged(QWidget *content);

private:
    QCoro::Task<void> rebuild();
    void show(links::ProductPtr product);
    void release(QWidget *page, const links::ProductPtr &previous, const links::ProductPtr &next);

    QPointer<control::DeviceModelSelection> m_service;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_content;
    links::ProductPtr m_product;
    int m_generation = 0;
};

} // namespace zyvo::home
