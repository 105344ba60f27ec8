/*
 * Shows the current block's model as a picture and a button with its name, and offers the other
 * models in a popup. refresh() runs once at construction and again on each changed() of the
 * catalogue state; it rereads the block type and its model set, caches the list position and
 * picture list, and updates the widgets. openModelList() passes the chosen position to the
 * setActiveIndex hook and leaves the panel untouched, so the new model appears only when the state
 * next emits changed().
 */
#include "app/home/block_model_panel.h"

#include "app/catalog/stomp_positions.h"
#include "app/controls/choice_popup.h"
#include "app/controls/family_controls.h"
#include "app/controls/screen_scaler.h"
#include "engine/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zyvo::home {

using catalog::EffectBlockType;
using Kind = codec::BlackboxInfoEnum;

// The content kind wins over the entry's own icon; entries with no kind, or one not listed here,
// keep model.icon.
QString blockModelIcon(const catalog::StompEffectModel &model) {
    if (model.contentKind) {
        switch (*model.contentKind) {
        case Kind::NAM:
        case Kind::NAMB:
        case Kind::CAPT:
        case Kind::Image:
        case Kind::MLCAPT:
        case Kind::DeepImage: return kCaptureModelIcon;
        default: break;
        }
    }
    return model.icon;
}

EffectBlockType panelBlockType(const catalog::StompCatalogueState &state) {
    if (state.selectedEntry) return state.selectedEntry->type;
    return state.currentSetType;
}

// m_state is a plain reference and cannot tell when its object is gone. m_guard watches the same
// object, so code that may run later must test it before touching m_state.
BlockModelPanel::BlockModelPanel(catalog::StompCatalogueState &state, BlockModelPanelConfig config, QWidget *parent)
    : QWidget(parent), m_state(state), m_guard(&state), m_config(std::move(config)) {
    setObjectName(QStringLiteral("blockModelPanel"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(controls::wi(30));
    m_content = new QWidget(this);
    auto *inner = new QHBoxLayout(m_content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_pictureArea = new QWidget(m_content);
    const int side = std::max(24, controls::wi(240));
    // The fixed size lets refresh() read the area's width and height before any layout pass has
    // run.
    m_pictureArea->setFixedSize(side, side);
    auto *pictureLayout = new QVBoxLayout(m_pictureArea);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_pictureArea);
    inner->addSpacing(controls::wi(40));
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_caption = new QLabel(m_content);
    m_caption->setObjectName(QStringLiteral("blockModelCaption"));
    m_caption->setStyleSheet(QStringLiteral("color:rgba(255,255,255,102);font-weight:bold;font-size:%1px;").arg(std::max(8, controls::sp(40))));
    column->addWidget(m_caption);
    column->addSpacing(controls::wi(40));
    m_chooser = new QPushButton(m_content);
    m_chooser->setObjectName(QStringLiteral("blockModelChooser"));
    m_chooser->setCursor(Qt::PointingHandCursor);
    m_chooser->setFixedHeight(std::max(20, controls::wi(160)));
    m_chooser->setMinimumWidth(controls::wi(420));
    m_chooser->setStyleSheet(QStringLiteral("QPushButton{background:black;color:rgb(152,232,232);border-radius:%1px;font-size:%2px;"
                                            "text-align:left;padding-left:%3px;} QPushButton:hover{background:#111;}")
                                 .arg(controls::wi(16))
                                 .arg(std::max(8, controls::sp(44)))
                                 .arg(controls::wi(30)));
    connect(m_chooser, &QPushButton::clicked, this, [this] { openModelList(); });
    column->addWidget(m_chooser);
    column->addStretch(1);
    inner->addLayout(column);
    row->addWidget(m_content);
    row->addSpacing(controls::wi(40));
    row->addStretch(1);
    connect(&state, &catalog::StompCatalogueState::changed, this, &BlockModelPanel::refresh);
    // Must come after the caption, chooser and picture area are created, because refresh() writes
    // to them without null checks.
    refresh();
}

QString BlockModelPanel::caption() const { return m_caption->text(); }
QString BlockModelPanel::modelName() const { return m_chooser->text(); }

void BlockModelPanel::refresh() {
    if (!m_guard) return;
    const EffectBlockType type = panelBlockType(m_state);
    // These two block types show no model. Only m_content is hidden, and the early return leaves
    // the texts, pictures and position of the block shown before.
    const bool hidden = type == EffectBlockType::rout || type == EffectBlockType::ir;
    m_content->setVisible(!hidden);
    if (hidden) return;
    // A type without a set still shows its caption, with an empty picture list, position 0 and
    // dashes as the name.
    const catalog::BlockModelSet *set = m_state.setFor(type);
    const QList<catalog::StompEffectModel> models = set ? catalog::availableModels(*set) : QList<catalog::StompEffectModel>{};
    m_position = set ? catalog::modelListPosition(*set) : 0;
    const auto name = set ? catalog::currentModelEntry(*set) : std::nullopt;
    m_caption->setText(catalog::effectBlockLabel(type) + QStringLiteral(":"));
    m_chooser->setText(name ? *name : QStringLiteral("--------"));
    QStringList pictures;
    for (const auto &m : models) pictures << blockModelIcon(m);
    // A different picture list needs a new button. With the same list, say when the position moves
    // from 2 to 3, the existing button just gets a new config in the branch below.
    if (pictures != m_pictures || (!m_picture && !pictures.isEmpty())) {
        m_pictures = pictures;
        if (m_picture) {
            // deleteLater() waits for the event loop, so the old picture is hidden at once to keep
            // it from showing beside its replacement.
            m_picture->hide();
            m_picture->deleteLater();
            m_picture = nullptr;
        }
        if (!pictures.isEmpty()) {
            controls::ImageToggleButtonConfig c;
            c.family = controls::FamilyKind::vk5;
            c.images = pictures;
            // Keeps the index inside the list: with 3 pictures, position 5 becomes 2 and -1
            // becomes 0. The list must not be empty here, as the upper bound would fall below the
            // lower one.
            c.index = std::clamp(m_position, 0, int(pictures.size()) - 1);
            c.width = m_pictureArea->width();
            c.height = m_pictureArea->height();
            c.tappable = false;
            m_picture = new controls::ImageToggleButton(c, m_pictureArea);
            // Lets mouse events pass through the picture to the widget beneath; the chooser is the
            // control that opens the list.
            m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_pictureArea->layout()->addWidget(m_picture);
        }
    } else if (m_picture) {
        controls::ImageToggleButtonConfig c;
        c.family = controls::FamilyKind::vk5;
        c.images = pictures;
        // The list cannot be empty here: a picture exists only for a non-empty m_pictures, and
        // this branch is reached only when both lists are equal.
        c.index = std::clamp(m_position, 0, int(pictures.size()) - 1);
        c.width = m_pictureArea->width();
        c.height = m_pictureArea->height();
        c.tappable = false;
        m_picture->setConfig(c);
    }
}

// Does nothing when the state is gone or the block has no model set.
void BlockModelPanel::openModelList() {
    if (!m_guard) return;
    const EffectBlockType type = panelBlockType(m_state);
    const catalog::BlockModelSet *set = m_state.setFor(type);
    if (!set) return;
    const QList<catalog::StompEffectModel> models = catalog::availableModels(*set);
    QStringList rows;
    // Rows keep the order of availableModels(), so a row number is also the list position given to
    // the hook.
    for (const auto &m : models) rows << m.name;
    controls::ChoicePopupOptions o;
    o.alignment = {0, 1};
    o.tag = kModelListPopupTag;
    auto future = controls::showChoicePopup(m_chooser, rows, m_position, o);
    // The popup may finish after the panel is destroyed, so the handler checks this pointer as
    // well as the state guard.
    QPointer<BlockModelPanel> self(this);
    // The length at opening time is kept, so the answer is checked against the rows the user saw
    // even if the set changes meanwhile.
    const int count = int(models.size());
    QObject::connect(future.get(), &controls::DialogFuture::finished, this, [self, count](const QVariant &v) {
        // Only a chosen row of the list counts; a closed list changes nothing.
        if (!self || !self->m_guard || !v.isValid() || v.typeId() != QMetaType::Int) return;
        const int position = v.toInt();
        // With 4 rows only 0 to 3 pass; a negative answer is dropped like a closed list.
        if (position < 0 || position >= count) return;
        // Without a hook the choice is only logged and the state stays as it is.
        if (self->m_config.setActiveIndex) self->m_config.setActiveIndex(self->m_state, position);
        else engine::zlog(QStringLiteral("BlockModelPanel: no model change for position ") + QString::number(position));
    });
}

} // namespace zyvo::home
