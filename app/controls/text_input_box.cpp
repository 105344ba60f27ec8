/*
 * Wraps one Qt text editor, single-line or multi-line depending on maxLines, in a widget that
 * paints its own fill and border. The constructor builds the editor once and wires its signals to
 * the callbacks in m_config. An event filter keeps m_focused in step with the editor;
 * currentBorder() turns that flag into a border and paintEvent() draws it. Exactly one of m_line
 * and m_multi is set, and the accessors rely on that.
 */
#include "app/controls/text_input_box.h"

#include "app/controls/screen_scaler.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QValidator>

namespace zyvo::controls {

namespace {
// HexArgb keeps the alpha in the style sheet: QColor(255, 255, 255, 100) becomes #64ffffff. The
// size is rounded to whole pixels, so 17.6 gives 18px.
QString styleFor(const TextStyle &st) {
    return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
        .arg(st.colour.name(QColor::HexArgb))
        .arg(qRound(st.size))
        .arg(st.weight);
}
} // namespace

TextInputBox::TextInputBox(TextInputBoxConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    const QMargins insets = m_config.contentInsets.value_or(QMargins(wi(20), wi(10), wi(20), wi(10)));
    row->setContentsMargins(insets);
    row->setSpacing(wi(10));
    if (m_config.prefix) row->addWidget(m_config.prefix, 0, Qt::AlignVCenter);
    const TextStyle text = m_config.textStyle.value_or(TextStyle{Qt::white, double(sp(36)), 400});
    const TextStyle hint = m_config.hintStyle.value_or(TextStyle{QColor(255, 255, 255, 100), text.size, 400});
    const QString base = QStringLiteral("background: transparent; border: none; ") + styleFor(text);
    QWidget *editor = nullptr;
    if (m_config.maxLines <= 1) {
        m_line = new QLineEdit(this);
        m_line->setFrame(false);
        // The text is set before textChanged is connected, so the initial text does not reach
        // onChanged.
        m_line->setText(m_config.initialText);
        m_line->setPlaceholderText(m_config.hintText);
        m_line->setAlignment(m_config.textAlign | Qt::AlignVCenter);
        if (m_config.obscure) m_line->setEchoMode(QLineEdit::Password);
        if (m_config.maxLength) m_line->setMaxLength(*m_config.maxLength);
        if (m_config.validator) {
            // setValidator() takes no ownership, so the validator is made a child of the editor
            // and goes with it.
            m_config.validator->setParent(m_line);
            m_line->setValidator(m_config.validator);
        }
        m_line->setStyleSheet(base);
        QPalette pal = m_line->palette();
        pal.setColor(QPalette::PlaceholderText, hint.colour);
        m_line->setPalette(pal);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) {
            if (m_config.onChanged) m_config.onChanged(t);
        });
        // Qt emits returnPressed only when the validator, if there is one, finds the text
        // acceptable, so onSubmitted is not called for an unfinished entry.
        connect(m_line, &QLineEdit::returnPressed, this, [this] {
            if (m_config.onSubmitted) m_config.onSubmitted(m_line->text());
        });
        editor = m_line;
    } else {
        m_multi = new QPlainTextEdit(this);
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setPlainText(m_config.initialText);
        m_multi->setPlaceholderText(m_config.hintText);
        m_multi->setStyleSheet(base);
        QPalette pal = m_multi->palette();
        pal.setColor(QPalette::PlaceholderText, hint.colour);
        m_multi->setPalette(pal);
        const QFontMetrics fm(text.font(font()));
        m_multi->setFixedHeight(fm.lineSpacing() * m_config.maxLines + 8);
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
            QString t = m_multi->toPlainText();
            // QPlainTextEdit has no length limit of its own, so the excess is cut after the
            // change. setPlainText() enters this handler again with the shortened text and that
            // inner call reports it; the return keeps the outer call from reporting twice. With
            // maxLength 5, "abcdef" reaches onChanged as "abcde".
            if (m_config.maxLength && t.size() > *m_config.maxLength) {
                t.truncate(*m_config.maxLength);
                m_multi->setPlainText(t);
                m_multi->moveCursor(QTextCursor::End);
                return;
            }
            if (m_config.onChanged) m_config.onChanged(t);
        });
        editor = m_multi;
    }
    editor->setEnabled(m_config.enabled);
    editor->installEventFilter(this);
    row->addWidget(editor, 1);
    if (m_config.suffix) row->addWidget(m_config.suffix, 0, Qt::AlignVCenter);
    setFocusProxy(editor);
}

KeyboardKind TextInputBox::keyboardKind() const {
    if (m_config.keyboardType) return *m_config.keyboardType;
    return m_config.maxLines <= 1 ? KeyboardKind::text : KeyboardKind::multiline;
}

QWidget *TextInputBox::editor() const {
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multi);
}

QString TextInputBox::text() const {
    return m_line ? m_line->text() : m_multi->toPlainText();
}

// A new text set here reaches onChanged just like typing, since both editors emit textChanged for
// changes made by code.
void TextInputBox::setText(const QString &t) {
    if (m_line) m_line->setText(t);
    else m_multi->setPlainText(t);
}

bool TextInputBox::editorHasFocus() const {
    return m_focused;
}

std::optional<InputBorder> TextInputBox::currentBorder() const {
    if (!m_config.bordered) return std::nullopt;
    if (m_focused) return m_config.focusedBorder.value_or(InputBorder{QColor(0x21, 0x96, 0xF3), 1.5});
    return m_config.unfocusedBorder.value_or(InputBorder{QColor(255, 255, 255, 26), 1.5});
}

// The flag and the repaint follow the focus even when the callback is held back. The event is
// passed on, so the editor still handles its own focus change.
bool TextInputBox::eventFilter(QObject *watched, QEvent *event) {
    if (watched == editor() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        // A window that is closed or torn down takes the focus from its editor: that is no edit the user
        // finished, and nothing may be sent from a window on its way out.
        const bool windowGoing = !m_focused && window()->isHidden();
        if (m_config.trackFocus && m_config.onFocusChange && !windowGoing) m_config.onFocusChange(m_focused);
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void TextInputBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = m_config.cornerRadius.value_or(w(16));
    const auto border = currentBorder();
    const double bw = border ? std::max(1.0, w(border->width)) : 0;
    // The pen is centred on the path, so the box shrinks by half the border on each side: a border
    // of 3 moves the path in by 1.5 and its outer edge meets the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    if (m_config.background) p.fillPath(path, *m_config.background);
    if (border) {
        p.setPen(QPen(border->colour, bw));
        p.drawPath(path);
    }
}

} // namespace zyvo::controls
