#pragma once

#include "app/controls/styles.h"

#include <QColor>
#include <QLabel>
#include <QMap>
#include <QString>
#include <QVector>

#include <optional>

namespace zyvo::controls {

// "#rrggbb", "rrggbb", "#aarrggbb", optionally in double or single quotes; anything else gives nothing.
std::optional<QColor> parseColourText(const std::optional<QString> &text);

struct StyledPiece {
    QString text;
    TextStyle style;
};

// Splits "<v color=#ff0000>word</v>" markup into styled pieces. Only its own tag form is read; the
// body of a tag is taken as it is (inner tags stay literal).
QVector<StyledPiece> parseColorTagText(const QString &text, const QMap<QString, TextStyle> &tagStyles, const TextStyle &baseStyle);
// Rich-text HTML of the pieces with every text escaped, so outside text can never inject markup.
QString piecesToHtml(const QVector<StyledPiece> &pieces);

// One paragraph of tag-styled pieces, centred.
class ColorTagText : public QLabel {
    Q_OBJECT
public:
    ColorTagText(const QString &text, QMap<QString, TextStyle> tagStyles, TextStyle baseStyle, QWidget *parent = nullptr);
    const QVector<StyledPiece> &pieces() const { return m_pieces; }

private:
    QVector<StyledPiece> m_pieces;
};

// One wrapping paragraph of ready pieces, start-aligned.
class SpanText : public QLabel {
    Q_OBJECT
public:
    explicit SpanText(const QVector<StyledPiece> &pieces, QWidget *parent = nullptr);
};

} // namespace zyvo::controls
