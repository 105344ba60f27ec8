/*
 * Converts settings levels between stored byte, dB text and slider position, and draws the
 * selector the settings pages tap. The conversions are pure functions without shared state. The
 * selector reports a tap through its callback and leaves its own index alone, so its owner has to
 * call setIndex before another position lights up.
 */
#include "app/families/rb7k/settings/rb7k_settings_controls.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zyvo::families::rb7k {

// Each step is 0.24 dB: 0 gives -12, 50 gives 0 and 100 gives +12. The input is not clamped, so a
// raw value above 100 reads above +12.
double settingsDbOfByte(int raw) { return raw / 100.0 * 24.0 - 12.0; }

QString settingsDbText(int raw) {
    const double db = settingsDbOfByte(raw);
    // Halves round away from zero, so the text of a level and of its mirror differ only in the sign.
    const long shown = std::lround(db);
    // QString::number writes the minus itself, so just the plus is added. Raw 52 is 0.48 dB,
    // rounds to 0 and shows "0dB" without a sign.
    return (shown > 0 ? QStringLiteral("+") : QString()) + QString::number(shown) + QStringLiteral("dB");
}

int settingsByteFromFraction(double fromTop) {
    // lround has no defined result for NaN or infinity, so such a position becomes the lowest
    // level.
    if (!std::isfinite(fromTop)) return 0;
    // The top is the loudest end: 0.25 gives 100 - 25 = 75, while a drag past the bottom at 1.1
    // gives -10 and is held to 0.
    return std::clamp(100 - int(std::lround(fromTop * 100.0)), 0, 100);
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
        // An index outside the positions lights none of them.
        p.setBrush(i == m_index ? kRb7kSettingsAccent : QColor(0x40, 0x40, 0x40));
        p.drawEllipse(cell.center(), cell.width() / 2, cell.width() / 2);
    }
}

void Rb7kTurnedSelector::mouseReleaseEvent(QMouseEvent *e) {
    // The lower bound of 1 avoids a division by zero in a very flat widget. The clamp maps a
    // release outside to an end position: with three cells of 40 px, y = 150 gives 3 and is held
    // to 2.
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
