/*
 * Shows what the footswitches do as a caption followed by pictures on a rounded black plate.
 * setSettingsBytes decodes the device's bytes into a mode and a list of tints, and schedules a
 * repaint. paintEvent works from those two stored values alone, so the bytes are not kept.
 */
#include "app/home/footswitch_display.h"

#include "app/catalog/footswitch_colours.h"
#include "app/controls/screen_scaler.h"
#include "app/home/device_home_common.h"

#include <QPainter>

namespace zyvo::home {

QColor footswitchColour(int index) { return catalog::footswitchListColour(index); }

FootswitchDisplay::FootswitchDisplay(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("footswitchDisplay"));
    setFixedSize(sizeHint());
}

// The floors of 60 and 20 pixels keep the display visible at small scales. The constructor fixes
// the widget to this size.
QSize FootswitchDisplay::sizeHint() const { return {std::max(60, controls::wi(600 + 72)), std::max(20, controls::wi(100))}; }

void FootswitchDisplay::setSettingsBytes(const std::optional<QByteArray> &bytes) {
    Mode mode = Mode::none;
    QList<QColor> tints;
    if (bytes && bytes->size() >= 6) {
        // The cast to quint8 keeps bytes above 127 positive where char is signed. An unknown mode
        // byte leaves the mode at none.
        switch (quint8(bytes->at(0))) {
        case 0: mode = Mode::preset; break;
        case 1: mode = Mode::scene; break;
        case 2: mode = Mode::stomp; break;
        default: break;
        }
        // Bytes 2, 1, 5, 0 select stomp with the colours at indexes 1, 5 and 0. Outside stomp the
        // colour bytes are not read and white is used.
        for (int i = 1; i <= 3; ++i) tints << (mode == Mode::stomp ? footswitchColour(quint8(bytes->at(i))) : QColor(Qt::white));
    }
    if (mode == m_mode && tints == m_tints) return;
    m_mode = mode;
    // Only the modes that draw three pictures keep tints; for the others the list is empty.
    m_tints = mode == Mode::scene || mode == Mode::stomp ? tints : QList<QColor>{};
    update();
}

QString FootswitchDisplay::caption() const {
    switch (m_mode) {
    case Mode::preset: return QStringLiteral("Preset:");
    case Mode::scene: return QStringLiteral("Scene:");
    case Mode::stomp: return QStringLiteral("Stomp:");
    case Mode::none: return {};
    }
    return {};
}

void FootswitchDisplay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(rect(), controls::w(16), controls::w(16));
    // The plate is already painted here, so a display without a mode stays as an empty black box.
    if (m_mode == Mode::none) return;
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(8, controls::sp(40)));
    p.setFont(f);
    p.setPen(Qt::white);
    const int inset = controls::wi(36);
    const QString text = caption();
    const int captionWidth = QFontMetrics(f).horizontalAdvance(text);
    p.drawText(QRect(inset, 0, captionWidth, height()), Qt::AlignVCenter, text);
    // The pictures start after the measured caption, so their position shifts with its length.
    const int x0 = inset + captionWidth + controls::wi(20);
    if (m_mode == Mode::preset) {
        // A missing picture gives a null pixmap, and two arrow characters are drawn in its place.
        const QPixmap pm = homePixmapForWidth(QStringLiteral("assets/image/settings/fs/fs_preset_icon.png"), controls::wi(460));
        if (!pm.isNull()) p.drawPixmap(x0, (height() - pm.height()) / 2, pm);
        else {
            p.setPen(QPen(Qt::white, 2));
            p.drawText(QRect(x0, 0, controls::wi(460), height()), Qt::AlignVCenter, QStringLiteral("▲ ▼"));
        }
        return;
    }
    static const char *pictures[] = {"assets/image/ctrlIonTap/ctrl_icon_amp.png", "assets/image/ctrlIonTap/ctrl_icon_cmp.png",
                                     "assets/image/ctrlIonTap/ctrl_icon_efx.png"};
    // Eight pixels less than the scaled height leaves about 4 above and below. If scaling is 1,
    // side is 92 and the pictures start 92 + 60 = 152 pixels apart.
    const int side = std::max(8, controls::wi(100) - 8);
    int x = x0;
    for (int i = 0; i < 3; ++i) {
        const QColor tint = i < m_tints.size() ? m_tints[i] : QColor(Qt::white);
        QPixmap pm = homePixmap(QString::fromLatin1(pictures[i]), QSize(side, side));
        if (!pm.isNull()) {
            QPainter tp(&pm);
            // SourceIn keeps the picture's transparency and replaces its colour, so the tint fills
            // only the drawn shape. QPixmap detaches when painted on, so other holders of the same
            // picture keep its colours.
            tp.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tp.fillRect(pm.rect(), tint);
            // Painting on the pixmap has to end before the widget's painter draws it.
            tp.end();
            p.drawPixmap(x, (height() - pm.height()) / 2, pm);
        } else {
            p.setPen(QPen(tint, 2));
            p.setBrush(Qt::NoBrush);
            // Stands in for a missing picture with a ring two thirds of the side wide, centred in
            // the same square: for side 92 it is offset by 15 and 61 across.
            p.drawEllipse(QRect(x + side / 6, (height() - side) / 2 + side / 6, side * 2 / 3, side * 2 / 3));
        }
        p.setPen(tint);
        p.drawText(QRect(x + side + 4, 0, controls::wi(40), height()), Qt::AlignVCenter, QString::number(i + 1));
        x += side + controls::wi(60);
    }
}

} // namespace zyvo::home
