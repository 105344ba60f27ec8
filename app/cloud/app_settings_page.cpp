/*
 * Draws the settings page with its language and update rows, and the sheet that picks a language.
 * The page keeps no state of its own: refresh reads the locale, the version label and the update
 * state again whenever the locale holder or the update state signals a change. A tap on the
 * language row opens the sheet, whose choice goes to the locale holder, and the holder's signal
 * brings the new texts back to the page. The texts come from a table in this code, keyed by
 * language, with English as the fallback.
 */
#include "app/cloud/app_settings_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/cloud/app_update.h"
#include "app/frame/l10n.h"
#include "app/frame/root_routes.h"
#include "app/frame/version.h"
#include "app/frame/view_behaviours.h"
#include "engine/timers.h"

#include <QEasingCurve>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::cloud {

using namespace frame;

namespace {

const QColor kAccent(61, 123, 255);
const QColor kPageBackground(22, 22, 26);
const QColor kRowBackground(36, 36, 42);

// Only Traditional Chinese is told apart by script; otherwise the language alone counts. "zh" with
// "Hant" gives "zh_Hant", "zh" with another script gives "zh", and "pt" gives "pt" for every
// region.
QString languageKeyOf(const AppLocale &locale) {
    const QString lang = locale.canonicalLanguage();
    if (lang == QLatin1String("zh") && locale.scriptCode == QLatin1String("Hant")) return QStringLiteral("zh_Hant");
    return lang;
}

// One language's texts as pointers to UTF-8 string literals, which live as long as the program.
// The table fills the members by position, so a new member has to go in at the same place in every
// row.
struct PageTexts {
    const char *language;
    const char *appUpdate;
    const char *alreadyLatest;
    const char *updateNow;
    const char *title;
};

// The keys of the table, the members of the text-table enum in order: language, appUpdate, alreadyLatest,
// updateNow.
const QHash<QString, PageTexts> &pageTable() {
    static const QHash<QString, PageTexts> table{
        {"en", {"Language", "App update", "Already up to date", "Update now", "Settings"}},
        {"zh", {"语言", "软件更新", "已是最新版本", "立即更新", "设置"}},
        {"zh_Hant", {"語言", "軟體更新", "已是最新版本", "立即更新", "設定"}},
        {"es", {"Idioma", "Actualización", "Ya está actualizado", "Actualizar ahora", "Ajustes"}},
        {"fr", {"Langue", "Mise à jour", "Déjà à jour", "Mettre à jour maintenant", "Paramètres"}},
        {"ru", {"Язык", "Обновление", "Уже обновлено", "Обновить сейчас", "Настройки"}},
        {"de", {"Sprache", "App-Update", "Bereits aktuell", "Jetzt aktualisieren", "Einstellungen"}},
        {"ko", {"언어", "앱 업데이트", "이미 최신 버전입니다", "지금 업데이트", "설정"}},
        {"it", {"Lingua", "Aggiornamento", "Già aggiornato", "Aggiorna ora", "Impostazioni"}},
        {"pt", {"Idioma", "Atualização", "Já está atualizado", "Atualizar agora", "Configurações"}},
    };
    return table;
}

} // namespace

QString settingsText(const QString &key, const AppLocale &locale) {
    const auto &table = pageTable();
    // A language without a row of its own gets the whole English row, so one page does not mix
    // languages.
    const PageTexts texts = table.value(languageKeyOf(locale), table.value(QStringLiteral("en")));
    if (key == QLatin1String("language")) return QString::fromUtf8(texts.language);
    if (key == QLatin1String("appUpdate")) return QString::fromUtf8(texts.appUpdate);
    if (key == QLatin1String("alreadyLatest")) return QString::fromUtf8(texts.alreadyLatest);
    if (key == QLatin1String("updateNow")) return QString::fromUtf8(texts.updateNow);
    // An unknown key gives the English "Language" in every locale.
    return QString::fromUtf8(table.value(QStringLiteral("en")).language);
}

QString settingsPageTitle(const AppLocale &locale) {
    const auto &table = pageTable();
    return QString::fromUtf8(table.value(languageKeyOf(locale), table.value(QStringLiteral("en"))).title);
}

// Each language is named in itself, so users can find theirs whatever the app is set to. A
// language added to the text table needs an entry here too, or it shows as "--".
QString localeDisplayName(const AppLocale &locale) {
    const QString key = languageKeyOf(locale);
    static const QHash<QString, QString> names{
        {"en", "English"},  {"zh", QString::fromUtf8("简体中文")}, {"zh_Hant", QString::fromUtf8("繁體中文")},
        {"es", QString::fromUtf8("Español")}, {"fr", QString::fromUtf8("Français")}, {"ru", QString::fromUtf8("Русский")},
        {"de", "Deutsch"},  {"it", "Italiano"}, {"pt", QString::fromUtf8("Português")}, {"ko", QString::fromUtf8("한국어")}};
    return names.value(key, QStringLiteral("--"));
}

// The locale chosen in the app comes first; without one, the current app locale is used. Page and
// sheet both ask here, so their texts and the marked row agree.
AppLocale settingsPageLocale() {
    const auto &chosen = appLocaleHolder().locale();
    return chosen ? *chosen : currentAppLocale();
}

// ---- row ------------------------------------------------------------------------------------------------

SettingsRow::SettingsRow(Icon icon, QWidget *parent) : QWidget(parent), m_icon(icon) {
    controls::ClickRegion::attach(this);
    // Makes Qt repaint the row when the pointer enters or leaves, which the lighter background in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
}

void SettingsRow::setTitle(const QString &title) {
    m_title = title;
    update();
}
void SettingsRow::setValue(const QString &value) {
    m_value = value;
    update();
}

void SettingsRow::setDotVisible(bool on) {
    // refresh calls this on every change, mostly with the same value; without this test each such
    // call would start another timer chain and restart the pulse.
    if (on == m_dot) return;
    m_dot = on;
    if (on) {
        m_pulseStart = engine::timers().now();
        pulse();
    }
    update();
}

// One step of the dot's animation, which books the next step itself. The chain has no stop call:
// it ends at the first step that finds the dot switched off.
void SettingsRow::pulse() {
    if (!m_dot) return;
    // Taken from the time elapsed, not from a count of steps, so a late timer does not slow the
    // pulse down.
    m_dotOpacity = pulseOpacityAt(engine::timers().now() - m_pulseStart);
    update();
    engine::timers().singleShot(40, this, [this] { pulse(); });
}

QSize SettingsRow::sizeHint() const { return QSize(controls::wi(1400), controls::wi(170)); }

void SettingsRow::mouseReleaseEvent(QMouseEvent *event) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position is checked: dragging off the row cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
}

void SettingsRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel in on each side, so that the antialiased border is not cut off at the widget's
    // edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = controls::w(28);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.setBrush(underMouse() ? kRowBackground.lighter(120) : kRowBackground);
    p.drawRoundedRect(r, radius, radius);

    const double pad = controls::w(48);
    const double iconSize = controls::w(64);
    const QRectF icon(r.left() + pad, r.center().y() - iconSize / 2, iconSize, iconSize);
    // The lower limit of 1.5 keeps the lines visible when the window is scaled down.
    p.setPen(QPen(kAccent, std::max(1.5, controls::w(6))));
    p.setBrush(Qt::NoBrush);
    if (m_icon == Icon::Globe) {
        p.drawEllipse(icon);
        // Half as wide as the circle but just as high, it reads as the globe's meridians; the line
        // below it is the equator.
        p.drawEllipse(QRectF(icon.center().x() - icon.width() / 4, icon.top(), icon.width() / 2, icon.height()));
        p.drawLine(QPointF(icon.left(), icon.center().y()), QPointF(icon.right(), icon.center().y()));
    } else {
        // Takes a fifth off each side, leaving 60 % of the icon's width. The three lines that
        // follow form an arrow pointing up, 22 % of the height above and below the centre.
        const QRectF phone = icon.adjusted(icon.width() * 0.2, 0, -icon.width() * 0.2, 0);
        p.drawRoundedRect(phone, 4, 4);
        const QPointF c = phone.center();
        p.drawLine(QPointF(c.x(), c.y() + phone.height() * 0.22), QPointF(c.x(), c.y() - phone.height() * 0.22));
        p.drawLine(QPointF(c.x(), c.y() - phone.height() * 0.22), QPointF(c.x() - phone.width() * 0.2, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - phone.height() * 0.22), QPointF(c.x() + phone.width() * 0.2, c.y()));
    }

    QFont f = font();
    f.setPixelSize(std::max(10, controls::sp(44)));
    p.setFont(f);
    const QFontMetricsF fm(f);
    const double chevronW = controls::w(40);
    // The row is laid out from the right: the arrow first, then the value at its full width, and
    // the title gets what is left.
    const QRectF chevron(r.right() - pad - chevronW, r.center().y() - chevronW / 2, chevronW, chevronW);
    p.setPen(QPen(QColor(255, 255, 255, 120), std::max(1.5, controls::w(6))));
    p.drawLine(QPointF(chevron.left() + chevronW * 0.3, chevron.top()), QPointF(chevron.right() - chevronW * 0.2, chevron.center().y()));
    p.drawLine(QPointF(chevron.right() - chevronW * 0.2, chevron.center().y()), QPointF(chevron.left() + chevronW * 0.3, chevron.bottom()));

    const double valueW = fm.horizontalAdvance(m_value);
    // In design units, on a row 1400 wide with a value 200 wide: the arrow starts at 1400 - 48 -
    // 40 = 1312, so the value runs from 1088 to 1288.
    const QRectF valueRect(chevron.left() - controls::w(24) - valueW, r.top(), valueW, r.height());
    p.setPen(kAccent);
    p.drawText(valueRect, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, m_value);
    // The 64 taken off is a gap of 32 on each side. Continuing the same numbers, the icon ends at
    // 112, so the title starts at 144 and is 1088 - 112 - 64 = 912 wide; a longer title is cut
    // with an ellipsis.
    const QRectF titleRect(icon.right() + controls::w(32), r.top(), valueRect.left() - icon.right() - controls::w(64), r.height());
    p.setPen(Qt::white);
    p.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fm.elidedText(m_title, Qt::ElideRight, titleRect.width()));

    if (m_dot) {
        const double d = controls::w(24);
        const double inset = controls::w(16);
        // The opacity applies to everything painted after it, so the dot has to stay the last
        // thing drawn.
        p.setOpacity(m_dotOpacity);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(235, 64, 52));
        p.drawEllipse(QRectF(r.right() - inset - d, r.top() + inset, d, d));
    }
}

// ---- page -----------------------------------------------------------------------------------------------

AppSettingsPage::AppSettingsPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("appGlobalSetting"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(controls::wi(80), controls::wi(120), controls::wi(80), controls::wi(120));
    layout->setSpacing(0);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    QFont tf = m_title->font();
    // Keeps the title at 12 pixels or more in a small window.
    tf.setPixelSize(std::max(12, controls::sp(60)));
    tf.setBold(true);
    m_title->setFont(tf);
    layout->addWidget(m_title);
    layout->addSpacing(controls::wi(60));
    m_language = new SettingsRow(SettingsRow::Icon::Globe, this);
    m_language->setObjectName(QStringLiteral("languageRow"));
    m_language->setMinimumHeight(controls::wi(170));
    layout->addWidget(m_language);
    layout->addSpacing(controls::wi(60));
    m_update = new SettingsRow(SettingsRow::Icon::SystemUpdate, this);
    m_update->setObjectName(QStringLiteral("updateRow"));
    m_update->setMinimumHeight(controls::wi(170));
    layout->addWidget(m_update);
    // Takes up the spare height, so the rows stay at the top when the page is taller than they
    // need.
    layout->addStretch(1);

    connect(m_language, &SettingsRow::tapped, this, [this] { openLanguageSheet(); });
    // Runs whatever action is registered at the time of the tap, so a page builder set after this
    // page was created still counts.
    connect(m_update, &SettingsRow::tapped, this, [] { runUpdateCheckAction(); });
    // With the page as context object, Qt drops these connections when the page is destroyed.
    connect(&appLocaleHolder(), &LocaleHolder::changed, this, [this] { refresh(); });
    connect(&appUpdateState(), &AppUpdateState::changed, this, [this] { refresh(); });
    refresh();
}

// Can be called at any time and any number of times: it sets everything from the current state,
// and setDotVisible ignores an unchanged value.
void AppSettingsPage::refresh() {
    const AppLocale locale = settingsPageLocale();
    m_title->setText(settingsPageTitle(locale));
    m_language->setTitle(settingsText(QStringLiteral("language"), locale));
    m_language->setValue(localeDisplayName(locale));
    m_update->setTitle(settingsText(QStringLiteral("appUpdate"), locale));
    m_update->setValue(appVersionLabel());
    m_update->setDotVisible(appUpdateState().hasUpdate());
}

void AppSettingsPage::openLanguageSheet() { showLanguageSheet(); }

void AppSettingsPage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), kPageBackground);
}

// ---- language sheet -------------------------------------------------------------------------------------

LanguageSheet::LanguageSheet(QWidget *parent) : QWidget(parent), m_locales(supportedAppLocales()) {
    setObjectName(QStringLiteral("languageSheet"));
    controls::ClickRegion::attach(this);
    connect(&appLocaleHolder(), &LocaleHolder::changed, this, [this] { update(); });
}

QStringList LanguageSheet::rowNames() const {
    QStringList names;
    for (const auto &l : m_locales) names << localeDisplayName(l);
    return names;
}

// Compares whole locales, not language keys. When none is equal the result is -1, and paintEvent
// then marks no row.
int LanguageSheet::selectedRow() const {
    const AppLocale current = settingsPageLocale();
    for (int i = 0; i < m_locales.size(); ++i) {
        if (m_locales[i] == current) return i;
    }
    return -1;
}

QSize LanguageSheet::sizeHint() const {
    // The space above the rows: 36 + 8 + 36 + 70 + 20 = 170 design units for margin, handle, gap,
    // title and gap. The same sum stands in rowRect, and paintEvent places handle and title by it,
    // so the three must change together.
    const double top = controls::w(36) + controls::w(8) + controls::w(36) + controls::w(70) + controls::w(20);
    const double rows = m_locales.size() * controls::w(110);
    // With ten locales this comes to 170 + 10 * 110 + 60 = 1330 design units.
    return QSize(controls::wi(2180), int(top + rows + controls::w(60)));
}

// Used for painting and for hit testing, so a row reacts exactly where it is drawn. Row 2, the
// third one, starts at 170 + 2 * 110 = 390 design units.
QRectF LanguageSheet::rowRect(int row) const {
    const double top = controls::w(36) + controls::w(8) + controls::w(36) + controls::w(70) + controls::w(20);
    const double h = controls::w(110);
    return QRectF(controls::w(80), top + row * h, width() - controls::w(160), h);
}

void LanguageSheet::choose(int row) {
    // An index outside the list is ignored, and the sheet stays open.
    if (row < 0 || row >= m_locales.size()) return;
    const AppLocale locale = m_locales[row];
    // Not awaited: the sheet closes while the language switches.
    changeLocale(appLocaleHolder(), locale);
    // Finds the sheet by its tag, which must stay the one that showLanguageSheet sets.
    controls::DialogLayer::instance().dismiss(QStringLiteral("languageSheet"));
}

void LanguageSheet::mouseReleaseEvent(QMouseEvent *event) {
    for (int i = 0; i < m_locales.size(); ++i) {
        if (rowRect(i).contains(event->position())) {
            // Returns straight after the choice, so the loop does not go on using a sheet that has
            // just been dismissed. A release outside the rows does nothing.
            choose(i);
            return;
        }
    }
}

void LanguageSheet::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = controls::w(32);
    QPainterPath shape;
    // The shape reaches one radius below the widget, so its lower round corners are clipped away
    // and only the upper two show.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, radius), radius, radius);
    p.fillPath(shape, QColor(30, 30, 36));
    const QRectF handle(width() / 2.0 - controls::w(40), controls::w(36), controls::w(80), controls::w(8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 61));
    p.drawRoundedRect(handle, handle.height() / 2, handle.height() / 2);

    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(12, controls::sp(50)));
    p.setFont(f);
    p.setPen(Qt::white);
    // Starts at 36 + 8 + 36 = 80 and ends at 150 design units, which leaves the gap of 20 before
    // the first row.
    const QRectF titleRect(0, handle.bottom() + controls::w(36), width(), controls::w(70));
    p.drawText(titleRect, Qt::AlignCenter, settingsText(QStringLiteral("language"), settingsPageLocale()));

    f.setPixelSize(std::max(11, controls::sp(42)));
    // The painter keeps its own copy of the font, so the new size has to be set again. Bold is
    // still on from the title and applies to the rows as well.
    p.setFont(f);
    // Looked up once before the loop, since it searches the list itself.
    const int selected = selectedRow();
    for (int i = 0; i < m_locales.size(); ++i) {
        const QRectF r = rowRect(i);
        const bool on = i == selected;
        if (on) {
            QColor bg = kAccent;
            bg.setAlphaF(0.12);
            p.setPen(Qt::NoPen);
            p.setBrush(bg);
            p.drawRoundedRect(r.adjusted(0, controls::w(6), 0, -controls::w(6)), controls::w(20), controls::w(20));
        }
        p.setPen(on ? kAccent : QColor(Qt::white));
        p.drawText(r.adjusted(controls::w(40), 0, -controls::w(40), 0), Qt::AlignVCenter | Qt::AlignLeft,
                   localeDisplayName(m_locales[i]));
        if (on) {
            const double c = controls::w(40);
            // The corner points of the tick are measured from here. With c = 40 it runs from (-40,
            // 0) down to (-20, 20) and up to about (13, -20).
            const QPointF base(r.right() - controls::w(60), r.center().y());
            p.setPen(QPen(kAccent, std::max(1.5, controls::w(6))));
            p.drawLine(base + QPointF(-c, 0), base + QPointF(-c / 2, c / 2));
            p.drawLine(base + QPointF(-c / 2, c / 2), base + QPointF(c / 3, -c / 2));
        }
    }
}

void showLanguageSheet() {
    auto *sheet = new LanguageSheet();
    sheet->resize(sheet->sizeHint());
    // The rows have a fixed height and do not shrink with the sheet, so a lower sheet would cut
    // off the last languages.
    sheet->setMinimumSize(sheet->sizeHint());
    controls::DialogOptions options;
    options.tag = QStringLiteral("languageSheet");
    // The cast cuts 117.3 to 117, the same alpha as appDialogBarrier.
    options.maskColour = QColor(0, 0, 0, int(0.46 * 255));
    options.alignment = {0, 1};
    options.closeOnMaskTap = true;
    options.animationMs = 400;
    controls::DialogLayer::instance().showCustom(sheet, options);
}

} // namespace zyvo::cloud
