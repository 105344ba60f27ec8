#pragma once

#include "app/controls/image_view.h"
#include "app/models/site/tone_records.h"
#include "app/models/site_pages/site_controls.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>


namespace zyvo::models::site {

// 999, 1k, 1.5k, 1000k, 2m: one decimal, a trailing ".0" dropped. Negative counts read as 0.
QString formatCount(qint64 count);
// Year-month-day in local time, month and day padded; "—" for none.
QString formatShortDate(const std::optional<QDateTime> &date);
// "unknown" without a creator; else the display name when not blank, else the username.
QString creatorDisplayName(const ToneSummary &tone);
// Every run of white space as one blank, ends trimmed.
QString oneLineDescription(const QString &text);
QStringList toneTagNames(const ToneSummary &tone);
SiteIcon gearIcon(const std::optional<Gear> &gear);
// The gear's label, "Tone" when the tone has none.
QString gearLabel(const std::optional<Gear> &gear);
// The first picture address of the tone, when it has one.
std::optional<QString> tonePicture(const ToneSummary &tone);
// Publication date, else creation date.
std::optional<QDateTime> toneShownDate(const ToneSummary &tone);

// The tone's square: a dark gradient with the equaliser mark, the web picture laid over it once loaded
// (nothing shown while it loads or when it fails).
class ToneThumbnail : public QWidget {
    Q_OBJECT
public:
    ToneThumbnail(std::optional<QString> picture, double iconSize, int side, double cornerRadius, QWidget *parent = nullptr);
    // The picture view, or none when there is no (acceptable) address.
    controls::ImageView *pictureView() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_iconSize;
    double m_radius;
    QPointer<controls::ImageView> m_picture;
};

// A grey circle with the name's initial ("?" for an empty name), the web picture clipped over it.
class CreatorAvatar : public QWidget {
    Q_OBJECT
public:
    CreatorAvatar(QString name, std::optional<QString> picture, int size, QWidget *parent = nullptr);
    QString initial() const { return m_initial; }
    controls::ImageView *pictureView() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_initial;
    QPointer<controls::ImageView> m_picture;
};

class GearBadge : public QWidget {
    Q_OBJECT
public:
    GearBadge(QString label, SiteIcon icon, double textSizeUnits = 20, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    SiteIcon icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_label;
    SiteIcon m_icon;
};

class TagChip : public QWidget {
    Q_OBJECT
public:
    TagChip(QString name, QColor colour, QWidget *parent = nullptr);
    QString name() const { return m_name; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    QColor m_colour;
};

// The chips of a tone in one horizontally scrolling strip, tan and green alternately.
QWidget *makeTagStrip(const QStringList &names, QWidget *parent = nullptr);
// Downloads, favourites and models, each an icon and a number.
QWidget *makeToneStats(const ToneSummary &tone, QWidget *parent = nullptr);
// Title, avatar, creator, verified mark, "|" and the date in one line.
QWidget *makeToneTitleLine(const ToneSummary &tone, double titleSize, const QColor &barColour, QWidget *parent = nullptr);

// The whole card is a tap area that lightens under the pointer.
class ToneCardBase : public HoverFillWidget {
    Q_OBJECT
public:
    ToneCardBase(ToneSummary tone, std::function<void()> onTap, double cornerRadius, QWidget *parent = nullptr);
    const ToneSummary &tone() const { return m_tone; }
    void tap() { tapped(); }

protected:
    QColor targetFill() const override;
    QColor borderColour() const override { return kBorder; }
    double radius() const override { return m_radius; }
    void tapped() override;
    ToneSummary m_tone;

private:
    std::function<void()> m_onTap;
    double m_radius;
};

// The compact card of the wide list.
class ToneListCard : public ToneCardBase {
    Q_OBJECT
public:
    ToneListCard(ToneSummary tone, std::function<void()> onTap, QWidget *parent = nullptr);
};

// The larger card of the narrow list.
class ToneFeatureCard : public ToneCardBase {
    Q_OBJECT
public:
    ToneFeatureCard(ToneSummary tone, std::function<void()> onTap, QWidget *parent = nullptr);
};

} // namespace zyvo::models::site
