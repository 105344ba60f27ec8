/*
 * Fixes the orientation and the shared screen scaler's design size before any content builder
 * runs, so lengths computed while building already have the right scale. The design size is not
 * put back when the scope goes away.
 */
#include "app/cloud/design_size_scope.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"

#include <QVBoxLayout>

namespace zyvo::cloud {

ScopeOrientation orientationFor(QSizeF available) {
    return available.width() > available.height() ? ScopeOrientation::Landscape : ScopeOrientation::Portrait;
}

QSize scopeDesignSize() {
    return controls::ScreenScaler::desktopDesignSize();
}

DesignSizeScope::DesignSizeScope(ContentBuilder content, OrientationBuilder orientationBuilder, QSizeF available,
                                 QWidget *parent)
    : QWidget(parent) {
    // An area counts as empty when either side is zero or less, so 800 x 0 also falls back to the
    // host's size.
    if (available.isEmpty()) {
        if (QWidget *host = controls::DialogLayer::instance().host()) available = host->size();
        else available = controls::ScreenScaler::instance().windowSize();
    }
    m_orientation = orientationFor(available);
    controls::ScreenScaler::instance().setDesignSize(scopeDesignSize());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (orientationBuilder) m_content = orientationBuilder(this, m_orientation);
    if (!m_content && content) m_content = content(this);
    if (m_content) {
        // This also adopts a view whose builder ignored the parent it was given.
        m_content->setParent(this);
        layout->addWidget(m_content);
    }
}

QSize DesignSizeScope::sizeHint() const {
    return m_content ? m_content->sizeHint() : QSize(0, 0);
}

} // namespace zyvo::cloud
