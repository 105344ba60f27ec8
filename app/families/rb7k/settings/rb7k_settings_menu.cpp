/*
 * Builds the settings menu from one table of groups and opens the page behind a tapped row. Each
 * row's tap hands its label to tapRow, which looks the label up in the table and passes the
 * entry's route to openSettingsRoute. That function either calls the override or pushes the route
 * on the active family router. The menu page itself is registered with the route host during
 * static initialisation.
 */
#include "app/families/rb7k/settings/rb7k_settings_menu.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/product_descriptors.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/frame/route_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

namespace zyvo::families::rb7k {

namespace {

const QString kChevron = QStringLiteral("assets/image/icon/control_icon_back_2.png");

// Draws its own background and pressed state and runs the given action on release. The type is
// private to this namespace, so the page finds a row through a dynamic property instead of a cast.
class MenuRow : public QWidget {
public:
    MenuRow(const QString &icon, std::function<void()> onTap, const QString &label, bool divider, double radius,
            QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)), m_divider(divider), m_radius(radius) {
        // SettingsMenuPage::row searches for this property name, so the two have to change
        // together.
        setProperty("rowLabel", label);
        setProperty("divider", divider);
        setFixedHeight(std::max(24, controls::wi(260)));
        controls::ClickRegion::attach(this);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(controls::wi(96), 0, controls::wi(84), 0);
        l->setSpacing(0);
        auto *picture = new QLabel(this);
        const int side = std::max(12, controls::wi(160));
        picture->setFixedSize(side, side);
        picture->setPixmap(controls::assetPixmap(icon, QSize(side, side)));
        l->addWidget(picture);
        l->addSpacing(controls::wi(60));
        auto *text = new QLabel(label, this);
        // Plain text stops QLabel from guessing at rich text, so the label shows exactly as the
        // table spells it.
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(QStringLiteral("color: white; font-size: %1px; background: transparent;").arg(std::max(8, controls::sp(48))));
        // The stretch gives the text all spare width, which pushes the chevron to the right edge.
        l->addWidget(text, 1);
        auto *chevron = new QLabel(this);
        const int ch = std::max(8, controls::wi(48));
        const QPixmap pm = controls::assetPixmapForWidth(kChevron, ch);
        // When the picture cannot be loaded the label stays empty, but the fixed width set below
        // still reserves its space, so the texts keep their width.
        if (!pm.isNull()) {
            // The back arrow turned half a turn so it points into the page the row opens.
            chevron->setPixmap(controls::tintedPixmap(pm.transformed(QTransform().rotate(180)), QColor(0x66, 0x66, 0x66)));
        }
        chevron->setFixedWidth(ch);
        l->addWidget(chevron);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The radius is kept in design units and scaled at paint time. A radius of 0 gives the
        // square rows used inside a group.
        const double r = controls::w(m_radius);
        path.addRoundedRect(QRectF(rect()), r, r);
        p.fillPath(path, QColor(0x22, 0x22, 0x22));
        // A white veil of alpha 40 lifts the row from #222222 to about #454545 while it is held
        // down.
        if (m_pressed) p.fillPath(path, QColor(255, 255, 255, 40));
        if (m_divider) {
            const int h = std::max(1, controls::wi(6));
            p.fillRect(QRect(0, height() - h, width(), h), QColor(0x33, 0x33, 0x33));
        }
    }
    // The base handler is not called, because it would ignore the event. An accepted press makes
    // this row the mouse grabber, so the release arrives here even when the pointer has left the
    // row.
    void mousePressEvent(QMouseEvent *) override {
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        m_pressed = false;
        update();
        // A release outside the row cancels the tap. The action runs last, once the pressed look
        // has been cleared, since it may open another page.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    bool m_divider;
    double m_radius;
    bool m_pressed = false;
};

// A group of rows clipped to corners of 40 units.
class RowGroup : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // A mask clips the child rows too, which painting rounded corners on the group would not do.
    // It is a fixed pixel region, so it has to be rebuilt at each new size.
    void resizeEvent(QResizeEvent *e) override {
        QWidget::resizeEvent(e);
        const double r = controls::w(40);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

// The route has to match a name registered with setRb7kPageBuilder exactly; the settings pages'
// own factory compares these names letter by letter.
Rb7kSettingsEntry entry(const char *label, const char *icon, const char *route, bool divider = false) {
    return {QString::fromUtf8(label), QStringLiteral("assets/image/settings/") + QString::fromLatin1(icon),
            QString::fromLatin1(route), divider};
}

} // namespace

// The last row of each group carries no divider, so a row appended to a group needs the former
// last one switched to true. Labels have to stay unique across all groups, because row and tapRow
// both stop at the first match.
QList<QList<Rb7kSettingsEntry>> rb7kSettingsEntries() {
    return {{entry("Global EQ", "global_eq_icon_2.png", "globalEqPage_rb7k", true),
             entry("Para.Follow", "para_follow_icon.png", "paraPage_rb7k", true),
             entry("Tempo", "system_icon_tempo.png", "tempoPage_rb7k")},
            {entry("USB Settings", "usb_setting_icon.png", "usbRoutingPage_rb7k", true),
             entry("Mic&Pod Out", "mic_pod_out_icon.png", "micPodOutPage_rb7k")},
            {entry("Factory", "factory_icon.png", "settingFactoryPage_rb7k")}};
}

QWidget *settingsListRow(const QString &icon, std::function<void()> onTap, const QString &label, bool divider,
                         double cornerRadius, QWidget *parent) {
    return new MenuRow(icon, std::move(onTap), label, divider, cornerRadius, parent);
}

void openSettingsRoute(const QString &route) {
    // A set override replaces the push entirely, so the router is not touched while one is
    // installed.
    if (SettingsMenuPage::pushOverride()) {
        SettingsMenuPage::pushOverride()(route);
        return;
    }
    auto pushing = frame::pushRouteUnlessOpen(route, {}, frame::activeFamilyRouter());
    Q_UNUSED(pushing);
}

std::function<void(const QString &)> &SettingsMenuPage::pushOverride() {
    // The function-local static is created on first use and shared by all menu pages. It starts
    // empty, which means the normal push; whoever sets it has to clear it again to restore that.
    static std::function<void(const QString &)> push;
    return push;
}

SettingsMenuPage::SettingsMenuPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsMenuPage"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("rb7kSettingsMenuContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(controls::wi(110), 0, controls::wi(110), 0);
    col->setSpacing(0);
    const auto groups = rb7kSettingsEntries();
    for (int g = 0; g < groups.size(); ++g) {
        col->addSpacing(controls::wi(g == 0 ? 110 : 80));
        const bool single = groups[g].size() == 1;
        // A group of one rounds its own row with radius 80. Larger groups leave the rows square
        // and let RowGroup cut the outer corners, so the joints between rows stay straight.
        QWidget *holder = single ? new QWidget(content) : static_cast<QWidget *>(new RowGroup(content));
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const auto &e : groups[g]) {
            // The closure needs its own copy of the label, because e refers into the local list,
            // which is gone by the time a row is tapped.
            const QString label = e.label;
            rows->addWidget(settingsListRow(e.icon, [this, label] { tapRow(label); }, e.label, e.divider, single ? 80 : 0, holder));
        }
        col->addWidget(holder);
    }
    col->addSpacing(controls::wi(80));
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector is the content widget's object name set above; renaming one without the
    // other would lose the transparent background.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #rb7kSettingsMenuContent { background: transparent; }"
                                        "QScrollBar:vertical { background: #151515; width: 8px; margin: 0; }"
                                        "QScrollBar::handle:vertical { background: #3a3a3a; border-radius: 4px; min-height: 30px; }"
                                        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // The scroll area takes ownership of the content, which was created without a parent.
    scroll->setWidget(content);

    controls::TitledPageConfig c;
    c.body = scroll;
    const auto &definition = control::rb7kDescriptor().definition;
    // The fallback title covers a descriptor that has no definition.
    c.title = definition ? definition->name : QStringLiteral("TARNEL");
    c.barColor = QColor(0, 0, 0, 51);
    c.backgroundColor = QColor(0x15, 0x15, 0x15);
    auto *page = new controls::TitledPage(c, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
}

// The search covers nested children, since the rows sit inside the group holders, and answers null
// for a label no row carries.
QWidget *SettingsMenuPage::row(const QString &label) const {
    for (auto *w : findChildren<QWidget *>())
        if (w->property("rowLabel").toString() == label) return w;
    return nullptr;
}

// The table is built afresh and searched from the top. The return leaves both loops at the first
// match, and an unknown label does nothing.
void SettingsMenuPage::tapRow(const QString &label) {
    for (const auto &group : rb7kSettingsEntries())
        for (const auto &e : group)
            if (e.label == label) return openSettingsRoute(e.route);
}

namespace {
// The constant exists for the side effect of its initialiser; the comma expression turns the
// registration call into a bool. It runs before the page is first asked for, without an explicit
// call.
const bool g_menuRegistered =
    (setRb7kPageBuilder(QStringLiteral("mini_e"), [](const Rb7kPageContext &) -> QWidget * { return new SettingsMenuPage; }), true);
} // namespace

} // namespace zyvo::families::rb7k
