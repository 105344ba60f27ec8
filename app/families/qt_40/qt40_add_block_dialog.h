#pragma once

// The first family's add-block dialog: the block types on the left, the chosen type's models on the right,
// the chosen model's picture and the "ADD" button beside them.

#include "app/catalog/chain_blocks.h"
#include "app/control/qt40/qt40_block_catalogue.h"
#include "app/control/qt40/qt40_dialogs.h"
#include "app/controls/tagged_dialog.h"

#include <QVariantMap>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zyvo::control {
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

inline const QString kAddBlockDialogTag = QStringLiteral("Qt40AddBlockDialog");

// What the dialog shows and answers, kept apart from its widgets.
class AddBlockDialogState {
public:
    // freeInstance answers the lowest unused instance of a type in the chain, -1 when none is left.
    AddBlockDialogState(QList<control::BlockCatalogueEntry> entries, catalog::Qt40BlockType slotType,
                   std::function<int(catalog::Qt40BlockType)> freeInstance);

    const QList<control::BlockCatalogueEntry> &entries() const { return m_entries; }
    // A type can be chosen when one more of it fits the chain, or when the slot already holds it.
    bool addable(catalog::Qt40BlockType type) const;
    bool rowAddable(int row) const;
    void chooseType(int row);
    void chooseType(catalog::Qt40BlockType type);
    // The device moved to another block while the dialog is open: its type is shown as on opening.
    void followBlock(catalog::Qt40BlockType type);
    bool modelRowEnabled(int row) const;
    void chooseModel(int row);
    bool addEnabled() const;
    // {"type", "effectIndex"} when a type is chosen that can be added; none otherwise.
    std::optional<QVariantMap> addResult() const;
    // The pictures of the preview area, left to right (none for an empty area).
    QStringList previewPictures() const;

    QString currentName() const { return m_currentName; }
    std::optional<catalog::Qt40BlockType> currentType() const { return m_currentType; }
    const QList<catalog::EffectModel> &models() const { return m_models; }
    int modelIndex() const { return m_modelIndex; }

private:
    QList<control::BlockCatalogueEntry> m_entries;
    catalog::Qt40BlockType m_slotType;
    std::function<int(catalog::Qt40BlockType)> m_freeInstance;
    QString m_currentName;
    std::optional<catalog::Qt40BlockType> m_currentType;
    QList<catalog::EffectModel> m_models;
    int m_modelIndex = 0;
};

// The dialog over a chain slot's item; the slot's own type is chosen when it holds a block.
AddBlockDialogState addBlockChoiceFor(const control::Qt40StateModel &controller, const catalog::ChainBlockItem &item);

class Qt40AddBlockDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    explicit Qt40AddBlockDialog(AddBlockDialogState choice, QWidget *parent = nullptr);
    const AddBlockDialogState &choice() const { return m_choice; }
    QPushButton *typeRow(int row) const;
    QPushButton *modelRow(int row) const;
    int modelRowCount() const;
    QPushButton *addButton() const { return m_add; }
    QWidget *preview() const { return m_preview; }
    void followBlock(catalog::Qt40BlockType type);
signals:
    // "ADD" was pressed with a block that can be added; the dialog closes with the same map.
    void added(const QVariantMap &result);

private:
    void redraw();
    AddBlockDialogState m_choice;
    QList<QPushButton *> m_typeRows;
    QWidget *m_modelHost = nullptr;
    QVBoxLayout *m_modelColumn = nullptr;
    QList<QPushButton *> m_modelRows;
    QWidget *m_preview = nullptr;
    QVBoxLayout *m_previewColumn = nullptr;
    QPushButton *m_add = nullptr;
};

// Shows the dialog for a chain item and answers the chosen type and model number (user amps at 98 on);
// none when it was closed without "ADD".
control::EffectModelPicker addBlockDialogPicker(const control::Qt40StateModel &controller);

} // namespace zyvo::families::qt40
