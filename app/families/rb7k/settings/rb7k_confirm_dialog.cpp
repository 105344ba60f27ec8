/*
 * Builds the YES/NO dialog, paints its panel and turns the way it was closed into a bool.
 * askRb7kConfirm creates the view, shows it under the shared tag and suspends until the dialog's
 * future completes. The buttons close the view through the tagged dialog helpers, and the result
 * travels back through that future. The main answer changes the order and colours of the buttons,
 * not what they return.
 */
#include "app/families/rb7k/settings/rb7k_confirm_dialog.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace zyvo::families::rb7k {

namespace {

// The object name is "confirm" plus the text as shown, so a lookup by name has to use the same
// text the caller passed in.
controls::RoundedTextButton *answerButton(const QString &text, QColor fill, QColor label, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(text, parent);
    b->setObjectName(QStringLiteral("confirm") + text);
    controls::TextStyle s;
    s.colour = label;
    // The lower bounds here and below keep the label legible and the button easy to hit when the
    // scaler yields very small sizes.
    s.size = std::max(8, controls::sp(52));
    s.weight = 700;
    b->setLabelStyle(s);
    controls::RoundedButtonStyle st;
    st.fill = fill;
    st.activeFill = fill.lighter(115);
    b->setStyleRecord(st);
    b->setCornerRadius(controls::w(40));
    b->setFixedButtonHeight(std::max(24, controls::wi(150)));
    b->setFixedWidth(std::max(120, controls::wi(900)));
    return b;
}

} // namespace

ConfirmDialog::ConfirmDialog(const QString &title, const QString &message, QWidget *parent, ConfirmMainAnswer main)
    : controls::TaggedDialogView(kRb7kConfirmDialogTag, parent) {
    setObjectName(QStringLiteral("rb7kConfirmDialog"));
    setAttribute(Qt::WA_TranslucentBackground);
    const int width = std::max(240, controls::wi(1100));
    setFixedWidth(width);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, std::max(10, controls::wi(70)));
    v->setSpacing(0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("confirmTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(std::max(24, controls::wi(180)));
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px; background: transparent;")
                               .arg(std::max(8, controls::sp(52))));
    v->addWidget(m_title);
    m_message = new QLabel(message, this);
    m_message->setObjectName(QStringLiteral("confirmMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setContentsMargins(std::max(8, controls::wi(100)), std::max(4, controls::wi(30)), std::max(8, controls::wi(100)),
                                  std::max(4, controls::wi(30)));
    m_message->setStyleSheet(QStringLiteral("color: #BBBBBB; font-size: %1px; background: transparent;")
                                 .arg(std::max(8, controls::sp(48))));
    v->addWidget(m_message);
    v->addSpacing(std::max(8, controls::wi(90)));
    const QColor accent(0x44, 0xD5, 0xB4), plain(0x18, 0x18, 0x18);
    // With yes as the main answer, YES stands on top in the accent with a black label and NO below
    // it on the dark fill in white; otherwise both places and colours swap.
    const bool yesFirst = main == ConfirmMainAnswer::yes;
    m_no = answerButton(rb7kTextsOf().text(QStringLiteral("NO")), yesFirst ? plain : accent, yesFirst ? Qt::white : Qt::black, this);
    m_yes = answerButton(rb7kTextsOf().text(QStringLiteral("YES")), yesFirst ? accent : plain, yesFirst ? Qt::black : Qt::white, this);
    v->addWidget(yesFirst ? m_yes : m_no, 0, Qt::AlignHCenter);
    v->addSpacing(std::max(6, controls::wi(40)));
    v->addWidget(yesFirst ? m_no : m_yes, 0, Qt::AlignHCenter);
    connect(m_no, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    connect(m_yes, &QAbstractButton::clicked, this, [this] {
        // The close is delayed, so the button can still be clicked meanwhile. Setting the flag
        // before the close starts lets just the first tap through.
        if (m_answered) return;
        m_answered = true;
        auto closing = controls::closeDialogWithResult(QPointer<controls::TaggedDialogView>(this), std::nullopt, true);
        Q_UNUSED(closing);
    });
}

void ConfirmDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = controls::w(40);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    // The panel stays readable over any page: a dark base under the 40 % grey the design asks for.
    p.fillPath(path, QColor(0x1E, 0x1E, 0x1E));
    // Alpha 102 of 255 is the 40 %: over the base, 0x1E + 0.4 x (0x44 - 0x1E) gives roughly
    // #2D2D2D.
    p.fillPath(path, QColor(0x44, 0x44, 0x44, 102));
}

// The texts are taken by value because the coroutine frame outlives the caller's full expression
// while the dialog is open.
QCoro::Task<bool> askRb7kConfirm(QString title, QString message, ConfirmMainAnswer main) {
    auto *view = new ConfirmDialog(title, message, nullptr, main);
    controls::DialogOptions o;
    o.tag = kRb7kConfirmDialogTag;
    o.maskColour = QColor(0, 0, 0, 150);
    o.keepSingle = true;
    auto future = controls::showTaggedDialog(view, o);
    const QVariant result = co_await controls::waitDialog(future);
    // The type is tested before the value because QVariant::toBool would also turn a non-zero
    // number or a non-empty text into true. A close without a result carries no bool and therefore
    // counts as no.
    co_return result.typeId() == QMetaType::Bool && result.toBool();
}

} // namespace zyvo::families::rb7k
