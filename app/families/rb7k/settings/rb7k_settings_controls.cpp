#include "app/families/rb7k/settings/rb7k_settings_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

double settingsDbOfByte(int raw) { return raw / 100.0 * 24.0 - 12.0; }

QString settingsDbText(int raw) {
    const double db = settingsDbOfByte(raw);
    // Halves round away from zero, so the text of a level and of its mirror differ only in the sign.
    const long shown = std::lround(db);
    return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown) + QStringLiteral("dB");
}

int settingsByteFromFraction(double fromTop) {
    if (!std::isfinite(fromTop)) return 0;
    return std::clamp(100 - int(std::lround(fromTop * 100.0)), 0, 100);
}

// ---------------------------------------------------------------- dB slider

namespace {
constexpr double kTrackUnits = 1320;
constexpr double kThumbWidth = 144, kThumbHeight = 180;
constexpr int kDivisions = 6;
const char *kThumbPicture = "assets/image/icon/eq_slider.png";
} // namespace

Rb7kDbSlider::Rb7kDbSlider(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    controls::ClickRegion::attach(this);
    // The design's track is longer than a small window is tall: the slider takes what the column leaves.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(sizeHint().width());
    setMinimumHeight(std::max(60, controls::wi(kThumbHeight) * 2));
}

QSize Rb7kDbSlider::sizeHint() const {
    const int thumbW = std::max(16, controls::wi(kThumbWidth));
    const int thumbH = std::max(20, controls::wi(kThumbHeight));
    const int track = std::max(80, controls::wi(kTrackUnits));
    const int scaleRoom = std::max(24, controls::wi(150));
    return QSize(thumbW + 2 * scaleRoom, track + thumbH);
}

void Rb7kDbSlider::setValue(int raw) {
    if (m_dragging || raw == m_config.value) return;
    m_config.value = raw;
    update();
}

QRect Rb7kDbSlider::travel() const {
    const int thumbH = std::max(20, controls::wi(kThumbHeight));
    return QRect(0, thumbH / 2, width(), std::max(1, height() - thumbH));
}

double Rb7kDbSlider::fractionAt(double y) const {
    const QRect t = travel();
    return std::clamp((y - t.top()) / double(std::max(1, t.height())), 0.0, 1.0);
}

void Rb7kDbSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect t = travel();
    const int cx = width() / 2;
    const int groove = std::max(3, controls::wi(14));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x30));
    p.drawRoundedRect(QRectF(cx - groove / 2.0, t.top(), groove, t.height()), groove / 2.0, groove / 2.0);
    const double fromTop = 1.0 - std::clamp(m_config.value, 0, 100) / 100.0;
    const double y = t.top() + fromTop * t.height();
    // The part from the centre (0 dB) to the thumb in the accent.
    const double mid = t.top() + t.height() / 2.0;
    QColor fill = kRb7kSettingsAccent;
    fill.setAlpha(150);
    p.setBrush(fill);
    p.drawRect(QRectF(cx - groove / 2.0, std::min(mid, y), groove, std::abs(mid - y)));
    if (m_config.scale) {
        p.setPen(QPen(QColor(0x88, 0x88, 0x88), std::max(1, controls::wi(4))));
        QFont f = font();
        f.setPixelSize(std::max(7, controls::sp(30)));
        p.setFont(f);
        const int tick = std::max(4, controls::wi(30));
        const int x0 = cx + std::max(10, controls::wi(kThumbWidth)) / 2 + std::max(2, controls::wi(12));
        for (int i = 0; i <= kDivisions; ++i) {
            const double ty = t.top() + t.height() * i / double(kDivisions);
            p.drawLine(QPointF(x0, ty), QPointF(x0 + tick, ty));
            const int db = 12 - i * 24 / kDivisions;
            p.drawText(QRectF(x0 + tick + 2, ty - 20, width() - x0 - tick, 40), Qt::AlignLeft | Qt::AlignVCenter,
                       QString::number(db));
        }
    }
    const QSize thumb(std::max(16, controls::wi(kThumbWidth)), std::max(20, controls::wi(kThumbHeight)));
    const QRect box(cx - thumb.width() / 2, int(y) - thumb.height() / 2, thumb.width(), thumb.height());
    const QPixmap pm = controls::assetPixmap(QString::fromLatin1(kThumbPicture), thumb);
    if (!pm.isNull()) {
        p.drawPixmap(box, pm);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xDD, 0xDD, 0xDD));
        p.drawRoundedRect(box, 6, 6);
    }
    if (m_config.valueText) {
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(std::max(7, controls::sp(30)));
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, box.top() - thumb.height() / 2, cx - thumb.width() / 2 - 4, thumb.height()),
                   Qt::AlignRight | Qt::AlignVCenter, settingsDbText(m_config.value));
    }
}

void Rb7kDbSlider::mousePressEvent(QMouseEvent *e) {
    m_dragging = true;
    const double f = fractionAt(e->position().y());
    m_config.value = settingsByteFromFraction(f);
    update();
    if (m_config.onMoved) m_config.onMoved(f);
}

void Rb7kDbSlider::mouseMoveEvent(QMouseEvent *e) {
    if (!m_dragging) return;
    const double f = fractionAt(e->position().y());
    const int v = settingsByteFromFraction(f);
    if (v == m_config.value) return;
    m_config.value = v;
    update();
    if (m_config.onMoved) m_config.onMoved(f);
}

void Rb7kDbSlider::mouseReleaseEvent(QMouseEvent *e) {
    if (!m_dragging) return;
    m_dragging = false;
    const double f = fractionAt(e->position().y());
    m_config.value = settingsByteFromFraction(f);
    update();
    if (m_config.onReleased) m_config.onReleased(f);
}

// ---------------------------------------------------------------- turned selector

Rb7kTurnedSelector::Rb7kTurnedSelector(int count, int index, std::function<void(int)> onChosen, QWidget *parent)
    : QWidget(parent), m_count(std::max(1, count)), m_index(index), m_onChosen(std::move(onChosen)) {
    controls::ClickRegion::attach(this);
    setFixedSize(sizeHint());
}

QSize Rb7kTurnedSelector::sizeHint() const {
    const int side = std::max(24, controls::wi(130));
    return QSize(side, side * m_count);
}

QRect Rb7kTurnedSelector::positionRect(int i) const {
    const int cell = height() / m_count;
    return QRect(0, i * cell, width(), cell);
}

void Rb7kTurnedSelector::choose(int i) {
    if (i < 0 || i >= m_count) return;
    if (m_onChosen) m_onChosen(i);
}

void Rb7kTurnedSelector::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = std::max(1.0, controls::w(2));
    const double radius = width() / 2.0;
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), border));
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawRoundedRect(QRectF(rect()).adjusted(border, border, -border, -border), radius, radius);
    for (int i = 0; i < m_count; ++i) {
        const QRectF cell = QRectF(positionRect(i)).adjusted(width() * 0.16, width() * 0.16, -width() * 0.16, -width() * 0.16);
        p.setPen(Qt::NoPen);
        p.setBrush(i == m_index ? kRb7kSettingsAccent : QColor(0x40, 0x40, 0x40));
        p.drawEllipse(cell.center(), cell.width() / 2, cell.width() / 2);
    }
}

void Rb7kTurnedSelector::mouseReleaseEvent(QMouseEvent *e) {
    const int cell = std::max(1, height() / m_count);
    choose(std::clamp(int(e->position().y()) / cell, 0, m_count - 1));
}

// ---------------------------------------------------------------- frame and texts

QWidget *newRb7kSettingsFrame(const QString &title, QWidget *body, const QString &objectName) {
    controls::TitledPageConfig c;
    c.title = title;
    c.body = body;
    c.showBack = true;
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    // The app's shared "back_picture" is the looper's round back button, so the pages draw the family's own
    // backdrop instead.
    c.backgroundImage = QStringLiteral("assets/image/settings/settings_back_picture.png");
    auto *page = new controls::TitledPage(c);
    page->setObjectName(objectName);
    return page;
}

QString rb7kSettingsText(const QString &hans, const QString &hant, const QString &english) {
    return rb7kText(rb7kTextsOf(), hans, hant, english);
}

void showRb7kSettingNotSaved() {
    controls::showToastMessage(rb7kSettingsText(QStringLiteral("设备未保存该设置"), QStringLiteral("設備未保存該設定"),
                                                QStringLiteral("The device did not save the setting")));
}

} // namespace zyvo::families::rb7k
