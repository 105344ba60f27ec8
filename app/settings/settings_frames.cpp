/*
 * Builds a dark titled section around a given body, with side padding that is taken from the
 * window's size once, in the constructor, so a later resize leaves it unchanged.
 */
#include "app/settings/settings_frames.h"

#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::settings {

SettingsSection::SettingsSection(const QString &title, QWidget *body, QWidget *parent, bool fillingBody)
    : QWidget(parent), m_body(body) {
    setObjectName(QStringLiteral("settingsSection"));
    auto *layout = new QVBoxLayout(this);
    // Without a parent there is no window to measure, so the wide padding of 80 units applies.
    const int pad = sectionSidePadding(parent ? parent->window() : nullptr);
    layout->setContentsMargins(pad, controls::wi(40), pad, controls::wi(40));
    layout->setSpacing(controls::wi(40));
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    QFont f = m_title->font();
    f.setPixelSize(std::max(12, controls::sp(44)));
    f.setBold(true);
    m_title->setFont(f);
    layout->addWidget(m_title);
    if (m_body) {
        m_body->setParent(this);
        layout->addWidget(m_body, fillingBody ? 1 : 0);
    }
    if (!fillingBody) layout->addStretch(1);
}

void SettingsSection::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x1e, 0x1e, 0x1e));
}

int sectionSidePadding(const QWidget *window) {
    if (window) {
        // Sorting the sides makes rotation irrelevant: 720x475 and 475x720 both get 40 units,
        // while 800x400 gets 80 because its longer side is over the limit.
        const QSize s = window->size();
        const int longer = std::max(s.width(), s.height());
        const int shorter = std::min(s.width(), s.height());
        if (longer <= 720 && shorter <= 475) return controls::wi(40);
    }
    return controls::wi(80);
}

} // namespace zyvo::settings
