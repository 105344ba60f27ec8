#pragma once

#include "app/control/stomp/stomp_commands.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/tagged_dialog.h"
#include "app/frame/l10n.h"
#include "app/models/popups/preset_copy_swap.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;

namespace zyvo::controls {
class RoundedTextButton;
}

namespace zyvo::families::vantor_stomp {

inline const QString kPresetSaveAsDialogTag = QStringLiteral("PresetSaveAsDialog");
inline const QString kPresetSelectDialogTag = QStringLiteral("PresetSelectListDialog");
inline const QString kPresetCopySwapPromptTag = QStringLiteral("PresetCopySwapPrompt");

// "U1A Lead" for user slot n (the name of the entry's record at the current record index, "------" without one).
QString stompUserSlotLabel(const control::StompStateModel &controller, int slot);
// "F1A Clean" for the factory entry j (27 and above).
QString stompFactorySlotLabel(const control::StompStateModel &controller, int entry);
// The user-preset slot chooser of "save as": 27 tiles, one selectable; completes with the slot or none.
class PresetSaveAsDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    PresetSaveAsDialog(const control::StompStateModel &model, std::optional<QString> titleOverride = std::nullopt,
                       std::optional<QString> confirmLabelOverride = std::nullopt,
                       std::optional<frame::L10nTexts> texts = std::nullopt, QWidget *parent = nullptr);
    std::optional<int> selectedSlot() const { return m_selected; }
    QString titleText() const;
    bool showsTitleIcon() const { return m_icon != nullptr; }
    QString tileText(int slot) const;
    QWidget *tile(int slot) const;
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *confirmButton() const { return m_confirm; }
    void tapTile(int slot);
    void confirm();
    void cancel();

public slots:
    void rebuild();

protected:
    // A click on a tile selects its slot.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<const control::StompStateModel> m_model;
    bool m_chinese = false;
    std::optional<int> m_selected;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QList<QWidget *> m_tiles;
    controls::RoundedTextButton *m_cancel = nullptr;
    controls::RoundedTextButton *m_confirm = nullptr;
};
controls::DialogFuturePtr showPresetSaveAsDialog(control::StompCommands &controller,
                                                 std::optional<QString> titleOverride = std::nullopt,
                                                 std::optional<QString> confirmLabelOverride = std::nullopt,
                                                 std::optional<frame::L10nTexts> texts = std::nullopt);

// One user tile of the select dialog as a drag source and drop target.
struct PresetDragItem {
    int slot = 0;
    bool hovered = false;
    control::DevicePresetGroupPtr group;
};

// The confirmation popup of a drop: source label, arrow, target label, "Copy" and "Swap".
class PresetCopySwapPrompt : public QWidget {
    Q_OBJECT
public:
    PresetCopySwapPrompt(int width, int height, QString sourceLabel, QString targetLabel, QWidget *parent = nullptr);
    QString sourceLabel() const { return m_source; }
    QString targetLabel() const { return m_target; }

private:
    QString m_source, m_target;
};

// The copy-or-swap question of a drop as this family shows it (the prompt above, attached to the target
// tile under a dim mask), over the shared copy and swap operations.
models::CopySwapUi stompCopySwapUi();

// Every preset of the device: factory tiles on the left, the 27 user tiles on the right; a tap answers the
// preset number, a drag of one user tile onto another copies or swaps them.
class PresetSelectDialog : public controls::TaggedDialogView {
    Q_OBJECT
public:
    PresetSelectDialog(control::StompCommands &controller, const control::StompStateModel &model, QWidget *parent = nullptr);
    int selectedSlot() const { return m_selected; }
    int factoryTileCount() const;
    QWidget *userTile(int slot) const { return m_userTiles.value(slot); }
    QWidget *factoryTile(int entry) const;
    QString tileText(int number) const;
    const QList<PresetDragItem> &dragItems() const { return m_items; }
    controls::RoundedTextButton *cancelButton() const { return m_cancel; }
    controls::RoundedTextButton *okButton() const { return m_ok; }

    void tapTile(int number);
    // The drag steps (the tiles' mouse handling calls these): over a tile (refused for the dragged tile
    // itself), away from it, and the drop.
    bool dragOver(int source, int target);
    void dragLeave(int target);
    QCoro::Task<void> drop(int source, int target);
    // The copy-or-swap question and the loading overlay; the family's own when left empty.
    models::CopySwapUi copySwapUi;

public slots:
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeTile(int number, bool user, QWidget *parent);

    QPointer<control::StompCommands> m_controller;

    QPointer<const control::StompStateModel> m_model;
    int m_selected = 0;
    QList<PresetDragItem> m_items;
    QList<QWidget *> m_userTiles;
    QList<QWidget *> m_factoryTiles;
    QWidget *m_factoryHalf = nullptr;
    QWidget *m_userHalf = nullptr;
    controls::RoundedTextButton *m_cancel = nullptr;
    controls::RoundedTextButton *m_ok = nullptr;
    int m_dragSource = -1;
    int m_dragOver = -1;
    QPoint m_pressAt;
};
controls::DialogFuturePtr showPresetSelectDialog(control::StompCommands &controller);

} // namespace zyvo::families::vantor_stomp
