/*
 * Builds a panel with a title band, a scrolling grid of slot cells and a button row, driven by the
 * callbacks in its spec. refresh asks the spec for the count and names and brings the cells in
 * line; it runs at construction, after a tap and when the family controller reports a change. A
 * left click goes from eventFilter to tapSlot, which stores m_selected, and the delete, import and
 * pick buttons act on that slot only once guardSelection lets them through. layoutCells sizes the
 * rows from the scroll area's height.
 */
#include "app/models/captures/capture_slot_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/family_controller.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/toasts.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::models {

namespace {

constexpr int kButtonWidth = 400, kButtonHeight = 130;
const QColor &kTeal = kCaptureTeal;
const QColor &kPink = kCapturePink;
const QColor kLabelGrey(0x33, 0x33, 0x33);

} // namespace

controls::RoundedTextButton *captureDialogButton(const QString &label, const QString &name, const QColor &fill,
                                                 QWidget *parent) {
    auto *b = new controls::RoundedTextButton(label, parent);
    b->setObjectName(name);
    controls::TextStyle style;
    style.colour = kLabelGrey;
    style.weight = 700;
    style.size = std::max(6, controls::sp(32));
    b->setLabelStyle(style);
    controls::RoundedButtonStyle r;
    r.fill = fill;
    r.activeFill = QColor(fill.red(), fill.green(), fill.blue(), 160);
    b->setStyleRecord(r);
    b->setCornerRadius(controls::w(20));
    b->setFixedSize(std::max(24, controls::wi(kButtonWidth)), std::max(12, controls::wi(kButtonHeight)));
    return b;
}

void CaptureSlotCell::setLook(bool selected, int fontPx) {
    m_selected = selected;
    QFont f = font();
    f.setPixelSize(std::max(6, fontPx));
    f.setBold(selected);
    setFont(f);
    // The colour follows m_selected only when the cell is painted, so a repaint is asked for here.
    update();
}

QColor CaptureSlotCell::textColour() const { return m_selected ? QColor(0x6F, 0xF5, 0xF0) : QColor(0xBB, 0xBB, 0xBB); }

// Leaves 8 pixels free, 4 on each side of the centred text: a cell 100 wide cuts its text to 92.
// It measures in the cell's own font, so the wider bold text is allowed for.
QString CaptureSlotCell::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, std::max(0, width() - 8));
}

// Takes the place of QLabel's drawing, which would clip a long name without an ellipsis. text()
// keeps the full label for cellText and the tooltip.
void CaptureSlotCell::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(textColour());
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

// Only a missing name gives the dashes; an empty one in slot 0 leaves just the number and dot.
QString captureSlotLabel(int slot, const std::optional<QString> &name) {
    return QString::number(slot + 1) + QStringLiteral(". ") + (name ? *name : QStringLiteral("--"));
}

QVBoxLayout *buildCaptureDialogPanel(QWidget *dialog, QSize size, const QString &title, const QString &bandBackground,
                                     int bandHeight) {
    // Never larger than the window it covers (a short, wide window would otherwise cut the buttons off).
    if (QWidget *host = controls::DialogLayer::instance().host(); host && host->width() > 0 && host->height() > 0)
        size = size.boundedTo(QSize(host->width() * 19 / 20, host->height() * 19 / 20));
    // Width and height are bounded separately: under a host of 1000 x 600, a panel of 1200 x 500
    // becomes 950 x 500. Without a host the size is used as given.
    dialog->setFixedSize(size);
    // The glass panel is drawn as the blend it would make over the page, so nothing under it shows through.
    dialog->setAttribute(Qt::WA_StyledBackground, true);
    const int radius = std::max(1, controls::wi(32));
    // Selecting by object name keeps the background and radius off the child widgets.
    dialog->setStyleSheet(QStringLiteral("#%1 { background: rgb(50,50,50); border-radius: %2px; }")
                              .arg(dialog->objectName())
                              .arg(radius));
    auto *col = new QVBoxLayout(dialog);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *band = new QWidget(dialog);
    band->setObjectName(QStringLiteral("titleBand"));
    band->setAttribute(Qt::WA_StyledBackground, true);
    // The top corners repeat the panel's radius; square ones would cover its rounding.
    band->setStyleSheet(QStringLiteral("#titleBand { background: %1; border-top-left-radius: %2px; "
                                       "border-top-right-radius: %2px; }")
                            .arg(bandBackground)
                            .arg(radius));
    band->setFixedHeight(bandHeight);
    // CaptureSlotDialog fetches this layout back from the band and casts it to QHBoxLayout, so the
    // type here and the cast there must match.
    auto *bandRow = new QHBoxLayout(band);
    auto *label = new QLabel(title, band);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: 700; font-size: %1px; background: transparent;")
                             .arg(std::max(8, controls::sp(40))));
    bandRow->addWidget(label);
    col->addWidget(band);
    return col;
}

// The base class is initialised before m_spec, so spec.tag is read before spec is moved from;
// later uses must go through m_spec.
CaptureSlotDialog::CaptureSlotDialog(CaptureSlotDialogSpec spec, QWidget *parent)
    : controls::TaggedDialogView(spec.tag, parent), m_spec(std::move(spec)) {
    // Must come before buildCaptureDialogPanel, whose style sheet selects by this name.
    setObjectName(QStringLiteral("CaptureSlotDialog"));
    QVBoxLayout *col = buildCaptureDialogPanel(
        this,
        QSize(std::max(200, controls::wi(m_spec.designSize.width())), std::max(150, controls::wi(m_spec.designSize.height()))),
        m_spec.title, QStringLiteral("rgba(255,255,255,26)"), std::max(20, controls::wi(m_spec.titleHeight)));
    col->addSpacing(controls::wi(30));
    // The site's button sits at the band's right end, with as much room on the left so the title stays centred.
    if (auto *band = findChild<QWidget *>(QStringLiteral("titleBand")); band && m_spec.onOpenSite && !m_spec.pickMode) {
        auto *bandRow = static_cast<QHBoxLayout *>(band->layout());
        m_site = captureDialogButton(m_spec.siteLabel, QStringLiteral("siteButton"), kTeal, band);
        m_site->setFixedHeight(std::max(12, std::min(controls::wi(kButtonHeight), band->height() * 3 / 4)));
        bandRow->setContentsMargins(controls::wi(40), 0, controls::wi(40), 0);
        bandRow->insertSpacing(0, m_site->width());
        bandRow->addWidget(m_site, 0, Qt::AlignVCenter);
        // The site takes the window's place; the dialog that brings a chosen model opens on its own.
        connect(m_site, &QAbstractButton::clicked, this, [this] {
            // Copied first, so that the call after closing does not depend on the dialog's m_spec.
            const auto open = m_spec.onOpenSite;
            controls::closeTaggedDialog(this);
            open();
        });
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("slotScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(m_spec.scrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; } "
                                           "QScrollBar:vertical { background: #676767; width: 8px; } "
                                           "QScrollBar::handle:vertical { background: #98E8E8; min-height: 20px; }"));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("slotGrid"));
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(controls::wi(10), 0, controls::wi(10), 0);
    m_gridLayout->setSpacing(0);
    m_scroll->setWidget(m_grid);
    auto *gridRow = new QHBoxLayout;
    gridRow->setContentsMargins(controls::wi(40), 0, controls::wi(40), 0);
    gridRow->addWidget(m_scroll);
    col->addLayout(gridRow, 1);
    col->addSpacing(controls::wi(30));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(controls::wi(72), 0, controls::wi(72), 0);
    buttons->addStretch(1);
    // Only one set of buttons is made; the pointers of the other set stay null, and their
    // accessors return null.
    if (m_spec.pickMode) {
        m_pick = captureDialogButton(m_spec.pickLabel, QStringLiteral("pickButton"), kPink, this);
        connect(m_pick, &QAbstractButton::clicked, this, [this] {
            if (!guardSelection()) return;
            controls::closeDialogWithResult(this, std::nullopt, m_selected, false);
        });
        buttons->addWidget(m_pick);
    } else {
        m_cancel = captureDialogButton(m_spec.cancelLabel, QStringLiteral("cancelButton"), kTeal, this);
        m_delete = captureDialogButton(m_spec.deleteLabel, QStringLiteral("deleteButton"), kTeal, this);
        m_import = captureDialogButton(m_spec.importLabel, QStringLiteral("importButton"), kPink, this);
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
        // The delete and import handlers do not close the dialog themselves; changed names come in
        // when the controller signals.
        connect(m_delete, &QAbstractButton::clicked, this, [this] {
            if (guardSelection() && m_spec.onDelete) m_spec.onDelete(m_selected);
        });
        connect(m_import, &QAbstractButton::clicked, this, [this] {
            if (guardSelection() && m_spec.onImport) m_spec.onImport(m_selected);
        });
        buttons->addWidget(m_cancel);
        buttons->addSpacing(controls::wi(20));
        buttons->addWidget(m_delete);
        buttons->addSpacing(controls::wi(20));
        buttons->addWidget(m_import);
    }
    col->addLayout(buttons);
    col->addSpacing(controls::wi(50));

    // Connected once the grid and scroll area that refresh works on exist. Without a controller
    // the names are read again only on a tap or a direct call.
    if (m_spec.controller) connect(m_spec.controller.data(), &control::FamilyController::changed, this, &CaptureSlotDialog::refresh);
    refresh();
}

// m_selected is -1 until a slot is tapped. Until then the caller must not act, and the user sees
// the spec's text through the spec's toast or, without one, the library's.
bool CaptureSlotDialog::guardSelection() {
    if (m_selected >= 0) return true;
    const QString text = m_spec.selectSlotText + QLatin1Char('!');
    if (m_spec.toast) m_spec.toast(text);
    else controls::showToast(text);
    return false;
}

// x holds the row and y the column. Slot 13 lands on row 3, column 1 in a column-major grid of ten
// rows, and on row 4, column 1 in three columns filled row by row.
QPoint CaptureSlotDialog::cellPosition(int slot) const {
    const int columns = std::max(1, m_spec.columns);
    if (m_spec.columnMajor) {
        const int rows = std::max(1, m_spec.rows);
        return {slot % rows, slot / rows};
    }
    return {slot / columns, slot % columns};
}

// Cells are reused, not rebuilt: surplus ones go from the end and missing ones are appended, so a
// cell's index in m_cells stays its slot. A missing slotCount or a negative count means no cells.
void CaptureSlotDialog::refresh() {
    const int count = std::max(0, m_spec.slotCount ? m_spec.slotCount() : 0);
    while (m_cells.size() > count) delete m_cells.takeLast();
    while (m_cells.size() < count) {
        const int slot = int(m_cells.size());
        auto *label = new CaptureSlotCell(m_grid);
        label->setObjectName(QStringLiteral("slot%1").arg(slot));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        controls::ClickRegion::attach(label);
        label->setWordWrap(false);
        // Together with the Ignored policy this keeps a long name from widening its column; the
        // cell takes the width it is given and the text is cut.
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        label->installEventFilter(this);
        const QPoint at = cellPosition(slot);
        m_gridLayout->addWidget(label, at.x(), at.y());
        m_cells << label;
    }
    for (int slot = 0; slot < count; ++slot) {
        CaptureSlotCell *label = m_cells[slot];
        const std::optional<QString> name = m_spec.slotName ? m_spec.slotName(slot) : std::nullopt;
        label->setText(captureSlotLabel(slot, name));
        // A name cut to its cell is read in full under the pointer.
        label->setToolTip(label->text());
        const bool selected = slot == m_selected;
        label->setLook(selected, controls::sp(selected ? m_spec.selectedFontSize : m_spec.fontSize));
        label->setProperty("selected", slot == m_selected);
    }
    // Comes last, because the least row height depends on the fonts setLook has just set.
    layoutCells();
}

void CaptureSlotDialog::layoutCells() {
    // Ten rows (or the dialog's own row count) fill the grid's height; the rest scroll.
    const int visibleRows = std::max(1, m_spec.rows);
    // A viewport 640 high with ten rows gives 64 each. A row is never lower than its font's height
    // plus 4, so in a short window fewer rows show and the rest scroll.
    const int share = m_scroll->viewport()->height() / visibleRows;
    for (CaptureSlotCell *label : std::as_const(m_cells))
        label->setFixedHeight(std::max(share, label->fontMetrics().height() + 4));
    for (int c = 0; c < std::max(1, m_spec.columns); ++c) m_gridLayout->setColumnStretch(c, 1);
}

void CaptureSlotDialog::resizeEvent(QResizeEvent *event) {
    controls::TaggedDialogView::resizeEvent(event);
    layoutCells();
}

// The full label, not the cut one; value() gives a null pointer for an index out of range, hence
// the empty string.
QString CaptureSlotDialog::cellText(int slot) const {
    const QLabel *label = m_cells.value(slot);
    return label ? label->text() : QString();
}

// Tapping the chosen slot again leaves it chosen. The refresh restyles every cell, so the former
// choice loses its highlight.
void CaptureSlotDialog::tapSlot(int slot) {
    if (slot < 0 || slot >= m_cells.size()) return;
    m_selected = slot;
    refresh();
}

bool CaptureSlotDialog::eventFilter(QObject *watched, QEvent *event) {
    // The grid's share of the height is known only once the scroll area has its size.
    if (event->type() == QEvent::Resize && m_scroll && watched == m_scroll->viewport()) layoutCells();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // An object not in m_cells, such as the viewport, gives -1 and its event goes on to the
        // base class, as does the release of another mouse button.
        const int slot = int(m_cells.indexOf(static_cast<CaptureSlotCell *>(watched)));
        if (slot >= 0 && mouse->button() == Qt::LeftButton) {
            tapSlot(slot);
            return true;
        }
    }
    return controls::TaggedDialogView::eventFilter(watched, event);
}

controls::DialogFuturePtr showCaptureSlotDialog(CaptureSlotDialogSpec spec) {
    auto *dialog = new CaptureSlotDialog(std::move(spec));
    controls::DialogOptions options;
    // Black at alpha 117 of 255, which darkens what lies behind by about 46 percent.
    options.maskColour = QColor(0, 0, 0, 117);
    options.keepSingle = true;
    options.animationMs = 200;
    return controls::showTaggedDialog(dialog, options);
}

} // namespace zyvo::models
