/*
 * Builds a dialog that asks which of two IR slots, left and right, to overwrite, and turns the
 * answer into a QVariant and back. The constructor lays out one column per side to be shown, and
 * each column's tick writes straight into m_choice. Confirming closes the dialog with m_choice
 * packed by irCoverResult, while cancelling closes it with an empty value. irCoverChoice unpacks
 * the result and so tells a cancel from a confirm with nothing ticked. Sizes come from
 * ScreenScaler, mostly with lower bounds that keep the dialog readable in a small window.
 */
#include "app/controls/ir_cover_dialog.h"
#include "app/controls/interaction_wrappers.h"
#include "app/frame/l10n.h"

#include "app/controls/screen_scaler.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace {

const char *kGrey = "#9a9a9a";
const char *kTeal = "#5ee6e6";

// The text is read as rich text, so callers escape whatever is not meant as markup. The font does
// not go below 12 pixels: a scaled size of 9 becomes 12.
QLabel *textLabel(const QString &text, int size, bool bold, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::RichText);
    QFont f = l->font();
    f.setPixelSize(std::max(12, size));
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    l->setText(text);
    return l;
}

// A grey lead-in followed by a quoted name in its own colour; names come from files and the device, so
// they are escaped before they go into the rich text.
QString leadAndName(const QString &lead, const std::optional<QString> &name, const char *nameColour) {
    // A missing name shows as a bare --, while an empty but present one shows as two quotes, so
    // the two can be told apart.
    const QString shown = name ? QLatin1Char('"') + name->toHtmlEscaped() + QLatin1Char('"') : QStringLiteral("--");
    // All four values go in through one arg call, which fills the places in a single pass; a file
    // name that contains %1 is therefore not filled in again.
    return QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
        .arg(QLatin1String(kGrey), lead.toHtmlEscaped(), QLatin1String(nameColour), shown);
}

// The style goes in ahead of further declarations, so it has to end with a semicolon. It must not
// hold % place markers either, because the font size is filled in by a second arg call.
QPushButton *roundedButton(const QString &text, const QString &style, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    auto &s = ScreenScaler::instance();
    b->setMinimumSize(std::max(120, int(s.w(400))), std::max(36, int(s.h(120))));
    b->setStyleSheet(QStringLiteral("QPushButton { %1 border-radius: 10px; padding: 6px 24px; font-weight: 600; font-size: %2px; }")
                         .arg(style)
                         .arg(std::max(14, s.sp(34))));
    return b;
}

} // namespace

// Gives a map even when both sides are false, which keeps a confirm without ticks distinct from a
// cancel.
QVariant irCoverResult(IrCoverChoice choice) {
    return QVariantMap{{QStringLiteral("left"), choice.left}, {QStringLiteral("right"), choice.right}};
}

std::optional<IrCoverChoice> irCoverChoice(const QVariant &result) {
    // Anything but a map, such as the empty value sent by the cancel button, means no choice was
    // made. Within a map, a missing key reads as false.
    if (result.typeId() != QMetaType::QVariantMap) return std::nullopt;
    const QVariantMap m = result.toMap();
    return IrCoverChoice{m.value(QStringLiteral("left")).toBool(), m.value(QStringLiteral("right")).toBool()};
}

IrCoverDialogView::IrCoverDialogView(IrCoverSettings settings, QWidget *parent)
    : TaggedDialogView(settings.tag.value_or(kIrCoverDialogTag), parent) {
    setObjectName(QStringLiteral("irCoverDialog"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#irCoverDialog { background: #1e1e1e; border-radius: 12px; }"));
    auto &scaler = ScreenScaler::instance();
    const int rows = int(settings.showLeft) + int(settings.showRight);
    // At most 92% of the window's width, or 1200 while the window has no known width.
    const int room = scaler.windowSize().width() > 0 ? int(scaler.windowSize().width() * 0.92) : 1200;
    // Each side shown adds one scaled width. If w(1080) gives 540, two sides ask for 1080, and a
    // window 1000 wide cuts that to 920. The inner max keeps the upper bound at 420 or more, since
    // std::clamp needs its bounds in order: a 400 wide window leaves room for just 368.
    setFixedWidth(std::clamp(int(scaler.w(1080)) * std::max(1, rows), 420, std::max(420, room)));
    const int size = scaler.sp(34);

    auto *layout = new QVBoxLayout(this);
    // No margin at the top and sides, so the title bar reaches the dialog's edges.
    layout->setContentsMargins(0, 0, 0, std::max(12, int(scaler.h(60))));
    layout->setSpacing(std::max(10, int(scaler.h(60))));
    auto *title = textLabel(settings.title.toHtmlEscaped(), scaler.sp(40), true, QStringLiteral("white"), this);
    title->setObjectName(QStringLiteral("irCoverTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setMinimumHeight(std::max(40, int(scaler.h(120))));
    // Replaces the sheet textLabel has set, so the text colour is given again. The top corners
    // repeat the dialog's 12px radius; square ones would cover its rounding.
    title->setStyleSheet(QStringLiteral("color: white; background: #2c2c2c; padding: 10px; border-top-left-radius: 12px;"
                                        " border-top-right-radius: 12px;"));
    layout->addWidget(title);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    // Builds one side's column. It captures locals by reference, which holds because it is called
    // only within this constructor; the click handler below copies what it needs instead.
    auto addRow = [&](bool left, const std::optional<QString> &current) {
        auto *row = new QWidget(this);
        // The row lies on the dialog's own background, not on whatever the window around it paints.
        row->setAttribute(Qt::WA_StyledBackground, true);
        row->setStyleSheet(QStringLiteral("background: transparent;"));
        row->setObjectName(left ? QStringLiteral("irCoverLeft") : QStringLiteral("irCoverRight"));
        auto *v = new QVBoxLayout(row);
        const int pad = std::max(16, int(scaler.w(100)));
        v->setContentsMargins(pad, 0, pad, 0);
        v->setSpacing(8);
        auto *heading = textLabel(left ? QStringLiteral("L-IR:") : QStringLiteral("R-IR:"), size, true, QStringLiteral("white"), row);
        heading->setObjectName(QStringLiteral("irCoverHeading"));
        v->addWidget(heading);
        // A side without a source name of its own shows the shared one.
        auto *source = textLabel(leadAndName(QStringLiteral("Import IR "),
                                             (left ? settings.leftSourceName : settings.rightSourceName).value_or(settings.sourceName), kTeal), size, false,
                                 QString::fromLatin1(kGrey), row);
        source->setObjectName(QStringLiteral("irCoverSource"));
        source->setWordWrap(true);
        v->addWidget(source);
        auto *target = textLabel(leadAndName(QStringLiteral("Will overwrite IR "), current, kGrey), size, false,
                                 QString::fromLatin1(kGrey), row);
        target->setObjectName(QStringLiteral("irCoverTarget"));
        target->setWordWrap(true);
        v->addWidget(target);
        auto *sure = textLabel(QStringLiteral("Are you sure?"), size, false, QString::fromLatin1(kGrey), row);
        sure->setAlignment(Qt::AlignCenter);
        v->addWidget(sure);
        auto *selectLine = new QHBoxLayout;
        selectLine->addStretch(1);
        selectLine->addWidget(textLabel(QStringLiteral("Select:"), size, false, QString::fromLatin1(kGrey), row));
        auto *tick = new QPushButton(row);
        tick->setObjectName(QStringLiteral("irCoverTick"));
        tick->setCheckable(true);
        controls::ClickRegion::attach(tick);
        // Kept between 24 and 40 pixels, so the tick stays easy to hit without crowding the line.
        const int d = std::clamp(int(scaler.w(96)), 24, 40);
        // The size is fixed before showTick runs, because showTick takes the corner radius from
        // the width.
        tick->setFixedSize(d, d);
        selectLine->addWidget(tick);
        selectLine->addStretch(1);
        v->addLayout(selectLine);
        showTick(tick, false);
        // clicked carries the new checked state, but it is not sent when code calls setChecked, so
        // such a change would reach neither m_choice nor the look.
        connect(tick, &QPushButton::clicked, this, [this, tick, left](bool on) {
            (left ? m_choice.left : m_choice.right) = on;
            showTick(tick, on);
        });
        (left ? m_leftTick : m_rightTick) = tick;
        // Equal stretch gives both columns the same share of the width.
        body->addWidget(row, 1);
    };
    if (settings.showLeft) addRow(true, settings.leftName);
    // The layout keeps the order of insertion, so the divider has to be added between the two
    // calls to addRow.
    if (settings.showLeft && settings.showRight) {
        auto *line = new QFrame(this);
        line->setObjectName(QStringLiteral("irCoverDivider"));
        line->setFixedWidth(2);
        line->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 77);"));
        body->addWidget(line);
    }
    if (settings.showRight) addRow(false, settings.rightName);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout;
    const int side = std::max(20, int(scaler.w(72)));
    buttons->setContentsMargins(side, std::max(8, int(scaler.h(40))), side, 0);
    buttons->setSpacing(std::max(20, int(scaler.w(160))));
    // This stretch and the one after the buttons keep the pair centred.
    buttons->addStretch(1);
    auto *cancel = roundedButton(frame::uniqueUiTexts().text(QStringLiteral("CANCEL")),
                                 QStringLiteral("color: #101010; background: rgba(94, 230, 230, 102); border: none;"), this);
    cancel->setObjectName(QStringLiteral("irCoverCancel"));
    auto *cover = roundedButton(frame::uniqueUiTexts().text(QStringLiteral("COVER")),
                                QStringLiteral("color: #ff6fa8; background: rgba(232, 80, 143, 40); border: 2px solid rgba(232, 80, 143, 102);"),
                                this);
    cover->setObjectName(QStringLiteral("irCoverConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(cover);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_cancel = cancel;
    m_cover = cover;
    // The empty QVariant is what irCoverChoice turns into nullopt.
    connect(cancel, &QPushButton::clicked, this,
            [this] { closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, QVariant()); });
    // m_choice is read at the click, so the result holds the ticks as they stand then. Confirming
    // with none ticked is allowed and gives false for both sides.
    connect(cover, &QPushButton::clicked, this,
            [this] { closeDialogWithResult(QPointer<TaggedDialogView>(this), std::nullopt, irCoverResult(m_choice)); });
}

// Changes the look alone, not the checked state. Half the width as radius makes a circle, 20px for
// a 40px tick, and both looks share the 3px border, so the ring does not jump when toggled.
void IrCoverDialogView::showTick(QAbstractButton *tick, bool on) {
    const int r = tick->width() / 2;
    tick->setStyleSheet(on ? QStringLiteral("QPushButton { background: #2aa8a8; border: 3px solid #5ee6e6; border-radius: %1px; }").arg(r)
                           : QStringLiteral("QPushButton { background: transparent; border: 3px solid white; border-radius: %1px; }").arg(r));
}

// The dialog's result is in the form irCoverChoice reads.
DialogFuturePtr showIrCoverDialog(IrCoverSettings settings) {
    DialogOptions options;
    options.keepSingle = true;
    // Alpha 128 of 255 darkens what lies behind by about half.
    options.maskColour = QColor(0, 0, 0, 128);
    return showTaggedDialog(new IrCoverDialogView(std::move(settings)), options);
}

} // namespace zyvo::controls
