#include "app/families/zp16/zp16_data_gate.h"

#include "app/controls/loading_view.h"
#include "engine/logger.h"

#include <QPalette>
#include <QPointer>
#include <QStackedLayout>

namespace zyvo::families::zp16 {

Zp16DataGate::Zp16DataGate(Loader loader, Builder builder, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader)), m_builder(std::move(builder)) {
    // The device pages are dark; the loading view's white spinner is drawn on the same ground.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x12, 0x12, 0x14));
    setPalette(pal);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    showLoading(false);
    load();
}

void Zp16DataGate::showLoading(bool failed) {
    if (m_loading) {
        m_stack->removeWidget(m_loading);
        m_loading->deleteLater();
    }
    controls::LoadingViewConfig config;
    if (failed) {
        config.showButton = true;
        config.onButton = [this] { retry(); };
        // Until the localisation modules carry a retry text, the button speaks English.
        config.buttonLabel = QStringLiteral("Retry");
    }
    m_loading = new controls::LoadingView(config, this);
    m_stack->addWidget(m_loading);
    m_stack->setCurrentWidget(m_loading);
}

void Zp16DataGate::retry() {
    if (m_running || m_content) return;
    m_failed = false;
    showLoading(false);
    load();
}

QCoro::Task<void> Zp16DataGate::load() {
    m_running = true;
    QPointer<Zp16DataGate> self(this);
    bool ok = false;
    try {
        ok = m_loader ? co_await m_loader() : false;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("initProductData error ") + QString::fromStdString(e.what()));
    }
    if (!self) co_return;
    m_running = false;
    if (!ok) {
        m_failed = true;
        showLoading(true);
        co_return;
    }
    m_content = m_builder ? m_builder(this) : new QWidget(this);
    m_stack->addWidget(m_content);
    m_stack->setCurrentWidget(m_content);
}

} // namespace zyvo::families::zp16
