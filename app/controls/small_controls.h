#pragma once

#include "app/controls/rounded_text_button.h"
#include "app/controls/styles.h"

#include <QColor>
#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <vector>

namespace zyvo::controls {

// Line style of scale marks.
struct BorderLine {
    QColor colour = QColor(237, 237, 237);
    double width = 1;
    Qt::PenStyle style = Qt::SolidLine;
    double firstLength = 5;
    std::optional<double> secondLength; // defaults to the first
    double second() const { return secondLength.value_or(firstLength); }
};
BorderLine newBorderLine(std::optional<QColor> colour = std::nullopt, double width = 1);

// Style record of the rounded text button.
RoundedButtonStyle newBoxStyle(std::optional<QColor> background = std::nullopt, std::optional<QColor> borderColour = std::nullopt,
                               double borderWidth = 1);

// Typing rule of number fields: whole numbers 0..highest; with clamp a larger one becomes the highest.
class NumberRangeFormatter : public QValidator {
    Q_OBJECT
public:
    NumberRangeFormatter(int highest, bool clamp, QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    // The text an edit leaves: `next` when accepted, the clamped highest, or `previous` when refused.
    QString apply(const QString &previous, const QString &next) const;

private:
    int m_highest;
    bool m_clamp;
};

// Shows one of its children; a new index fades the shown one out (sliding down 10 px) and the new one in.
class FadingIndexedStack : public QWidget {
    Q_OBJECT
public:
    explicit FadingIndexedStack(std::vector<QWidget *> children, int index = 0, int durationMs = 200, QWidget *parent = nullptr);
    void setIndex(int index);
    int shownIndex() const { return m_shown; }
    double visibleAmount() const { return m_visible; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void place();
    void run(bool out);
    std::vector<QPointer<QWidget>> m_children;
    int m_shown = 0;
    int m_target = 0;
    int m_duration;
    double m_visible = 1;
    quint64 m_gen = 0;
    bool m_running = false;
};

// A label whose non-blank text is scaled down to fit its box (never up), centred.
class FittedLabelText : public QWidget {
    Q_OBJECT
public:
    FittedLabelText(const QString &text, TextStyle style, QWidget *parent = nullptr);
    double scaleFactor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
    TextStyle m_style;
};

} // namespace zyvo::controls
