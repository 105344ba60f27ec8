#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace zyvo::controls {

class CollapsibleSection;

struct ExpandingTileConfig {
    QWidget *header = nullptr;     // owned by the tile
    QList<QWidget *> children;     // owned by the tile, stacked in a column under the header
    std::function<void()> onTap;   // runs before the tile opens or closes
    bool initiallyExpanded = false;
};

// A tappable header with its children below it; a tap opens or closes them with a 200 ms size animation
// eased by the cubic (0.42, 0.0, 0.58, 1.0).
class ExpandingTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 200;

    explicit ExpandingTile(ExpandingTileConfig config, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // 0 closed, 1 open; between the two while the animation runs.
    double openAmount() const;
    QWidget *header() const { return m_header; }
    QWidget *childArea() const;

    // The tap on the header: the tap callback first, then the flip.
    void tapHeader();
    // New settings from the owner: a different initially-expanded flag is taken over and animated to.
    void setInitiallyExpanded(bool expanded);

private:
    void setExpanded(bool expanded);
    ExpandingTileConfig m_config;
    bool m_expanded = false;
    QPointer<QWidget> m_header;
    CollapsibleSection *m_section = nullptr;
};

} // namespace zyvo::controls
