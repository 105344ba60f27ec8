/*
 * Builds four confirmation dialogs, each as a tagged dialog view with its own buttons, and shows
 * them. A show function creates the view without a parent and passes it to showQuestion, whose
 * future carries the answer back to the caller. A button's click ends in closeWith, and the value
 * given there tells the answers apart: an empty result stands for no answer, while true, false or
 * an int is a decision. Three of the views share the panel made by questionBody; the overwrite
 * view lays out its own, with scrolling columns.
 */
#include "app/controls/overwrite_dialogs.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace {

const char *kCyan = "#5ee6e6";

// Without app texts this is false, so the overwrite dialog's buttons fall back to English.
bool chineseTexts() {
    const auto texts = frame::appTextsOrNull();
    return texts && texts->isSimplifiedChinese();
}

// Makes a label whose text is taken literally: with Qt's automatic format, a name that looks like
// markup would be rendered as such. The pixel size has a floor of 11, so a scaled size of 8
// becomes 11 and stays readable in a small window.
QLabel *textLabel(const QString &text, int size, bool bold, const QString &colour, QWidget *parent) {
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(std::max(11, size));
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    return l;
}

QPushButton *button(const QString &text, const QString &background, QWidget *parent) {
    auto *b = new QPushButton(text, parent);
    controls::ClickRegion::attach(b);
    b->setMinimumHeight(std::max(36, int(ScreenScaler::instance().w(90))));
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                    " padding: 6px 24px; font-weight: 600; }")
                         .arg(background));
    return b;
}

void closeWith(TaggedDialogView *view, QVariant result) {
    closeDialogWithResult(QPointer<TaggedDialogView>(view), std::nullopt, std::move(result));
}

// Lays out one column from the pairs that overwriteRows yields, so an item without a partner gets
// no line here.
QWidget *columnView(const OverwriteColumn &column, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const int size = ScreenScaler::instance().sp(34);
    if (column.heading) {
        auto *band = textLabel(*column.heading, size, true, QStringLiteral("white"), box);
        band->setObjectName(QStringLiteral("overwriteHeading"));
        band->setAlignment(Qt::AlignCenter);
        // This replaces the style sheet textLabel has set, so the white text colour has to be
        // repeated.
        band->setStyleSheet(QStringLiteral("color: white; background: #101010; padding: 6px;"));
        layout->addWidget(band);
    }
    for (const auto &row : overwriteRows(column)) {
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        auto *source = textLabel(row.source, size, false, QStringLiteral("white"), box);
        source->setObjectName(QStringLiteral("overwriteSource"));
        auto *arrow = textLabel(QStringLiteral("->"), size, false, QStringLiteral("white"), box);
        auto *target = textLabel(row.target, size, false, row.targetInUse ? QString::fromLatin1(kCyan) : QStringLiteral("white"), box);
        target->setObjectName(QStringLiteral("overwriteTarget"));
        target->setProperty("inUse", row.targetInUse);
        line->addWidget(source, 1);
        line->addWidget(arrow);
        line->addWidget(target, 1);
        layout->addLayout(line);
    }
    // Takes up the spare height, so the rows of the shorter of two columns stay at the top beside
    // the longer one.
    layout->addStretch(1);
    return box;
}

QWidget *titleBar(const QString &title, QWidget *parent) {
    auto *bar = textLabel(title, ScreenScaler::instance().sp(40), true, QStringLiteral("white"), parent);
    bar->setObjectName(QStringLiteral("dialogTitle"));
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral("color: white; background: #2c2c2c; padding: 10px;"));
    return bar;
}

// The dark rounded panel of a question: the title band, the text and a row for the buttons (returned) under it.
QHBoxLayout *questionBody(TaggedDialogView *view, const QString &name, int minWidth, int designWidth, const QString &title,
                          const QString &text, const QString &textName, int textSize) {
    // The style selector below matches this object name, so both must come from the same string.
    // Selecting by name also keeps the panel's background off the child widgets, and
    // WA_StyledBackground makes a QWidget subclass paint it at all.
    view->setObjectName(name);
    view->setAttribute(Qt::WA_StyledBackground, true);
    view->setStyleSheet(QStringLiteral("#%1 { background: #1e1e1e; border-radius: 12px; }").arg(name));
    auto &scaler = ScreenScaler::instance();
    // For a minimum of 360 and a scaled width of 300 the panel is 360 wide; a scaled width of 500
    // is used as it is.
    view->setFixedWidth(std::max(minWidth, int(scaler.w(designWidth))));
    // Title, text and button row go in at positions 0, 1 and 2. TextWarningView counts on that
    // order and on the layout being a QVBoxLayout.
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(16);
    layout->addWidget(titleBar(title, view));
    auto *label = textLabel(text, scaler.sp(textSize), false, QStringLiteral("white"), view);
    label->setObjectName(textName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(label);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(20);
    layout->addLayout(buttons);
    return buttons;
}

// The show functions here all pass through this one, so the half-transparent black mask (alpha 128
// of 255) is the same for them.
DialogFuturePtr showQuestion(TaggedDialogView *view) {
    DialogOptions options;
    options.keepSingle = true;
    options.maskColour = QColor(0, 0, 0, 128);
    return showTaggedDialog(view, options);
}

} // namespace

// Number 0 with the name Lead reads "1.Lead"; without a name it reads "1." with nothing after the
// dot.
QString overwriteItemText(const OverwriteItem &item) {
    return QString::number(item.number + 1) + QLatin1Char('.') + item.name.value_or(QString());
}

// Pairs by position and stops at the shorter list: three sources and two targets give two rows,
// and an empty list gives none.
QList<OverwriteRow> overwriteRows(const OverwriteColumn &column) {
    QList<OverwriteRow> rows;
    const int n = int(std::min(column.sources.size(), column.targets.size()));
    for (int i = 0; i < n; ++i)
        rows.append({overwriteItemText(column.sources[i]), overwriteItemText(column.targets[i]), column.targets[i].inUse});
    return rows;
}

int overwriteDialogWidth(int columnCount) {
    // The desktop form factor's widths; the dialog is held to the window below.
    return columnCount < 2 ? 1600 : 3200;
}

OverwriteDialogView::OverwriteDialogView(OverwriteDialogSettings settings, QWidget *parent)
    : TaggedDialogView(kOverwriteDialogTag, parent) {
    setObjectName(QStringLiteral("overwriteDialog"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#overwriteDialog { background: #1e1e1e; border-radius: 12px; }"));
    // At most two columns are kept, and the width below is computed from this shortened list. With
    // fewer than two, mid returns what there is.
    const auto columns = settings.columns.mid(0, 2);
    auto &scaler = ScreenScaler::instance();
    // The widths are given against a design wider than the window, so they are taken at half scale.
    const int wanted = int(scaler.w(overwriteDialogWidth(int(columns.size())) / 2.0));
    // With no window width to go by, the wanted width stands; otherwise the dialog may take 92 %
    // of the window.
    const int room = scaler.windowSize().width() > 0 ? int(scaler.windowSize().width() * 0.92) : wanted;
    // With 1600 wanted in a window 1000 wide the room is 920, so the dialog is 920 wide. The floor
    // of 320 is applied last and wins even over the room, as in a window of 300, where the room is
    // 276.
    setFixedWidth(std::max(320, std::min(wanted, room)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(12);
    layout->addWidget(titleBar(settings.title, this));
    auto *message = textLabel(settings.message, scaler.sp(34), false, QStringLiteral("white"), this);
    message->setObjectName(QStringLiteral("overwriteMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto *body = new QWidget;
    body->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(16);
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            auto *divider = new QFrame(body);
            divider->setObjectName(QStringLiteral("overwriteDivider"));
            divider->setFixedWidth(1);
            divider->setStyleSheet(QStringLiteral("background: #555555;"));
            row->addWidget(divider);
        }
        row->addWidget(columnView(columns[i], body), 1);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // Long lists scroll inside this limit instead of pushing the buttons below them further down.
    scroll->setMaximumHeight(std::max(200, int(scaler.h(900))));
    layout->addWidget(scroll, 1);

    const bool chinese = chineseTexts();
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 0);
    buttons->setSpacing(20);
    auto *cancel = button(chinese ? QString::fromUtf8("取消") : QStringLiteral("Cancel"), QStringLiteral("#4a4a4a"), this);
    cancel->setObjectName(QStringLiteral("overwriteCancel"));
    auto *overwrite = button(chinese ? QString::fromUtf8("覆盖") : QStringLiteral("Overwrite"), QStringLiteral("#e8508f"), this);
    overwrite->setObjectName(QStringLiteral("overwriteConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(overwrite, 1);
    layout->addLayout(buttons);
    m_cancel = cancel;
    m_overwrite = overwrite;
    // Cancel gives the same empty result as a dismissed dialog, so a caller cannot tell the two
    // apart and only has to test for true.
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this, {}); });
    connect(overwrite, &QPushButton::clicked, this, [this] { closeWith(this, true); });
}

DialogFuturePtr showOverwriteDialog(OverwriteDialogSettings settings) {
    return showQuestion(new OverwriteDialogView(std::move(settings)));
}

SaveWarningView::SaveWarningView(QWidget *parent) : TaggedDialogView(kSaveWarningDialogTag, parent) {
    const frame::L10nTexts texts = frame::uniqueUiTexts();
    auto *buttons = questionBody(this, QStringLiteral("saveWarningDialog"), 360, 1000, texts.text(QStringLiteral("Warning")),
                                 texts.text(QStringLiteral("The paramerers were changed, save it?")),
                                 QStringLiteral("saveWarningText"), 34);
    auto *cancel = button(texts.text(QStringLiteral("CANCEL")), QStringLiteral("#4a4a4a"), this);
    cancel->setObjectName(QStringLiteral("saveWarningCancel"));
    auto *save = button(texts.text(QStringLiteral("SAVE")), QStringLiteral("#2a8f8f"), this);
    save->setObjectName(QStringLiteral("saveWarningSave"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(save, 1);
    m_cancel = cancel;
    m_save = save;
    // CANCEL answers "do not save" (false), which a caller can tell from the dialog being dismissed (no result).
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this, false); });
    connect(save, &QPushButton::clicked, this, [this] { closeWith(this, true); });
}

DialogFuturePtr showSaveWarningDialog() { return showQuestion(new SaveWarningView); }

// The buttons stand in the order they are added: close, restore where offered, write again.
// Without canRestore no restore button is made and m_restore stays null, so restoreButton() must
// be checked before use.
SlotSaveFailedView::SlotSaveFailedView(const QString &text, bool canRestore, QWidget *parent)
    : TaggedDialogView(kSlotSaveFailedDialogTag, parent) {
    const frame::L10nTexts texts = frame::uniqueUiTexts();
    auto *buttons = questionBody(this, QStringLiteral("slotSaveFailedDialog"), 400, 1100, texts.text(QStringLiteral("Save failed")),
                                 text, QStringLiteral("slotSaveFailedText"), 32);
    auto *close = button(texts.text(QStringLiteral("CLOSE")), QStringLiteral("#4a4a4a"), this);
    close->setObjectName(QStringLiteral("slotSaveFailedClose"));
    buttons->addWidget(close, 1);
    if (canRestore) {
        auto *restore = button(texts.text(QStringLiteral("RESTORE OLD")), QStringLiteral("#4a4a4a"), this);
        restore->setObjectName(QStringLiteral("slotSaveFailedRestore"));
        buttons->addWidget(restore, 1);
        m_restore = restore;
        // The enum travels as an int in the result. Its values start at 1, so an empty result,
        // which toInt() turns into 0, matches neither answer.
        connect(restore, &QPushButton::clicked, this, [this] { closeWith(this, int(SlotSaveAnswer::restoreOld)); });
    }
    auto *again = button(texts.text(QStringLiteral("WRITE AGAIN")), QStringLiteral("#2a8f8f"), this);
    again->setObjectName(QStringLiteral("slotSaveFailedWriteAgain"));
    buttons->addWidget(again, 1);
    m_close = close;
    m_writeAgain = again;
    connect(close, &QPushButton::clicked, this, [this] { closeWith(this, QVariant()); });
    connect(again, &QPushButton::clicked, this, [this] { closeWith(this, int(SlotSaveAnswer::writeAgain)); });
}

DialogFuturePtr showSlotSaveFailedDialog(const QString &text, bool canRestore) {
    return showQuestion(new SlotSaveFailedView(text, canRestore));
}

namespace {
// The red cancel-outline mark: a ring with a cross in it.
class CancelOutlineMark : public QWidget {
public:
    explicit CancelOutlineMark(int side, QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("textWarningIcon"));
        setStyleSheet(QStringLiteral("background: transparent;"));
        setFixedSize(side, side);
    }
    static QColor colour() { return QColor(0xE5, 0x39, 0x35); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // At a side of 48 the pen is 4 wide, the ring 40 across, and the inset of 12.8 leaves a
        // cross of 14.4. The lower bound of 2 keeps the lines visible on a tiny mark.
        const double pen = std::max(2.0, width() / 12.0);
        p.setPen(QPen(colour(), pen, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The pen is centred on the outline, so half its width lies outside the ring. Moving the
        // ring in by a whole pen width keeps that half from being cut off at the widget's edge.
        const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
        p.drawEllipse(ring);
        const double inset = ring.width() * 0.32;
        const QRectF cross = ring.adjusted(inset, inset, -inset, -inset);
        p.drawLine(cross.topLeft(), cross.bottomRight());
        p.drawLine(cross.topRight(), cross.bottomLeft());
    }
};
} // namespace

TextWarningView::TextWarningView(const QString &message, const QString &confirmText, const QString &cancelText, QWidget *parent)
    : TaggedDialogView(kTextWarningDialogTag, parent) {
    auto *buttons = questionBody(this, QStringLiteral("textWarningDialog"), 380, 1100, QStringLiteral("Warning"), message,
                                 QStringLiteral("textWarningText"), 32);
    // The mark stands between the title and the message.
    auto *column = static_cast<QVBoxLayout *>(layout());
    m_icon = new CancelOutlineMark(std::max(48, int(ScreenScaler::instance().w(400) / 2)), this);
    // Position 1 is right after the title at 0; the message moves to 2 and the button row to 3.
    column->insertWidget(1, m_icon, 0, Qt::AlignHCenter);
    auto *cancel = button(cancelText, QStringLiteral("#4a4a4a"), this);
    cancel->setObjectName(QStringLiteral("textWarningCancel"));
    auto *confirm = button(confirmText, QStringLiteral("#c62828"), this);
    confirm->setObjectName(QStringLiteral("textWarningConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    m_cancel = cancel;
    m_confirm = confirm;
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this, false); });
    connect(confirm, &QPushButton::clicked, this, [this] { closeWith(this, true); });
}

DialogFuturePtr showTextWarningDialog(const QString &message, const QString &confirmText, const QString &cancelText) {
    return showQuestion(new TextWarningView(message, confirmText, cancelText));
}

} // namespace zyvo::controls
