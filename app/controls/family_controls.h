#pragma once

#include "engine/timers.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

// The three device-family packages; their copies of the small controls differ only where a table says.
enum class FamilyKind { qt40, rb7k, vk5 };

// How a family turns a picture path into a resource path (qt40AssetPath, withAssetRoot, stompAssetPath
// live with the families; they install themselves here). Default: the path unchanged.
void setFamilyAssetResolver(FamilyKind family, std::function<QString(const QString &)> resolver);
QString resolveFamilyAsset(FamilyKind family, const QString &path);

inline const QColor kFamilyAccent(152, 232, 232);

struct ImageToggleButtonConfig {
    FamilyKind family = FamilyKind::qt40;
    QStringList images;
    int index = 0;
    std::optional<int> width;
    std::optional<int> height;
    std::function<void(int)> onChanged;
    Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
    bool blinking = false;
    bool tappable = true;
};

// A picture button that steps through its pictures on a tap, or every 800 ms while blinking.
class ImageToggleButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBlinkMs = 800;
    explicit ImageToggleButton(ImageToggleButtonConfig config, QWidget *parent = nullptr);
    ~ImageToggleButton() override;
    void setConfig(ImageToggleButtonConfig config);
    int currentIndex() const { return m_index; }
    QString currentPath() const;
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int clamped(int i) const;
    void advance();
    void startBlinking();
    void stopBlinking();
    void tick(quint64 gen);
    ImageToggleButtonConfig m_config;
    QStringList m_images;
    int m_index = 0;
    bool m_blinking = false;
    quint64 m_timerGen = 0;
    bool m_timerRunning = false;
};

// Sliding selector with three positions (0, 1, 2).
struct IndexSelectorConfig {
    int value = 0;
    std::function<void(int)> onChanged;
    double height = 60; // design units
};

class IndexSelector : public QWidget {
    Q_OBJECT
public:
    explicit IndexSelector(IndexSelectorConfig config, QWidget *parent = nullptr);
    void setConfig(IndexSelectorConfig config);
    int shownValue() const { return m_value; }
    void select(int position);
    QRectF thumbRect(double position) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int positionAt(double x) const;
    void animateTo(int value);
    IndexSelectorConfig m_config;
    int m_value = 0;
    double m_thumbPos = 0;
    quint64 m_animGen = 0;
    bool m_dragging = false;
};

struct ToggleSwitchConfig {
    FamilyKind family = FamilyKind::qt40;
    bool value = false;
    std::function<void(bool)> onChanged;
    double height = 60;      // design units
    double borderWidth = 1;  // not scaled
    QColor trackColor = QColor(34, 34, 34);
    QColor borderColor = QColor(68, 68, 68);
    QColor thumbColor = kFamilyAccent;
    std::optional<QColor> onColor; // first family only
    int style = 0;                 // first family only: 2, 22, 4
};

struct SwitchColours {
    QColor thumb, track, border;
    bool operator==(const SwitchColours &o) const { return thumb == o.thumb && track == o.track && border == o.border; }
};
SwitchColours toggleSwitchColours(const ToggleSwitchConfig &c, bool on);

// Sliding on/off switch: on at the left end, off at the right end.
class ToggleSwitch : public QWidget {
    Q_OBJECT
public:
    explicit ToggleSwitch(ToggleSwitchConfig config, QWidget *parent = nullptr);
    void setConfig(ToggleSwitchConfig config);
    bool shownValue() const { return m_value; }
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void animate();
    ToggleSwitchConfig m_config;
    bool m_value = false;
    double m_thumbPos = 0; // 0 on (left) .. 1 off (right)
    quint64 m_animGen = 0;
};

struct ModeChoiceConfig {
    FamilyKind family = FamilyKind::qt40;
    int index = 0;
    double width = 240; // logical px
    std::function<void(int)> onChanged;
    QColor background = Qt::black;
    std::optional<double> fontSize;       // second and third families
    std::optional<QMargins> optionInset;  // second and third families
};

// The boxed "CRY" / "VX" / "FULL" / "TALK" choice of the touch wah's MODE.
class ModeChoice : public QWidget {
    Q_OBJECT
public:
    static const QStringList &options();
    explicit ModeChoice(ModeChoiceConfig config, QWidget *parent = nullptr);
    void setConfig(ModeChoiceConfig config);
    int selectedIndex() const { return m_index; }
    void choose(int index);
    QRect optionRect(int index) const;
    int fontPixelSize() const;
    QMargins inset() const;
    int markerDistance() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int rowHeight() const;
    ModeChoiceConfig m_config;
    int m_index = 0;
};

// A cubic-bezier ease (x1, y1, x2, y2) at t.
double cubicBezierEase(double x1, double y1, double x2, double y2, double t);

} // namespace zyvo::controls
