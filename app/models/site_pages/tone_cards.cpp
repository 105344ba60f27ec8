/*
 * Builds the cards that present a tone, in a compact list form and a larger feature form, from one
 * ToneSummary. Small functions first turn the record into display text, icons and dates, with a
 * fallback for absent values. Small painted widgets and the make... functions turn those into the
 * thumbnail, title line, tag strip and counts, and the two card constructors arrange them.
 * ToneCardBase holds the tone, the tap callback and the hover fill. The content is laid out once
 * in the constructor, so showing a changed tone takes a new card.
 */
#include "app/models/site_pages/tone_cards.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/image_view.h"
#include "app/models/site/site_addresses.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::models::site {

// Negative counts show as 0 and values below 1000 in full. Larger ones get one decimal, with a
// trailing ".0" dropped: 1000 gives "1k", 1234 gives "1.2k" and 1540000 gives "1.5m".
QString formatCount(qint64 count) {
    const qint64 n = std::max<qint64>(count, 0);
    if (n < 1000) return QString::number(n);
    auto scaled = [](double v, const char *suffix) {
        QString t = QString::number(v, 'f', 1);
        if (t.endsWith(QLatin1String(".0"))) t.chop(2);
        return t + QLatin1String(suffix);
    };
    if (n < 1000000) return scaled(double(n) / 1000.0, "k");
    return scaled(double(n) / 1000000.0, "m");
}

// The day is taken in the user's time zone, so a moment late in the UTC evening can show as the
// next day. Month and day are padded to two digits, as in 2024-03-07; a missing or invalid date
// shows a dash.
QString formatShortDate(const std::optional<QDateTime> &date) {
    if (!date || !date->isValid()) return QStringLiteral("—");
    const QDate d = date->toLocalTime().date();
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month(), 2, 10, QLatin1Char('0')).arg(d.day(), 2, 10, QLatin1Char('0'));
}

// A display name of nothing but spaces counts as missing and falls back to the user name. Trimming
// is only for that test; the name itself is returned as stored.
QString creatorDisplayName(const ToneSummary &tone) {
    if (!tone.creator) return QStringLiteral("unknown");
    if (tone.creator->displayName && !tone.creator->displayName->trimmed().isEmpty()) return *tone.creator->displayName;
    return tone.creator->username;
}

QString oneLineDescription(const QString &text) {
    // Static, so the pattern is compiled once and not for each card. Line breaks count as white
    // space too, so "a\n\n b" becomes "a b" and the elided labels get one running paragraph.
    static const QRegularExpression runs(QStringLiteral("\\s+"));
    return QString(text).replace(runs, QStringLiteral(" ")).trimmed();
}

QStringList toneTagNames(const ToneSummary &tone) {
    QStringList out;
    for (const ToneTag &t : tone.tags) out.append(t.name);
    return out;
}

// The switch has no default, which lets the compiler warn when a new Gear value lacks an icon. The
// return after it covers values outside the enum.
SiteIcon gearIcon(const std::optional<Gear> &gear) {
    if (!gear) return SiteIcon::appsGrid;
    switch (*gear) {
    case Gear::amp: return SiteIcon::equaliser;
    case Gear::ampCab: return SiteIcon::speaker;
    case Gear::pedal: return SiteIcon::sliders;
    case Gear::outboard: return SiteIcon::cable;
    case Gear::cab: return SiteIcon::speakerGroup;
    case Gear::space: return SiteIcon::waves;
    case Gear::experimental: return SiteIcon::flask;
    }
    return SiteIcon::appsGrid;
}

QString gearLabel(const std::optional<Gear> &gear) { return gear ? label(*gear) : QStringLiteral("Tone"); }

std::optional<QString> tonePicture(const ToneSummary &tone) {
    if (tone.images.isEmpty()) return std::nullopt;
    return tone.images.first();
}

// Publication wins over creation. Both may be absent, in which case formatShortDate shows its
// dash.
std::optional<QDateTime> toneShownDate(const ToneSummary &tone) { return tone.publishedAt ? tone.publishedAt : tone.createdAt; }

namespace {

// Pictures come from the site's records: only addresses the site may be reached at are fetched.
controls::ImageView *pictureOver(QWidget *owner, const std::optional<QString> &address, double radius) {
    if (!address || address->trimmed().isEmpty() || !isAcceptedSiteAddress(QUrl(*address))) return nullptr;
    controls::ImageViewConfig c;
    c.source = *address;
    // Size and geometry are read once, here, so the owner must already have its final fixed size.
    // Calling this before setFixedSize would give the picture the wrong size.
    c.width = owner->width();
    c.height = owner->height();
    c.fit = Qt::KeepAspectRatioByExpanding;
    c.borderRadius = radius;
    // No loading sign and an empty error view, so that the gradient or initial painted by the
    // owner can show while there is no picture.
    c.showLoading = false;
    c.errorView = [] {
        auto *blank = new QWidget;
        blank->setAttribute(Qt::WA_TransparentForMouseEvents);
        return blank;
    };
    auto *view = new controls::ImageView(c, owner);
    view->setGeometry(owner->rect());
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

} // namespace

ToneThumbnail::ToneThumbnail(std::optional<QString> picture, double iconSize, int side, double cornerRadius, QWidget *parent)
    : QWidget(parent), m_iconSize(iconSize), m_radius(cornerRadius) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture = pictureOver(this, picture, cornerRadius);
}

// Paints the placeholder that the picture, a child widget, lies over. The icon is the same for
// every gear, since the badge already tells them apart.
void ToneThumbnail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, QColor(0x2A, 0x2A, 0x2A));
    g.setColorAt(1, QColor(0x1D, 0x1D, 0x1D));
    p.fillPath(clip, g);
    const double s = len(m_iconSize);
    paintSiteIcon(p, SiteIcon::equaliser, QRectF((width() - s) / 2, (height() - s) / 2, s, s), withAlpha(kAccent, 0.35));
}

CreatorAvatar::CreatorAvatar(QString name, std::optional<QString> picture, int size, QWidget *parent) : QWidget(parent) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const QString trimmed = name.trimmed();
    // A blank name still gets a mark, so the circle is never empty.
    m_initial = trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
    // A radius of half the side turns the square picture into a circle that matches the one
    // painted beneath.
    m_picture = pictureOver(this, picture, size / 2.0);
}

void CreatorAvatar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3A, 0x3A, 0x3A));
    p.drawEllipse(QRectF(rect()));
    QFont f;
    // The letter takes 44 percent of the height, rounded up: a 30-pixel avatar gives 13.2 and so
    // 14. The lower bound is there because Qt rejects a pixel size of zero.
    f.setPixelSize(std::max(1, int(std::ceil(height() * 0.44))));
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(kSecondary);
    p.drawText(rect(), Qt::AlignCenter, m_initial);
}

GearBadge::GearBadge(QString label, SiteIcon icon, double textSizeUnits, QWidget *parent)
    : QWidget(parent), m_label(std::move(label)), m_icon(icon) {
    setFont(siteFont(textSizeUnits, 1.0, 600));
    const QFontMetrics fm(font());
    // From left to right: padding, a square icon slot as high as the text, a gap, the text,
    // padding. paintEvent works out its positions from the same lengths, so change both together.
    setFixedSize(len(14) * 2 + fm.height() + len(6) + fm.horizontalAdvance(m_label), fm.height() + len(8) * 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GearBadge::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards centres the one-pixel border on the edge pixels; on the bare rectangle
    // its outer half would be cut off.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlpha(Qt::white, 0.16), 1));
    p.setBrush(withAlpha(Qt::black, 0.55));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const QFontMetrics fm(font());
    // The icon is a little smaller than its slot, but the text below is placed after the full
    // slot, so this factor can change without moving the label.
    const double s = fm.height() * 0.85;
    paintSiteIcon(p, m_icon, QRectF(len(14), (height() - s) / 2, s, s), Qt::white);
    p.setPen(Qt::white);
    p.drawText(QRectF(len(14) + fm.height() + len(6), 0, fm.horizontalAdvance(m_label) + 2, height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

TagChip::TagChip(QString name, QColor colour, QWidget *parent) : QWidget(parent), m_name(std::move(name)), m_colour(colour) {
    setFont(siteFont(20, 1.0, 500));
    const QFontMetrics fm(font());
    // Width follows the name up to a cap of 400 design units. Beyond that paintEvent shortens the
    // name with an ellipsis, using the same padding as here.
    setFixedSize(std::min(fm.horizontalAdvance(m_name) + len(14) * 2 + 2, len(400)), fm.height() + len(5) * 2);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TagChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_colour, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(m_colour);
    const QFontMetrics fm(font());
    p.drawText(rect().adjusted(len(14), 0, -len(14), 0), Qt::AlignCenter,
               fm.elidedText(m_name, Qt::ElideRight, width() - 2 * len(14)));
}

// Puts the chips in a scroll area so that a long list of tags is cut at the strip's edge and does
// not force the card wider. Colours alternate by position, so a tag's colour says nothing about
// the tag.
QWidget *makeTagStrip(const QStringList &names, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setObjectName(QStringLiteral("tagStrip"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(len(10));
    int height = 0;
    for (int i = 0; i < names.size(); ++i) {
        auto *chip = new TagChip(names[i], i % 2 == 0 ? kTagTan : kTagGreen, inner);
        height = std::max(height, chip->height());
        row->addWidget(chip);
    }
    // Takes up the spare width, so a few chips stay together on the left.
    row->addStretch(1);
    area->setWidget(inner);
    area->setWidgetResizable(true);
    // As high as the tallest chip. With no names this is 0, and the cards skip the strip
    // altogether in that case.
    area->setFixedHeight(height);
    area->setMinimumWidth(0);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return area;
}

QWidget *makeToneStats(const ToneSummary &tone, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(len(18));
    const QFont font = siteFont(22, 1.0, 500);
    // Adds one icon and its text as a tight pair inside the wider row spacing. The icon is as high
    // as the font's line, so it scales with the text.
    auto add = [&](SiteIcon icon, const QString &text) {
        auto *pair = new QHBoxLayout;
        pair->setSpacing(len(6));
        pair->addWidget(new SiteIconView(icon, QFontMetrics(font).height(), kSecondary, box));
        auto *l = plainLabel(text, font, kSecondary, box);
        l->setObjectName(QStringLiteral("stat"));
        pair->addWidget(l);
        row->addLayout(pair);
    };
    add(SiteIcon::download, formatCount(tone.downloadsCount));
    add(SiteIcon::heartOutline, formatCount(tone.favoritesCount));
    add(SiteIcon::layers, QString::number(tone.modelsCount));
    return box;
}

// The title alone stretches and elides; what follows keeps its own width and is pushed to the
// right end. A long title therefore never squeezes out the creator or the date.
QWidget *makeToneTitleLine(const ToneSummary &tone, double titleSize, const QColor &barColour, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(len(10));
    auto *title = new ElidedLabel(tone.title, siteFont(titleSize, 1.0, 700), Qt::white, 1, box);
    title->setObjectName(QStringLiteral("title"));
    title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(title, 1);
    const QString creator = creatorDisplayName(tone);
    const QFont small = siteFont(22);
    const int avatar = QFontMetrics(small).height() + len(6);
    row->addWidget(new CreatorAvatar(creator, tone.creator ? tone.creator->avatarUrl : std::nullopt, avatar, box));
    auto *name = new ElidedLabel(creator, small, kSecondary, 1, box);
    name->setObjectName(QStringLiteral("creator"));
    // A short name takes just the room it needs, and a long one is held to 300 design units and
    // elided, leaving the rest to the title.
    name->setFixedWidth(std::min(QFontMetrics(small).horizontalAdvance(creator) + len(8), len(300)));
    row->addWidget(name);
    if (tone.creator && tone.creator->isVerified) {
        auto *mark = new SiteIconView(SiteIcon::checkBadge, avatar - len(4), kAccent, box);
        mark->setObjectName(QStringLiteral("verified"));
        row->addWidget(mark);
    }
    row->addWidget(plainLabel(QStringLiteral("|"), small, barColour, box));
    auto *date = plainLabel(formatShortDate(toneShownDate(tone)), small, kSecondary, box);
    date->setObjectName(QStringLiteral("date"));
    row->addWidget(date);
    return box;
}

ToneCardBase::ToneCardBase(ToneSummary tone, std::function<void()> onTap, double cornerRadius, QWidget *parent)
    : HoverFillWidget(parent), m_tone(std::move(tone)), m_onTap(std::move(onTap)), m_radius(cornerRadius) {
    controls::ClickRegion::attach(this);
}

QColor ToneCardBase::targetFill() const { return (isHovered() || isPressedDown()) ? kCardHover : kCard; }

void ToneCardBase::tapped() {
    // The callback is optional; a card without one ignores the tap.
    if (m_onTap) m_onTap();
}

namespace {

void placeBadge(ToneThumbnail *thumb, QWidget *badge) {
    // The badge is created without a parent, so this call also hands its ownership to the
    // thumbnail. Being added after the picture, it is stacked above it.
    badge->setParent(thumb);
    badge->move(len(10), len(10));
}

} // namespace

// The tone argument has been moved into the base by the time the body runs, so everything below
// must read m_tone. The same holds for the feature card.
ToneListCard::ToneListCard(ToneSummary tone, std::function<void()> onTap, QWidget *parent)
    : ToneCardBase(std::move(tone), std::move(onTap), len(18), parent) {
    const int side = len(170);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(len(16), len(16), len(24), len(16));
    row->setSpacing(len(24));
    auto *thumb = new ToneThumbnail(tonePicture(m_tone), 46 * 2, side, len(14), this);
    placeBadge(thumb, new GearBadge(gearLabel(m_tone.gear), gearIcon(m_tone.gear), 18));
    row->addWidget(thumb, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(len(8));
    col->addWidget(makeToneTitleLine(m_tone, 30, kMuted, this));
    // This stretch and the one after the description share the spare height equally, which keeps
    // the description midway between title and bottom row.
    col->addStretch(1);
    auto *desc = new ElidedLabel(oneLineDescription(m_tone.description), siteFont(24), QColor(0xC8, 0xC8, 0xC8), 1, this);
    desc->setObjectName(QStringLiteral("description"));
    col->addWidget(desc);
    col->addStretch(1);
    auto *stats = new QHBoxLayout;
    stats->setSpacing(len(16));
    // Either the strip or an empty stretch fills the left side, so the counts sit at the right
    // edge with or without tags.
    if (!m_tone.tags.isEmpty()) stats->addWidget(makeTagStrip(toneTagNames(m_tone), this), 1);
    else stats->addStretch(1);
    stats->addWidget(makeToneStats(m_tone, this));
    col->addLayout(stats);
    row->addLayout(col, 1);
    // The thumbnail plus the 16-unit margins above and below: 170 + 32 = 202 design units. It is
    // fixed so that cards in a list are equally high whatever they hold.
    setFixedHeight(side + len(32));
}

ToneFeatureCard::ToneFeatureCard(ToneSummary tone, std::function<void()> onTap, QWidget *parent)
    : ToneCardBase(std::move(tone), std::move(onTap), len(28), parent) {
    const int side = len(300);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(len(24), len(24), len(32), len(24));
    row->setSpacing(len(32));
    auto *thumb = new ToneThumbnail(tonePicture(m_tone), 60 * 2, side, len(20), this);
    placeBadge(thumb, new GearBadge(gearLabel(m_tone.gear), gearIcon(m_tone.gear), 24));
    row->addWidget(thumb, 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(len(12));
    col->addWidget(makeToneTitleLine(m_tone, 38, withAlpha(kSecondary, 0.5), this));
    auto *desc = new ElidedLabel(oneLineDescription(m_tone.description), siteFont(28), QColor(0xC8, 0xC8, 0xC8), 2, this);
    desc->setObjectName(QStringLiteral("description"));
    // The two-line description takes the spare height but stays at its top, under the title.
    // Without tags no strip is added below and that height comes here.
    col->addWidget(desc, 1, Qt::AlignTop);
    if (!m_tone.tags.isEmpty()) col->addWidget(makeTagStrip(toneTagNames(m_tone), this));
    col->addWidget(makeToneStats(m_tone, this), 0, Qt::AlignLeft);
    row->addLayout(col, 1);
    // Thumbnail side plus the 24-unit margins above and below, 300 + 48 design units; change it
    // along with the margins.
    setFixedHeight(side + len(48));
}

} // namespace zyvo::models::site
