/*
 * Stacks a tappable header over a collapsible section and drives both from one expanded flag. A
 * completed tap on the header surface reaches tapHeader, which runs the owner's callback and then
 * flips the flag. A flip goes through setExpanded, which hands the new state to the section, and
 * the section does the animating. The owner can also push a state in, which takes the same path
 * when it differs from the current one.
 */
#include "app/controls/expanding_tile.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/section_views.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {

// The header's tap surface: transparent, no inner margin, a faint white wash while pressed.
class TileHeaderSurface : public QWidget {
public:
    TileHeaderSurface(QWidget *header, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("expandingTileHeader"));
        controls::ClickRegion::attach(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (header) layout->addWidget(header);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton) return;
        m_pressed = true;
        update();
    }
    // A tap needs a left press that began here and a release inside the surface. Dragging off and
    // letting go just clears the wash.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton || !m_pressed) return;
        m_pressed = false;
        update();
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }
    void paintEvent(QPaintEvent *) override {
        if (!m_pressed) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 20));
    }

private:
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

} // namespace

// The later initialisers read m_config, not config, which has been moved from by then; this relies
// on m_config being declared first.
ExpandingTile::ExpandingTile(ExpandingTileConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_expanded(m_config.initiallyExpanded), m_header(m_config.header) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new TileHeaderSurface(m_config.header, [this] { tapHeader(); }, this));

    auto *children = new QWidget;
    auto *childColumn = new QVBoxLayout(children);
    childColumn->setContentsMargins(0, 0, 0, 0);
    childColumn->setSpacing(0);
    for (QWidget *child : m_config.children)
        if (child) childColumn->addWidget(child);
    // Built at its end state: an initially open tile shows its children without animating.
    m_section = new CollapsibleSection(children, m_expanded, this);
    column->addWidget(m_section);
    column->addStretch(0);
}

double ExpandingTile::openAmount() const {
    return m_section->openAmount();
}

QWidget *ExpandingTile::childArea() const {
    return m_section;
}

void ExpandingTile::tapHeader() {
    if (m_config.onTap) m_config.onTap();
    setExpanded(!m_expanded);
}

// Compares with the current state, not the previous setting: if the user has closed the tile and
// the owner sends true again, it reopens.
void ExpandingTile::setInitiallyExpanded(bool expanded) {
    m_config.initiallyExpanded = expanded;
    if (expanded != m_expanded) setExpanded(expanded);
}

void ExpandingTile::setExpanded(bool expanded) {
    m_expanded = expanded;
    // The section's own 200 ms ease-in-out runs forward when opening and backward when closing.
    m_section->setOpen(expanded);
    // Tells the parent layout that the size hint may have changed.
    updateGeometry();
}

} // namespace zyvo::controls
