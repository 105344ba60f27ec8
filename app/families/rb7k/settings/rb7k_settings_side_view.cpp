/*
 * Builds the settings panel as a column of menu rows beside a stack of pages, and opens it as a
 * dialog over a dimmed mask. One integer ties the halves together: a tapped row passes its index
 * to selectEntry, which shows the page at that index and relights the rows. The rows come from
 * rb7kSettingsEntries() while the pages are added by hand, so both must keep the same order. The
 * view holds no setting itself; it hands the controller and model to the pages.
 */
#include "app/families/rb7k/settings/rb7k_settings_side_view.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/families/rb7k/settings/rb7k_settings_menu.h"
#include "app/families/rb7k/settings/rb7k_settings_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zyvo::families::rb7k {

namespace {

// Design units, not pixels: they pass through controls::wi before use, with a pixel floor where
// they are applied.
constexpr double kPanelWidth = 1300, kPanelHeight = 760, kHeaderHeight = 196, kMenuWidth = 360;

// One menu row. It reports taps through a std::function, so it needs no signals and can live in
// this unnamed namespace without Q_OBJECT.
class SideEntry : public QWidget {
public:
    SideEntry(const Rb7kSettingsEntry &e, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_onTap(std::move(onTap)) {
        // Leaves the label readable through QObject::property, since the class itself cannot be
        // named outside this source file.
        setProperty("entryLabel", e.label);
        controls::ClickRegion::attach(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(controls::wi(24), 0, controls::wi(12), 0);
        row->setSpacing(controls::wi(20));
        auto *icon = new QLabel(this);
        const int side = std::max(12, controls::wi(108));
        icon->setFixedSize(side, side);
        icon->setPixmap(controls::assetPixmap(e.icon, QSize(side, side)));
        row->addWidget(icon);
        m_label = new QLabel(e.label, this);
        row->addWidget(m_label, 1);
        // Gives the label its first style sheet; it must follow the creation of m_label, which
        // setSelected dereferences.
        setSelected(false);
    }
    void setSelected(bool on) {
        m_selected = on;
        m_label->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: %2px; background: transparent;")
                                   .arg(on ? QStringLiteral("white") : QStringLiteral("rgba(255,255,255,186)"))
                                   .arg(std::max(8, controls::sp(36))));
        update();
    }
    QLabel *label() const { return m_label; }

protected:
    // The selected row gets a white wash of 26/255, about 10%; other rows paint nothing and show
    // the panel behind.
    void paintEvent(QPaintEvent *) override {
        if (!m_selected) return;
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 255, 26));
    }
    // The tap counts on release and only inside the row, so sliding off before letting go cancels
    // it.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QLabel *m_label = nullptr;
    bool m_selected = false;
};

// A tab of the pane: its title in bold white over the page body.
QWidget *titledTab(const QString &title, QWidget *body) {
    // Created without a parent: the caller's addWidget on the stack takes ownership of the tab,
    // and the layout reparents the title and body to it.
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    v->setContentsMargins(controls::wi(40), controls::wi(24), controls::wi(40), controls::wi(24));
    auto *t = new QLabel(title, tab);
    t->setObjectName(QStringLiteral("sideTabTitle"));
    t->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px; background: transparent;")
                         .arg(std::max(8, controls::sp(42))));
    v->addWidget(t);
    v->addWidget(body, 1);
    return tab;
}

} // namespace

Rb7kSettingsSideView::Rb7kSettingsSideView(control::Rb7kCommands *controller, const control::Rb7kStateModel *model, QSize room, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("rb7kSettingsSideView"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The design's 1300 x 760 panel cannot hold the level sliders readably, so the panel grows to most of the
    // window it covers.
    QSize panel(std::max(320, controls::wi(kPanelWidth)), std::max(220, controls::wi(kPanelHeight)));
    // At scale 1 a 1600 x 1000 room gives 1440 x 900, as 90% of the room exceeds 1300 x 760. The
    // bound comes last, so a room smaller than the minimums still wins. An invalid room keeps the
    // scaled design size.
    if (room.isValid()) panel = panel.expandedTo(QSize(room.width() * 9 / 10, room.height() * 9 / 10)).boundedTo(room);
    // Must precede the menu's width calculation, which reads width(): 1440 gives 388, more than
    // the design's 360.
    setFixedSize(panel);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_title = new QLabel(rb7kTextsOf().text(QStringLiteral("Settings")), this);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFixedHeight(std::max(24, controls::wi(kHeaderHeight)));
    // The header rounds its own top corners by the same design radius as paintEvent, or its tint
    // would show square outside the panel's curve.
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px; background: rgba(153,153,153,26);"
                                          "border-top-left-radius: %2px; border-top-right-radius: %2px;")
                               .arg(std::max(8, controls::sp(48)))
                               .arg(controls::wi(32)));
    v->addWidget(m_title);
    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *menu = new QWidget(this);
    // Wide enough for the longest label once the panel has grown past the design's size.
    menu->setFixedWidth(std::max({80, controls::wi(kMenuWidth), width() * 27 / 100}));
    auto *mv = new QVBoxLayout(menu);
    mv->setContentsMargins(0, 0, 0, 0);
    mv->setSpacing(0);
    m_pane = new QStackedWidget(this);
    using Kind = SettingsSwitchPage::Kind;
    // Runs on across the groups, so a first group of two rows makes the next group start at 2. The
    // lambda captures the copy i, because index keeps changing.
    int index = 0;
    for (const auto &group : rb7kSettingsEntries()) {
        for (const auto &e : group) {
            const int i = index++;
            auto *entryRow = new SideEntry(e, [this, i] { selectEntry(i); }, menu);
            m_entries.push_back(entryRow);
            mv->addWidget(entryRow, 1);
        }
    }
    // Positions 0 to 5 in the stack follow from the order of these calls; moving one without
    // moving its menu entry makes a row open the wrong page.
    m_pane->addWidget(titledTab(QStringLiteral("Global EQ"), new GlobalEqSettingsPage(controller, model)));
    m_pane->addWidget(titledTab(QStringLiteral("Para.Follow"), new SettingsSwitchPage(Kind::paraFollow, controller, model)));
    m_pane->addWidget(titledTab(QStringLiteral("Tempo:"), new SettingsSwitchPage(Kind::tempoMode, controller, model)));
    m_pane->addWidget(titledTab(QStringLiteral("USB Settings"), new UsbSettingsPage(controller, model)));
    m_pane->addWidget(titledTab(QStringLiteral("Mic&Pod Out"), new MicPodOutPage(controller, model)));
    m_pane->addWidget(titledTab(QStringLiteral("Factory:"), new FactoryPage(controller, model, nullptr, false)));
    body->addWidget(menu);
    body->addWidget(m_pane, 1);
    v->addLayout(body, 1);
    // Comes after the rows and pages exist; the stack would show its first page anyway, but row 0
    // is lit only by this call.
    selectEntry(0);
}

int Rb7kSettingsSideView::currentIndex() const { return m_pane->currentIndex(); }

QWidget *Rb7kSettingsSideView::currentPage() const { return m_pane->currentWidget(); }

// An index without a row is ignored and the current page stays. Every row is updated, which clears
// the previous highlight; the cast holds because the constructor pushes only SideEntry objects
// into m_entries.
void Rb7kSettingsSideView::selectEntry(int index) {
    if (index < 0 || index >= int(m_entries.size())) return;
    m_pane->setCurrentIndex(index);
    for (int i = 0; i < int(m_entries.size()); ++i) static_cast<SideEntry *>(m_entries[std::size_t(i)])->setSelected(i == index);
}

// The widget's background is translucent, so this rounded fill is the panel's body and the corners
// outside it stay see-through.
void Rb7kSettingsSideView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double r = controls::w(32);
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, QColor(0x1A, 0x1A, 0x1A));
}

// The tag identifies the open dialog, so a second call while it is showing returns without
// building another view.
void openRb7kSettingsSideView(control::Rb7kCommands *controller) {
    auto &layer = controls::DialogLayer::instance();
    if (layer.isOpen({controls::DialogKind::Custom}, kRb7kSettingsSideViewTag)) return;
    controls::DialogOptions o;
    o.tag = kRb7kSettingsSideViewTag;
    o.maskColour = QColor(0, 0, 0, 150);
    o.closeOnMaskTap = true;
    // The host's size is read once, at opening, and the view fixes its size from it. Without a
    // host the invalid QSize() selects the design size.
    QWidget *host = layer.host();
    layer.showCustom(new Rb7kSettingsSideView(controller, control::modelOf(controller), host ? host->size() : QSize()), o);
}

} // namespace zyvo::families::rb7k
