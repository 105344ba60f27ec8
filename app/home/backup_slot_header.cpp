/*
 * Builds a column of page header, product line, title with counter, and a grid of square cells
 * from the counts and hooks in the config. Contents are made once, in the constructor; afterwards
 * a resize only recomputes the cell geometry. The add slot follows the backup cells while the
 * count is below the limit, and its tap ends in the dialog hook unless the busy hook answers true.
 * Apart from the widgets, a coroutine turns a backup record into a field map and awaits the
 * injected create call.
 */
#include "app/home/backup_slot_header.h"

#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {
// Falls back to the English QT40L10n table when no app texts exist, so the title can be made
// without them.
QString backupTitle() {
    if (const auto texts = frame::appTextsOrNull()) return texts->text(QStringLiteral("Backup"));
    return frame::L10nModule::named(QStringLiteral("QT40L10n"))->english().text(QStringLiteral("Backup"));
}
} // namespace

AddBackupSlot::AddBackupSlot(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addBackupSlot"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

// Pressed is tested first because a pressed slot is normally hovered as well; the other order
// would hide the 0.4 state.
double AddBackupSlot::boxOpacity() const { return m_pressed ? 0.4 : m_hovered ? 1.0 : 0.6; }

void AddBackupSlot::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor grey(0x55, 0x55, 0x55);
    grey.setAlphaF(boxOpacity());
    const double radius = qMax(4.0, controls::ScreenScaler::instance().w(16));
    p.setPen(Qt::NoPen);
    p.setBrush(grey);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    QColor white(Qt::white);
    white.setAlphaF(0.3);
    // Half the length of each bar: a 100 x 100 slot gives arm 18, so bars 36 long and 3.6 thick,
    // crossing at (50, 50).
    const double arm = std::min(width(), height()) * 0.18;
    const double thick = qMax(2.0, arm / 5);
    const QPointF c = QRectF(rect()).center();
    p.setBrush(white);
    p.drawRoundedRect(QRectF(c.x() - arm, c.y() - thick / 2, 2 * arm, thick), thick / 2, thick / 2);
    p.drawRoundedRect(QRectF(c.x() - thick / 2, c.y() - arm, thick, 2 * arm), thick / 2, thick / 2);
}

void AddBackupSlot::enterEvent(QEnterEvent *) {
    m_hovered = true;
    update();
}
void AddBackupSlot::leaveEvent(QEvent *) {
    // Drops the press too, so a leave that arrives before the release cancels the tap.
    m_hovered = m_pressed = false;
    update();
}
void AddBackupSlot::mousePressEvent(QMouseEvent *) {
    m_pressed = true;
    update();
}
void AddBackupSlot::mouseReleaseEvent(QMouseEvent *e) {
    const bool inside = rect().contains(e->position().toPoint());
    // Kept before the reset, since a tap needs both a press on this slot and a release inside it.
    // The signal goes out last, when the slot is already back to its unpressed state.
    const bool was = m_pressed;
    m_pressed = false;
    update();
    if (was && inside) emit tapped();
}

BackupSlotHeader::BackupSlotHeader(BackupSlotHeaderConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("backupSlotHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (m_config.pageHeader)
        if (QWidget *header = m_config.pageHeader()) column->addWidget(header);

    m_product = new QLabel(productText());
    m_product->setObjectName(QStringLiteral("backupProduct"));
    QFont big = m_product->font();
    big.setPixelSize(qMax(12, controls::sp(40)));
    m_product->setFont(big);
    m_product->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(m_product);

    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(titleText());
    m_title->setObjectName(QStringLiteral("backupGridTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(qMax(11, controls::sp(32)));
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: white;"));
    m_counter = new QLabel(counterText());
    m_counter->setObjectName(QStringLiteral("backupCounter"));
    QFont counterFont = m_counter->font();
    counterFont.setPixelSize(qMax(10, controls::sp(26)));
    m_counter->setFont(counterFont);
    m_counter->setStyleSheet(QStringLiteral("color: #999999;"));
    titleRow->addWidget(m_title, 0, Qt::AlignBottom);
    titleRow->addWidget(m_counter, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("backupGrid"));
    column->addWidget(m_grid);
    column->addStretch(1);

    // A negative count becomes 0. A count above the limit is not cut: 6 backups give 6 cells and
    // no add slot.
    const int count = qMax(0, m_config.backupCount);
    for (int i = 0; i < count; ++i) {
        QWidget *cell = m_config.slot ? m_config.slot(i) : nullptr;
        if (!cell) cell = new QWidget;
        // Reparenting gives the grid ownership and also hides the cell, which is why layoutSlots()
        // calls show() on it.
        cell->setParent(m_grid);
        m_cells << cell;
    }
    // Counts backups only; m_cells may hold one more entry, the add slot.
    m_slots = count;
    if (count < BackupSlotHeaderConfig::kBackupLimit) {
        m_add = new AddBackupSlot(m_grid);
        connect(m_add, &AddBackupSlot::tapped, this, &BackupSlotHeader::openAddBackupDialog);
        m_cells << m_add;
    }
    layoutSlots();
}

QString BackupSlotHeader::productText() const {
    return QStringLiteral("Product: ") + m_config.productModel.value_or(QStringLiteral("--"));
}

QString BackupSlotHeader::titleText() const { return backupTitle() + QStringLiteral(":"); }

// Three backups read "( 3 / 5 )"; a negative count reads as 0.
QString BackupSlotHeader::counterText() const {
    return QStringLiteral("( ") + QString::number(qMax(0, m_config.backupCount)) + QStringLiteral(" / ") +
           QString::number(BackupSlotHeaderConfig::kBackupLimit) + QStringLiteral(" )");
}

// For 848 units: (848 - 48) / 4 - 0.1 = 199.9. Four such cells and three gaps take 847.6, so the
// row stays just inside the width.
double BackupSlotHeader::slotWidth(double availableWidth) {
    return (availableWidth - (kColumns - 1) * kGap) / kColumns - 0.1;
}

void BackupSlotHeader::resizeEvent(QResizeEvent *) { layoutSlots(); }

void BackupSlotHeader::layoutSlots() {
    auto &scaler = controls::ScreenScaler::instance();
    // The fallback to 1 keeps the division below valid when the scaler reports no size.
    const double unit = scaler.w(1) > 0 ? scaler.w(1) : 1.0;
    const double available = width() / unit;
    const double w = qMax(1.0, slotWidth(available)) * unit;
    const double gap = kGap * unit;
    // Rounds up: 4 cells give 7 / 4 = 1 row, 5 cells give 8 / 4 = 2.
    const int rows = (int(m_cells.size()) + kColumns - 1) / kColumns;
    for (int i = 0; i < m_cells.size(); ++i) {
        const int r = i / kColumns, c = i % kColumns;
        m_cells[i]->setGeometry(QRectF(c * (w + gap), r * (w + gap), w, w).toRect());
        m_cells[i]->show();
    }
    // The grid has no layout of its own, so this minimum is what reserves its height in the
    // column. At unit 1, two rows of 199.9 and one gap of 16 give 415.
    m_grid->setMinimumHeight(int(rows * w + qMax(0, rows - 1) * gap));
}

// Without a busy hook the page counts as idle, and without a dialog hook the tap does nothing.
void BackupSlotHeader::openAddBackupDialog() {
    if (m_config.busy && m_config.busy()) return;
    if (m_config.openPresetActionDialog) m_config.openPresetActionDialog();
}

// The record is taken by value and so lives in the coroutine frame. The client is only a
// reference: if its target is a coroutine that reads captures after suspending, the client must
// stay alive until the reply arrives.
QCoro::Task<QVariantMap> createCloudBackupRecord(const CloudBackupCreate &client, CloudBackupRecord record) {
    QVariantMap fields;
    fields.insert(QStringLiteral("name"), record.name);
    fields.insert(QStringLiteral("type"), record.type);
    fields.insert(QStringLiteral("product"), record.product);
    fields.insert(QStringLiteral("version"), record.version);
    fields.insert(QStringLiteral("fileKey"), record.fileKey);
    fields.insert(QStringLiteral("fileHash"), record.fileHash);
    fields.insert(QStringLiteral("sizeBytes"), record.sizeBytes);
    fields.insert(QStringLiteral("note"), record.note);
    // With no client the answer is a map holding only success = false, so callers can test the
    // same key without a special case.
    if (!client) {
        QVariantMap failed;
        failed.insert(QStringLiteral("success"), false);
        co_return failed;
    }
    auto call = client(fields);
    QVariantMap reply = co_await call;
    co_return reply;
}

bool isOutputFileOpen(const QFileDevice &stream) { return stream.isOpen(); }

} // namespace zyvo::home
