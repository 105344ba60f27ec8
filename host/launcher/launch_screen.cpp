#include "host/launcher/launch_screen.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::host {

namespace {
constexpr double kDesignWidth = 2180;
constexpr double kDesignHeight = 1710;
constexpr double kNameUnits = 60;

constexpr quint32 kMagic = 0x5a4c4e31; // "ZLN1"
// Far above any screen; a header asking for more is damaged.
constexpr int kMaxSide = 16384;
constexpr quint32 kMaxLookBytes = 512;

int scalePercentOf(qreal dpr) { return int(std::lround(dpr * 100)); }

// The bounding box of the pixels that are not background; empty when there are none.
QRect inkBox(const QImage &image) {
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == LaunchScreen::kBackground) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

bool NameImage::fits(QSize size, qreal dpr, const QString &look) const {
    return !isNull() && screenSize == size && scalePercent == scalePercentOf(dpr) && this->look == look;
}

QString NameImage::currentLook() {
    // The platform (its font settings may differ) and the default font's description; neither needs the
    // font configuration.
    return QGuiApplication::platformName() + QLatin1Char('|') + QGuiApplication::font().key();
}

bool NameImage::operator==(const NameImage &o) const {
    return screenSize == o.screenSize && scalePercent == o.scalePercent && look == o.look && at == o.at &&
           image == o.image;
}

NameImage NameImage::read(const QString &path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 sw = 0, sh = 0, percent = 0, x = 0, y = 0, w = 0, h = 0;
    in >> magic >> sw >> sh >> percent >> x >> y >> w >> h;
    if (in.status() != QDataStream::Ok || magic != kMagic) return {};
    const auto inRange = [](qint32 v) { return v > 0 && v <= kMaxSide; };
    if (!inRange(sw) || !inRange(sh) || !inRange(w) || !inRange(h) || percent < 25 || percent > 1000 || x < 0 ||
        y < 0 || x >= sw || y >= sh)
        return {};
    quint32 lookBytes = 0;
    in >> lookBytes;
    if (in.status() != QDataStream::Ok || lookBytes > kMaxLookBytes) return {};
    QByteArray look(int(lookBytes), Qt::Uninitialized);
    if (in.readRawData(look.data(), int(lookBytes)) != int(lookBytes)) return {};
    const qint64 bytes = qint64(w) * h * 4;
    if (file.size() - file.pos() != bytes) return {};
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int row = 0; row < h; ++row) {
        if (in.readRawData(reinterpret_cast<char *>(image.scanLine(row)), w * 4) != w * 4) return {};
    }
    NameImage n;
    n.screenSize = QSize(sw, sh);
    n.scalePercent = percent;
    n.look = QString::fromUtf8(look);
    n.at = QPoint(x, y);
    n.image = image;
    n.image.setDevicePixelRatio(percent / 100.0);
    return n;
}

bool NameImage::write(const QString &path) const {
    if (path.isEmpty() || isNull()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    QDataStream out(&file);
    out.setVersion(QDataStream::Qt_6_0);
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    out << kMagic << qint32(screenSize.width()) << qint32(screenSize.height()) << qint32(scalePercent)
        << qint32(at.x()) << qint32(at.y()) << qint32(pixels.width()) << qint32(pixels.height());
    const QByteArray lookBytes = look.toUtf8().left(kMaxLookBytes);
    out << quint32(lookBytes.size());
    out.writeRawData(lookBytes.constData(), int(lookBytes.size()));
    for (int row = 0; row < pixels.height(); ++row)
        out.writeRawData(reinterpret_cast<const char *>(pixels.constScanLine(row)), pixels.width() * 4);
    return out.status() == QDataStream::Ok && file.commit();
}

int LaunchScreen::namePixelSize(QSize size) {
    // The app lays out as for half the design size until its root has a size.
    const double w = size.width() > 0 ? size.width() : kDesignWidth / 2;
    const double h = size.height() > 0 ? size.height() : kDesignHeight / 2;
    const double v = kNameUnits * std::min(w / kDesignWidth, h / kDesignHeight);
    // Rounded up, with the same tolerance as the app's text sizes.
    return std::max(12, std::max(1, static_cast<int>(std::ceil(v - 1e-9))));
}

LaunchScreen::LaunchScreen(QString cachePath, QString shippedPath, QWidget *parent)
    : QWidget(parent), m_cachePath(std::move(cachePath)) {
    setObjectName(QStringLiteral("splash"));
    // The background is painted here (one flat colour, as the app's page has it from its style sheet):
    // a style sheet would cost a parse before the first paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The name is white in the application's default font, as on the app's start page (whose style sheet
    // keeps the shell's font from reaching it).
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    new QVBoxLayout(this);
    m_users = NameImage::read(m_cachePath);
    if (!shippedPath.isEmpty()) m_shipped = NameImage::read(shippedPath);
    m_kept = m_users.isNull() ? m_shipped : m_users;
    // With a kept image there is no label until a size shows up that the image does not fit: the window's
    // first layout asks every widget in it for its size, and a label answers that from the font.
    useKeptImage(!m_kept.isNull());
}

void LaunchScreen::ensureLabel() {
    if (m_name) return;
    m_name = new QLabel(QStringLiteral("Zyvo Audio"));
    m_name->setObjectName(QStringLiteral("launchName"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont f = m_name->font();
    f.setPixelSize(namePixelSize(size()));
    f.setBold(true);
    m_name->setFont(f);
    layout()->addWidget(m_name);
}

void LaunchScreen::useKeptImage(bool on) {
    if (on && m_drawKept) return;
    m_drawKept = on;
    if (!on) ensureLabel();
    if (m_name) m_name->setVisible(!on);
    update();
}

void LaunchScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int px = namePixelSize(size());
    if (m_name && m_name->font().pixelSize() != px) {
        QFont f = m_name->font();
        f.setPixelSize(px);
        m_name->setFont(f);
    }
    // The kept image serves the first paint only; later sizes are laid out with the font.
    if (!m_painted) {
        // The user's image is of this machine's last run; the shipped one, of the machine that built it.
        const qreal dpr = devicePixelRatioF();
        const QString look = NameImage::currentLook();
        m_kept = m_users.fits(size(), dpr, look) ? m_users : m_shipped;
        useKeptImage(m_kept.fits(size(), dpr, look));
    } else {
        useKeptImage(false);
    }
}

void LaunchScreen::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.fillRect(event->rect(), QColor::fromRgb(kBackground));
    if (m_drawKept) p.drawImage(m_kept.at, m_kept.image);
    p.end();
    if (m_painted) return;
    m_painted = true;
    QMetaObject::invokeMethod(this, &LaunchScreen::firstPainted, Qt::QueuedConnection);
}

NameImage LaunchScreen::renderName(QSize size, qreal dpr) {
    LaunchScreen twin;
    twin.resize(size);
    QFont f = twin.nameLabel()->font();
    f.setPixelSize(namePixelSize(size));
    twin.nameLabel()->setFont(f);
    twin.ensurePolished();
    twin.layout()->activate();
    QImage screen(size * dpr, QImage::Format_RGB32);
    screen.setDevicePixelRatio(dpr);
    screen.fill(QColor::fromRgb(kBackground));
    twin.render(&screen);
    const QRect box = inkBox(screen);
    if (box.isEmpty()) return {};
    NameImage n;
    n.screenSize = size;
    n.scalePercent = scalePercentOf(dpr);
    n.look = NameImage::currentLook();
    // Device pixels to logical ones: a box that does not start on a whole logical pixel grows to one.
    const QPoint at(int(std::floor(box.left() / dpr)), int(std::floor(box.top() / dpr)));
    const QPoint from(int(std::lround(at.x() * dpr)), int(std::lround(at.y() * dpr)));
    n.at = at;
    n.image = screen.copy(QRect(from, box.bottomRight()));
    n.image.setDevicePixelRatio(dpr);
    return n;
}

namespace {
// Renders the name for a screen of `size` and writes it to `path` when it differs from the image the run
// started with (the user's, or failing one the shipped one); `users` becomes what the file holds.
bool keepName(const QString &path, QSize size, qreal dpr, NameImage &users, const NameImage &shipped) {
    if (path.isEmpty() || size.isEmpty()) return false;
    const NameImage current = LaunchScreen::renderName(size, dpr);
    if (current.isNull()) return false;
    // Nothing to keep when the user's image, or failing one the shipped image, already is this name.
    if (current == users || (users.isNull() && current == shipped)) return true;
    users = current;
    return current.write(path);
}
} // namespace

bool LaunchScreen::refreshKeptImage() { return keepName(m_cachePath, size(), devicePixelRatioF(), m_users, m_shipped); }

std::function<bool()> LaunchScreen::keptImageRefresh() const {
    return [path = m_cachePath, shown = size(), dpr = devicePixelRatioF(), users = m_users, shipped = m_shipped]() mutable {
        return keepName(path, shown, dpr, users, shipped);
    };
}

} // namespace zyvo::host
