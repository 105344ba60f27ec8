/*
 * Declares the icon names, the function that paints one into a given rectangle, and a small widget
 * that shows one. Callers choose an icon by role and supply the colour themselves.
 */
#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace zyvo::models::site {

// The icon roles of the tone-site screens, drawn as simple line glyphs of our own.
enum class SiteIcon {
    // Paints nothing, though a SiteIconView holding it still takes up its full square in a layout.
    none,
    equaliser,
    speaker,
    sliders,
    cable,
    speakerGroup,
    waves,
    flask,
    appsGrid,
    checkBadge,
    download,
    heartOutline,
    heartFilled,
    layers,
    layersOutline,
    search,
    searchOff,
    close,
    cloudOff,
    filterOff,
    chevronLeft,
    chevronRight,
    chevronDown,
    dropDown,
    document,
    shield,
    box,
    usb,
    info,
    warning,
    checkCircle,
    timeLapse,
    errorOutline,
};

void paintSiteIcon(QPainter &p, SiteIcon icon, const QRectF &box, const QColor &colour);

// A fixed-size square holding one icon.
class SiteIconView : public QWidget {
    Q_OBJECT
public:
    SiteIconView(SiteIcon icon, int size, QColor colour, QWidget *parent = nullptr);
    SiteIcon icon() const { return m_icon; }
    QColor colour() const { return m_colour; }
    void setColour(QColor c) { m_colour = c; update(); }
    // Degrees about the centre, clockwise when positive. The value is absolute, not added to the
    // last one, so an animation passes the full angle each time.
    void setRotation(double degrees) { m_rotation = degrees; update(); }
    double rotation() const { return m_rotation; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    SiteIcon m_icon;
    QColor m_colour;
    double m_rotation = 0;
};

} // namespace zyvo::models::site
