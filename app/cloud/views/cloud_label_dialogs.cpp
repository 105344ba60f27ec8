/*
 * Builds a label name input and a picker of label chips, and opens them through the shared dialog
 * layer. Both dialogs report through a finished signal: a valid value on confirm, an invalid
 * QVariant on cancel. showDialog puts a dialog into a painted panel, turns that signal into a
 * dismiss by tag that carries the answer, and returns the layer's future. askLabelName and
 * pickLabels wait on that future, after checking it for null, and turn the answer into their own
 * result. In the picker the set of id strings is the one record of the choice; the chips only
 * mirror it after each toggle.
 */
#include "app/cloud/views/cloud_label_dialogs.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "engine/timers.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

const QColor kAccent(0x44, 0xD5, 0xB4);
const QColor kPink(0xFF, 0x6B, 0x9A);
const QColor kPanel(0x26, 0x26, 0x26);

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

// The scaled font size has a floor of 8 pixels, so labels stay readable when the screen scale is
// small.
QLabel *textLabel(const QString &t, const QColor &colour, int size, bool bold, QWidget *parent) {
    return controls::styledLabel(t, colour, qMax(8, controls::sp(size)), bold, parent);
}

// Confirm gets a filled accent shape with dark text, cancel a pink outline with pink text. Text
// and height have pixel floors: if wi(96) came to 19, the button would still be 24 high.
controls::RoundedTextButton *dialogButton(const QString &label, bool confirm, QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    controls::RoundedButtonStyle style;
    if (confirm) {
        style.fill = kAccent;
        style.activeFill = kAccent.lighter(115);
    } else {
        style.borderColour = kPink;
        style.borderWidth = 2;
    }
    b->setStyleRecord(style);
    b->setLabelStyle(controls::TextStyle{confirm ? QColor(0x1C, 0x1C, 0x1C) : kPink, double(qMax(8, controls::sp(40))), 700});
    b->setCornerRadius(controls::w(16));
    b->setPadding(QMargins(controls::wi(50), 0, controls::wi(50), 0));
    b->setFixedButtonHeight(qMax(24, controls::wi(96)));
    return b;
}

// Shared background of the dialogs. The corner radius of 24 scaled units is repeated in the title
// bar's style sheet, so the two have to change together.
void paintPanel(QWidget *w) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawRoundedRect(QRectF(w->rect()), controls::w(24), controls::w(24));
}

// A check-box chip: ticked ones in the accent colour, the others grey-bordered.
class LabelChip : public QWidget {
public:
    LabelChip(const QString &name, QWidget *parent) : QWidget(parent), m_name(name) {
        controls::ClickRegion::attach(this);
        QFont f = font();
        f.setPixelSize(qMax(8, controls::sp(36)));
        setFont(f);
        setMaximumWidth(controls::wi(560));
        // Fades in once it is laid out.
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.0);
        // The chip owns the effect from here on, so the effect dies with the chip.
        setGraphicsEffect(fade);
        // Four steps over 160 ms on the app's timers.
        QPointer<QGraphicsOpacityEffect> effect(fade);
        // Opacity goes 0.25, 0.5, 0.75, 1.0 at 40, 80, 120 and 160 ms. The timers know nothing of
        // the chip's life, so each step goes through the QPointer and does nothing once the effect
        // is gone.
        for (int step = 1; step <= 4; ++step) {
            engine::timers().singleShot(step * 40, [effect, step] {
                if (effect) effect->setOpacity(step / 4.0);
            });
        }
    }
    std::function<void()> onTap;
    bool ticked = false;
    QString name() const { return m_name; }
    QSize sizeHint() const override {
        const int text = fontMetrics().horizontalAdvance(m_name);
        // The 130 units beside the text hold the box and the gaps that paintEvent draws. If a unit
        // were one pixel, the height of 84 gives a box of 34, and 1 + 30 + 34 + 20 + 24 + 1 = 110
        // is used, which leaves 20 spare. Changing a gap there means checking this sum. Names too
        // long for the maximum width are elided when painted.
        return QSize(qMin(maximumWidth(), text + controls::wi(130)), qMax(20, controls::wi(84)));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The border pen is 2 wide and centred on its path, so one pixel lies outside the shape;
        // without this inset the widget's edge would cut it off.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = kAccent;
        fill.setAlphaF(0.1f);
        p.setPen(QPen(ticked ? kAccent : QColor(0x77, 0x77, 0x77), 2));
        p.setBrush(ticked ? fill : QColor(Qt::transparent));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        // The box is 42 percent of the inner height, rounded down: an inner height of 82 gives 34.
        // The tick below is placed in fractions of it and scales along.
        const int box = int(r.height() * 0.42);
        const QRectF mark(r.left() + controls::w(30), r.center().y() - box / 2.0, box, box);
        p.setPen(QPen(ticked ? kAccent : QColor(0xAA, 0xAA, 0xAA), 2));
        // Applies to the tick as well: with the tinted brush still set, drawPath would fill the
        // area between its two strokes.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(mark, 3, 3);
        if (ticked) {
            QPainterPath tick;
            tick.moveTo(mark.left() + box * 0.2, mark.center().y());
            tick.lineTo(mark.left() + box * 0.45, mark.bottom() - box * 0.22);
            tick.lineTo(mark.right() - box * 0.15, mark.top() + box * 0.2);
            p.drawPath(tick);
        }
        p.setPen(ticked ? kAccent : Qt::white);
        // The 44 units taken off are the 20 before the text and 24 kept free at the right, clear
        // of the rounded end.
        const QRectF textRect(mark.right() + controls::w(20), r.top(), r.right() - mark.right() - controls::w(44), r.height());
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                   fontMetrics().elidedText(m_name, Qt::ElideRight, int(textRect.width())));
    }
    // Acts on release, and only inside the chip, so sliding off before letting go calls the tap
    // off. The chip does not change ticked itself; the picker does that through onTap.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && onTap) onTap();
    }

private:
    QString m_name;
};

// Children laid out left to right, wrapping, with the same spacing both ways.
class WrapRow : public QWidget {
public:
    WrapRow(int spacing, QWidget *parent) : QWidget(parent), m_spacing(spacing) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // Only records the child. Its geometry is set at the row's next resize, so children are added
    // before the row is laid out.
    void add(QWidget *w) {
        w->setParent(this);
        m_items << w;
    }
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same walk that resizeEvent uses to place the children, so the height the
    // layout reserves agrees with the rows really made.
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override { return QSize(controls::wi(1200), heightForWidth(controls::wi(1200))); }

protected:
    void resizeEvent(QResizeEvent *) override { place(width(), true); }

private:
    // Walks the children once and returns the total height, moving them only when apply is set.
    // With width 500, spacing 30 and three children 200 wide, the first two start at 0 and 230;
    // the third would end at 660, so it starts a new row. No children give height 0.
    int place(int width, bool apply) const {
        int x = 0, y = 0, rowHeight = 0;
        for (QWidget *w : m_items) {
            // A child wider than the row is cut to the row's width, so it fills one line instead
            // of running past the edge.
            const QSize s = w->sizeHint().boundedTo(QSize(width, 10000));
            // The test for x > 0 keeps the first child of a row from wrapping, which would leave
            // an empty row. A child that ends exactly at the width still fits, and the spacing
            // after it does not count.
            if (x > 0 && x + s.width() > width) {
                x = 0;
                y += rowHeight + m_spacing;
                rowHeight = 0;
            }
            if (apply) w->setGeometry(x, y, s.width(), s.height());
            x += s.width() + m_spacing;
            rowHeight = qMax(rowHeight, s.height());
        }
        return y + rowHeight;
    }
    int m_spacing;
    QList<QWidget *> m_items;
};

} // namespace

// ---------------------------------------------------------------- label name input

CloudLabelInputDialog::CloudLabelInputDialog(const QString &title, QWidget *parent) : QWidget(parent) {
    setObjectName(kCloudLabelInputTag);
    setFixedWidth(controls::wi(1400));
    auto *col = new QVBoxLayout(this);
    // No top margin, so the title bar meets the panel's upper edge; without a title, the spacing
    // added below takes its place.
    col->setContentsMargins(0, 0, 0, controls::wi(50));
    col->setSpacing(controls::wi(40));
    if (!title.isEmpty()) {
        m_title = textLabel(title, Qt::white, 48, true, this);
        m_title->setAlignment(Qt::AlignCenter);
        m_title->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 26); border-top-left-radius: %1px;"
                                              " border-top-right-radius: %1px;").arg(controls::wi(24)));
        m_title->setFixedHeight(controls::wi(130));
        col->addWidget(m_title);
    } else {
        col->addSpacing(controls::wi(20));
    }
    auto *fieldRow = new QWidget(this);
    fieldRow->setStyleSheet(QStringLiteral("background:#333333;border-radius:%1px;").arg(controls::wi(16)));
    auto *fl = new QHBoxLayout(fieldRow);
    fl->setContentsMargins(controls::wi(30), controls::wi(10), controls::wi(30), controls::wi(10));
    m_field = new QLineEdit(fieldRow);
    m_field->setObjectName(QStringLiteral("labelName"));
    // The field stops taking text at kInputLimit, while the counter shows kShownLimit; these are
    // separate constants, and changing one leaves the other as it is.
    m_field->setMaxLength(kInputLimit);
    m_field->setPlaceholderText(l10n("Please enter a label name"));
    m_field->setStyleSheet(QStringLiteral("background:transparent;color:white;border:none;font-size:%1px;")
                               .arg(qMax(8, controls::sp(40))));
    m_field->setMinimumHeight(controls::wi(90));
    fl->addWidget(m_field, 1);
    m_counter = textLabel(QString(), QColor(0x99, 0x99, 0x99), 34, false, fieldRow);
    m_counter->setStyleSheet(QStringLiteral("background:transparent;"));
    fl->addWidget(m_counter);
    auto *padded = new QHBoxLayout;
    padded->setContentsMargins(controls::wi(60), 0, controls::wi(60), 0);
    padded->addWidget(fieldRow);
    col->addLayout(padded);
    const auto count = [this] {
        m_counter->setText(QStringLiteral("(%1/%2)").arg(m_field->text().size()).arg(kShownLimit));
    };
    // textChanged does not fire for the initial empty text, so the counter is filled once by hand.
    count();
    connect(m_field, &QLineEdit::textChanged, this, count);
    connect(m_field, &QLineEdit::returnPressed, this, &CloudLabelInputDialog::submit);
    // The name is typed at once: the field has the keyboard when the dialog shows.
    QPointer<QLineEdit> field(m_field);
    // The constructor runs before the dialog is in its panel, so the focus waits for the timer.
    // The QPointer covers a dialog destroyed before then.
    engine::timers().singleShot(0, [field] {
        if (field) field->setFocus(Qt::OtherFocusReason);
    });

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(controls::wi(60), 0, controls::wi(60), 0);
    buttons->setSpacing(controls::wi(40));
    buttons->addStretch(1);
    auto *cancelButton = dialogButton(l10n("Cancel"), false, this);
    cancelButton->setObjectName(QStringLiteral("labelCancel"));
    connect(cancelButton, &QAbstractButton::clicked, this, &CloudLabelInputDialog::cancel);
    buttons->addWidget(cancelButton);
    auto *confirmButton = dialogButton(l10n("confirm"), true, this);
    confirmButton->setObjectName(QStringLiteral("labelConfirm"));
    connect(confirmButton, &QAbstractButton::clicked, this, &CloudLabelInputDialog::submit);
    buttons->addWidget(confirmButton);
    col->addLayout(buttons);
    setAttribute(Qt::WA_TranslucentBackground);
}

QString CloudLabelInputDialog::counterText() const { return m_counter->text(); }

// Shared by the confirm button and the return key. Empty text shows the placeholder as a toast and
// emits nothing, so the dialog stays open. Other text goes out as typed, without trimming.
void CloudLabelInputDialog::submit() {
    const QString text = m_field->text();
    if (text.isEmpty()) {
        controls::showToast(m_field->placeholderText());
        return;
    }
    emit finished(text);
}

// The invalid QVariant is what askLabelName recognises as no answer.
void CloudLabelInputDialog::cancel() { emit finished(QVariant()); }

// ---------------------------------------------------------------- label picker

CloudLabelPickerDialog::CloudLabelPickerDialog(QList<CloudLabelGroup> groups, QSet<QString> selected, QWidget *parent)
    : QWidget(parent), m_groups(std::move(groups)), m_selection(std::move(selected)) {
    setObjectName(kCloudLabelPickerTag);
    setFixedSize(controls::wi(1800), controls::wi(1300));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(controls::wi(60), controls::wi(60), controls::wi(60), controls::wi(50));
    col->setSpacing(controls::wi(40));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("labelScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollBar:vertical{width:8px;background:transparent;}"
                                         "QScrollBar::handle:vertical{background:rgba(255,255,255,60);border-radius:4px;}"
                                         "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"));
    auto *body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, controls::wi(30), 0);
    bl->setSpacing(controls::wi(30));
    // Has to read the member: the groups parameter was already moved from in the initialiser list.
    for (const CloudLabelGroup &group : m_groups) {
        bl->addWidget(textLabel(group.name + QStringLiteral(":"), Qt::white, 44, true, body));
        auto *row = new WrapRow(controls::wi(30), body);
        for (const auto &[id, name] : group.labels) {
            auto *chipView = new LabelChip(name, row);
            chipView->setObjectName(QStringLiteral("labelChip%1").arg(id));
            const qint64 chipId = id;
            // The id is captured by value, since the tap comes long after this loop has ended.
            chipView->onTap = [this, chipId] { toggle(chipId); };
            row->add(chipView);
            // Stored as plain QWidget pointers, but refreshChips casts them back to LabelChip, so
            // nothing else may go into this list.
            m_chips << std::make_pair(id, static_cast<QWidget *>(chipView));
        }
        bl->addWidget(row);
    }
    // Takes up spare height, so that a few groups stay at the top instead of spreading out.
    bl->addStretch(1);
    scroll->setWidget(body);
    col->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(controls::wi(40));
    buttons->addStretch(1);
    auto *cancelButton = dialogButton(l10n("Cancel"), false, this);
    cancelButton->setObjectName(QStringLiteral("pickerCancel"));
    connect(cancelButton, &QAbstractButton::clicked, this, &CloudLabelPickerDialog::cancel);
    buttons->addWidget(cancelButton);
    auto *confirmButton = dialogButton(l10n("confirm"), true, this);
    confirmButton->setObjectName(QStringLiteral("pickerConfirm"));
    connect(confirmButton, &QAbstractButton::clicked, this, &CloudLabelPickerDialog::confirm);
    buttons->addWidget(confirmButton);
    col->addLayout(buttons);
    setAttribute(Qt::WA_TranslucentBackground);
    // Runs after the chips exist, so that labels passed in as selected show ticked from the start.
    refreshChips();
}

// Returns the first chip with this id when several groups hold the label, and null when none does.
QWidget *CloudLabelPickerDialog::chip(qint64 id) const {
    for (const auto &[chipId, w] : m_chips)
        if (chipId == id) return w;
    return nullptr;
}

// remove reports whether the id was there, so one call both tests and unticks. With "3" and "7"
// selected, toggling 7 leaves "3", and toggling it again brings "7" back.
void CloudLabelPickerDialog::toggle(qint64 id) {
    const QString key = QString::number(id);
    if (!m_selection.remove(key)) m_selection.insert(key);
    refreshChips();
}

// Goes over every chip, not just the tapped one, so a label shown in two groups changes in both
// places.
void CloudLabelPickerDialog::refreshChips() {
    for (const auto &[id, w] : m_chips) {
        static_cast<LabelChip *>(w)->ticked = isTicked(id);
        w->update();
    }
}

// The set has no order of its own, so the groups are walked instead. Selected ids that no group
// holds drop out, and an id in two groups is listed once: groups (1, 2) and (2, 5) with 5 and 2
// ticked give "2", "5".
QVariantMap CloudLabelPickerDialog::result() const {
    // In the order the groups show them.
    QStringList ids;
    for (const CloudLabelGroup &group : m_groups)
        for (const auto &[id, name] : group.labels)
            if (isTicked(id) && !ids.contains(QString::number(id))) ids << QString::number(id);
    return {{QStringLiteral("ids"), ids}};
}

// With nothing ticked this still sends a map, holding an empty list, which a receiver can tell
// from the invalid QVariant of cancel.
void CloudLabelPickerDialog::confirm() { emit finished(result()); }
void CloudLabelPickerDialog::cancel() { emit finished(QVariant()); }

// ---------------------------------------------------------------- openers

namespace {

// The panel around a dialog's content (the dialogs paint no background of their own).
class DialogPanel : public QWidget {
public:
    explicit DialogPanel(QWidget *content) {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        // The panel becomes the dialog's parent and so its owner; the openers create the dialog
        // without one.
        content->setParent(this);
        l->addWidget(content);
        setAttribute(Qt::WA_TranslucentBackground);
        // The window's own style does not show through: every part paints its own background.
        setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    }

protected:
    void paintEvent(QPaintEvent *) override { paintPanel(this); }
};

// Works for any dialog class with a finished signal that carries a QVariant. The same tag names
// the dialog in the options and in the dismiss call; if they differed, an answer would not close
// this dialog. The result may be null, which the coroutines below check before waiting.
template <typename Dialog>
controls::DialogFuturePtr showDialog(Dialog *dialog, const QString &tag, bool closeOnMaskTap = false) {
    auto *panel = new DialogPanel(dialog);
    controls::DialogOptions options;
    options.tag = tag;
    options.maskColour = QColor(0, 0, 0, 140);
    options.keepSingle = true;
    options.closeOnMaskTap = closeOnMaskTap;
    // The panel is the context object, so the connection ends with it. The tag is copied because
    // the lambda outlives this call.
    QObject::connect(dialog, &Dialog::finished, panel, [tag](const QVariant &result) {
        controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Custom, result);
    });
    return controls::DialogLayer::instance().showCustom(panel, options);
}

} // namespace

controls::DialogFuturePtr showCloudCategoryDialog(QList<CloudLabelGroup> groups, QSet<QString> selected) {
    auto *picker = new CloudLabelPickerDialog(std::move(groups), std::move(selected));
    // Replaces the name set in the picker's constructor, so the same class can be told apart in
    // its two uses.
    picker->setObjectName(kCloudCategoryDialogTag);
    // Unlike the two openers below, this one lets a tap on the mask close the dialog, and hands
    // the future on unchecked, so its caller has to handle null.
    return showDialog(picker, kCloudCategoryDialogTag, true);
}

QCoro::Task<std::optional<QString>> askLabelName(QString title) {
    auto future = showDialog(new CloudLabelInputDialog(title), kCloudLabelInputTag);
    if (!future) co_return std::nullopt;
    const QVariant answer = co_await controls::waitDialog(future);
    // Only a string counts as a name. Cancel's invalid QVariant ends up as nullopt, just like a
    // dialog that did not open.
    if (answer.typeId() != QMetaType::QString) co_return std::nullopt;
    co_return answer.toString();
}

// Gives the map from result() after a confirm, and an invalid QVariant both on cancel and when no
// dialog could be shown.
QCoro::Task<QVariant> pickLabels(QList<CloudLabelGroup> groups, QSet<QString> selected) {
    auto future = showDialog(new CloudLabelPickerDialog(std::move(groups), std::move(selected)), kCloudLabelPickerTag);
    if (!future) co_return QVariant();
    co_return co_await controls::waitDialog(future);
}

} // namespace zyvo::cloud
