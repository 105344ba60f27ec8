/*
 * Builds the family's settings index, a scrolling list of rows that each open a settings page.
 * stompSettingsEntries is the single table behind it: the constructor turns its blocks into rows,
 * and tapEntry searches it again to find the route for a tapped text. The route goes to
 * pushOverride if one is set, otherwise to the active family router. The page registers itself as
 * a route during static initialisation, like the pages it leads to.
 */
#include "app/families/vantor_stomp/settings/stomp_settings_index.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/assets.h"
#include "app/families/vantor_stomp/theme/stomp_theme.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/families/vantor_stomp/routes/stomp_route_host.h"
#include "app/frame/route_helpers.h"
#include "app/frame/service_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTransform>
#include <QVBoxLayout>

namespace zyvo::families::vantor_stomp {

namespace {

const QString kArrow = QStringLiteral("plugins/vantor_stomp/assets/image/icon/control_icon_back_2.png");

// A row 260 high on 0xFF222222 with a white press highlight at 20 %, the text, the forward arrow and an
// optional 6-unit divider along its bottom.
class EntryRow : public QWidget {
public:
    // A row knows nothing about routing: it shows its entry and calls onTap. The entry's text is
    // also stored as a property, by which entryRow finds the row.
    EntryRow(const StompSettingsEntry &entry, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_entry(entry), m_onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("settingsEntry_") + entry.route);
        setProperty("entryText", entry.text);
        setProperty("divider", entry.divider);
        setFixedHeight(std::max(20, controls::wi(260)));
        controls::ClickRegion::attach(this);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(controls::wi(84), 0, controls::wi(84), 0);
        auto *text = new QLabel(entry.text, this);
        text->setTextFormat(Qt::PlainText);
        text->setStyleSheet(QStringLiteral("color: white; font-size: %1px;").arg(std::max(6, controls::sp(48))));
        l->addWidget(text, 1);
        auto *arrow = new QLabel(this);
        QPixmap pm = stompPixmapForWidth(frame::stompAssetPath(kArrow), std::max(6, controls::wi(48)));
        if (!pm.isNull()) {
            // The image is a back arrow, so it is turned by 180 degrees to point forward and then
            // tinted grey.
            arrow->setPixmap(tintedPixmap(pm.transformed(QTransform().rotate(180)), QColor(0xFF666666u)));
        } else {
            // If the image cannot be loaded, a similar character in the same grey takes its place.
            arrow->setText(QStringLiteral("\u203A"));
            arrow->setStyleSheet(QStringLiteral("color: #666666; font-size: %1px;").arg(std::max(6, controls::sp(60))));
        }
        arrow->setFixedWidth(std::max(6, controls::wi(48)));
        l->addWidget(arrow);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xFF222222u));
        if (m_pressed) p.fillRect(rect(), QColor(255, 255, 255, 51));
        if (m_entry.divider) {
            // At least one pixel, so that the divider does not vanish on a small screen scale.
            const int h = std::max(1, controls::wi(6));
            p.fillRect(QRect(0, height() - h, width(), h), QColor(0xFF333333u));
        }
    }
    // The base handler is not called because it would ignore the event; accepting the press makes
    // the matching release arrive at this row.
    void mousePressEvent(QMouseEvent *) override {
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        m_pressed = false;
        update();
        // Releasing outside the row cancels the tap. The callback comes last, so the highlight is
        // already cleared and nothing here touches the row after the page has been pushed.
        if (rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    StompSettingsEntry m_entry;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

// A card with corners rounded by 40 units, its rows clipped to them.
class EntryCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The mask depends on the size and is therefore rebuilt on each resize. It clips the child
    // rows too, which a rounded background alone would not do, since the rows paint their full
    // rectangles.
    void resizeEvent(QResizeEvent *e) override {
        QWidget::resizeEvent(e);
        const double r = controls::w(40);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), r, r);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

// Each inner list is one block on the page, in display order, and its last row has no divider. The
// texts must be unique across all blocks because tapEntry identifies an entry by its text. The
// route names must equal those the pages are registered under.
QList<QList<StompSettingsEntry>> stompSettingsEntries() {
    return {{{QStringLiteral("FS"), QStringLiteral("fsPage_vk5a"), true},
             {QStringLiteral("Global EQ"), QStringLiteral("globalEqPage_vk5a"), true},
             {QStringLiteral("Level"), QStringLiteral("levelPage_vk5a"), true},
             {QStringLiteral("USB Routing"), QStringLiteral("usbRoutingPage_vk5a"), false}},
            {{QStringLiteral("I/O Mode"), QStringLiteral("ioModePage_vk5a"), true},
             {QStringLiteral("Midi"), QStringLiteral("midiPage_vk5a"), true},
             {QStringLiteral("Para"), QStringLiteral("paraPage_vk5a"), true},
             {QStringLiteral("Display"), QStringLiteral("displayPage_vk5a"), true},
             {QStringLiteral("Quick Block"), QStringLiteral("quickBlockPage_vk5a"), false}},
            {{QStringLiteral("Other"), QStringLiteral("otherPage_vk5a"), false}}};
}

// Returns a reference to one shared function object, so a caller can assign to it and receive the
// route names itself. It is empty until then, and the real router is used.
std::function<void(const QString &)> &StompSettingsIndexPage::pushOverride() {
    static std::function<void(const QString &)> push;
    return push;
}

StompSettingsIndexPage::StompSettingsIndexPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StompSettingsIndexPage"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsIndexContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(controls::wi(110), 0, controls::wi(110), 0);
    col->setSpacing(0);
    const auto blocks = stompSettingsEntries();
    for (int b = 0; b < blocks.size(); ++b) {
        col->addSpacing(controls::wi(80));
        // The choice goes by position: the first two blocks become rounded cards, later ones a
        // plain holder. Reordering or adding blocks in the table changes which of them get a card.
        QWidget *holder = b < 2 ? static_cast<QWidget *>(new EntryCard(content)) : new QWidget(content);
        holder->setObjectName(b < 2 ? QStringLiteral("settingsCard%1").arg(b + 1) : QStringLiteral("settingsLoose"));
        auto *rows = new QVBoxLayout(holder);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const auto &e : blocks[b]) {
            // The text is copied for the lambda because the list being walked is local to this
            // constructor and gone by the time of a tap.
            const QString text = e.text;
            rows->addWidget(new EntryRow(e, [this, text] { tapEntry(text); }, holder));
        }
        col->addWidget(holder);
    }
    col->addSpacing(controls::wi(80));
    // Takes up the spare height at the bottom so that the rows stay at the top in a tall window.
    col->addStretch(1);
    auto *scroll = new QScrollArea;
    // Lets the content follow the viewport's width; with the horizontal bar switched off, wider
    // content could not be reached.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    scroll->setWidget(content);

    controls::TitledPageConfig c;
    c.body = scroll;
    c.title = QStringLiteral("ZVK-5A"); // the same title for both models
    c.barColor = QColor(0, 0, 0, 51);
    // The index is see-through onto the family's page ground; the tab host under it has none of its own, so
    // the index draws that ground itself, as the settings pages it opens do.
    c.backgroundColor = QColor(0xFF151515u);
    c.backgroundImage = stompSettingsBackground();
    c.backgroundOpacity = 0.8;
    auto *page = new controls::TitledPage(c, this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(page);
}

// Searches the whole widget tree below the page, since the rows sit inside the scroll area and
// their holders. Returns nullptr if no row has the text.
QWidget *StompSettingsIndexPage::entryRow(const QString &text) const {
    for (auto *w : findChildren<QWidget *>())
        if (w->property("entryText").toString() == text) return w;
    return nullptr;
}

// The first entry with this text is opened and the search stops there; an unknown text does
// nothing.
void StompSettingsIndexPage::tapEntry(const QString &text) {
    for (const auto &block : stompSettingsEntries())
        for (const auto &e : block) {
            if (e.text != text) continue;
            // The override is asked on each tap, so it can be set or cleared while the page is
            // open.
            if (pushOverride()) pushOverride()(e.route);
            else frame::pushRouteUnlessOpen(e.route, {}, frame::activeFamilyRouter());
            return;
        }
}

namespace {
// The comma expression performs the registration and then yields true for the constant. The page
// itself is only created when the router calls the builder.
const bool g_settingsRegistered =
    (setStompPageBuilder(QStringLiteral("mini_e"), [](const StompPageContext &) -> QWidget * { return new StompSettingsIndexPage; }),
     true);
} // namespace

} // namespace zyvo::families::vantor_stomp
