/*
 * Builds the drop-down menu of a main page and opens it as a popup attached to a button.
 * showMoreMenu turns the page's options into a list of rows, and the popup's content callback
 * makes a MoreMenuView from that list. The view creates one button per row inside a scroll area,
 * draws its own rounded panel and works out its size from the buttons. The tag ties the parts
 * together: the popup is opened under it, and a tapped row closes the menu by that same tag before
 * running its action.
 */
#include "app/home/more_menu.h"
#include "app/controls/interaction_wrappers.h"

#include "app/controls/screen_scaler.h"
#include "app/controls/tagged_dialog.h"
#include "app/home/device_home_common.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::home {

namespace {

// In design units. The painted panel, the widget mask and the scroll bar's end margins are derived
// from it, so they stay in step when it changes.
constexpr double kCornerRadius = 16;
// Tints the icons only. The label colour is written again as #BBBBBB in the button style sheet, so
// change both together.
const QColor kRowText(0xBB, 0xBB, 0xBB);
// Fully opaque: there is no blurred backdrop, and even a 2 % see-through panel lets the bright chain tiles and
// the minimap's lines draw faint outlines across the labels on a real display.
const QColor kPanel(0x44, 0x44, 0x44);

// Recolours a picture while keeping its shape: SourceIn replaces the colour of the drawn pixels
// but scales the fill by their alpha, so a half-transparent pixel becomes the given colour at half
// opacity. A null picture gives a null result, which the view relies on to put in its blank
// placeholder.
QPixmap tinted(const QPixmap &source, const QColor &colour) {
    if (source.isNull()) return {};
    QPixmap out(source.size());
    // Set before painting starts, so that a high-density source is drawn at its own scale and
    // fills the copy exactly.
    out.setDevicePixelRatio(source.devicePixelRatio());
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.drawPixmap(0, 0, source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), colour);
    return out;
}

} // namespace

// "MIDI LIST" becomes "Midi List", and blanks at either end vanish because empty parts are
// skipped. It would also turn "CTRL/EXP" into "Ctrl/exp"; that label is not passed through it.
QString moreMenuTitleCase(const QString &text) {
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (QString &w : words) w = w.left(1).toUpper() + w.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

// Decides which rows exist. The settings row, and in the longer menu the loop and tuner rows,
// appear only when their action is set. The other rows are shown even without an action, and
// tapping one then just closes the menu. Short therefore has five or six rows, the other variant
// seven to ten.
QList<MoreMenuRow> moreMenuRows(MoreMenuVariant variant, const MoreMenuOptions &o) {
    QList<MoreMenuRow> rows;
    if (variant == MoreMenuVariant::Short) {
        rows << MoreMenuRow{QStringLiteral("Save Preset"), QStringLiteral("assets/image/more_icon/more_ic_save_2.png"), o.savePreset}
             << MoreMenuRow{QStringLiteral("Save As Preset"), QStringLiteral("assets/image/more_icon/more_icon_save_2.png"), o.saveAsPreset}
             // The import row carries the export picture and the export row the import picture.
             << MoreMenuRow{QStringLiteral("Import Preset"), QStringLiteral("assets/image/more_icon/more_icon_export_2.png"), o.importPreset}
             << MoreMenuRow{QStringLiteral("Export Preset"), QStringLiteral("assets/image/more_icon/more_icon_import_2.png"), o.exportPreset}
             << MoreMenuRow{QStringLiteral("Midi List"), QStringLiteral("assets/image/more_icon/more_icon_midi_2.png"), o.midiList};
        if (o.settings)
            rows << MoreMenuRow{QStringLiteral("Settings"), QStringLiteral("assets/image/more_icon/more_icon_setting_2.png"), o.settings};
        return rows;
    }
    // The labels from here on go through qt40Text, while those of the Short variant are fixed
    // English.
    rows << MoreMenuRow{qt40Text(QStringLiteral("Stomp")), QStringLiteral("plugins/qt_40/assets/image/more_ic/more_ic_stomp_2.png"), o.stompPage}
         << MoreMenuRow{qt40Text(QStringLiteral("CTRL/EXP")), QStringLiteral("plugins/qt_40/assets/image/more_ic/more_ic_ctrl_2.png"), o.ctrlExpPage};
    if (o.looperPage)
        rows << MoreMenuRow{qt40Text(QStringLiteral("Loop")), QStringLiteral("plugins/qt_40/assets/image/more_ic/more_ic_loop_2.png"), o.looperPage};
    if (o.tuner)
        rows << MoreMenuRow{qt40Text(QStringLiteral("Tuner")), QStringLiteral("plugins/qt_40/assets/image/more_ic/more_ic_tuner_2.png"), o.tuner};
    rows << MoreMenuRow{qt40Text(QStringLiteral("Save")), QStringLiteral("assets/image/more_ic/more_ic_save_2.png"), o.savePreset}
         << MoreMenuRow{qt40Text(QStringLiteral("Save As")), QStringLiteral("assets/image/more_ic/more_ic_save_as_1.png"), o.saveAsPreset}
         << MoreMenuRow{moreMenuTitleCase(qt40Text(QStringLiteral("Import"))), QStringLiteral("assets/image/more_icon/more_icon_export_2.png"), o.importPreset}
         << MoreMenuRow{moreMenuTitleCase(qt40Text(QStringLiteral("Export"))), QStringLiteral("assets/image/more_icon/more_icon_import_2.png"), o.exportPreset}
         << MoreMenuRow{moreMenuTitleCase(qt40Text(QStringLiteral("MIDI List"))), QStringLiteral("assets/image/more_icon/more_icon_midi_2.png"), o.midiList};
    if (o.settings)
        rows << MoreMenuRow{moreMenuTitleCase(qt40Text(QStringLiteral("Settings"))), QStringLiteral("assets/image/more_icon/more_icon_setting_2.png"), o.settings};
    return rows;
}

// The row list is moved into m_rows, so the body must read m_rows and not the emptied parameter.
// The variant matters here only for the icon size.
MoreMenuView::MoreMenuView(MoreMenuVariant variant, QList<MoreMenuRow> rows, QString tag, QWidget *parent)
    : QWidget(parent), m_rows(std::move(rows)), m_tag(std::move(tag)) {
    setObjectName(QStringLiteral("moreMenu"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the body follow the viewport's width, so that the buttons span the panel instead of
    // staying at their own preferred width.
    scroll->setWidgetResizable(true);
    // The scroll area and its body stay transparent because the panel is painted by the view
    // beneath them. The vertical margin keeps the scroll bar clear of the rounded corners.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         " QScrollBar:vertical { width: %1px; background: transparent; margin: %2px 0; }"
                                         " QScrollBar::handle:vertical { background: rgba(255,255,255,90); border-radius: 2px; }"
                                         " QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                                         " QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
                              .arg(std::max(6, controls::wi(14)))
                              .arg(std::max(2, controls::wi(kCornerRadius))));
    m_body = new QWidget(scroll);
    m_body->setObjectName(QStringLiteral("moreMenuBody"));
    auto *col = new QVBoxLayout(m_body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const int font = controls::sp(48);
    const int iconSize = std::max(12, controls::wi(variant == MoreMenuVariant::FirstFamily ? 74 : 60));
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *b = new QPushButton(m_body);
        // The number is the position among the rows present, not a fixed identity: "Tuner" is
        // entry 3 with a loop row and entry 2 without one.
        b->setObjectName(QStringLiteral("toolMenuEntry%1").arg(i));
        controls::ClickRegion::attach(b);
        b->setText(m_rows[i].label);
        b->setToolTip(m_rows[i].label);
        QPixmap icon = tinted(homePixmap(m_rows[i].icon, QSize(iconSize, iconSize)), kRowText);
        if (icon.isNull()) {
            // A row without its picture keeps the place so that the labels still line up.
            icon = QPixmap(iconSize, iconSize);
            icon.fill(Qt::transparent);
        }
        b->setIcon(QIcon(icon));
        b->setIconSize(QSize(iconSize, iconSize));
        b->setStyleSheet(QStringLiteral("QPushButton { color: #BBBBBB; font-size: %1px; font-weight: 700; text-align: left;"
                                        " background: rgba(255,255,255,26); border: none; padding: %2px %3px; }"
                                        "QPushButton:hover { background: rgba(255,255,255,51); }")
                             .arg(font)
                             .arg(std::max(4, controls::wi(20)))
                             .arg(std::max(6, controls::wi(30))));
        // The handler holds its own copies of the tag and action, so it needs nothing from the
        // view once the menu has been dismissed.
        const QString tagCopy = m_tag;
        const auto action = m_rows[i].action;
        connect(b, &QPushButton::clicked, this, [tagCopy, action] {
            // The menu closes before the action runs, also when the page offers nothing for the row.
            controls::DialogLayer::instance().dismiss(tagCopy, false, controls::CloseKind::Attach);
            if (action) action();
        });
        m_buttons << b;
        col->addWidget(b);
    }
    scroll->setWidget(m_body);
    outer->addWidget(scroll);
}

// Gives null for an index outside the rows.
QWidget *MoreMenuView::rowButton(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons[index] : nullptr;
}

// The height is the plain sum of the button heights, which holds only while the column has no
// spacing or margins. It is capped at 85 % of the window or 540 design units, whichever is larger:
// ten rows of 100 in a window 1000 high give 850, if 540 units come to less.
QSize MoreMenuView::sizeHint() const {
    int width = controls::wi(360);
    int height = 0;
    for (QWidget *b : m_buttons) {
        width = std::max(width, b->sizeHint().width());
        height += b->sizeHint().height();
    }
    // Long lists scroll inside the panel rather than run off the window.
    const double window = controls::ScreenScaler::instance().windowSize().height();
    const int maxHeight = std::max(controls::wi(540), int(window * 0.85));
    // Makes room for the scroll bar, with the same formula as its width in the style sheet.
    if (height > maxHeight) width += std::max(6, controls::wi(14));
    return {width, std::min(height, maxHeight)};
}

void MoreMenuView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = controls::w(kCornerRadius);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    p.fillPath(path, kPanel);
}

// The mask cuts the row buttons at the corners too, which painting a rounded panel behind them
// would not do. It depends on the size, so it is rebuilt at each resize.
void MoreMenuView::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    const double r = controls::w(kCornerRadius);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), r, r);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The rows are fixed when the menu opens, so later changes to the options do not reach it.
controls::DialogFuturePtr showMoreMenu(QWidget *anchor, MoreMenuVariant variant, const MoreMenuOptions &options,
                                       const QString &tag) {
    const QList<MoreMenuRow> rows = moreMenuRows(variant, options);
    auto content = [variant, rows, tag](const controls::PopupTargetInfo &) -> QWidget * {
        auto *view = new MoreMenuView(variant, rows, tag);
        view->resize(view->sizeHint());
        return view;
    };
    controls::AttachedPopupOptions o;
    o.tag = tag;
    o.alignment = {0, 1};
    // Read now, so that the position callback does not hold the anchor pointer. Without an anchor
    // the width counts as 0.
    const double bw = anchor ? anchor->width() : 0;
    // With a button 60 wide, a scale of 1 and a rectangle centred at x 500, x is 500 - (360 - 60)
    // / 2 - 100 = 250, and y lies 60 / 3 = 20 above the rectangle's bottom.
    auto attach = [bw](const QRectF &r) {
        return QPointF(r.center().x() - (controls::w(360) - bw) / 2 - controls::w(100), r.bottom() - bw / 3);
    };
    return controls::showAttachedPopup(anchor, content, attach, o);
}

} // namespace zyvo::home
