/*
 * Lays out a page as a title bar above a body and decides how that page is left. The constructor
 * builds the child widgets once from the stored config, while painting reads the background
 * settings from it each time. A back click goes through goBack(), which prefers the page's own
 * callback and otherwise asks the two replaceable PageNavigator functions, first whether the page
 * can leave and then to make it leave. Their defaults try a back-navigation host first and then a
 * parent QStackedWidget.
 */
#include "app/controls/titled_page.h"

#include "app/controls/assets.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/back_navigation.h"

#include <algorithm>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zyvo::controls {

// The reference is to one static function object, so assigning to it changes the rule for every
// TitledPage; an empty function makes goBack() do nothing unless the page has onBack.
std::function<bool(QWidget *)> &PageNavigator::canPop() {
    static std::function<bool(QWidget *)> fn = [](QWidget *page) {
        // A page of a route host leaves through its router, which also settles the page's result.
        if (frame::BackNavigationTarget *host = frame::backTargetShowing(page)) return host->canGoBack();
        auto *stack = page ? qobject_cast<QStackedWidget *>(page->parentWidget()) : nullptr;
        // Index 0 is the bottom page with nothing to return to, and indexOf() gives -1 for a
        // widget outside the stack, so both fail the test.
        return stack && stack->indexOf(page) > 0;
    };
    return fn;
}

std::function<void(QWidget *)> &PageNavigator::pop() {
    static std::function<void(QWidget *)> fn = [](QWidget *page) {
        if (frame::BackNavigationTarget *host = frame::backTargetShowing(page)) {
            host->goBack();
            return;
        }
        auto *stack = page ? qobject_cast<QStackedWidget *>(page->parentWidget()) : nullptr;
        if (!stack) return;
        const int idx = stack->indexOf(page);
        if (idx <= 0) return;
        // The page below is shown first, so the stack doesn't pick a new current page itself on
        // removal. removeWidget() leaves the page alive, and deleteLater() waits for the event
        // loop because this can run inside the page's own button click.
        stack->setCurrentIndex(idx - 1);
        stack->removeWidget(page);
        page->deleteLater();
    };
    return fn;
}

TitledPage::TitledPage(TitledPageConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setAutoFillBackground(false);
    build();
}

int TitledPage::barHeight() const {
    return qRound(m_config.barHeight.value_or(w(264)));
}

void TitledPage::goBack() {
    if (m_config.onBack) {
        m_config.onBack();
        return;
    }
    if (PageNavigator::canPop() && PageNavigator::canPop()(this) && PageNavigator::pop()) PageNavigator::pop()(this);
}

void TitledPage::build() {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const int barH = barHeight();
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("titleBar"));
    m_bar->setFixedHeight(barH);
    // A plain QWidget subclass or instance relies on this attribute to paint a style sheet
    // background; the #titleBar selector keeps the colour off the child widgets.
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("#titleBar { background-color: %1; }").arg(m_config.barColor.name(QColor::HexArgb)));
    m_bar->installEventFilter(this);
    column->addWidget(m_bar);

    QWidget *title = m_config.titleView;
    if (!title) {
        m_titleLabel = new QLabel(m_config.title, m_bar);
        // Keeps a title that contains markup from being rendered as rich text.
        m_titleLabel->setTextFormat(Qt::PlainText);
        QFont f = m_titleLabel->font();
        f.setPixelSize(sp(54));
        f.setWeight(QFont::Bold);
        m_titleLabel->setFont(f);
        m_titleLabel->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        m_titleLabel->setAlignment(m_config.titleInRow ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
        title = m_titleLabel;
    } else {
        title->setParent(m_bar);
    }

    if (m_config.showBack) {
        m_back = new RoundedTextButton(QString(), m_bar);
        m_back->setObjectName(QStringLiteral("backButton"));
        m_back->setIconPixmap(assetPixmapForWidth(QString::fromLatin1(kBackIcon), wi(48)), wi(48));
        m_back->setPadding(QMargins(wi(96), 0, wi(96), 0));
        m_back->setFixedButtonHeight(barH);
        // Comes last so that the size hint is read after icon, padding and height are set.
        m_back->setFixedSize(m_back->sizeHint());
        connect(m_back, &QAbstractButton::clicked, this, [this] { goBack(); });
    }

    if (m_config.titleInRow) {
        auto *row = new QHBoxLayout(m_bar);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        if (m_config.leading) {
            m_config.leading->setParent(m_bar);
            m_config.leading->setFixedHeight(barH);
            row->addWidget(m_config.leading);
        }
        if (m_back) row->addWidget(m_back);
        row->addWidget(title, 1);
        if (m_config.trailing) {
            m_config.trailing->setParent(m_bar);
            m_config.trailing->setFixedHeight(barH);
            row->addWidget(m_config.trailing);
        }
    } else {
        // A stack: the title centred over the whole bar, the edges laid over it.
        auto *grid = new QGridLayout(m_bar);
        grid->setContentsMargins(0, 0, 0, 0);
        // Title and edge views share cell 0,0, so wide edge views can't push the title off centre,
        // though they can cover it.
        grid->addWidget(title, 0, 0, Qt::AlignCenter);
        if (m_back) grid->addWidget(m_back, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        if (m_config.trailing) {
            m_config.trailing->setParent(m_bar);
            m_config.trailing->setFixedHeight(barH);
            grid->addWidget(m_config.trailing, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
        }
        if (m_config.leading) {
            m_config.leading->setParent(m_bar);
            m_config.leading->setFixedHeight(barH);
            grid->addWidget(m_config.leading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // In the stacked form the leading view has the same left edge and is added later, so it would
    // otherwise lie over the back button.
    if (m_back) m_back->raise();

    if (m_config.body) {
        m_config.body->setParent(this);
        column->addWidget(m_config.body, 1);
    } else {
        column->addStretch(1);
    }
}

// Reacts to the release of any mouse button on the bar, runs the callback before the signal, and
// passes the event on instead of swallowing it.
bool TitledPage::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_bar && event->type() == QEvent::MouseButtonRelease) {
        if (m_config.onTitleBarTap) m_config.onTitleBarTap();
        emit titleBarTapped();
    }
    return QWidget::eventFilter(watched, event);
}

void TitledPage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), m_config.backgroundColor);
    if (m_config.backgroundImage.isEmpty()) return;
    QPixmap pm = assetPixmapForWidth(m_config.backgroundImage, width());
    if (pm.isNull()) return;
    p.setOpacity(std::clamp(m_config.backgroundOpacity, 0.0, 1.0));
    if (m_config.backgroundFade) {
        QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter ip(&img);
        // DestinationIn keeps the picture's colours and multiplies its alpha by the gradient's, so
        // only the alpha of the stops counts: at 82% of the height, 220/255 leaves about 86%.
        ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        // The painter uses logical units on an image with a device pixel ratio, hence the
        // division: 1200 pixels at ratio 2 need a gradient 600 long.
        QLinearGradient g(0, 0, 0, img.height() / img.devicePixelRatio());
        g.setColorAt(0.0, QColor(255, 255, 255, 255));
        g.setColorAt(0.65, QColor(255, 255, 255, 255));
        g.setColorAt(0.82, QColor(255, 255, 255, 220));
        g.setColorAt(0.94, QColor(255, 255, 255, 100));
        g.setColorAt(1.0, QColor(255, 255, 255, 0));
        ip.fillRect(QRectF(0, 0, img.width(), img.height()), g);
        ip.end();
        p.drawImage(QPointF(0, 0), img);
    } else {
        // The white modulate filter of the tinted form leaves the picture's colours as they are.
        p.drawPixmap(QPointF(0, 0), pm);
    }
}

} // namespace zyvo::controls
