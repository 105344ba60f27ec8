/*
 * Builds the family's home page as one scrolled column, with the bars, the chain strip and the IR
 * area from top to bottom and a connection overlay above it. The page keeps little state: the
 * controller's change signals lead to one refresh, which has the parts read the controller again
 * and updates the IR caption. The scroll area and overlay are placed by hand on resize, since the
 * page itself has no layout.
 */
#include "app/families/qt_40/qt40_device_home_page.h"

#include "app/control/qt40_controller.h"
#include "app/control/qt40_ir_side.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/families/qt_40/qt40_preset_bar.h"
#include "app/families/qt_40/qt40_top_bar.h"
#include "app/home/connection_overlay.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

using namespace home;

namespace {

// The IR caption's style sheets repeat this colour as rgb(24,24,24) for their text, so a change
// belongs in both.
const QColor kPageColour(24, 24, 24);

QWidget *blackGap(int height, QWidget *parent) {
    auto *g = new QWidget(parent);
    // The height is scaled to the screen but kept at one pixel or more, so the line does not
    // vanish on small windows.
    g->setFixedHeight(std::max(1, controls::wi(height)));
    g->setAutoFillBackground(true);
    QPalette pal = g->palette();
    pal.setColor(QPalette::Window, Qt::black);
    g->setPalette(pal);
    return g;
}

} // namespace

// ---------------------------------------------------------------- page

Qt40DeviceHomePage::Qt40DeviceHomePage(control::Qt40Controller &controller, HomeConnectionSource connection,
                                       HomePageHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_guard(&controller) {
    setObjectName(QStringLiteral("deviceHomePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kPageColour);
    setPalette(pal);
    // The controller can open its dialogs from the page's place.
    controller.setProperty("homePageContext", QVariant::fromValue<QObject *>(this));
    // The controller's messages (an empty field, a save) reach the player through the control library's
    // toasts unless someone already took them.
    if (!controller.showToastText) controller.showToastText = [](const QString &text) { controls::showToast(text); };

    m_scroll = new QScrollArea(this);
    // Lets the column follow the width of the viewport instead of staying at its own size hint.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto *content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("homeColumn"));
    content->setAutoFillBackground(true);
    content->setPalette(pal);
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(blackGap(4, content));
    m_topBar = new Qt40TopBar(controller, hooks, content);
    col->addWidget(m_topBar);
    col->addWidget(blackGap(4, content));
    m_presetBar = new Qt40PresetBar(controller, hooks, content);
    col->addWidget(m_presetBar);
    col->addWidget(blackGap(4, content));
    m_chain = new Qt40ChainStrip(controller, hooks, content);
    col->addWidget(m_chain);
    col->addWidget(blackGap(4, content));

    // IR area: the caption box, then the two sides.
    col->addWidget(blackGap(4, content));
    m_irCaption = new QLabel(content);
    m_irCaption->setObjectName(QStringLiteral("irCaption"));
    // The box is fixed, so a long caption cannot widen it; refresh shrinks the font to this width
    // instead.
    m_irCaption->setFixedSize(std::max(40, controls::wi(320)), std::max(12, controls::wi(62)));
    m_irCaption->setAlignment(Qt::AlignCenter);
    m_irCaption->setStyleSheet(QStringLiteral("background:rgba(59,155,193,204);color:rgb(24,24,24);font-weight:bold;"
                                              "font-size:%1px;border-bottom-right-radius:%2px;")
                                   .arg(std::max(12, controls::sp(40)))
                                   .arg(controls::wi(16)));
    col->addWidget(m_irCaption);
    auto *irRow = new QWidget(content);
    irRow->setObjectName(QStringLiteral("irRow"));
    irRow->setFixedHeight(std::max(40, controls::wi(580)));
    auto *irLayout = new QHBoxLayout(irRow);
    irLayout->setContentsMargins(0, 0, 0, 0);
    irLayout->setSpacing(std::max(1, controls::wi(4)));
    for (bool left : {true, false}) {
        // The hook is optional and may return null. A blank, named panel then takes the place, so
        // the row keeps two equal halves.
        QWidget *panel = hooks.irSlotPanel ? hooks.irSlotPanel(left) : nullptr;
        if (!panel) {
            panel = new QWidget;
            panel->setObjectName(left ? QStringLiteral("irPanelLeft") : QStringLiteral("irPanelRight"));
        }
        irLayout->addWidget(panel, 1);
    }
    col->addWidget(irRow);
    col->addStretch(1);
    m_scroll->setWidget(content);

    // Created after the scroll area, which puts it above that sibling in the stacking order.
    m_overlay = new ConnectionOverlay(HomeFamily::qt40, std::move(connection), this);
    connect(&controller, &control::FamilyController::changed, this, &Qt40DeviceHomePage::refresh);
    connect(&controller, &control::Qt40Controller::presetListChanged, this, &Qt40DeviceHomePage::refresh);
    // Comes last because refresh uses the bars, strip, caption and overlay without testing them
    // for null.
    refresh();
}

void Qt40DeviceHomePage::refresh() {
    // m_controller is a reference and cannot tell that its object has gone, so m_guard is asked
    // before anything reads it.
    if (!m_guard) return;
    m_topBar->refresh();
    m_presetBar->refresh();
    m_chain->refresh();
    // "--" until the chain has a cabinet block.
    const QString shown = control::qt40IrCaption(m_controller).value_or(QStringLiteral("--"));
    // The font is fitted again just when the text differs, which spares the measuring loop on the
    // other refreshes.
    if (m_irCaption->text() != shown) {
        m_irCaption->setText(shown);
        // The caption shrinks to fit its box, down to 12.
        QFont f = m_irCaption->font();
        // The style sheet draws the caption bold, so it must be measured bold too or it would come
        // out wider than computed.
        f.setBold(true);
        // Starts from the full size each time, so a short caption after a long one grows back. The
        // loop takes off one pixel at a time until the text fits the width less 8, or 12 is
        // reached.
        int size = std::max(12, controls::sp(40));
        f.setPixelSize(size);
        while (size > 12 && QFontMetrics(f).horizontalAdvance(shown) > m_irCaption->width() - 8) f.setPixelSize(--size);
        // A style sheet's font size wins over setFont, so the fitted size goes in here. The other
        // properties are repeated because the new sheet replaces the old one whole.
        m_irCaption->setStyleSheet(QStringLiteral("background:rgba(59,155,193,204);color:rgb(24,24,24);font-weight:bold;"
                                                  "font-size:%1px;border-bottom-right-radius:%2px;")
                                       .arg(size)
                                       .arg(controls::wi(16)));
    }
    m_overlay->refresh();
}

// Both children are set by hand here; without this the scroll area would not follow the page's
// size.
void Qt40DeviceHomePage::resizeEvent(QResizeEvent *e) {
    m_scroll->setGeometry(rect());
    m_overlay->place();
    QWidget::resizeEvent(e);
}

// The page is returned without a parent, so the caller takes it over; the controller is held by
// reference and is not owned.
QWidget *buildQt40DeviceHomePage(control::Qt40Controller &controller, HomePageHooks hooks) {
    return new Qt40DeviceHomePage(controller, rootConnectionSource(), std::move(hooks));
}

} // namespace zyvo::families::qt40
