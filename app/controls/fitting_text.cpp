#include "app/controls/fitting_text.h"

#include "app/controls/family_controls.h"
#include "app/controls/interaction_wrappers.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

namespace {
int lineCount(const QString &text, const QFont &font, int width) {
    // With no width yet, this reports 1048576 lines, so an ordinary line limit counts as exceeded
    // instead of being met by accident.
    if (width <= 0) return 1 << 20;
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    int n = 0;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(width);
        ++n;
    }
    layout.endLayout();
    // Empty text may lay out to no lines but still takes up one, so heights derived from this
    // never drop to zero.
    return std::max(1, n);
}
} // namespace

bool textFits(const QString &text, const TextStyle &style, int width, int maxLines, const QFont &base) {
    const QFont f = style.font(base);
    // A one-line limit compares the plain advance width with no wrapping. Larger limits go through
    // the wrapping layout, which may break inside a word, so one long word can still fit in two
    // lines.
    if (maxLines <= 1) return QFontMetricsF(f).horizontalAdvance(text) <= width;
    return lineCount(text, f, width) <= maxLines;
}

std::optional<int> fittingFontSize(const QString &text, const TextStyle &style, int width, int maxLines, int minSize, int maxSize,
                                   const QFont &base) {
    // Tries whole sizes from the largest down and returns the first that fits: with 20 to 12,
    // where 17 is the first to fit, it measures 20, 19, 18 and 17. The test on s keeps a minimum
    // of zero or less from producing an invalid pixel size. An empty result means that even the
    // smallest size is too big.
    for (int s = maxSize; s >= minSize && s > 0; --s) {
        TextStyle st = style;
        st.size = s;
        if (textFits(text, st, width, maxLines, base)) return s;
    }
    return std::nullopt;
}

// FitText -----------------------------------------------------------------------------------------

FitText::FitText(FitTextConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    // The other methods dereference the style without checking it, so it has to be filled in here.
    if (!m_config.style) m_config.style = TextStyle{Qt::white, double(sp(14)), 400};
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FitText::heightForWidth(int width) const {
    const QFont f = m_config.style->font(font());
    // The cap of two lines matches the limit relayout tests against. Past it the replacement takes
    // over, and the height stays at two lines.
    return QFontMetrics(f).lineSpacing() * std::clamp(lineCount(m_config.text, f, width), 1, 2);
}

QSize FitText::sizeHint() const {
    const QFontMetricsF fm(m_config.style->font(font()));
    // The 2 spare pixels cover rounding: an advance of 100.4 rounds down to 100, which alone would
    // be too narrow for the text.
    return QSize(qRound(fm.horizontalAdvance(m_config.text)) + 2, QFontMetrics(m_config.style->font(font())).lineSpacing());
}

void FitText::resizeEvent(QResizeEvent *) {
    relayout();
}

namespace {
// Puts the replacement over the whole host while the text does not fit, building it the first time.
bool placeReplacement(QWidget *host, QPointer<QWidget> &replacement, bool fits, const std::function<QWidget *()> &build) {
    host->update();
    if (fits || !build) {
        // Hidden rather than deleted, so it can be shown again without a rebuild when the text
        // next stops fitting.
        if (replacement) replacement->hide();
        return false;
    }
    // Built at most once for as long as the widget lives. Since the caller holds a QPointer,
    // deleting the widget elsewhere empties it and causes a fresh build here.
    if (!replacement) {
        QWidget *r = build();
        r->setParent(host);
        replacement = r;
    }
    replacement->setGeometry(host->rect());
    // setParent leaves a widget hidden, so show is needed even straight after the build.
    replacement->show();
    return true;
}
} // namespace

void FitText::relayout() {
    const bool fits = textFits(m_config.text, *m_config.style, width(), 2, font());
    m_replacementShown = placeReplacement(this, m_replacement, fits, [this] {
        QWidget *r = nullptr;
        // The marquee wins over a custom replacement, and the scroll area without bars is used
        // when neither is configured. The builder runs only the first time the text overflows.
        if (m_config.withMarquee) {
            r = new MarqueeText(m_config.text, *m_config.style);
        } else if (m_config.replacement) {
            r = m_config.replacement();
        } else {
            auto *area = new QScrollArea;
            area->setFrameShape(QFrame::NoFrame);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setStyleSheet(QStringLiteral("background: transparent;"));
            auto *label = new QLabel(m_config.text);
            // Plain text keeps any markup characters in the string from being interpreted as rich
            // text.
            label->setTextFormat(Qt::PlainText);
            label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(m_config.style->colour.name()).arg(qRound(m_config.style->size)));
            area->setWidget(label);
            r = area;
        }
        if (m_config.withTooltip || m_config.withMarquee) r = withTooltip(r, m_config.text, *m_config.style);
        return r;
    });
}

void FitText::paintEvent(QPaintEvent *) {
    // The replacement covers the whole widget and may be transparent, so drawing here as well
    // would show the text twice.
    if (m_replacementShown) return;
    QPainter p(this);
    p.setFont(m_config.style->font(font()));
    p.setPen(m_config.style->colour);
    p.drawText(rect(), int(m_config.align) | Qt::TextWordWrap, m_config.text);
}

// BoundedText -------------------------------------------------------------------------------------

BoundedText::BoundedText(const QString &text, TextStyle style, int minFontSize, int maxFontSize, std::optional<int> maxLines,
                         std::optional<int> height, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style), m_min(minFontSize), m_max(maxFontSize),
      m_maxLines(maxLines.value_or(height ? 1 : 1000)), m_height(height) {
    // When maxLines is not given, a fixed height implies a single line, while no height allows
    // 1000 lines, so in practice only the width limits the font size.
    if (height) setFixedHeight(*height);
}

std::optional<int> BoundedText::chosenFontSize() const {
    return fittingFontSize(m_text, m_style, width(), m_maxLines, m_min, m_max, font());
}

void BoundedText::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    // Deleting empties the QPointer, so relayout builds a new widget if the new text does not fit.
    // Otherwise the old replacement would be shown again with its old content.
    delete m_replacement;
    updateGeometry();
    relayout();
}

void BoundedText::setStyle(const TextStyle &style, int minFontSize, int maxFontSize) {
    m_style = style;
    m_min = minFontSize;
    m_max = maxFontSize;
    delete m_replacement;
    updateGeometry();
    relayout();
}

void BoundedText::setAlignment(Qt::Alignment align) {
    m_align = align;
    update();
}

void BoundedText::setReplacement(std::function<QWidget *()> build) {
    m_build = std::move(build);
    delete m_replacement;
    relayout();
}

void BoundedText::resizeEvent(QResizeEvent *) { relayout(); }

void BoundedText::relayout() {
    // The replacement appears only if no size in the range fits and a builder is set. Without a
    // builder the text is painted here at the minimum size.
    m_replacementShown = placeReplacement(this, m_replacement, chosenFontSize().has_value(), m_build);
}

QSize BoundedText::sizeHint() const {
    TextStyle st = m_style;
    // Asks for room at the largest size, so a layout that grants the hint avoids shrinking the
    // font.
    st.size = m_max;
    // As tall as a one-line label of the same font.
    const QFontMetricsF fm(st.font(font()));
    return QSize(qRound(fm.horizontalAdvance(m_text)) + 2, m_height.value_or(QFontMetrics(st.font(font())).lineSpacing()));
}

void BoundedText::paintEvent(QPaintEvent *) {
    if (m_replacementShown) return;
    QPainter p(this);
    TextStyle st = m_style;
    // Recomputed on each paint with the same inputs relayout used, so the drawn size agrees with
    // the decision about the replacement.
    st.size = chosenFontSize().value_or(m_min);
    p.setFont(st.font(font()));
    p.setPen(st.colour);
    p.drawText(rect(), int(m_align) | Qt::TextWordWrap, m_text);
}

// ElidedLabel -------------------------------------------------------------------------------------

ElidedLabel::ElidedLabel(QString text, QFont font, QColor colour, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_colour(colour), m_maxLines(std::max(1, maxLines)) {
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void ElidedLabel::setText(const QString &text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment align) {
    m_align = align;
    update();
}

QStringList ElidedLabel::layoutLines(int width, int limit) const {
    // A limit of 0 means no limit for elidedTextLines, but the constructor raises m_maxLines to at
    // least 1, so this label always has one.
    QStringList out = elidedTextLines(m_text, m_font, width, limit);
    // A single line too long for the width (no break opportunity) still ends in an ellipsis.
    if (limit == 1 && out.size() == 1) out[0] = QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width);
    return out;
}

QStringList ElidedLabel::visibleLines() const { return layoutLines(width(), m_maxLines); }

void ElidedLabel::setLineHeight(double factor) {
    // Zero, or a negative factor raised to zero, switches back to the font's own line spacing.
    m_lineHeight = std::max(0.0, factor);
    updateGeometry();
    update();
}

double ElidedLabel::lineStep() const {
    const QFontMetrics fm(m_font);
    // The factor scales the font height, not its line spacing: a height of 20 with a factor of 1.5
    // gives steps of 30.
    return m_lineHeight > 0 ? fm.height() * m_lineHeight : fm.lineSpacing();
}

int ElidedLabel::heightForWidth(int width) const {
    const int lines = std::max<int>(1, int(layoutLines(width, m_maxLines).size()));
    // Rounded up so that fractional steps do not cut the last row: three lines of 22.5 need 67.5
    // and get 68.
    return qCeil(lineStep() * (m_maxLines == 1 ? 1 : lines));
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(m_font);
    return {fm.horizontalAdvance(m_text), fm.lineSpacing()};
}

// A minimum width of zero lets a layout squeeze the label below its text width, which is what
// brings the ellipsis into play.
QSize ElidedLabel::minimumSizeHint() const { return {0, QFontMetrics(m_font).lineSpacing()}; }

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_colour);
    const double step = lineStep();
    const QStringList lines = visibleLines();
    // Lines start at the top unless centred in a taller box.
    double y = m_align & Qt::AlignVCenter ? std::max(0.0, (height() - step * lines.size()) / 2) : 0;
    for (const QString &line : lines) {
        // Only the horizontal part of the alignment is passed on. The vertical part has already
        // gone into the starting y, and each line is centred within its own row.
        p.drawText(QRectF(0, y, width(), step), int(m_align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += step;
    }
}

std::function<QWidget *()> elidedReplacement(const QString &text, const TextStyle &style, Qt::Alignment align, int lines) {
    // The captures are copies, so the builder can outlive its arguments, and it keeps producing
    // the text it was made with. The label has no parent until placeReplacement adopts it.
    return [text, style, align, lines] {
        auto *label = new ElidedLabel(text, style.font(), style.colour, lines);
        label->setAlignment(align);
        return label;
    };
}

// Tooltip -----------------------------------------------------------------------------------------

QString tooltipStyleSheet(const TextStyle &style) {
    return QStringLiteral("QToolTip { color: black; background-color: rgba(255,255,255,204); border: none; border-radius: %1px;"
                          " min-height: %2px; font-size: %3px; font-weight: 400; padding: 4px; }")
        .arg(wi(16))
        .arg(wi(140))
        .arg(qRound(style.size));
}

QWidget *withTooltip(QWidget *child, const QString &message, const TextStyle &style) {
    // The child is handed back in every case, so the result can be used directly in place of the
    // argument, even when it is null or there is no message.
    if (!child || message.isEmpty()) return child;
    child->setToolTip(message);
    child->setStyleSheet(child->styleSheet() + tooltipStyleSheet(style));
    return child;
}

// MarqueeText -------------------------------------------------------------------------------------

MarqueeText::MarqueeText(const QString &text, TextStyle style, QWidget *parent) : QWidget(parent), m_text(text), m_style(style) {}

QSize MarqueeText::sizeHint() const {
    const QFontMetricsF fm(m_style.font());
    return QSize(qRound(fm.horizontalAdvance(m_text)) + 2, qRound(fm.height()));
}

void MarqueeText::setText(const QString &text, std::optional<TextStyle> style) {
    const bool styleChanged = style && (style->size != m_style.size || style->colour != m_style.colour || style->weight != m_style.weight);
    // Setting the same text and style again leaves a running scroll undisturbed instead of jumping
    // back to the start.
    if (text == m_text && !styleChanged) return;
    m_text = text;
    if (style) m_style = *style;
    // Reset: pending pauses die by generation, the pass goes back to its start.
    m_pause.cancel();
    ++m_generation;
    ++m_passGen;
    m_anim = 0;
    m_running = false;
    m_forward = true;
    // No real width matches -1, so the next measure cannot take the old width for the current one.
    m_lastWidth = -1;
    m_scrolling = false;
    QPointer<MarqueeText> self(this);
    // Measuring waits for a zero-delay timer. A widget that is hidden by then is skipped, because
    // showEvent measures it later.
    engine::timers().singleShot(0, this, [self] {
        if (self && self->isVisible()) self->measure();
    });
    update();
}

void MarqueeText::showEvent(QShowEvent *) {
    measure();
}

void MarqueeText::resizeEvent(QResizeEvent *) {
    measure();
}

void MarqueeText::measure() {
    if (width() <= 0) return;
    // Once scrolling, an unchanged width needs no new measurement. While not scrolling, the text
    // is always measured again.
    if (std::abs(width() - m_lastWidth) < 0.1 && m_scrolling) return;
    m_lastWidth = width();
    const double textW = QFontMetricsF(m_style.font()).horizontalAdvance(m_text);
    const double over = textW - width();
    // Up to 2 pixels of overflow are tolerated: text 302 wide in 300 stays still, while 310
    // scrolls with an overflow of 10.
    const bool need = over > 2.0;
    if (need == m_scrolling && std::abs(over - m_overflow) <= 0.1) return;
    m_scrolling = need;
    m_overflow = need ? over : 0;
    update();
    if (!need) {
        // Both counters must move: m_generation retires a waiting pause and m_passGen a running
        // pass. Either one left alive could move text that now fits.
        m_pause.cancel();
        ++m_generation;
        ++m_passGen;
        m_anim = 0;
        m_running = false;
        return;
    }
    // A pass already under way carries on with the new overflow, since m_anim is a fraction from 0
    // to 1 and not a pixel distance.
    if (!m_running) runPass(true);
}

void MarqueeText::runPass(bool forward) {
    m_forward = forward;
    m_running = true;
    // Taking a new number ends any earlier pass, so two of them never write m_anim in turn.
    const quint64 gen = ++m_passGen;
    const double from = m_anim, to = forward ? 1.0 : 0.0;
    QPointer<MarqueeText> self(this);
    runSteppedAnimation(this, kPassMs, 40, [self, gen] { return gen == self->m_passGen; }, [self, from, to](double t) {
        // Starts from the current position, not from an end: from 0.25 going forward, half the
        // pass gives 0.625.
        self->m_anim = from + (to - from) * t;
        self->update();
        if (t >= 1) self->reachedEnd();
    });
}

void MarqueeText::reachedEnd() {
    // Cleared before the pause is scheduled, because its callback gives up when it finds a pass
    // running.
    m_running = false;
    if (!m_scrolling) return;
    m_pause.cancel();
    const quint64 gen = ++m_generation;
    QPointer<MarqueeText> self(this);
    // The next direction follows from where the text stopped: at 1 it goes back, otherwise
    // forward. This is what makes the text swing to and fro.
    const bool backward = m_anim >= 1.0;
    m_pause = engine::timers().singleShot(kPauseMs, this, [self, gen, backward] {
        // The state may have changed during the pause, so a reset, text that now fits or a pass
        // started meanwhile each makes this callback do nothing.
        if (!self || !self->m_scrolling || gen != self->m_generation || self->m_running) return;
        self->runPass(!backward);
    });
}

void MarqueeText::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setClipRect(rect());
    p.setFont(m_style.font(font()));
    p.setPen(m_style.colour);
    // The rectangle is widened by the overflow so the tail is not clipped: a width of 300 with an
    // overflow of 50 gives 354 for text 350 wide. The clip set above hides what lies outside the
    // widget.
    p.drawText(QRectF(-offset(), 0, width() + m_overflow + 4, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

// ExpandableText ----------------------------------------------------------------------------------

namespace expandable {

std::optional<QString> foldByLength(const QString &text, int n) {
    // Text of at most n characters needs no fold. Otherwise the cut moves back to the last space,
    // but only if that lies in the second half: with n = 8, "hello world" gives "hello", while "a
    // verylongword" is cut inside the word as "a verylo".
    if (text.size() <= n) return std::nullopt;
    QString head = text.left(n);
    qsizetype ws = -1;
    for (qsizetype i = head.size() - 1; i >= 0; --i)
        if (head[i].isSpace()) {
            ws = i;
            break;
        }
    if (ws > n / 2) head = head.left(ws);
    while (!head.isEmpty() && head.back().isSpace()) head.chop(1);
    return head;
}

std::optional<QString> foldByWords(const QString &text, int n) {
    static const QRegularExpression ws(QStringLiteral("\\s+"));
    const QStringList words = text.trimmed().split(ws, Qt::SkipEmptyParts);
    if (words.size() <= n) return std::nullopt;
    // Runs of white space collapse to single spaces in the folded text: "a  b c" with n = 2
    // becomes "a b". Text that is not folded keeps its own spacing.
    return words.mid(0, n).join(' ');
}

std::optional<QString> foldByLines(const QString &text, const TextStyle &style, const TextStyle &moreStyle, const QString &tail,
                                   int width, int lines) {
    if (width <= 0) return std::nullopt;
    QTextLayout layout(text, style.font());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QVector<QTextLine> ls;
    double y = 0;
    for (;;) {
        QTextLine l = layout.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(width);
        l.setPosition(QPointF(0, y));
        y += l.height();
        ls << l;
    }
    layout.endLayout();
    if (ls.size() <= lines) return std::nullopt;
    // lines must be at least 1, as it serves as an index here. The check above guarantees that the
    // layout has more lines than that.
    const QTextLine last = ls[lines - 1];
    const double tailW = QFontMetricsF(moreStyle.font()).horizontalAdvance(tail);
    int cut = last.textStart() + last.textLength();
    // Leaves room on the last kept line for the tail and 8 spare pixels: at a width of 300 and a
    // tail of 92, the cut falls at x = 200. xToCursor returns a position in the whole text, not
    // within the line. If the tail leaves no room, the full line is kept.
    if (width - tailW - 8 > 0) cut = last.xToCursor(width - tailW - 8);
    cut = std::clamp(cut, 0, int(text.size()));
    if (cut > 0) {
        qsizetype ws = -1;
        for (qsizetype i = cut - 1; i >= 0; --i)
            if (text[i].isSpace()) {
                ws = i;
                break;
            }
        // The half-way test counts from the start of the whole text: with a cut at 40, a space at
        // 35 is used, but one at 15 is ignored and the word is split.
        if (ws > cut / 2) cut = int(ws);
    }
    QString folded = text.left(cut);
    while (!folded.isEmpty() && folded.back().isSpace()) folded.chop(1);
    return folded;
}

} // namespace expandable

// The link of the below-link forms: its text, and while it changes the old text fading out under the new.
class ExpandLinkLabel : public QWidget {
public:
    ExpandLinkLabel(QFont font, QColor colour, std::function<void()> tapped, QWidget *parent)
        : QWidget(parent), m_font(std::move(font)), m_colour(colour), m_tapped(std::move(tapped)) {
        setObjectName(QStringLiteral("expandLink"));
    }
    QString text() const { return m_text; }
    void setText(const QString &text, int fadeMs) {
        if (text == m_text) return;
        m_previous = m_text;
        m_text = text;
        // A fade runs only when there is old text to fade out and a duration is given. Otherwise
        // the new text is fully opaque at once.
        m_fade = fadeMs > 0 && !m_previous.isEmpty() ? 0.0 : 1.0;
        // Raised even for an immediate change, so a fade still running from an earlier one cannot
        // overwrite m_fade.
        const quint64 gen = ++m_gen;
        if (m_fade < 1.0) {
            QPointer<ExpandLinkLabel> self(this);
            runSteppedAnimation(this, fadeMs, 8, [self, gen] { return self && self->m_gen == gen; }, [self](double t) {
                self->m_fade = t;
                self->update();
            });
        }
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(m_font);
        // Wide enough for both texts, so the outgoing one is not cut off during the cross-fade.
        return {std::max(fm.horizontalAdvance(m_text), fm.horizontalAdvance(m_previous)), fm.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_colour);
        if (m_fade < 1.0) {
            p.setOpacity(1.0 - m_fade);
            p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_previous);
        }
        p.setOpacity(m_fade);
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_tapped) m_tapped();
    }

private:
    QFont m_font;
    QColor m_colour;
    std::function<void()> m_tapped;
    QString m_text;
    QString m_previous;
    double m_fade = 1.0;
    quint64 m_gen = 0;
};

ExpandableText::ExpandableText(ExpandableTextConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
    if (linkBelow()) buildLink();
}

void ExpandableText::setConfig(ExpandableTextConfig config) {
    m_config = std::move(config);
    // The fold cache is keyed on width and text alone, so a change of style, labels or trimLines
    // has to invalidate it here.
    m_cacheWidth = -1;
    // The link takes its font and colour at construction, so it is rebuilt rather than updated.
    // m_expanded is left alone and picks the new link's label.
    delete m_link;
    m_link = nullptr;
    m_animatedTextHeight.reset();
    if (linkBelow()) buildLink();
    updateGeometry();
    update();
}

void ExpandableText::buildLink() {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    QPointer<ExpandableText> self(this);
    const TextStyle st = moreStyle();
    auto *link = new ExpandLinkLabel(st.font(), st.colour, [self] {
        if (self) self->tapToggle();
    }, this);
    if (m_config.link == ExpandLink::below) ClickRegion::attach(link);
    link->setText(m_expanded ? m_config.lessLabel : m_config.moreLabel, 0);
    m_link = link;
    // Comes last because placeLink returns early without m_link and takes the link's size from its
    // text.
    placeLink();
}

QStringList elidedTextLines(const QString &source, const QFont &font, int width, int limit) {
    QStringList out;
    if (source.isEmpty() || width <= 0) return out;
    // Hard line breaks of the text stay line breaks.
    const QString text = QString(source).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const QFontMetrics fm(font);
    for (int i = 0; i < spans.size(); ++i) {
        // With a limit of 3 and five laid-out lines, the first two are kept as they are and the
        // third receives everything from its start to the end of the text. A limit of 0 never
        // enters this branch.
        if (limit > 0 && i == limit - 1 && spans.size() > limit) {
            // The last line takes the rest with its line breaks gone, cut with an ellipsis where it is too
            // long; a rest that fits shows whole.
            out.append(fm.elidedText(text.mid(spans[i].first).simplified(), Qt::ElideRight, width));
            break;
        }
        out.append(text.mid(spans[i].first, spans[i].second).remove(QChar::LineSeparator).trimmed());
    }
    return out;
}

QStringList ExpandableText::linesAt(int width, int limit) const {
    return elidedTextLines(m_config.text, textStyle().font(), width, limit);
}

int ExpandableText::neededLines(int width) const { return int(linesAt(width, 0).size()); }

// Without a width nothing counts as overflowing, so no link shows before the first real size
// arrives.
bool ExpandableText::overflows(int width) const { return width > 0 && neededLines(width) > m_config.trimLines; }

bool ExpandableText::linkShownFor(int width, bool expanded) const {
    // In this form the link stays after expanding even if the text would now fit, so it can always
    // be collapsed again.
    if (m_config.link == ExpandLink::below && expanded) return true;
    return overflows(width);
}

int ExpandableText::textHeightFor(int width, bool expanded) const {
    const int lines = int(linesAt(width, expanded ? 0 : m_config.trimLines).size());
    // With a spacing of 20, five lines and trimLines of 3, this gives 60 collapsed and 100
    // expanded.
    return QFontMetrics(textStyle().font()).lineSpacing() * lines;
}

QStringList ExpandableText::visibleLines() const {
    // While the text grows or shrinks it is drawn whole and cut at the moving edge.
    return linesAt(width(), m_expanded || m_animatedTextHeight ? 0 : m_config.trimLines);
}

// Tests the link's own hidden flag rather than isVisible, so the answer does not depend on the
// parent already being on screen.
bool ExpandableText::showsLink() const { return m_link && !m_link->isHidden(); }

QString ExpandableText::linkText() const { return m_link ? static_cast<ExpandLinkLabel *>(m_link)->text() : QString(); }

void ExpandableText::placeLink() {
    if (!m_link) return;
    const bool shown = linkShownFor(width(), m_expanded);
    m_link->setHidden(!shown);
    if (!shown) return;
    // Uses the moving height while one is set, so the link travels with the text's lower edge.
    const int top = m_animatedTextHeight.value_or(textHeightFor(width(), m_expanded)) + m_config.linkGap;
    const QSize hint = m_link->sizeHint();
    m_link->setGeometry(0, top, std::min(hint.width(), std::max(width(), 1)), hint.height());
}

void ExpandableText::toggleBelow() {
    const int w = width();
    // Starts from the height on screen, so a second tap in mid-animation reverses from there
    // without a jump. m_link must exist, which tapToggle ensures through showsLink.
    const int before = m_animatedTextHeight.value_or(textHeightFor(w, m_expanded));
    m_expanded = !m_expanded;
    const int after = textHeightFor(w, m_expanded);
    static_cast<ExpandLinkLabel *>(m_link)->setText(m_expanded ? m_config.lessLabel : m_config.moreLabel,
                                                    m_config.link == ExpandLink::below ? 160 : 0);
    // Set before placeLink below, or the link would flash at its final place before the first
    // animation step.
    m_animatedTextHeight = before;
    const quint64 gen = ++m_fadeGen;
    QPointer<ExpandableText> self(this);
    runSteppedAnimation(this, m_config.durationMs, 10, [self, gen] { return self && gen == self->m_fadeGen; },
                        [self, before, after](double t) {
                            if (t >= 1.0) {
                                // Dropping the override at the end returns to the computed height,
                                // which then follows later width changes.
                                self->m_animatedTextHeight.reset();
                            } else {
                                const double e = cubicBezierEase(0.645, 0.045, 0.355, 1.0, t);
                                // Going from 60 to 100, an eased value of 0.5 puts the edge at 80.
                                self->m_animatedTextHeight = int(std::lround(before + (after - before) * e));
                            }
                            self->placeLink();
                            self->updateGeometry();
                            self->update();
                        });
    placeLink();
    updateGeometry();
    update();
}

TextStyle ExpandableText::textStyle() const {
    return m_config.style.value_or(TextStyle{Qt::white, double(sp(36)), 400});
}

TextStyle ExpandableText::moreStyle() const {
    TextStyle st = textStyle();
    st.weight = 600;
    st.colour = QColor(116, 236, 237);
    // A configured style replaces the derived one as a whole; the weight and colour set above are
    // not merged into it.
    if (m_config.moreStyle) st = *m_config.moreStyle;
    return st;
}

TextStyle ExpandableText::lessStyle() const {
    return m_config.lessStyle.value_or(moreStyle());
}

std::optional<QString> ExpandableText::folded(int width) const {
    switch (m_config.trimMode) {
    case TrimMode::length: return expandable::foldByLength(m_config.text, m_config.trimLength);
    case TrimMode::word: return expandable::foldByWords(m_config.text, m_config.trimWords);
    case TrimMode::line:
        // Painting, height and click handling each ask for the fold, so the costly line layout is
        // kept until width or text changes. A result of "no fold" is cached as well.
        if (width != m_cacheWidth || m_cacheText != m_config.text) {
            m_cacheWidth = width;
            m_cacheText = m_config.text;
            m_cacheFold = expandable::foldByLines(m_config.text, textStyle(), moreStyle(),
                                                  m_config.delimiter + ' ' + m_config.moreLabel, width, m_config.trimLines);
        }
        return m_cacheFold;
    }
    return std::nullopt;
}

bool ExpandableText::needsFold() const {
    if (linkBelow()) return overflows(width());
    return folded(width()).has_value();
}

QString ExpandableText::shownText() const {
    if (linkBelow()) return visibleLines().join(QLatin1Char('\n'));
    const auto f = folded(width());
    // Text that needs no fold gets no label, even if m_expanded is still set from a narrower
    // width.
    if (!f) return m_config.text;
    if (m_expanded) return m_config.text + ' ' + m_config.lessLabel;
    return *f + m_config.delimiter + ' ' + m_config.moreLabel;
}

QString ExpandableText::accessibleToggleLabel() const {
    return m_expanded ? m_config.lessLabel : m_config.moreLabel;
}

void ExpandableText::tapToggle() {
    if (linkBelow()) {
        if (showsLink()) toggleBelow();
        return;
    }
    if (!needsFold()) return;
    m_expanded = !m_expanded;
    // The new state is painted transparent at first and fades in; the old state is not faded out.
    m_fade = 0;
    const quint64 gen = ++m_fadeGen;
    QPointer<ExpandableText> self(this);
    runSteppedAnimation(this, m_config.durationMs, 10, [self, gen] { return gen == self->m_fadeGen; }, [self](double t) {
        self->m_fade = cubicBezierEase(0.42, 0.0, 0.58, 1.0, t);
        self->update();
    });
    updateGeometry();
    update();
}

QString ExpandableText::html(int width) const {
    auto span = [](const QString &t, const TextStyle &s) {
        // The text is inserted last, so a "%1" inside it is not taken for a placeholder, and it is
        // escaped so that "<" appears literally.
        return QStringLiteral("<span style=\"color:%1; font-size:%2px; font-weight:%3\">%4</span>")
            .arg(s.colour.name())
            .arg(qRound(s.size))
            .arg(s.weight)
            .arg(t.toHtmlEscaped());
    };
    const auto f = folded(width);
    if (!f) return span(m_config.text, textStyle());
    if (m_expanded) return span(m_config.text, textStyle()) + ' ' + span(m_config.lessLabel, lessStyle());
    return span(*f + m_config.delimiter, textStyle()) + ' ' + span(m_config.moreLabel, moreStyle());
}

int ExpandableText::heightForWidth(int w) const {
    if (linkBelow()) {
        const int text = m_animatedTextHeight.value_or(textHeightFor(w, m_expanded));
        if (!linkShownFor(w, m_expanded)) return text;
        // Has to agree with placeLink: the link sits linkGap below the text, and linkMarginBelow
        // is added only to the total height.
        return text + m_config.linkGap + m_link->sizeHint().height() + m_config.linkMarginBelow;
    }
    QTextDocument doc;
    // Margin, markup and width must match those in paintEvent and mouseReleaseEvent, or the
    // reserved height and click positions drift from what is drawn.
    doc.setDocumentMargin(0);
    doc.setHtml(html(w));
    doc.setTextWidth(w);
    return qCeil(doc.size().height());
}

QSize ExpandableText::sizeHint() const {
    // Before the first layout there is no width to wrap at, so 400 stands in for it.
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

void ExpandableText::resizeEvent(QResizeEvent *) {
    // The width decides whether the text overflows, so a resize can show, hide or move the link.
    placeLink();
    updateGeometry();
}

void ExpandableText::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (linkBelow()) {
        const QFont f = textStyle().font();
        const int step = QFontMetrics(f).lineSpacing();
        const int textHeight = m_animatedTextHeight.value_or(textHeightFor(width(), m_expanded));
        p.setClipRect(QRect(0, 0, width(), textHeight));
        p.setFont(f);
        p.setPen(textStyle().colour);
        int y = 0;
        for (const QString &line : visibleLines()) {
            // Rows wholly below the moving edge are skipped: at a height of 70 and a step of 20,
            // rows at 0, 20, 40 and 60 are drawn, and the clip cuts the last one.
            if (y >= textHeight) break;
            p.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += step;
        }
        return;
    }
    p.setOpacity(m_fade);
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setHtml(html(width()));
    doc.setTextWidth(width());
    p.setClipRect(rect());
    doc.drawContents(&p);
}

void ExpandableText::mouseReleaseEvent(QMouseEvent *e) {
    // Below the text only the link reacts.
    if (linkBelow()) return;
    // Only the label reacts: it sits at the end of the shown text.
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setHtml(html(width()));
    doc.setTextWidth(width());
    // FuzzyHit returns the nearest position for a click off the characters, so one beyond the end
    // of the text counts as being on the label.
    const int pos = doc.documentLayout()->hitTest(e->position(), Qt::FuzzyHit);
    const int labelLen = int((m_expanded ? m_config.lessLabel : m_config.moreLabel).size());
    // characterCount includes the closing paragraph mark, hence the first 1; the second takes in
    // the space before the label. For 50 characters, a space and "more", the count is 56 and
    // clicks from position 50 on toggle.
    if (needsFold() && pos >= doc.characterCount() - 1 - labelLen - 1) tapToggle();
}

} // namespace zyvo::controls
