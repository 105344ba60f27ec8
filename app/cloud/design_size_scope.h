#pragma once

#include <QSize>
#include <QWidget>

#include <functional>

namespace zyvo::cloud {

enum class ScopeOrientation { Portrait, Landscape };
// Landscape only when the width is greater than the height: a square area is portrait.
ScopeOrientation orientationFor(QSizeF available);
// The design size the scope sets up: the desktop's 2180 x 1710 (the phone size is for phone builds only).
QSize scopeDesignSize();

// Sets up the screen scaler for the design size before building its content, so the lengths of the
// content, given in design units, scale to the window. The content is the orientation builder's view when
// that builder exists and gives one, else the content builder's, else an empty 0 x 0 box.
class DesignSizeScope : public QWidget {
    Q_OBJECT
public:
    using ContentBuilder = std::function<QWidget *(QWidget *parent)>;
    using OrientationBuilder = std::function<QWidget *(QWidget *parent, ScopeOrientation orientation)>;

    // `available` is the area the scope is laid out in (the main window's, when left empty).
    explicit DesignSizeScope(ContentBuilder content, OrientationBuilder orientationBuilder = {},
                             QSizeF available = {}, QWidget *parent = nullptr);
    QWidget *content() const { return m_content; }
    ScopeOrientation orientation() const { return m_orientation; }
    QSize sizeHint() const override;

private:
    QWidget *m_content = nullptr;
    ScopeOrientation m_orientation = ScopeOrientation::Portrait;
};

} // namespace zyvo::cloud
