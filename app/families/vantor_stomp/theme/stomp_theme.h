#pragma once

#include "app/catalog/family_providers.h"
#include "app/controls/view_helpers.h"
#include "app/frame/l10n.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::controls {
class TitledPage;
}

namespace zyvo::families::vantor_stomp {

using catalog::ThemeColors;

// The family's text table: the one the caller was given, else the one the app's localisation supplies for
// the current locale, else (no localisation registered for the family) a fresh English table. Never none.
frame::L10nTexts vk5aTextsOf(const std::optional<frame::L10nTexts> &supplied = std::nullopt);
// Whether a table is the Chinese one (some dialogs choose their text by it).
bool isChineseTexts(const frame::L10nTexts &texts);

// Every "<br>" of a long text becomes two line feeds, until none is left.
QString breakTagsToNewlines(const QString &text);

// The current colours of the family theme and, with a subscriber, a rebuild of the subscriber each time
// the theme changes (the connection ends with the subscriber). Without a theme: the default colours.
ThemeColors vk5aThemeColors(catalog::FamilyTheme *theme, QObject *subscriber = nullptr,
                            std::function<void()> rebuild = {});

// A length given for the desktop and for the compact form factors: the desktop one on this build.
inline double stompSize(double desktop, double compact) { return controls::pickAdaptiveValue<double>(compact, desktop); }

// A family picture (an asset path as the pages name it), or a null picture when the asset set lacks it
// (the pages then draw a stand-in of their own).
QPixmap stompPixmap(const QString &path, QSize size = {});
QPixmap stompPixmapForWidth(const QString &path, int width);
// The picture in one colour (its alpha kept).
QPixmap tintedPixmap(const QPixmap &picture, const QColor &colour);

// The background picture of the settings pages for the open model (resolved with stompAssetPath).
QString stompSettingsBackground();

// The frame of the family's settings pages: title bar over the content, background 0xFF151515, the bar black
// at 20 %, and the model's background picture over the whole page at 80 %.
class StompSettingsPageFrame : public QWidget {
    Q_OBJECT
public:
    StompSettingsPageFrame(const QString &title, QWidget *content, QWidget *parent = nullptr);
    controls::TitledPage *page() const { return m_page; }
    QString titleText() const;
    QString backgroundPicture() const;

private:
    controls::TitledPage *m_page = nullptr;
};

// A titled section of the settings pages: inset 72 from the left and 80 from the top, the title in white
// bold (40 on the desktop, 36 otherwise), then the content filling the rest.
class StompTitledSection : public QWidget {
    Q_OBJECT
public:
    StompTitledSection(const QString &title, QWidget *content, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }

private:
    QLabel *m_title = nullptr;
};

} // namespace zyvo::families::vantor_stomp
