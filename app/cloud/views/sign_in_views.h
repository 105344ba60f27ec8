#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

namespace zyvo::cloud {

// The providers' marks on the log-in panel, drawn here.
enum class ProviderGlyph { apple, google, mail, wechat };
inline const QColor kWeChatGreen = QColor(0x07, 0xC1, 0x60);
inline const QColor kGoogleBlue = QColor(0x42, 0x85, 0xF4);

// A provider's mark alone (the confirmation views' large glyph).
class ProviderGlyphView : public QWidget {
    Q_OBJECT
public:
    ProviderGlyphView(ProviderGlyph glyph, QColor colour, int size, QWidget *parent = nullptr);
    ProviderGlyph glyph() const { return m_glyph; }
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    ProviderGlyph m_glyph;
    QColor m_colour;
    double m_opacity = 1.0;
};

// The 80 x 80 white round tile of a provider followed by a small gap; with a tap action a tap target with
// the 300 ms guard whose glyph is drawn at 50 % while pressed.
QWidget *providerGlyphTile(ProviderGlyph glyph, QColor colour, std::function<void()> onTap = {}, const QString &objectName = {});

// Paints a provider's mark into a square (used by the view above and by the tests' geometry checks).
void paintProviderGlyph(class QPainter &p, const QRectF &box, ProviderGlyph glyph, QColor colour);

} // namespace zyvo::cloud
