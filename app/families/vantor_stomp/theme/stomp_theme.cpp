#include "app/families/vantor_stomp/theme/stomp_theme.h"

#include "app/catalog/stomp_models.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/view_helpers.h"
#include "app/frame/service_registry.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

namespace {
const QString kModule = QStringLiteral("ZVK5AL10n");
}

frame::L10nTexts vk5aTextsOf(const std::optional<frame::L10nTexts> &supplied) {
    if (supplied) return *supplied;
    if (frame::registeredModuleNames().contains(kModule)) return frame::vk5aTexts();
    return frame::L10nModule::named(kModule)->english();
}

bool isChineseTexts(const frame::L10nTexts &texts) { return texts.isSimplifiedChinese() || texts.isTraditionalChinese(); }

QString breakTagsToNewlines(const QString &text) {
    QString out = text;
    // A replacement can join the halves of a new mark ("<b<br>r>"), so repeat until none is left.
    while (out.contains(QStringLiteral("<br>"))) out = controls::replaceLineBreakTags(out);
    return out;
}

ThemeColors vk5aThemeColors(catalog::FamilyTheme *theme, QObject *subscriber, std::function<void()> rebuild) {
    if (!theme) return catalog::FamilyTheme::defaultThemeColors();
    if (subscriber && rebuild) QObject::connect(theme, &catalog::FamilyTheme::changed, subscriber, std::move(rebuild));
    return theme->colors();
}

QPixmap stompPixmap(const QString &path, QSize size) {
    return controls::assetExists(path) ? controls::assetPixmap(path, size) : QPixmap();
}

QPixmap stompPixmapForWidth(const QString &path, int width) {
    return controls::assetExists(path) ? controls::assetPixmapForWidth(path, width) : QPixmap();
}

QPixmap tintedPixmap(const QPixmap &picture, const QColor &colour) { return controls::tintedPixmap(picture, colour); }

QString stompSettingsBackground() {
    const bool m = catalog::stompProductKind() == catalog::StompProductKind::ZVK5M;
    return frame::stompAssetPath(m ? QStringLiteral("plugins/vantor_stomp/assets/image/icon/ZVK_5M_back_picture.png")
                                   : QStringLiteral("plugins/vantor_stomp/assets/image/icon/back_picture.png"));
}

StompSettingsPageFrame::StompSettingsPageFrame(const QString &title, QWidget *content, QWidget *parent) : QWidget(parent) {
    controls::TitledPageConfig c;
    c.body = content;
    c.title = title;
    c.showBack = true;
    c.barColor = QColor(0, 0, 0, 51);
    c.backgroundColor = QColor(0xFF151515u);
    c.backgroundImage = stompSettingsBackground();
    c.backgroundOpacity = 0.8;
    m_page = new controls::TitledPage(c, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_page);
}

QString StompSettingsPageFrame::titleText() const { return m_page->config().title; }
QString StompSettingsPageFrame::backgroundPicture() const { return m_page->config().backgroundImage; }

StompTitledSection::StompTitledSection(const QString &title, QWidget *content, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(controls::wi(72), qRound(controls::h(80)), 0, 0);
    l->setSpacing(0);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    m_title->setTextFormat(Qt::PlainText);
    QFont f = m_title->font();
    f.setWeight(QFont::Bold);
    f.setPixelSize(std::max(1, controls::sp(stompSize(40, 36))));
    m_title->setFont(f);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    l->addWidget(m_title);
    if (content) l->addWidget(content, 1);
}

} // namespace zyvo::families::vantor_stomp
