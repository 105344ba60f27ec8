#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace zyvo::families::zp16 {

// The first view of a ZP-16 page: a loading view until the product data is there, then the page's
// content. A load that fails keeps the loading view with a retry button.
class Zp16DataGate : public QWidget {
    Q_OBJECT
public:
    using Loader = std::function<QCoro::Task<bool>()>;
    using Builder = std::function<QWidget *(QWidget *parent)>;

    Zp16DataGate(Loader loader, Builder builder, QWidget *parent = nullptr);

    bool isLoaded() const { return m_content != nullptr; }
    bool hasFailed() const { return m_failed; }
    QWidget *content() const { return m_content; }
    QWidget *loadingView() const { return m_loading; }
    void retry();

private:
    QCoro::Task<void> load();
    void showLoading(bool failed);

    Loader m_loader;
    Builder m_builder;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_content = nullptr;
    bool m_failed = false;
    bool m_running = false;
};

} // namespace zyvo::families::zp16
