/*
 * Paints the product tiles and the scan row of the selection page and carries out the settings
 * button's action. Tile and row hold the link page model weakly and hand their taps to it as
 * coroutines through engine::launch. The row keeps no scanning state of its own: a press asks the
 * model to toggle, the model's scanningChanged leads back to ScanRow::refresh, and refresh
 * rewrites text, opacity, sizes and line from the model. openAppSettings is independent of both
 * and waits for the update check before it opens the page.
 */
#include "app/home/product_selection_parts.h"
#include "app/controls/interaction_wrappers.h"

#include "app/cloud/version_check.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/styles.h"
#include "app/cloud/app_update.h"
#include "app/frame/l10n.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"
#include "engine/logger.h"
#include "engine/tasks.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {
const QColor kTileBorder(0x66, 0x66, 0x66);

// Lets a null argument mean the shared model. The callers keep the result in a QPointer, which
// turns null when the model is destroyed, hence their checks before using it.
control::LinkPageModel *modelOrApp(control::LinkPageModel *model) {
    return model ? model : &control::linkPageModel();
}

} // namespace

// While no app texts are available, the English table of the named module answers instead.
QString scanRowText(const QString &key) {
    if (const auto texts = frame::appTextsOrNull()) return texts->text(key);
    return frame::L10nModule::named(QStringLiteral("QT40L10n"))->english().text(key);
}

// ---------------------------------------------------------------- product tile

ProductTile::ProductTile(control::OfferedProduct product, control::LinkPageModel *model, QWidget *parent)
    : QWidget(parent), m_product(std::move(product)), m_model(modelOrApp(model)) {
    setObjectName(QStringLiteral("productTile_") + m_product.name);
    controls::ClickRegion::attach(this);
    setAccessibleName(m_product.name);
    // Together with heightForWidth(), which returns the width, this asks layouts to keep the tile
    // square.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

bool ProductTile::hasLogo() const { return !m_product.logo.isEmpty() && controls::assetExists(m_product.logo); }

QSize ProductTile::sizeHint() const {
    // The floor of 48 keeps the tile usable when wi(384) comes out very small.
    const int side = qMax(48, controls::wi(384));
    return {side, side};
}

void ProductTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pen stroke is centred on its path, so the border rectangle is pulled in by half the pen
    // width to keep the stroke inside the widget, and the logo area by another half to begin where
    // the stroke ends. On a 100 pixel tile the steps of 0.8 give an outer side of 98.4 and an
    // inner side of 96.8.
    const QRectF outer = QRectF(rect()).adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    const QRectF inner = outer.adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    // hasLogo() only tells that the asset exists; the null test below also sends a pixmap that
    // came back empty to the name branch.
    const QPixmap logo = hasLogo() ? controls::assetPixmap(m_product.logo, inner.size().toSize()) : QPixmap();
    if (!logo.isNull()) {
        // The target rectangle is in logical units and the source rectangle in the pixmap's own
        // pixels: a 200 pixel logo with a device pixel ratio of 2 is drawn 100 units wide, centred
        // in the tile.
        const QSizeF shown = logo.deviceIndependentSize();
        p.drawPixmap(QRectF(inner.center() - QPointF(shown.width() / 2, shown.height() / 2), shown), logo,
                     QRectF(QPointF(0, 0), logo.size()));
    } else {
        // Without its picture the product is still recognisable by name.
        QFont f = font();
        f.setPixelSize(qMax(10, int(inner.height() / 8)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(controls::theme::kGrey);
        p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, m_product.name);
    }
    // The border comes last so that neither logo nor name covers it.
    p.setPen(QPen(kTileBorder, kBorderWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer);
}

// Dragging off the tile before letting go cancels the tap. tapped() goes out first, so directly
// connected slots run before the switch to the product is launched.
void ProductTile::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    emit tapped();
    if (m_model) engine::launch(m_model->switchToProduct(m_product));
}

// ---------------------------------------------------------------- scan row

class ScanButton : public QWidget {
public:
    explicit ScanButton(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("scanButton"));
        controls::ClickRegion::attach(this);
    }
    // Plain fields without setters: whoever changes them has to call update() to get them painted,
    // as ScanRow::refresh does.
    QString text;
    double opacity = 1.0;
    std::function<void()> onPress;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(controls::theme::kAccent);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        QFont f = font();
        // Size and weight have to match the font ScanRow::refresh measures with, or the fixed
        // width no longer fits the text.
        f.setPixelSize(qMax(1, controls::sp(26)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(r, Qt::AlignCenter, text);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onPress) onPress();
    }
};

ScanRow::ScanRow(control::LinkPageModel *model, QWidget *parent) : QWidget(parent), m_model(modelOrApp(model)) {
    setObjectName(QStringLiteral("scanRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("scanRowLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_button = new ScanButton(this);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_button);
    column->addLayout(row);
    m_line = new QWidget(this);
    m_line->setObjectName(QStringLiteral("scanLine"));
    m_line->setAutoFillBackground(true);
    QPalette pal = m_line->palette();
    pal.setColor(QPalette::Window, controls::theme::kAccent);
    m_line->setPalette(pal);
    column->addWidget(m_line);

    // The button is a child of the row, so the captured pointer is valid for as long as the button
    // can be pressed.
    m_button->onPress = [this] {
        if (m_model) engine::launch(m_model->toggleScan());
    };
    if (m_model) connect(m_model, &control::LinkPageModel::scanningChanged, this, &ScanRow::refresh);
    // Sizes are stored as computed pixel numbers, so a change of scale needs a full refresh.
    connect(&controls::ScreenScaler::instance(), &controls::ScreenScaler::changed, this, &ScanRow::refresh);
    refresh();
}

// Derives everything from the model and the current scale, so it can be called at any time and
// repeatedly. Without a model the row reads as not scanning.
void ScanRow::refresh() {
    const bool on = m_model && m_model->scanning();
    QFont f = m_label->font();
    f.setPixelSize(qMax(1, controls::sp(26)));
    m_label->setFont(f);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    m_label->setPalette(pal);
    m_label->setText(scanRowText(QStringLiteral("Nearby Devices")) + QLatin1Char(':'));
    m_button->text = scanRowText(on ? QStringLiteral("Stop") : QStringLiteral("Scan"));
    m_button->opacity = on ? kScanningOpacity : 1.0;
    // Longer words ("Suchen", "Сканировать") widen the button instead of being cut.
    QFont bf = m_button->font();
    bf.setPixelSize(qMax(1, controls::sp(26)));
    bf.setBold(true);
    // If wi(12) is 12 and wi(100) is 100, a text 120 pixels wide gives 120 + 24 = 144 and widens
    // the button, while one of 40 gives 64 and leaves it at 100.
    const int textWidth = QFontMetrics(bf).horizontalAdvance(m_button->text) + 2 * qMax(4, controls::wi(12));
    m_button->setFixedSize(qMax(qMax(1, controls::wi(100)), textWidth), qMax(1, controls::wi(50)));
    m_button->update();
    m_line->setFixedHeight(on ? kLineHeight : 0);
}

QString ScanRow::labelText() const { return m_label->text(); }
QString ScanRow::buttonText() const { return m_button->text; }
double ScanRow::buttonOpacity() const { return m_button->opacity; }
int ScanRow::lineHeight() const { return m_line->height(); }
QWidget *ScanRow::button() const { return m_button; }

// ---------------------------------------------------------------- settings button

QCoro::Task<void> openAppSettings(SettingsButtonOptions options) {
    // A failed check is only logged, so it does not keep the user out of the settings. The options
    // are taken by value, which keeps the check function alive in the coroutine frame during the
    // wait.
    try {
        if (options.versionCheck) {
            co_await options.versionCheck();
        } else if (frame::appServices().has<cloud::AppUpdateState>()) {
            co_await cloud::appUpdateState().checkForAppUpdate();
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("checkForAppUpdate error ") + e.what());
    }
    // The settings page lives on the root navigator; without the root view there is nothing to open.
    if (!frame::rootRouter()) co_return;
    // The lambda object is gone at the end of this statement while its coroutine may still be
    // suspended, so it must not capture anything.
    engine::launch([]() -> QCoro::Task<void> {
        auto pushing = frame::pushRouteUnlessOpen(QStringLiteral("appGlobalSetting"));
        co_await pushing;
    }());
}

} // namespace zyvo::home
