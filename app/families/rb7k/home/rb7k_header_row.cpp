/*
 * Builds the bar at the top of the home page and the star in it that lights up with the
 * controller's preset flags. The row turns the page's hooks into button callbacks that are guarded
 * against the row having been deleted, and lays its items out from left to right with a stretch in
 * the middle. The star listens to the controller's change signal by itself, compares the flag
 * record with the one it holds, and starts a timed fade only when its own flag flips.
 */
#include "app/families/rb7k/home/rb7k_header_row.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/control/rb7k/rb7k_state_model.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/home/rb7k_face_button.h"
#include "engine/log_levels.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

constexpr int kStarFadeMs = 250;
const QColor kCyan(0x98, 0xE8, 0xE8);

// A label that only reports its taps.
class TapLabel : public QLabel {
public:
    TapLabel(const QString &text, std::function<void()> tap, QWidget *parent) : QLabel(text, parent), m_tap(std::move(tap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *e) override {
        // A release outside the label does not count, so a press can be cancelled by sliding off.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_tap) m_tap();
    }

private:
    std::function<void()> m_tap;
};

// Scales design units to pixels and keeps at least 1, so no size or gap collapses to zero on a
// small window.
int units(double v) { return std::max(1, controls::wi(v)); }

} // namespace

// Places ten points 36 degrees apart, starting straight up, alternating between the outer and the
// inner radius. A square of 100 gives radii of 50 and 22.5. The path itself has sharp corners; the
// rounding comes from the pen in the star's painting.
QPainterPath roundedStarPath(const QRectF &square) {
    QPainterPath path;
    const QPointF c = square.center();
    const double outer = std::min(square.width(), square.height()) / 2.0;
    const double inner = outer * 0.45;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0) path.moveTo(pt);
        else path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// ---- star ----

Rb7kStateStar::Rb7kStateStar(const control::FamilyController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_flags(controller.presetModified()) {
    setObjectName(QStringLiteral("rb7kStateStar"));
    // The first state is taken over at once, without a fade.
    m_lit = m_flags.place0;
    m_amount = m_lit ? 1 : 0;
    setFixedSize(units(300), units(80));
    connect(&controller, &control::FamilyController::changed, this, &Rb7kStateStar::onChanged);
}

// The controller's signal also arrives for changes that have nothing to do with the star. A
// changed record is counted even when only its other flags differ, but the fade starts only when
// place0 flips.
void Rb7kStateStar::onChanged() {
    if (!m_controller) return;
    const auto flags = m_controller->presetModified();
    if (flags == m_flags) return; // other controller state: the star stays as it is
    m_flags = flags;
    ++m_rebuilds;
    if (m_lit == flags.place0) return;
    m_lit = flags.place0;
    // Stops a fade still running the other way; stepFade() goes on from the amount reached, so the
    // colour does not jump.
    m_fade.cancel();
    stepFade();
}

void Rb7kStateStar::stepFade() {
    // One tick moves the amount by 16 / 250 = 0.064, so a full fade takes 16 steps, the last one
    // clamped to the end value.
    const double step = 16.0 / kStarFadeMs;
    m_amount = std::clamp(m_amount + (m_lit ? step : -step), 0.0, 1.0);
    update();
    if ((m_lit && m_amount < 1) || (!m_lit && m_amount > 0)) m_fade = engine::timers().singleShot(16, this, [this] { stepFade(); });
}

void Rb7kStateStar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = units(65);
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const QPainterPath star = roundedStarPath(square);
    const QColor off(0, 0, 0);
    // Blends channel by channel from black to cyan: an amount of 0.5 gives half of the cyan's
    // brightness.
    const QColor mixed = QColor::fromRgbF(off.redF() + (kCyan.redF() - off.redF()) * m_amount,
                                          off.greenF() + (kCyan.greenF() - off.greenF()) * m_amount,
                                          off.blueF() + (kCyan.blueF() - off.blueF()) * m_amount);
    // The outline has the fill's colour and round joins, which is what rounds the tips. At a side
    // of 65 the pen is about 8 wide and adds about 4 beyond the path, which still fits the
    // widget's height of 80.
    p.setPen(QPen(mixed, std::max(2.0, side / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(mixed);
    p.drawPath(star);
}

// ---- row ----

Rb7kHeaderRow::Rb7kHeaderRow(const control::Rb7kStateModel &controller, Rb7kHomeHooks hooks, bool desktop, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kHeaderRow"));
    setFixedHeight(units(232));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(72), 0, units(72), 0);
    row->setSpacing(0);
    QPointer<Rb7kHeaderRow> self(this);
    // Wraps a page hook for a button: the hook is copied into the callback, an empty hook does
    // nothing, and the row passes itself as the widget the hook works from.
    const auto run = [self](const std::function<void(QWidget *)> &hook) {
        return [self, hook] {
            if (self && hook) hook(self);
        };
    };

    auto *home = new Rb7kFaceButton(QStringLiteral("assets/image/icon/home_icon_3.png"), QSize(units(60), units(60)),
                                    QSize(units(60), units(60)), run(hooks.leaveDevicePage), QColor(255, 255, 255, 204), this);
    home->setObjectName(QStringLiteral("rb7kHomeButton"));
    home->setToolTip(rb7kTextsOf().text(QStringLiteral("Leave the device")));
    m_home = home;
    row->addWidget(home);
    row->addSpacing(units(56));

    // The family logo: the family's name set wide, our own drawing of the brand.
    auto *logo = new QLabel(QStringLiteral("TARNEL"), this);
    logo->setObjectName(QStringLiteral("rb7kEditTitle"));
    logo->setFixedHeight(units(80));
    logo->setStyleSheet(QStringLiteral("color: white; font-weight: 900; letter-spacing: %1px; font-size: %2px;")
                            .arg(std::max(1, controls::wi(8)))
                            .arg(std::max(14, controls::sp(64))));
    row->addWidget(logo);
    row->addSpacing(units(40));

    auto *title = new TapLabel(QStringLiteral("ZRB-7K"), [] { engine::zdebug(QStringLiteral("midiccmidicc")); }, this);
    title->setObjectName(QStringLiteral("rb7kModelTitle"));
    title->setFixedHeight(units(80));
    title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: %1px;").arg(std::max(14, controls::sp(56))));
    m_title = title;
    row->addWidget(title);

    m_star = new Rb7kStateStar(controller, this);
    row->addWidget(m_star);
    row->addSpacing(units(75));
    // The stretch takes the spare width and pushes the items after it to the right; the fixed
    // spacing on both sides stays as the least distance on a narrow window.
    row->addStretch(1);
    row->addSpacing(units(75));

    auto *maker = new TapLabel(QString(), [] {}, this);
    maker->setObjectName(QStringLiteral("rb7kMakerLogo"));
    // The width follows the logo's 220 to 72 proportions. Multiplying before dividing keeps the
    // integer result exact: a height of 36 gives 110.
    const QPixmap makerPm = controls::assetPixmap(QStringLiteral("assets/image/icon/icon_top_zyvo_logo.png"),
                                                  QSize(units(72) * 220 / 72, units(72)));
    if (!makerPm.isNull()) maker->setPixmap(makerPm);
    else maker->setText(QStringLiteral("ZYVO"));
    m_maker = maker;
    row->addWidget(maker);
    row->addSpacing(units(75));

    // Without the desktop flag the button is not made and captureButton() returns null, so callers
    // have to check it.
    if (desktop) {
        auto *capture = new Rb7kFaceButton(QStringLiteral("assets/image/icon/nam/icon_image.png"), QSize(units(90), units(90)),
                                           QSize(units(90), units(90)), run(hooks.openCaptureDialog), std::nullopt, this);
        capture->setObjectName(QStringLiteral("rb7kCaptureButton"));
        capture->setToolTip(rb7kTextsOf().text(QStringLiteral("Capture models")));
        m_capture = capture;
        row->addWidget(capture);
        row->addSpacing(units(75));
    }

    // The picture is smaller than its box, 68 in 90, so the area that takes the tap reaches beyond
    // the drawn icon.
    auto *settings = new Rb7kFaceButton(QStringLiteral("assets/image/more_icon/more_icon_setting_2.png"),
                                        QSize(units(90), units(90)), QSize(units(68), units(68)), run(hooks.openSettings),
                                        QColor(0x74, 0x74, 0x74), this);
    settings->setObjectName(QStringLiteral("rb7kSettingsButton"));
    settings->setToolTip(rb7kTextsOf().text(QStringLiteral("Settings")));
    m_settings = settings;
    row->addWidget(settings);
}

void Rb7kHeaderRow::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), QColor(0x18, 0x18, 0x18)); }

Rb7kHeaderRow *buildZrb7kHeaderRow(const control::Rb7kStateModel &controller, Rb7kHomeHooks hooks, bool desktop, QWidget *parent) {
    return new Rb7kHeaderRow(controller, std::move(hooks), desktop, parent);
}

} // namespace zyvo::families::rb7k
