/*
 * Lets the user pick a block type and one of its models for a place in the QT-40 effect chain and
 * hands the pick back as a PickedEffect. addBlockDialogPicker returns a function that starts a
 * coroutine; this builds an AddBlockDialogState from the controller, shows a Qt40AddBlockDialog
 * around it and waits for the result. The state object holds the choice and its rules without
 * touching widgets; clicks and device changes alter it first, then redraw() brings the widgets in
 * line. ADD turns the choice into a map with "type" and "effectIndex", which the coroutine unpacks
 * once the dialog closes.
 */
#include "app/families/qt_40/qt40_add_block_dialog.h"
#include "app/controls/interaction_wrappers.h"

#include "app/catalog/qt40_models.h"
#include "app/control/qt40/qt40_block_queries.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_parts.h"
#include "app/families/qt_40/qt40_chain_strip.h"
#include "app/home/device_home_common.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zyvo::families::qt40 {

using catalog::Qt40BlockType;

namespace {

// File names are appended directly, so the trailing slash has to stay.
const QString kEffectIconFolder = QStringLiteral("plugins/qt_40/assets/image/effect_icon/");

// Runs for the rows on each redraw. The widget owns its effect and deletes the previous one when
// another, or null, is set, so repeated calls do not pile up effects.
void setDimmed(QWidget *w, bool dimmed) {
    if (!dimmed) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0.7);
    w->setGraphicsEffect(effect);
}

// The type's picture; a drawn tile in the kind's colour (grey when it cannot be added) when the package
// lacks it.
QIcon typeIcon(const QString &path, Qt40BlockType type, bool addable, int side) {
    // The picture is looked up by the wanted width; a null pixmap means there is none, and the
    // tile below takes its place. With side 68 that tile is a 64 pixel square, inset by 2, with a
    // corner radius of 13.6.
    const QPixmap pm = home::homePixmapForWidth(path, side);
    if (!pm.isNull()) return QIcon(pm);
    QPixmap drawn(side, side);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(addable ? chainTileColour(type) : QColor(80, 80, 80));
    p.drawRoundedRect(QRectF(2, 2, side - 4, side - 4), side / 5.0, side / 5.0);
    return QIcon(drawn);
}

// The content needs its layout before this call, because QScrollArea does not show a widget whose
// layout is added after setWidget. The area takes ownership of the content, so callers can create
// it without a parent.
QScrollArea *scrollColumn(QWidget *content, QWidget *parent) {
    auto *area = new QScrollArea(parent);
    area->setWidget(content);
    // The content follows the area's width, which is why the horizontal bar can stay off.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    // setWidget switches on background filling for the content; the transparent sheet lets the
    // dialog's dark colour show through instead.
    content->setStyleSheet(QStringLiteral("background:transparent;"));
    return area;
}

} // namespace

// An empty or missing type is turned into bp before anything reads m_slotType, so the later checks
// need to know only one value for a free place. For such a place the dialog opens with the "add"
// label and no models; otherwise it opens on the slot's present type.
AddBlockDialogState::AddBlockDialogState(QList<control::BlockCatalogueEntry> entries, Qt40BlockType slotType,
                               std::function<int(Qt40BlockType)> freeInstance)
    : m_entries(std::move(entries)), m_slotType(slotType), m_freeInstance(std::move(freeInstance)) {
    // A place the device reports as empty is offered like a bypassed one.
    if (slotType == Qt40BlockType::empty || slotType == Qt40BlockType::none) m_slotType = Qt40BlockType::bp;
    if (m_slotType == Qt40BlockType::bp) {
        m_currentName = control::blockDisplayLabel(QStringLiteral("add"));
        m_currentType = Qt40BlockType::bp;
        return;
    }
    chooseType(m_slotType);
}

// The slot's own type passes without asking for a free instance, since the slot already holds one.
// Other types need an instance number of 0 or more; without a lookup function only the slot's own
// type can be added.
bool AddBlockDialogState::addable(Qt40BlockType type) const {
    if (type == m_slotType) return true;
    return m_freeInstance && m_freeInstance(type) >= 0;
}

bool AddBlockDialogState::rowAddable(int row) const {
    return row >= 0 && row < m_entries.size() && addable(m_entries[row].type);
}

// Does not ask whether the type can be added: a type with no free instance can still be opened to
// look at its models, and addEnabled() then keeps ADD off. A row out of range leaves the choice
// untouched. The model goes back to the first one, as an index into the previous list means
// nothing in the new one.
void AddBlockDialogState::chooseType(int row) {
    if (row < 0 || row >= m_entries.size()) return;
    const auto &entry = m_entries[row];
    m_currentName = control::blockDisplayLabel(entry.name);
    m_currentType = entry.type;
    m_models = entry.list;
    m_modelIndex = 0;
    if (entry.type == Qt40BlockType::sr) {
        // The slot's own channel stays chosen; otherwise the free one.
        const int free = m_freeInstance ? m_freeInstance(Qt40BlockType::sr) : -1;
        // For sr the model index is the channel. With two models a free instance of 1 gives index
        // 1, and -1 (none free, or no lookup) gives 0. The inner max keeps the upper bound at 0
        // for an empty list, as std::clamp must not get an upper bound below the lower one.
        m_modelIndex = std::clamp(free, 0, int(std::max<qsizetype>(m_models.size(), 1) - 1));
    }
}

// Takes the first catalogue entry of the type and leaves the rest to the row overload. A type the
// catalogue does not list still becomes the current one, under its general label and with no
// models.
void AddBlockDialogState::chooseType(Qt40BlockType type) {
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].type == type) {
            chooseType(i);
            return;
        }
    }
    m_currentName = control::blockDisplayLabel(catalog::qt40BlockLabel(type));
    m_currentType = type;
    m_models.clear();
    m_modelIndex = 0;
}

// Moves only the choice. m_slotType stays that of the place the dialog was opened for, so
// addable() and addResult() go on judging against that place.
void AddBlockDialogState::followBlock(Qt40BlockType type) {
    if (type == Qt40BlockType::bp || type == Qt40BlockType::empty || type == Qt40BlockType::none) {
        m_currentName = control::blockDisplayLabel(QStringLiteral("add"));
        m_currentType = Qt40BlockType::bp;
        m_models.clear();
        m_modelIndex = 0;
        return;
    }
    chooseType(type);
}

bool AddBlockDialogState::modelRowEnabled(int row) const {
    if (row < 0 || row >= m_models.size()) return false;
    // The sr channel follows from the free instance, so the other channel is shown but cannot be
    // picked.
    if (m_currentType == Qt40BlockType::sr) return row == m_modelIndex;
    return true;
}

void AddBlockDialogState::chooseModel(int row) {
    if (!modelRowEnabled(row)) return;
    m_modelIndex = row;
}

// With no current type this is false, and the test comes before the dereference; addResult()
// relies on that when it reads *m_currentType.
bool AddBlockDialogState::addEnabled() const { return m_currentType && addable(*m_currentType); }

// addable() accepts bp for a bp slot because the types are equal, so ADD is enabled there, yet the
// second test returns nothing and the press has no effect. The two keys are the ones
// runAddBlockDialog looks for.
std::optional<QVariantMap> AddBlockDialogState::addResult() const {
    // "------" with nothing chosen leaves the slot as it is.
    if (!addEnabled() || (m_currentType == Qt40BlockType::bp && m_slotType == Qt40BlockType::bp))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("type"), int(*m_currentType)}, {QStringLiteral("effectIndex"), m_modelIndex}};
}

// The order of the tests matters: PL, sr and IR have fixed pictures and are settled before the
// model's own icon is considered. IR shows one picture for index 0, the same picture twice for
// index 1 and none beyond that. An empty list means nothing to show.
QStringList AddBlockDialogState::previewPictures() const {
    if (m_currentName == QLatin1String("PL")) return {kEffectIconFolder + QStringLiteral("icon_vol_2.png")};
    if (m_currentType == Qt40BlockType::sr)
        return {m_modelIndex == 0 ? QStringLiteral("plugins/qt_40/assets/image/srIcon/icon_branch.png")
                                  : QStringLiteral("plugins/qt_40/assets/image/srIcon/icon_serial.png")};
    if (m_currentName == QLatin1String("------")) return {};
    if (m_currentName == QLatin1String("IR")) {
        const QString ir = QStringLiteral("plugins/qt_40/assets/image/ir/ir_Custom.png");
        if (m_modelIndex == 0) return {ir};
        if (m_modelIndex == 1) return {ir, ir};
        return {};
    }
    if (m_models.isEmpty() || m_modelIndex < 0 || m_modelIndex >= m_models.size()) return {};
    const auto &icon = m_models[m_modelIndex].icon;
    if (!icon || icon->isEmpty()) return {};
    return {*icon};
}

// The state keeps a plain pointer to the controller and asks it for a free instance at each check,
// so the answers follow the chain as it is then, and the controller has to outlive the state.
AddBlockDialogState addBlockChoiceFor(const control::Qt40StateModel &controller, const catalog::ChainBlockItem &item) {
    const auto info = controller.qt40DeviceInfo();
    const QString label = item.type == Qt40BlockType::bp ? control::blockDisplayLabel(QStringLiteral("add"))
                                                         : control::blockDisplayLabel(catalog::qt40BlockLabel(item.type));
    const control::Qt40StateModel *c = &controller;
    return AddBlockDialogState(control::qt40BlockCatalogue(label, info), item.type,
                          [c](Qt40BlockType type) { return control::nextFreeBlockInstanceQt40(*c, type); });
}

// Builds the fixed parts once: the type rows, the two columns and the ADD button. Model rows and
// pictures come from redraw(), which is called last because it uses all of these members.
Qt40AddBlockDialog::Qt40AddBlockDialog(AddBlockDialogState choice, QWidget *parent)
    : controls::TaggedDialogView(kAddBlockDialogTag, parent), m_choice(std::move(choice)) {
    using controls::wi;
    setObjectName(QStringLiteral("addBlockDialog"));
    // A QWidget subclass paints the background from its style sheet only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#addBlockDialog{background:#1c1c1c;border-radius:%1px;}"
                                 "QLabel{color:white;background:transparent;}"
                                 "QScrollBar:vertical{background:#1c1c1c;width:%2px;margin:0;}"
                                 "QScrollBar::handle:vertical{background:#555;border-radius:%3px;min-height:20px;}"
                                 "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"
                                 "QScrollBar::add-page,QScrollBar::sub-page{background:none;}")
                      .arg(wi(20))
                      .arg(std::max(6, wi(16)))
                      .arg(std::max(3, wi(8))));
    const int rowHeight = std::max(28, wi(80));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(wi(30), wi(20), wi(30), wi(30));
    auto *title = new QLabel(QStringLiteral("ADD+"), this);
    title->setObjectName(QStringLiteral("addBlockTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:bold;font-size:%1px;").arg(std::max(12, controls::sp(40))));
    outer->addWidget(title);
    auto *body = new QHBoxLayout;
    body->setSpacing(wi(24));
    outer->addLayout(body, 1);

    auto *types = new QWidget;
    auto *typeColumn = new QVBoxLayout(types);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    typeColumn->setSpacing(wi(24));
    // Row i stands for entry i from here on; redraw() and the click handler both index the entries
    // by it.
    for (int i = 0; i < m_choice.entries().size(); ++i) {
        auto *b = new QPushButton(m_choice.entries()[i].name, types);
        b->setObjectName(QStringLiteral("addBlockType%1").arg(i));
        controls::ClickRegion::attach(b);
        b->setMinimumHeight(rowHeight);
        b->setIconSize(QSize(rowHeight - 12, rowHeight - 12));
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_choice.chooseType(i);
            redraw();
        });
        typeColumn->addWidget(b);
        m_typeRows << b;
    }
    typeColumn->addStretch(1);
    auto *typeArea = scrollColumn(types, this);
    typeArea->setFixedWidth(std::max(140, wi(500)));
    body->addWidget(typeArea);

    m_modelHost = new QWidget;
    m_modelColumn = new QVBoxLayout(m_modelHost);
    m_modelColumn->setContentsMargins(0, 0, 0, 0);
    m_modelColumn->setSpacing(wi(8));
    auto *modelArea = scrollColumn(m_modelHost, this);
    modelArea->setObjectName(QStringLiteral("addBlockModels"));
    modelArea->setFixedWidth(std::max(170, wi(600)));
    body->addWidget(modelArea);

    m_preview = new QWidget(this);
    m_preview->setObjectName(QStringLiteral("addBlockPreview"));
    m_preview->setMinimumWidth(std::max(180, wi(520)));
    m_previewColumn = new QVBoxLayout(m_preview);
    m_previewColumn->setAlignment(Qt::AlignCenter);
    body->addWidget(m_preview, 1);
    // Created without a parent; redraw() puts it into the preview area.
    m_add = new QPushButton(home::qt40Text(QStringLiteral("ADD")));
    m_add->setObjectName(QStringLiteral("addBlockAdd"));
    m_add->setFixedSize(std::max(80, wi(260)), std::max(40, wi(120)));
    connect(m_add, &QPushButton::clicked, this, [this] {
        const auto result = m_choice.addResult();
        // A press with no result leaves the dialog open.
        if (!result) return;
        emit added(*result);
        // The map goes along as the dialog's result, which is what the waiting coroutine receives.
        controls::DialogLayer::instance().dismiss(kAddBlockDialogTag, false, controls::CloseKind::Smart, *result);
    });
    resize(std::max(600, wi(1020 + 400 + 300)), std::max(420, wi(1200)));
    redraw();
}

void Qt40AddBlockDialog::followBlock(Qt40BlockType type) {
    m_choice.followBlock(type);
    redraw();
}

QPushButton *Qt40AddBlockDialog::typeRow(int row) const { return row >= 0 && row < m_typeRows.size() ? m_typeRows[row] : nullptr; }
// Model rows are replaced on each redraw, so a returned pointer must not be kept past the next
// one.
QPushButton *Qt40AddBlockDialog::modelRow(int row) const { return row >= 0 && row < m_modelRows.size() ? m_modelRows[row] : nullptr; }
int Qt40AddBlockDialog::modelRowCount() const { return int(m_modelRows.size()); }

// Type rows are restyled in place, while model rows and pictures are rebuilt from the state.
// Nothing is read back from the widgets, so a change to m_choice shows only after this runs.
void Qt40AddBlockDialog::redraw() {
    using controls::wi;
    // Has to match the constructor's value, which sets the icon size to the same height less 12.
    const int rowHeight = std::max(28, wi(80));
    const int font = std::max(11, controls::sp(30));
    for (int i = 0; i < m_typeRows.size(); ++i) {
        const auto &entry = m_choice.entries()[i];
        const bool addable = m_choice.rowAddable(i);
        // Compared by type, not by row, so the highlight also follows a block the device selects.
        // No row is lit when the catalogue has no entry of the current type.
        const bool chosen = m_choice.currentType() == entry.type;
        QPushButton *b = m_typeRows[i];
        // Entries carry a second icon for the state in which the type cannot be added. The button
        // itself stays enabled, so its models can still be viewed.
        const QString icon = addable ? entry.icon : entry.icon2;
        b->setIcon(icon.isEmpty() ? QIcon() : typeIcon(icon, entry.type, addable, rowHeight - 12));
        b->setStyleSheet(QStringLiteral("QPushButton{color:%1;background:%2;border-radius:%3px;font-size:%4px;"
                                        "font-weight:bold;text-align:left;padding-left:%5px;}QPushButton:hover{background:#3a3a3a;}")
                             .arg(addable ? QStringLiteral("white") : QStringLiteral("#8a8a8a"),
                                  chosen ? QStringLiteral("#35505a") : QStringLiteral("#2a2a2a"))
                             .arg(wi(10))
                             .arg(font)
                             .arg(wi(16)));
        setDimmed(b, !addable);
    }
    // The model rows follow the chosen type.
    m_modelRows.clear();
    // The list is emptied before the buttons are removed, so it never points at rows that have
    // gone.
    controls::clearLayout(m_modelColumn, true);
    for (int i = 0; i < m_choice.models().size(); ++i) {
        auto *b = new QPushButton(m_choice.models()[i].name, m_modelHost);
        b->setObjectName(QStringLiteral("addBlockModel%1").arg(i));
        b->setMinimumHeight(rowHeight);
        const bool enabled = m_choice.modelRowEnabled(i);
        b->setEnabled(enabled);
        const bool chosen = i == m_choice.modelIndex();
        b->setStyleSheet(QStringLiteral("QPushButton{color:white;background:%1;border-radius:%2px;font-size:%3px;font-weight:bold;}"
                                        "QPushButton:hover{color:rgba(255,255,255,153);}QPushButton:pressed{color:rgba(255,255,255,204);}"
                                        "QPushButton:disabled{color:#8a8a8a;}")
                             .arg(chosen ? QStringLiteral("#35505a") : QStringLiteral("#2a2a2a"))
                             .arg(wi(10))
                             .arg(font));
        setDimmed(b, !enabled);
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_choice.chooseModel(i);
            redraw();
        });
        m_modelColumn->addWidget(b);
        m_modelRows << b;
    }
    m_modelColumn->addStretch(1);

    // The preview: the chosen model's picture above "ADD".
    m_previewColumn->removeWidget(m_add);
    // The button was taken out beforehand because it is kept and added again below the new
    // picture.
    controls::clearLayout(m_previewColumn, false);
    for (QLabel *old : m_preview->findChildren<QLabel *>(QStringLiteral("addBlockPicture"), Qt::FindDirectChildrenOnly)) {
        // deleteLater acts only once control is back in the event loop; without hiding, the old
        // pictures would stay visible beside the new ones until then.
        old->hide();
        old->deleteLater();
    }
    const QStringList pictures = m_choice.previewPictures();
    const bool emptyArea = pictures.isEmpty() && m_choice.currentName() != QLatin1String("------") &&
                           m_choice.currentName() != QLatin1String("IR") && m_choice.currentType() != Qt40BlockType::sr &&
                           m_choice.currentName() != QLatin1String("PL");
    if (!pictures.isEmpty()) {
        auto *line = new QHBoxLayout;
        line->setAlignment(Qt::AlignCenter);
        // Two pictures side by side get a smaller height, 300 design units each against 400 for a
        // single one, but never less than 60 pixels.
        const int height = std::max(60, wi(pictures.size() > 1 ? 300 : 400));
        for (const QString &path : pictures) {
            auto *pic = new QLabel(m_preview);
            pic->setObjectName(QStringLiteral("addBlockPicture"));
            QPixmap pm = home::homePixmap(path);
            if (!pm.isNull()) {
                pm = pm.scaled(height, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            } else {
                // Drawn in the kind's colour with the model's name when the package lacks the picture.
                pm = QPixmap(height, height * 2 / 3);
                pm.fill(Qt::transparent);
                QPainter p(&pm);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(chainTileColour(m_choice.currentType().value_or(Qt40BlockType::none)));
                p.drawRoundedRect(QRectF(pm.rect()).adjusted(2, 2, -2, -2), height / 10.0, height / 10.0);
                const auto &models = m_choice.models();
                const int index = m_choice.modelIndex();
                // Falls back to the type's label when the type has no models.
                const QString caption = index >= 0 && index < models.size() ? models[index].name : m_choice.currentName();
                QFont f = this->font();
                f.setBold(true);
                f.setPixelSize(std::max(10, height / 9));
                p.setFont(f);
                p.setPen(Qt::black);
                p.drawText(pm.rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, caption);
            }
            pic->setPixmap(pm);
            pic->setAlignment(Qt::AlignCenter);
            line->addWidget(pic);
        }
        m_previewColumn->addLayout(line);
        m_previewColumn->addSpacing(wi(40));
    }
    const bool enabled = m_choice.addEnabled();
    // Giving a widget a new parent hides it, so the visibility has to be set after this.
    m_add->setParent(m_preview);
    m_add->setEnabled(enabled);
    m_add->setStyleSheet(QStringLiteral("QPushButton{background:#3e7d8a;color:white;font-weight:bold;border-radius:%1px;font-size:%2px;}"
                                        "QPushButton:disabled{background:#333;color:#777;}")
                             .arg(wi(10))
                             .arg(font));
    // A model list without a picture leaves the area without the button.
    m_add->setVisible(!emptyArea || !m_choice.models().isEmpty());
    m_previewColumn->addWidget(m_add, 0, Qt::AlignCenter);
}

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame across the wait.
QCoro::Task<std::optional<control::PickedEffect>> runAddBlockDialog(QPointer<const control::Qt40StateModel> guard,
                                                                     catalog::ChainBlockItem item) {
    if (!guard) co_return std::nullopt;
    auto *view = new Qt40AddBlockDialog(addBlockChoiceFor(*guard, item));
    // Taken before the wait, from the same device info as the catalogue, so an amp pick is
    // converted by the list the user saw even if the controller's info changes meanwhile.
    const int ampCut = catalog::lastBuiltInAmpPosition(guard->qt40DeviceInfo());
    controls::DialogOptions options;
    options.tag = kAddBlockDialogTag;
    options.keepSingle = true;
    options.closeOnMaskTap = true;
    // An alpha of 117 out of 255 makes the mask about 46 percent opaque.
    options.maskColour = QColor(0, 0, 0, 117);
    // Follows the block the device selects while the dialog is open (over BLE-MIDI it keeps its block). The
    // tile starts on the block the dialog opened for.
    auto tile = std::make_shared<control::BlockTile>();
    control::followSelectedBlock(*tile, *guard, false);
    // The view is the connection's context, so the handler goes with the dialog. It shares
    // ownership of the tile, which remembers the last block from one change to the next.
    QObject::connect(guard.data(), &control::FamilyController::changed, view, [guard, view, tile] {
        if (!guard) return;
        const bool ble = guard->isBleMidiLink();
        if (control::followSelectedBlock(*tile, *guard, ble)) view->followBlock(tile->type);
    });
    auto future = controls::showTaggedDialog(view, options);
    auto waiting = controls::waitDialog(future);
    const QVariant result = co_await waiting;
    const QVariantMap map = result.toMap();
    // The controller may have gone during the wait, so the guard is tested again. A dialog closed
    // without a pick gives a value that converts to an empty map, and the missing keys end it as
    // no choice.
    if (!guard || !map.contains(QStringLiteral("type")) || !map.contains(QStringLiteral("effectIndex"))) co_return std::nullopt;
    control::PickedEffect picked;
    picked.type = Qt40BlockType(map.value(QStringLiteral("type")).toInt());
    picked.effectIndex = map.value(QStringLiteral("effectIndex")).toInt();
    // Captured amps follow the built-in ones; the device numbers them from 98.
    if (picked.type == Qt40BlockType::amp)
        picked.effectIndex = control::Qt40StateModel::adjustedEffectIndex(picked.effectIndex, ampCut);
    co_return picked;
}

} // namespace

// The picker may be kept longer than the controller: it holds a guarded pointer, and a call after
// the controller has gone yields no pick and opens no dialog.
control::EffectModelPicker addBlockDialogPicker(const control::Qt40StateModel &controller) {
    QPointer<const control::Qt40StateModel> guard(&controller);
    return [guard](catalog::ChainBlockItem item) { return runAddBlockDialog(guard, std::move(item)); };
}

} // namespace zyvo::families::qt40
