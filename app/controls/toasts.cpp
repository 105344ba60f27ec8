/*
 * Turns a text or a loading state plus a few options into a request to the shared DialogLayer,
 * which does the showing. showToast() settles alignment, colour and mode first and hands over a
 * builder for the ToastView; showTopToast() and showToastMessage() are presets over it. ToastView
 * breaks lines the same way for measuring and painting. Loading comes in two forms: the layer's
 * overlay, whose settings live in the layer and outlast a call, and a custom dialog addressed by
 * tag.
 */
#include "app/controls/toasts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace zyvo::controls {

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 8;
constexpr int kMaxLines = 4;
constexpr int kDisplayMs = 3000;
constexpr int kFadeMs = 200;
} // namespace

// Moves only exact positions with horizontal 0: top -1 becomes -0.25, centre 0 becomes 0.25 and
// bottom 1 becomes 0.5, while {1, -1} passes unchanged. A missing alignment counts as centre.
Alignment adjustedToastAlignment(std::optional<Alignment> alignment, bool adjustTopCentre, bool adjustBottom) {
    Alignment a = alignment.value_or(Alignment{0, 0});
    if (adjustTopCentre) {
        if (a == Alignment{0, -1}) a = {0, -0.25};
        if (a == Alignment{0, 0}) a = {0, 0.25};
    }
    if (adjustBottom && a == Alignment{0, 1}) a = {0, 0.5};
    return a;
}

// isError wins over an explicit background, so a caller that wants its own colour must leave it
// false.
QColor toastBoxColour(const ToastOptions &o) {
    if (o.isError) return theme::kErrorRed;
    if (o.background) return *o.background;
    return QColor(0, 0, 0, 128);
}

// replaceShown wins when both flags are set.
ToastMode toastMode(const ToastOptions &o) {
    if (o.replaceShown) return ToastMode::Replace;
    if (o.refreshInPlace) return ToastMode::RefreshInPlace;
    return ToastMode::Queued;
}

ToastView::ToastView(const QString &text, QColor box, TextStyle style, QWidget *parent)
    : QWidget(parent), m_text(text), m_box(box), m_style(style) {
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ToastView::sizeHint() const {
    const QFontMetrics fm(m_style.font(font()));
    int widest = 0;
    for (const QString &line : m_text.split('\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    const int wdt = widest + 2 * kPadX + 2;
    const int avail = parentWidget() ? parentWidget()->width() * 3 / 5 : wdt;
    // The box is limited to three fifths of the parent's width, and that limit never drops below
    // 34: in a 1000 wide parent, a text 700 wide asks for 726, gets 600 and wraps.
    const int width = std::min(wdt, std::max(avail, 2 * kPadX + 10));
    return {width, heightForWidth(width)};
}

QString ToastView::elided(int textWidth) const {
    // Lays the text out on at most four lines; the fourth ends with an ellipsis when text is left.
    const QFont f = m_style.font(font());
    const QFontMetrics fm(f);
    QStringList lines;
    const QStringList paragraphs = m_text.split('\n');
    for (int pi = 0; pi < paragraphs.size() && lines.size() < kMaxLines; ++pi) {
        QTextLayout layout(paragraphs[pi], f);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(textWidth);
            QString part = paragraphs[pi].mid(line.textStart(), line.textLength());
            if (lines.size() == kMaxLines - 1) {
                // The last allowed line takes the whole rest of the paragraph, so that
                // elidedText() can see what has to be cut. If more paragraphs follow, an ellipsis
                // is added first, since the rest might fit and hide that text was dropped.
                const QString rest = paragraphs[pi].mid(line.textStart());
                const bool more = pi + 1 < paragraphs.size();
                part = fm.elidedText(more ? rest + QChar(0x2026) + QStringLiteral("    ") : rest, Qt::ElideRight, textWidth);
                lines << part;
                break;
            }
            lines << part.trimmed();
        }
        layout.endLayout();
    }
    return lines.join('\n');
}

int ToastView::heightForWidth(int width) const {
    const QFontMetrics fm(m_style.font(font()));
    // This is the text width paintEvent() gets from its padded rectangle, so both break lines
    // alike; three lines need three line spacings plus 16.
    const QString t = elided(std::max(10, width - 2 * kPadX));
    return int(t.count('\n') + 1) * fm.lineSpacing() + 2 * kPadY;
}

void ToastView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(box, m_box);
    p.setFont(m_style.font(font()));
    p.setPen(m_style.colour);
    const QRect inner = rect().adjusted(kPadX, kPadY, -kPadX, -kPadY);
    p.drawText(inner, Qt::AlignCenter, elided(inner.width()));
}

void showToast(const QString &text, const ToastOptions &options) {
    if (text.trimmed().isEmpty()) return;
    ToastRequest req;
    req.alignment = adjustedToastAlignment(options.alignment, options.adjustTopCentre, options.adjustBottom);
    req.mode = toastMode(options);
    req.displayMs = kDisplayMs;
    req.fadeMs = kFadeMs;
    const QColor box = toastBoxColour(options);
    const TextStyle style = options.textStyle.value_or(TextStyle{Qt::white, 14, 400});
    // Captures copies, so the builder doesn't depend on the caller's text and options still
    // existing when the layer runs it.
    req.build = [text, box, style](QWidget *parent) {
        auto *v = new ToastView(text, box, style, parent);
        return v;
    };
    DialogLayer::instance().showToast(req);
}

void showTopToast(const QString &text) {
    ToastOptions o;
    // adjustTopCentre turns this into -0.25. isError stays false, or red would replace the orange.
    o.alignment = Alignment{0, -1};
    o.adjustTopCentre = true;
    o.adjustBottom = false;
    o.background = theme::kToastOrange;
    o.textStyle = TextStyle{Qt::white, 16, 400};
    showToast(text, o);
}

void showToastMessage(const QString &text, bool adjustTopCentre, bool refreshInPlace, bool replaceShown) {
    ToastOptions o;
    o.isError = true;
    o.adjustBottom = true;
    o.adjustTopCentre = adjustTopCentre;
    o.refreshInPlace = refreshInPlace;
    o.replaceShown = replaceShown;
    showToast(text, o);
}

void showLoading(QColor maskColour, std::function<QWidget *()> builder) {
    auto &layer = DialogLayer::instance();
    // The settings belong to the layer, so a minimum left by showLoadingWithMinimum() is cleared
    // before the overlay is requested.
    if (layer.loadingSettings().minimumDisplayMs != 0) {
        layer.loadingSettings() = LoadingSettings{};
    }
    // A given builder must return a widget, as the result is used at once.
    QWidget *content = builder ? builder() : new LoadingView();
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layer.showLoadingOverlay(content, maskColour, BackBehaviour::Normal);
}

void showLoadingWithMinimum(int minimumTimeMs, BackBehaviour back) {
    auto &layer = DialogLayer::instance();
    LoadingSettings s;
    s.minimumDisplayMs = minimumTimeMs;
    s.back = back;
    // Stored before the overlay is requested, so that the minimum is already in place when the
    // layer shows it.
    layer.loadingSettings() = s;
    auto *content = new LoadingView();
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layer.showLoadingOverlay(content, Qt::transparent, back);
}

void dismissLoading() {
    DialogLayer::instance().closeLoadingOverlay();
}

DialogFuturePtr showTaggedLoading(const TaggedLoadingOptions &options) {
    LoadingViewConfig cfg;
    cfg.message = options.message;
    cfg.showButton = options.showButton;
    // An empty tag falls back to the one dismissTaggedLoading() uses by default, so the two calls
    // still pair up.
    const QString tag = options.tag.isEmpty() ? QStringLiteral("loading2") : options.tag;
    cfg.onButton = options.onButton ? options.onButton : [] { dismissTaggedLoading(); };
    cfg.buttonLabel = options.buttonLabel;
    auto *view = new LoadingView(cfg);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    DialogOptions d;
    d.tag = tag;
    d.maskColour = options.maskColour;
    d.keepSingle = true;
    d.permanent = true;
    d.animationMs = kFadeMs;
    return DialogLayer::instance().showCustom(view, d);
}

void dismissTaggedLoading(const QString &tag) {
    // The true is the force flag; showTaggedLoading() opens its dialog as permanent.
    DialogLayer::instance().dismiss(tag, true, CloseKind::Custom);
}

} // namespace zyvo::controls
