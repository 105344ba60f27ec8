/*
 * Switches a page between a "no network" notice and its content. refresh() is the one place that
 * reads the monitor, sets the texts and picks the visible half of the stack; monitor changes,
 * language changes and the retry button lead to it. m_offline holds the last decision and
 * m_retrying marks a check the user started, so a running check can change the button without
 * changing the page.
 */
#include "app/controls/network_needed_page.h"
#include "engine/timers.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/frame/locale.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {

QLabel *centredLabel(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QString colourName(const QColor &c) { return c.name(QColor::HexArgb); }

} // namespace

bool NetworkNeededPage::isOffline(frame::NetworkStatus status, bool hasNetwork) {
    // Without a link the last probe's status does not matter, so even connected counts as offline
    // here. The checking status is not offline by this test, which is why refresh() does not ask
    // while a check runs.
    if (!hasNetwork) return true;
    return status == frame::NetworkStatus::failed || status == frame::NetworkStatus::disconnected;
}

NetworkNeededPage::NetworkNeededPage(QWidget *content, Look look, frame::NetworkStatusMonitor *monitor, QWidget *parent)
    : QWidget(parent), m_look(look), m_monitor(monitor ? monitor : &frame::NetworkStatusMonitor::instance()) {
    setObjectName(QStringLiteral("networkNeededPage"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, m_look.background);
    setPalette(p);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_notice = new QWidget(this);
    m_notice->setObjectName(QStringLiteral("networkNotice"));
    auto *col = new QVBoxLayout(m_notice);
    col->setContentsMargins(wi(60), 0, wi(60), 0);
    col->setSpacing(0);
    col->addStretch(2);
    m_title = centredLabel(m_notice);
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; font-weight: 700;")
                               .arg(colourName(m_look.text)).arg(qMax(12, sp(64))));
    col->addWidget(m_title);
    col->addSpacing(wi(24));
    m_message = centredLabel(m_notice);
    QColor dim = m_look.text;
    dim.setAlphaF(0.7f);
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colourName(dim)).arg(qMax(10, sp(42))));
    col->addWidget(m_message);
    col->addSpacing(wi(48));
    m_retry = new RoundedTextButton(QString(), m_notice);
    m_retry->setObjectName(QStringLiteral("networkRetry"));
    RoundedButtonStyle style;
    style.borderColour = m_look.accent;
    style.borderWidth = 2;
    style.overlayColour = m_look.accent.darker(300);
    m_retry->setStyleRecord(style);
    m_retry->setLabelStyle(TextStyle{m_look.accent, double(qMax(10, sp(42))), 700});
    QColor waiting = m_look.accent;
    waiting.setAlphaF(0.45f);
    m_retry->setDisabledLabelStyle(TextStyle{waiting, double(qMax(10, sp(42))), 700});
    m_retry->setCornerRadius(w(16));
    m_retry->setPadding(QMargins(wi(60), wi(20), wi(60), wi(20)));
    m_retry->setPressedOpacity(0.6, 0.8);
    connect(m_retry, &QAbstractButton::clicked, this, &NetworkNeededPage::retry);
    col->addWidget(m_retry, 0, Qt::AlignHCenter);
    col->addStretch(3); // the last item: a notice entry goes before it
    m_stack->addWidget(m_notice);

    m_content = content ? content : new QWidget(this);
    // Adding the widget to the layout makes it a child of this page, so the page deletes it.
    m_stack->addWidget(m_content);

    if (m_monitor) connect(m_monitor, &frame::NetworkStatusMonitor::changed, this, &NetworkNeededPage::refresh);
    connect(&frame::appLocaleHolder(), &frame::LocaleHolder::changed, this, &NetworkNeededPage::refresh);
    // Until a check has found the network, the page does not promise it.
    m_offline = !m_monitor || m_monitor->status() != frame::NetworkStatus::connected;
    // m_offline has to be set before this call: refresh() leaves it untouched while the monitor is
    // checking, so a page opened during a check starts on the notice.
    refresh();
}

void NetworkNeededPage::setNoticeEntry(QWidget *entry) {
    auto *col = qobject_cast<QVBoxLayout *>(m_notice->layout());
    // The same entry given again must stop here, or the code below would delete it and then insert
    // the dead pointer.
    if (!col || entry == m_noticeEntry) return;
    if (m_noticeEntry) {
        col->removeWidget(m_noticeEntry);
        delete m_noticeEntry;
    }
    m_noticeEntry = entry;
    if (!entry) return;
    entry->setParent(m_notice);
    // The first entry finds seven items, so it goes in at index 6, before the closing stretch. The
    // spacing then goes in at the same index and pushes the entry to 7, which gives button, gap,
    // entry, stretch.
    const int beforeStretch = col->count() - 1;
    col->insertWidget(beforeStretch, entry, 0, Qt::AlignHCenter);
    col->insertSpacing(beforeStretch, wi(48));
}

bool NetworkNeededPage::showsNotice() const { return m_stack->currentWidget() == m_notice; }

QString NetworkNeededPage::titleText() const { return m_title->text(); }

QString NetworkNeededPage::messageText() const { return m_message->text(); }

void NetworkNeededPage::refresh() {
    const bool checking = m_monitor && m_monitor->status() == frame::NetworkStatus::checking;
    if (!checking) m_retrying = false;
    // Only a check started by the button disables it; the monitor's own checks leave it ready to
    // press.
    const bool waiting = checking && m_retrying;
    // A check in progress decides nothing yet: the page stays as it was.
    if (!checking) m_offline = !m_monitor || isOffline(m_monitor->status(), m_monitor->hasNetwork());
    // The texts are fetched on each refresh, so a language change reaches labels that already
    // exist.
    const frame::L10nTexts texts = frame::l10nOf();
    m_title->setText(texts.text(QStringLiteral("ZYVO Cloud")));
    m_message->setText(texts.text(QStringLiteral("Please check your network connection.")));
    m_retry->setText(waiting ? frame::uniqueUiTexts().text(QStringLiteral("Refreshing..."))
                             : texts.text(QStringLiteral("Try again")));
    m_retry->setEnabled(!waiting);
    m_stack->setCurrentWidget(m_offline ? m_notice : m_content);
}

void NetworkNeededPage::retry() {
    if (!m_monitor) return;
    // Looks at the link again and, when one is up, probes at once instead of at the next retry.
    m_retrying = true;
    // The flag is set before this call, so a refresh() triggered by a monitor change during it
    // already shows the button as waiting.
    m_monitor->evaluateConnectivity();
    refresh();
    QPointer<NetworkNeededPage> self(this);
    // refresh() drops the flag as soon as the check ends; this timer covers a monitor that is
    // still checking after one probe's time, and gives the button back.
    engine::timers().singleShot(frame::NetworkStatusMonitor::kProbeTimeoutMs, this, [self] {
        if (!self) return;
        self->m_retrying = false;
        self->refresh();
    });
}

} // namespace zyvo::controls
