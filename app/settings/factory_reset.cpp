/*
 * Turns the reset reports of a controller into a state on that controller and, for two of the
 * three families, a dialog. A report runs through follow and onFactoryResetStatus to onStatus,
 * which either starts the reset or marks it done. That state is the link to the view:
 * FactoryResetView listens to the model's changed signal and swaps its loading picture for the
 * success picture. onStatus itself never closes the dialog; closeFactoryResetDialog does, and
 * until then handleFamilyBack refuses to leave the device model.
 */
#include "app/settings/factory_reset.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/reset_connection_watch.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/control/stomp/stomp_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_helpers.h"
#include "app/frame/l10n.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zyvo::settings {

namespace {

constexpr int kSwitchMs = 160;
constexpr int kSwitchTickMs = 16;

// Without loaded texts the key itself is returned, so the keys passed here have to be readable
// English as well.
QString qt40Text(const char *key) {
    const QString k = QString::fromUtf8(key);
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(k) : k;
}

controls::DialogOptions resetDialogOptions() {
    controls::DialogOptions o;
    o.tag = kFactoryResetDialogTag;
    // Adding 0.5 before the cut to int rounds to the nearest value: 0.86 x 255 = 219.3 gives an
    // alpha of 219.
    o.maskColour = QColor(0, 0, 0, int(0.86 * 255 + 0.5));
    o.back = controls::BackBehaviour::Blocked;
    // A second show under the open tag hands back the open dialog: one reset dialog at a time.
    o.keepSingle = true;
    return o;
}

// The QT-40 model is written only through its commands.
void setResetState(control::Qt40Commands &controller, int state) { controller.setFactoryResetState(state); }
void setResetState(control::Rb7kCommands &controller, int state) { controller.setFactoryResetState(state); }
void setResetState(control::StompCommands &controller, int state) { controller.setFactoryResetState(state); }
const control::FamilyController &notifierOf(const control::Qt40Commands &controller) { return controller.model(); }
const control::FamilyController &notifierOf(const control::Rb7kCommands &controller) { return controller.model(); }
const control::FamilyController &notifierOf(const control::StompCommands &controller) { return controller.model(); }

// Steps 1 and 2 of the show: false when the dialog is open already.
template <class C> bool markResetStarted(C &controller) {
    // The check comes before the write so that a repeated start report under an open dialog cannot
    // put a finished state back to running.
    if (isFactoryResetDialogOpen()) return false;
    setResetState(controller, factoryResetRunning);
    return true;
}

// The view holds the controller through a QPointer and the texts and look by value, so nothing
// here reads the caller's objects after the first wait. The task ends when the dialog closes.
QCoro::Task<void> showResetDialog(const control::FamilyController &controller, FactoryResetTexts texts,
                                  FactoryResetLook look) {
    auto *view = new FactoryResetView(&controller, std::move(texts), std::move(look));
    auto future = controls::DialogLayer::instance().showCustom(view, resetDialogOptions());
    auto waiting = controls::waitDialog(future);
    co_await waiting;
}

template <class C> void onStatus(C &controller, const QByteArray &data, int index) {
    // Short reports are dropped before the read: with index 2, data of two bytes or fewer changes
    // nothing.
    if (index >= data.size()) return;
    const int status = quint8(data[index]);
    if (status == 0) {
        // The returned task is not awaited. A QCoro task starts at once and runs on by itself, so
        // the handler returns while the dialog is still open.
        showFactoryResetDialog(controller);
    } else if (status == 2) {
        setResetState(controller, factoryResetDone);
    }
}

} // namespace

bool isFactoryResetDialogOpen() {
    return controls::isCustomOrAttachedDialogOpen(kFactoryResetDialogTag);
}

QCoro::Task<void> showFactoryResetDialog(control::Qt40Commands &controller) {
    if (!markResetStarted(controller)) co_return;
    auto showing = showResetDialog(controller.model(), qt40FactoryResetTexts(), qt40FactoryResetLook());
    co_await showing;
}

QCoro::Task<void> showFactoryResetDialog(control::Rb7kCommands &controller) {
    if (!markResetStarted(controller)) co_return;
    auto showing = showResetDialog(controller.model(), rb7kFactoryResetTexts(), rb7kFactoryResetLook());
    co_await showing;
}

QCoro::Task<void> showFactoryResetDialog(control::StompCommands &controller) {
    // The third family shows nothing: its pages follow the state.
    markResetStarted(controller);
    co_return;
}

void onFactoryResetStatus(control::Qt40Commands &controller, const QByteArray &data) {
    onStatus(controller, data, 2);
}
void onFactoryResetStatus(control::Rb7kCommands &controller, const QByteArray &data) {
    onStatus(controller, data, 0);
}
void onFactoryResetStatus(control::StompCommands &controller, const QByteArray &data) {
    onStatus(controller, data, 2);
}

namespace {
template <class C> void follow(C &controller) {
    // A family view built again over the same controller must not open a second path to the dialog.
    if (controller.property("followsFactoryReset").toBool()) return;
    // The mark is a dynamic property of the controller, which is also the connection's context
    // object, so mark and connection disappear together.
    controller.setProperty("followsFactoryReset", true);
    QObject::connect(&notifierOf(controller), &control::FamilyController::factoryResetReported, &controller,
                     [c = &controller](const QByteArray &data) { onFactoryResetStatus(*c, data); });
}
} // namespace

void followFactoryResetReports(control::Qt40Commands &controller) { follow(controller); }
void followFactoryResetReports(control::Rb7kCommands &controller) { follow(controller); }
void followFactoryResetReports(control::StompCommands &controller) { follow(controller); }

QCoro::Task<void> closeFactoryResetDialog() {
    if (isFactoryResetDialogOpen())
        controls::DialogLayer::instance().dismiss(kFactoryResetDialogTag, true, controls::CloseKind::All, true);
    co_return;
}

QCoro::Task<void> dismissAllOverlays() {
    auto &layer = controls::DialogLayer::instance();
    layer.dismiss({}, true, controls::CloseKind::All);
    // The zero-length sleeps hand control back between the steps, so the closing of one kind can
    // be processed before the next kind is dismissed.
    co_await engine::timers().sleep(0);
    layer.dismiss({}, true, controls::CloseKind::Toast);
    co_await engine::timers().sleep(0);
    layer.dismiss({}, true, controls::CloseKind::Loading);
    layer.closeLoadingOverlay();
}

// The reset dialog goes first, by its tag, so that it closes with its own arguments and not with
// those of the general sweep.
QCoro::Task<void> closeResetAndOverlays() {
    auto closing = closeFactoryResetDialog();
    co_await closing;
    auto dismissing = dismissAllOverlays();
    co_await dismissing;
}

void handleFamilyBack(const FamilyBackHooks &hooks) {
    // The nested router is asked first, so a nested page is left even under an open reset dialog.
    // A router that can go back also ends the action when goBack is unset.
    if (hooks.canGoBack && hooks.canGoBack()) {
        if (hooks.goBack) hooks.goBack();
        return;
    }
    if (isFactoryResetDialogOpen()) return;
    // The pending change goes out before the model is cleared, and it goes out even when the page
    // stays because a link is active.
    if (hooks.flushPendingNotify) hooks.flushPendingNotify();
    if (!hooks.clearSelectedDeviceModel) return;
    // A missing hasActiveLink counts as linked, so a family with leavesWhileLinked false then
    // keeps its model, while one with it true leaves either way.
    const bool linked = !hooks.hasActiveLink || hooks.hasActiveLink();
    if (hooks.leavesWhileLinked || !linked) hooks.clearSelectedDeviceModel();
}

FactoryResetTexts rb7kFactoryResetTexts() {
    return {QStringLiteral("Reseting"), QStringLiteral("Success"), QStringLiteral("PLEASE REBOOT THE DEVICE")};
}

FactoryResetTexts qt40FactoryResetTexts() {
    return {qt40Text("Resetting"), qt40Text("Success"), qt40Text("Please reboot the device.")};
}

FactoryResetLook rb7kFactoryResetLook() {
    FactoryResetLook look;
    look.accent = QColor(0x98, 0xE8, 0xE8);
    look.grey = QColor(0xBB, 0xBB, 0xBB);
    look.letterMs = 300;
    look.titleSp = 40;
    look.subtitleSp = 30;
    look.watchesConnection = true;
    return look;
}

FactoryResetLook qt40FactoryResetLook() {
    FactoryResetLook look;
    look.accent = QColor(116, 236, 237);
    return look;
}

// ---------------------------------------------------------------- view

FactoryResetView::FactoryResetView(const control::FamilyController *controller, FactoryResetTexts texts,
                                   FactoryResetLook look, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_texts(std::move(texts)), m_look(std::move(look)) {
    setObjectName(kFactoryResetDialogTag);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Taken from the current state so that a view created after the reset has finished opens
    // straight on the success picture, with m_progress still at 1 and no animation.
    m_success = controller && controller->factoryResetState() == factoryResetDone;
    if (controller) connect(controller, &control::FamilyController::changed, this, [this] { follow(); });
    if (m_look.watchesConnection) m_watch = control::resetDialogConnectionWatch(this);
    m_busy = new controls::BusyText({m_texts.resetting + QStringLiteral(" ...")}, m_look.letterMs, this);
    m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_busy->label()->setStyleSheet(QStringLiteral("color: %1;").arg(m_look.grey.name()));
    m_busy->label()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_busy->setVisible(!m_success);
    m_busy->setRunning(!m_success);
}

FactoryResetView::~FactoryResetView() {
    m_switchTimer.cancel();
}

QString FactoryResetView::shownLoadingText() const {
    return m_busy->currentText();
}

// BusyText is a child widget, so the scaling in paintEvent does not reach it. It gets its place
// and font here, with the same 14 pixel minimum as the painted title.
void FactoryResetView::resizeEvent(QResizeEvent *) {
    QFont f = font();
    f.setPixelSize(std::max(14, controls::sp(m_look.titleSp)));
    m_busy->label()->setFont(f);
    // Where the painted texts stand, from the middle down.
    m_busy->setGeometry(0, int(height() / 2.0 + controls::w(40)), width(), int(controls::w(120)));
}

void FactoryResetView::follow() {
    const bool success = m_controller && m_controller->factoryResetState() == factoryResetDone;
    // The changed signal need not concern the reset; without this test such a signal would restart
    // the animation.
    if (success == m_success) return;
    m_success = success;
    m_busy->setRunning(!success);
    m_busy->setVisible(!success);
    animateSwitch();
}

void FactoryResetView::animateSwitch() {
    // Dropping the earlier tick keeps a quick second switch from running two tick chains at once.
    m_switchTimer.cancel();
    m_progress = 0;
    switchTick(engine::timers().now());
}

void FactoryResetView::switchTick(qint64 start) {
    // Progress comes from elapsed time, not from counted ticks, so late ticks do not stretch the
    // switch: 80 ms after start it is 0.5, and from 160 ms on it is held at 1 and no further tick
    // is set.
    m_progress = std::min(1.0, double(engine::timers().now() - start) / kSwitchMs);
    update();
    if (m_progress >= 1) return;
    QPointer<FactoryResetView> self(this);
    m_switchTimer = engine::timers().singleShot(kSwitchTickMs, this, [self, start] {
        if (self) self->switchTick(start);
    });
}

void FactoryResetView::mousePressEvent(QMouseEvent *e) { e->accept(); }

void FactoryResetView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale runs from 0.6 to 1, so it is 0.8 at half progress. Moving the origin to the centre
    // and back makes the picture grow from its middle.
    const double scale = 0.6 + 0.4 * m_progress;
    const QPointF c(width() / 2.0, height() / 2.0);
    p.translate(c);
    p.scale(scale, scale);
    p.translate(-c);
    const double icon = std::max(48.0, controls::w(240));
    const QRectF iconRect(c.x() - icon / 2, c.y() - icon, icon, icon);
    QFont f = font();
    f.setPixelSize(std::max(14, controls::sp(m_look.titleSp)));
    if (!m_success) {
        // Outlined build circle: a ring with a spanner across it.
        p.setPen(QPen(m_look.grey, icon / 16));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(iconRect.adjusted(icon * 0.08, icon * 0.08, -icon * 0.08, -icon * 0.08));
        p.drawLine(QPointF(iconRect.left() + icon * 0.34, iconRect.bottom() - icon * 0.34),
                   QPointF(iconRect.right() - icon * 0.36, iconRect.top() + icon * 0.36));
        p.drawEllipse(QPointF(iconRect.right() - icon * 0.33, iconRect.top() + icon * 0.33), icon * 0.07, icon * 0.07);
        return;
    }
    // Outlined bulb with rays.
    p.setPen(QPen(m_look.grey, icon / 18));
    p.setBrush(Qt::NoBrush);
    const QRectF bulb(iconRect.center().x() - icon * 0.25, iconRect.top() + icon * 0.15, icon * 0.5, icon * 0.5);
    p.drawEllipse(bulb);
    p.drawLine(QPointF(bulb.center().x() - icon * 0.12, bulb.bottom() + icon * 0.08),
               QPointF(bulb.center().x() + icon * 0.12, bulb.bottom() + icon * 0.08));
    p.drawLine(QPointF(bulb.center().x() - icon * 0.08, bulb.bottom() + icon * 0.18),
               QPointF(bulb.center().x() + icon * 0.08, bulb.bottom() + icon * 0.18));
    p.setFont(f);
    p.setPen(m_look.accent);
    p.drawText(QRectF(0, c.y() + controls::w(40), width(), controls::w(100)), Qt::AlignHCenter | Qt::AlignTop, successText());
    QFont small = f;
    small.setPixelSize(std::max(12, controls::sp(m_look.subtitleSp)));
    p.setFont(small);
    p.setPen(QColor(220, 220, 220));
    p.drawText(QRectF(0, c.y() + controls::w(150), width(), controls::w(100)), Qt::AlignHCenter | Qt::AlignTop, m_texts.reboot);
}

} // namespace zyvo::settings
