#include "host/launcher/launch_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::host {

namespace {
constexpr double kDesignWidth = 2180;
constexpr double kDesignHeight = 1710;
constexpr double kNameUnits = 60;
} // namespace

int LaunchScreen::namePixelSize(QSize size) {
    // The app lays out as for half the design size until its root has a size.
    const double w = size.width() > 0 ? size.width() : kDesignWidth / 2;
    const double h = size.height() > 0 ? size.height() : kDesignHeight / 2;
    const double v = kNameUnits * std::min(w / kDesignWidth, h / kDesignHeight);
    // Rounded up, with the same tolerance as the app's text sizes.
    return std::max(12, std::max(1, static_cast<int>(std::ceil(v - 1e-9))));
}

LaunchScreen::LaunchScreen(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#splash { background: #181818; } QLabel { color: white; }"));
    // The app's shell font; the name is Latin, so the first family draws it.
    QFont shell(QStringLiteral("Carlito"));
    shell.setFamilies({QStringLiteral("Carlito"), QStringLiteral("Noto Sans CJK SC")});
    setFont(shell);
    auto *column = new QVBoxLayout(this);
    m_name = new QLabel(QStringLiteral("Zyvo Audio"));
    m_name->setObjectName(QStringLiteral("launchName"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont f = m_name->font();
    f.setPixelSize(namePixelSize(QSize()));
    f.setBold(true);
    m_name->setFont(f);
    column->addWidget(m_name);
}

void LaunchScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    QFont f = m_name->font();
    const int px = namePixelSize(size());
    if (f.pixelSize() == px) return;
    f.setPixelSize(px);
    m_name->setFont(f);
}

void LaunchScreen::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (m_painted) return;
    m_painted = true;
    QMetaObject::invokeMethod(this, &LaunchScreen::firstPainted, Qt::QueuedConnection);
}

} // namespace zyvo::host
