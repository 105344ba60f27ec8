/*
 * Shows a picture from a web address, with a substitute widget when the source isn't one. The
 * constructor chooses between the fallback, an image from the shared cache and a download through
 * fetch. When a reply finishes, the handler decodes it, fills the cache and moves to the completed
 * state; an error or undecodable data leads to a delayed new fetch until the retries are used up,
 * then to the failed state. paintEvent draws according to m_state alone, apart from a child widget
 * that stands in for the warning icon.
 */
#include "app/controls/image_view.h"

#include "engine/timers.h"

#include <QHash>
#include <QImageReader>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

namespace {
// The QPointer turns null when the manager is destroyed, so nam() makes a new one instead of using
// a dangling pointer.
QPointer<QNetworkAccessManager> &namSlot() {
    static QPointer<QNetworkAccessManager> nam;
    return nam;
}
QNetworkAccessManager *nam() {
    if (!namSlot()) namSlot() = new QNetworkAccessManager(qApp);
    return namSlot();
}
// Keyed by the source address and shared by all views; entries stay until clearCache.
QHash<QString, QImage> &cache() {
    static QHash<QString, QImage> c;
    return c;
}
constexpr qint64 kMaxImageBytes = 20 * 1024 * 1024;
} // namespace

namespace image {
bool isWebAddress(const QString &s) {
    if (s.isEmpty() || s == QStringLiteral("--") || !s.startsWith(QStringLiteral("http"))) return false;
    const QUrl url(s, QUrl::StrictMode);
    // The prefix test alone would let a scheme such as "httpx" through, so scheme and host are
    // checked on the parsed address.
    return url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) && !url.host().isEmpty();
}

QSize decodeSize(std::optional<double> width, std::optional<double> height) {
    return QSize(width ? int(std::floor(*width)) : -1, height ? int(std::floor(*height)) : -1);
}
} // namespace image

void ImageView::setNetworkAccessManager(QNetworkAccessManager *n) {
    namSlot() = n;
}

void ImageView::clearCache() {
    cache().clear();
}

ImageView::ImageView(ImageViewConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    const QSize s = image::decodeSize(m_config.width, m_config.height);
    if (s.width() > 0) setFixedWidth(s.width());
    if (s.height() > 0) setFixedHeight(s.height());
    if (!image::isWebAddress(m_config.source)) {
        // The constructor sets the state directly, without stateChanged, because nothing can be
        // connected to the new object yet.
        m_state = ImageLoadState::fallback;
        if (m_config.fallback) {
            m_child = m_config.fallback();
            auto *l = new QVBoxLayout(this);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(m_child);
        }
        return;
    }
    if (cache().contains(m_config.source)) {
        m_image = cache().value(m_config.source);
        m_state = ImageLoadState::completed;
        return;
    }
    fetch();
}

ImageView::~ImageView() {
    if (!m_reply) return;
    // Not a finished picture for a view being destroyed: the reply's handlers go first, then the reply.
    m_reply->disconnect(this);
    // abort() emits finished during the call, which is why the connection has to be gone by now.
    m_reply->abort();
    delete m_reply.data();
}

QSize ImageView::sizeHint() const {
    return QSize(m_config.width ? int(*m_config.width) : 100, m_config.height ? int(*m_config.height) : 100);
}

void ImageView::setState(ImageLoadState s) {
    m_state = s;
    update();
    emit stateChanged(s);
}

void ImageView::fetch() {
    ++m_attempts;
    QNetworkRequest req{QUrl(m_config.source)};
    // Redirects are followed except from https to http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    req.setTransferTimeout(15000);
    QNetworkReply *reply = nam()->get(req);
    m_reply = reply;
    QPointer<ImageView> self(this);
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 got, qint64) {
        // Aborting ends the reply with an error, so an image over the limit takes the same path as
        // a network failure.
        if (got > kMaxImageBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        // Deleted later because this code runs inside the reply's own signal.
        reply->deleteLater();
        if (!self) return;
        QImage img;
        if (reply->error() == QNetworkReply::NoError) {
            QImageReader reader(reply);
            const QSize want = image::decodeSize(self->m_config.width, self->m_config.height);
            // Read before decoding so that the scaled size can be set in time. With just a width
            // of 200, an 800x600 picture is decoded at 200x150; if the format can't tell its size,
            // the width isn't positive and the picture is decoded unscaled.
            const QSize natural = reader.size();
            if (want.width() > 0 && want.height() > 0) reader.setScaledSize(want);
            else if (want.width() > 0 && natural.width() > 0) reader.setScaledSize(QSize(want.width(), natural.height() * want.width() / natural.width()));
            img = reader.read();
        }
        if (!img.isNull()) {
            cache().insert(self->m_config.source, img);
            self->m_image = img;
            self->setState(ImageLoadState::completed);
            return;
        }
        // m_attempts already counts the request that failed, so kRetries further ones can follow
        // the first. The state stays at loading in between.
        if (self->m_attempts <= kRetries) {
            engine::timers().singleShot(kRetryDelayMs, self, [self] {
                if (self) self->fetch();
            });
            return;
        }
        self->setState(ImageLoadState::failed);
        if (self->m_config.errorView) {
            // setState just schedules the repaint, so m_child is set by the time paintEvent
            // decides whether to draw the icon.
            self->m_child = self->m_config.errorView();
            self->m_child->setParent(self);
            self->m_child->setGeometry(self->rect());
            self->m_child->show();
        }
    });
}

void ImageView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_config.borderRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_config.borderRadius, m_config.borderRadius);
        p.setClipPath(clip);
    }
    switch (m_state) {
    case ImageLoadState::completed: {
        QSize s = m_image.size();
        // With Qt::KeepAspectRatio, a 200x100 image in a 100x100 view becomes 100x50 and is drawn
        // from y = 25. A fit larger than the view gives a negative origin, which trims both sides
        // evenly.
        s.scale(size(), m_config.fit);
        p.drawImage(QRect((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), m_image);
        break;
    }
    case ImageLoadState::loading:
        if (m_config.showLoading) {
            p.setPen(QPen(QColor(200, 200, 200), 2));
            // Angles are in sixteenths of a degree, so this is a still three-quarter circle.
            p.drawArc(QRectF(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20), 0, 270 * 16);
        }
        break;
    case ImageLoadState::failed:
        if (!m_child) {
            const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
            // The icon is at most 24 px and shrinks with a smaller view.
            const int d = std::min({24, width(), height()});
            icon.paint(&p, QRect((width() - d) / 2, (height() - d) / 2, d, d));
        }
        break;
    case ImageLoadState::fallback:
        break;
    }
}

} // namespace zyvo::controls
