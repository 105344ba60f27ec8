/*
 * Turns simple tagged text into styled pieces and shows them in labels as HTML.
 * parseColorTagText() cuts the text and reads colours through parseColourText(); piecesToHtml()
 * escapes each piece and wraps it in a span. Both label classes build their HTML once, in the
 * constructor.
 */
#include "app/controls/rich_text.h"

#include <QRegularExpression>

namespace zyvo::controls {

std::optional<QColor> parseColourText(const std::optional<QString> &in) {
    if (!in) return std::nullopt;
    QString t = in->trimmed();
    if (t.size() >= 2 && t.startsWith('"') && t.endsWith('"'))
        t = t.mid(1, t.size() - 2);
    else if (t.size() >= 2 && t.startsWith('\'') && t.endsWith('\''))
        t = t.mid(1, t.size() - 2);
    if (t.startsWith('#')) t = t.mid(1);
    // Six digits carry no alpha, so "ff0000" becomes "ffff0000", opaque red.
    if (t.size() == 6) t.prepend(QStringLiteral("ff"));
    if (t.isEmpty() || t.size() > 8) return std::nullopt;
    bool ok = false;
    const quint32 v = t.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    // Alpha is the top byte of the value but the last argument of QColor.
    return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff, (v >> 24) & 0xff);
}

QVector<StyledPiece> parseColorTagText(const QString &text, const QMap<QString, TextStyle> &tagStyles, const TextStyle &base) {
    // The closing tag must repeat the opening name; a tag without its partner stays in the text as
    // it is.
    static const QRegularExpression tag(QStringLiteral("<(\\w+)([^>]*)>(.*?)</\\1>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression colour(QStringLiteral("color\\s*=\\s*([^ ]+)"));
    QVector<StyledPiece> out;
    qsizetype cursor = 0;
    auto it = tag.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between tags keeps the base style: "a <v>b</v> c" gives "a ", "b" and " c".
        if (m.capturedStart() > cursor) out.push_back({text.mid(cursor, m.capturedStart() - cursor), base});
        // An unknown tag name falls back to the base style. A readable color attribute then
        // replaces only the colour, and an unreadable one changes nothing.
        TextStyle st = tagStyles.value(m.captured(1), base);
        const auto c = colour.match(m.captured(2));
        if (c.hasMatch())
            if (const auto parsed = parseColourText(c.captured(1))) st.colour = *parsed;
        out.push_back({m.captured(3), st});
        cursor = m.capturedEnd();
    }
    if (cursor < text.size()) out.push_back({text.mid(cursor), base});
    return out;
}

QString piecesToHtml(const QVector<StyledPiece> &pieces) {
    QString html;
    for (const auto &p : pieces) {
        QString body = p.text.toHtmlEscaped();
        // This must follow the escaping, which would otherwise turn the break tag into visible
        // text.
        body.replace('\n', QStringLiteral("<br>"));
        // The body is the last argument, so a "%1" inside the text is not taken for a placeholder.
        // HexRgb writes no alpha.
        html += QStringLiteral("<span style=\"color:%1; font-size:%2px; font-weight:%3;\">%4</span>")
                    .arg(p.style.colour.name(QColor::HexRgb))
                    .arg(qRound(p.style.size))
                    .arg(p.style.weight)
                    .arg(body);
    }
    return html;
}

ColorTagText::ColorTagText(const QString &text, QMap<QString, TextStyle> tagStyles, TextStyle baseStyle, QWidget *parent)
    : QLabel(parent) {
    m_pieces = parseColorTagText(text, tagStyles, baseStyle);
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setText(piecesToHtml(m_pieces));
}

SpanText::SpanText(const QVector<StyledPiece> &pieces, QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(piecesToHtml(pieces));
}

} // namespace zyvo::controls
