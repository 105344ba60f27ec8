#include "app/cloud/backups_page_view.h"

#include "app/cloud/app_dialogs.h"
#include "app/cloud/backup_dialog_state.h"
#include "app/cloud/backup_dialog_view.h"
#include "app/cloud/cloud_library_controller.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/stepped_animation.h"
#include "app/controls/styles.h"
#include "app/controls/view_parts.h"
#include "app/frame/l10n.h"
#include "app/frame/version.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zyvo::cloud {

namespace {

QString l10n(const char *key) { return frame::l10nOf().text(QString::fromUtf8(key)); }

const QColor kGreyText(0x99, 0x99, 0x99);

} // namespace

// ---------------------------------------------------------------- tile

BackupTile::BackupTile(std::optional<UserBackup> backup, QWidget *parent)
    : HoverFadeWidget(0.4, kFadeMs, 10, parent), m_backup(std::move(backup)) {
    if (m_backup) m_age = backupAgeText(m_backup->createdAt).value_or(QString());
}

QString BackupTile::nameText() const { return m_backup ? m_backup->name : QString(); }

QString BackupTile::versionText() const { return m_backup ? frame::formatVersionNumber(m_backup->version) : QString(); }

QString BackupTile::ageText() const { return m_age; }

double BackupTile::targetOpacity() const {
    if (pressed()) return 1.0;
    if (hovered()) return 0.6;
    return 0.4;
}

void BackupTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const double radius = controls::w(20);
    QPainterPath card;
    card.addRoundedRect(r, radius, radius);
    QColor grey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
    grey.setAlphaF(float(currentOpacity()));
    p.fillPath(card, grey);
    QFont f = font();
    if (!m_backup) {
        // The add tile: a large plus sign.
        QPen pen(QColor(0xdd, 0xdd, 0xdd), controls::w(10), Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        const double arm = qMin(r.width(), r.height()) * 0.18;
        const QPointF c = r.center();
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
        return;
    }
    // The age strip along the bottom, with the card's rounded bottom corners.
    const double strip = controls::sp(20) * 2.2;
    QPainterPath bottom;
    bottom.addRect(QRectF(r.left(), r.bottom() - strip, r.width(), strip));
    p.fillPath(card.intersected(bottom), QColor(0x1c, 0x1c, 0x1c, 220));
    f.setPixelSize(qMax(1, controls::sp(20)));
    p.setFont(f);
    p.setPen(kGreyText);
    p.drawText(QRectF(r.left(), r.bottom() - strip, r.width(), strip), Qt::AlignCenter, m_age);

    const QRectF body(r.left() + controls::w(16), r.top(), r.width() - 2 * controls::w(16), r.height() - strip);
    const QString version = versionText();
    QFont nameFont = font();
    nameFont.setPixelSize(qMax(1, controls::sp(30)));
    const QFontMetricsF nm(nameFont);
    const double lines = version.isEmpty() ? nm.height() : nm.height() * 2 + controls::h(10);
    double y = body.top() + (body.height() - lines) / 2;
    p.setFont(nameFont);
    p.setPen(controls::theme::kAccent);
    p.drawText(QRectF(body.left(), y, body.width(), nm.height()), Qt::AlignCenter,
               nm.elidedText(m_backup->name, Qt::ElideRight, body.width()));
    if (!version.isEmpty()) {
        y += nm.height() + controls::h(10);
        p.setPen(kGreyText);
        p.drawText(QRectF(body.left(), y, body.width(), nm.height()), Qt::AlignCenter, version);
    }
}

// ---------------------------------------------------------------- page

BackupsPageView::BackupsPageView(BackupsPageState &state, QWidget *parent) : QWidget(parent), m_state(&state) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("zyvo--cloud--BackupsPageView { background: #121212; }"));
    setMinimumWidth(controls::wi(2196));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = backupHeader(state.loading(), this);
    column->addWidget(m_header);
    column->addSpacing(controls::wi(44));
    m_product = controls::scaledLabel(productText(), Qt::white, 36, false, this);
    column->addWidget(m_product);
    column->addSpacing(controls::wi(44));
    // The title in white, its counter in grey at the bottom of the title line.
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    m_title = controls::scaledLabel(titleText(), Qt::white, 36, true, this);
    m_count = controls::scaledLabel(counterText(), QColor(0x99, 0x99, 0x99), 30, false, this);
    m_count->setObjectName(QStringLiteral("backupCounter"));
    titleRow->addWidget(m_title, 0, Qt::AlignBottom);
    titleRow->addWidget(m_count, 0, Qt::AlignBottom);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    column->addSpacing(controls::wi(24));
    m_grid = new QWidget(this);
    column->addWidget(m_grid);
    column->addSpacing(controls::wi(104));
    column->addStretch(1);
    connect(&state, &BackupsPageState::changed, this, &BackupsPageView::rebuild);
    rebuild();
}

QString BackupsPageView::productText() const {
    QString name;
    if (m_state) {
        if (const auto detail = m_state->library().productDetail()) name = detail->productDisplayName;
    }
    return QStringLiteral("Product: ") + name;
}

QString BackupsPageView::titleText() const { return l10n("My Backups") + QStringLiteral(":"); }

QString BackupsPageView::counterText() const {
    const int n = m_state ? int(m_state->backups().size()) : 0;
    return QStringLiteral("( ") + QString::number(n) + QStringLiteral(" / ") + QString::number(kMaxBackups) + QStringLiteral(" )");
}

QString BackupsPageView::countText() const { return titleText() + counterText(); }

bool BackupsPageView::showsLoadingRing() const { return m_state && m_state->loading(); }

double BackupsPageView::tileWidthFor(double available) { return (available - 3 * controls::w(16)) / kColumns - 0.1; }

void BackupsPageView::rebuild() {
    if (!m_state) return;
    // The header band is remade for the loading ring.
    auto *column = static_cast<QVBoxLayout *>(layout());
    QWidget *header = backupHeader(m_state->loading(), this);
    // The layout hands back the item that held the old header; it is ours to free.
    delete column->replaceWidget(m_header, header);
    m_header->hide();
    m_header->deleteLater();
    m_header = header;
    m_product->setText(productText());
    m_title->setText(titleText());
    m_count->setText(counterText());

    qDeleteAll(m_tiles);
    m_tiles.clear();
    delete m_add;
    m_add = nullptr;
    QPointer<BackupsPageState> state(m_state);
    for (const UserBackup &b : m_state->backups()) {
        auto *tile = new BackupTile(b, m_grid);
        tile->onTap = [state, b] {
            if (state) openBackupDetailDialog(*state, b);
        };
        tile->show();
        m_tiles << tile;
    }
    if (m_state->canAddBackup()) {
        m_add = new BackupTile(std::nullopt, m_grid);
        m_add->onTap = [state] {
            if (state) openBackupCreateDialog(*state);
        };
        m_add->show();
    }
    layoutTiles();
}

void BackupsPageView::layoutTiles() {
    const double gap = controls::w(16);
    const double width = tileWidthFor(m_grid->width() > 0 ? m_grid->width() : this->width());
    const double height = width / BackupTile::kAspect;
    QList<BackupTile *> all = m_tiles;
    if (m_add) all << m_add;
    for (int i = 0; i < all.size(); ++i) {
        const int row = i / kColumns, col = i % kColumns;
        all[i]->setGeometry(QRectF(col * (width + gap), row * (height + gap), width, height).toRect());
    }
    const int rows = (int(all.size()) + kColumns - 1) / kColumns;
    m_grid->setFixedHeight(rows > 0 ? qCeil(rows * height + (rows - 1) * gap) : 0);
}

void BackupsPageView::resizeEvent(QResizeEvent *) { layoutTiles(); }

void BackupsPageView::showEvent(QShowEvent *) {
    if (m_started || !m_state) return;
    m_started = true;
    m_state->refreshBackupLists();
}

// ---------------------------------------------------------------- dialogs

namespace {

BackupDialogView *showBackupDialog(BackupsPageState &page, BackupDialog dialog, bool closeOnTapOutside) {
    auto *view = new QWidget;
    auto *state = new BackupDialogState(std::move(dialog), page.library().productDetail(), view);
    state->close = [] { controls::DialogLayer::instance().dismiss(kBackupDialogTag, false, controls::CloseKind::Custom); };
    auto *dialogView = new BackupDialogView(*state, view);
    auto *box = new QVBoxLayout(view);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(dialogView);
    controls::DialogOptions options;
    options.tag = kBackupDialogTag;
    options.keepSingle = true;
    options.maskColour = appDialogBarrier();
    options.closeOnMaskTap = closeOnTapOutside;
    controls::DialogLayer::instance().showCustom(view, options);
    return dialogView;
}

} // namespace

BackupDialogView *openBackupDetailDialog(BackupsPageState &state, const UserBackup &backup) {
    QPointer<BackupsPageState> page(&state);
    BackupDialog dialog;
    dialog.mode = BackupDialogMode::edit;
    dialog.scope = BackupFileScope::allPreset;
    dialog.backup = backup;
    dialog.onDelete = [page, backup]() -> QCoro::Task<bool> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto page, auto backup) -> QCoro::Task<bool> {
            if (!page) co_return false;
            auto ask = page->confirmBackupDelete(backup);
            co_return co_await ask;
        }(page, backup);
    };
    dialog.onRestore = [page, backup]() -> QCoro::Task<bool> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto page, auto backup) -> QCoro::Task<bool> {
            if (!page) co_return false;
            auto restore = page->hooks().restore(backup);
            co_return co_await restore;
        }(page, backup);
    };
    return showBackupDialog(state, std::move(dialog), true);
}

BackupDialogView *openBackupCreateDialog(BackupsPageState &state) {
    if (state.loading()) return nullptr;
    QPointer<BackupsPageState> page(&state);
    BackupDialog dialog;
    dialog.mode = BackupDialogMode::add;
    dialog.scope = BackupFileScope::allPreset;
    dialog.onConfirm = [page](QVariantMap answer) -> QCoro::Task<bool> {
        // Runs on copies in its own frame: the closure may be gone after the first suspension.
        return [](auto page, QVariantMap answer) -> QCoro::Task<bool> {
            if (!page) co_return false;
            auto create = page->hooks().create(answer);
            co_return co_await create;
        }(page, answer);
    };
    return showBackupDialog(state, std::move(dialog), true);
}

} // namespace zyvo::cloud
