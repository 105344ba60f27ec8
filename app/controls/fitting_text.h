#pragma once

#include "app/controls/styles.h"
#include "engine/timers.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::controls {

// Whether a text fits in `maxLines` lines of `width` at `style` (the auto-fitting primitive's test); the
// style is applied over `base` (its family and the rest).
bool textFits(const QString &text, const TextStyle &style, int width, int maxLines, const QFont &base = QFont());
// The largest font size from max down to min (steps of 1) at which the text fits; none when none does.
std::optional<int> fittingFontSize(const QString &text, const TextStyle &style, int width, int maxLines, int minSize, int maxSize,
                                   const QFont &base = QFont());

// Label whose text stays at its size within two lines; when it does not fit, a replacement shows
// (a sideways scrolling line, optionally a marquee, optionally with a tooltip).
struct FitTextConfig {
    QString text;
    std::optional<TextStyle> style; // size sp(14) when unset
    Qt::Alignment align = Qt::AlignCenter;
    std::optional<int> minFontSize;
    std::function<QWidget *()> replacement;
    bool withTooltip = false;
    bool withMarquee = false;
};

class FitText : public QWidget {
    Q_OBJECT
public:
    explicit FitText(FitTextConfig config, QWidget *parent = nullptr);
    bool showsReplacement() const { return m_replacementShown; }
    QWidget *replacementWidget() const { return m_replacement; }
    QString text() const { return m_config.text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    // As tall as the lines the text takes at the width, two at the most.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void relayout();
    FitTextConfig m_config;
    QPointer<QWidget> m_replacement;
    bool m_replacementShown = false;
};

// Text that shrinks its font between a smallest and a largest size to fit its box.
class BoundedText : public QWidget {
    Q_OBJECT
public:
    BoundedText(const QString &text, TextStyle style, int minFontSize, int maxFontSize, std::optional<int> maxLines = std::nullopt,
                std::optional<int> height = std::nullopt, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    // A new text or style is fitted again; a replacement shown for the old one is built anew.
    void setText(const QString &text);
    TextStyle style() const { return m_style; }
    void setStyle(const TextStyle &style, int minFontSize, int maxFontSize);
    std::optional<int> chosenFontSize() const;
    QSize sizeHint() const override;
    // Never squeezed below its line's height; its width may shrink, that is what the fitting is for.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }
    // Where the text sits in its box (centred unless told).
    void setAlignment(Qt::Alignment align);
    // Shown over the box instead of the text when no size fits; without one the smallest size is drawn.
    void setReplacement(std::function<QWidget *()> build);
    bool showsReplacement() const { return m_replacementShown; }
    QWidget *replacementWidget() const { return m_replacement; }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    QString m_text;
    TextStyle m_style;
    int m_min, m_max;
    int m_maxLines;
    std::optional<int> m_height;
    Qt::Alignment m_align = Qt::AlignCenter;
    std::function<QWidget *()> m_build;
    QPointer<QWidget> m_replacement;
    bool m_replacementShown = false;
};

// Text drawn in at most `maxLines` lines at its width, the last one cut with an ellipsis when the text
// goes on.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(QString text, QFont font, QColor colour, int maxLines = 1, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    void setText(const QString &text);
    // What is drawn at the current width (with the ellipsis when cut).
    QStringList visibleLines() const;
    // Where each line sits across (start-aligned unless told), and with AlignVCenter the lines centred in a
    // taller box.
    void setAlignment(Qt::Alignment align);
    // Each line's height as a multiple of the font's height, the line centred in it; 0: the font's spacing.
    void setLineHeight(double factor);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QStringList layoutLines(int width, int limit) const;
    double lineStep() const;
    QString m_text;
    QFont m_font;
    QColor m_colour;
    int m_maxLines;
    Qt::Alignment m_align = Qt::AlignLeft;
    double m_lineHeight = 0;
};

// A fitting text's replacement that keeps the text in its lines and cuts what goes on with an ellipsis.
std::function<QWidget *()> elidedReplacement(const QString &text, const TextStyle &style, Qt::Alignment align, int lines);

// A hover tooltip in the app's look around a child; an empty message adds none.
QWidget *withTooltip(QWidget *child, const QString &message, const TextStyle &style = {});
QString tooltipStyleSheet(const TextStyle &style);

// One line that scrolls back and forth (2000 ms a pass, 800 ms pauses at the ends) when wider than its
// box by more than 2 px.
class MarqueeText : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPassMs = 2000;
    static constexpr int kPauseMs = 800;
    MarqueeText(const QString &text, TextStyle style, QWidget *parent = nullptr);
    void setText(const QString &text, std::optional<TextStyle> style = std::nullopt);
    bool isScrolling() const { return m_scrolling; }
    double overflow() const { return m_overflow; }
    double offset() const { return m_overflow * m_anim; }
    double animationValue() const { return m_anim; }
    bool isRunning() const { return m_running; }
    quint64 generation() const { return m_generation; }
    void measure();
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void runPass(bool forward);
    void reachedEnd();
    QString m_text;
    TextStyle m_style;
    double m_lastWidth = -1;
    bool m_scrolling = false;
    double m_overflow = 0;
    double m_anim = 0;
    bool m_running = false;
    bool m_forward = true;
    quint64 m_generation = 0;
    quint64 m_passGen = 0;
    engine::TimerHandle m_pause;
};

enum class TrimMode { length, line, word };

// The lines a text takes at a width (its own line breaks kept), at most `limit` of them (0: all): the last
// one takes the rest of the text and ends in an ellipsis where that is too long for it.
QStringList elidedTextLines(const QString &text, const QFont &font, int width, int limit);

// Where the toggle of an expandable text sits.
enum class ExpandLink {
    // "... more" at the end of the folded text, "less" at the end of the whole text.
    inlineEnd,
    // A link on its own line below the text, with the hand cursor, its two texts cross-fading over 160 ms;
    // shown while expanded, and while collapsed when the text needs more than its lines.
    below,
    // A link below the text with a margin above and below, no cursor change and no fade; shown whenever
    // the text needs more than its lines.
    belowPlain,
};

struct ExpandableTextConfig {
    QString text;
    std::optional<TextStyle> style;
    QString moreLabel = QStringLiteral("more");
    std::optional<TextStyle> moreStyle;
    QString lessLabel = QStringLiteral("less");
    std::optional<TextStyle> lessStyle;
    TrimMode trimMode = TrimMode::line;
    int trimLength = 240;
    int trimLines = 2;
    int trimWords = 50;
    QString delimiter = QStringLiteral("...");
    int durationMs = 200;
    ExpandLink link = ExpandLink::inlineEnd;
    // Below-link forms: the gap between text and link, and (plain form) the margin under the link, in
    // pixels. The line limit is `trimLines`; the collapsed text ends its last line with an ellipsis.
    int linkGap = 2;
    int linkMarginBelow = 0;
};

namespace expandable {
// none: the text is not folded.
std::optional<QString> foldByLength(const QString &text, int trimLength);
std::optional<QString> foldByWords(const QString &text, int trimWords);
std::optional<QString> foldByLines(const QString &text, const TextStyle &style, const TextStyle &moreStyle,
                                   const QString &tail, int width, int lines);
} // namespace expandable

// A long text folded with "... more"; the label unfolds it, "less" folds it again. In the below-link forms
// the text shows at most its lines, the last one ending in an ellipsis, with the link on a line of its own.
class ExpandableText : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableText(ExpandableTextConfig config, QWidget *parent = nullptr);
    void setConfig(ExpandableTextConfig config);
    bool isExpanded() const { return m_expanded; }
    bool needsFold() const;
    QString shownText() const;
    void tapToggle();
    QString accessibleToggleLabel() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

    // Below-link forms: whether the link shows, what it reads, and the lines the text draws now.
    bool showsLink() const;
    QString linkText() const;
    QWidget *linkWidget() const { return m_link; }
    QStringList visibleLines() const;
    // Lines the whole text needs at the width.
    int neededLines(int width) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    bool linkBelow() const { return m_config.link != ExpandLink::inlineEnd; }
    TextStyle textStyle() const;
    TextStyle moreStyle() const;
    TextStyle lessStyle() const;
    std::optional<QString> folded(int width) const;
    QString html(int width) const;
    // Below-link forms.
    void buildLink();
    bool overflows(int width) const;
    bool linkShownFor(int width, bool expanded) const;
    QStringList linesAt(int width, int limit) const;
    int textHeightFor(int width, bool expanded) const;
    void placeLink();
    void toggleBelow();
    ExpandableTextConfig m_config;
    bool m_expanded = false;
    mutable int m_cacheWidth = -1;
    mutable QString m_cacheText;
    mutable std::optional<QString> m_cacheFold;
    double m_fade = 1;
    quint64 m_fadeGen = 0;
    QWidget *m_link = nullptr;
    // The text's height while it grows or shrinks (none at rest).
    std::optional<int> m_animatedTextHeight;
};

} // namespace zyvo::controls
