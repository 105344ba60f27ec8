#pragma once

#include "app/families/vantor_stomp/home/chain_grid.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QValidator>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QHBoxLayout;
class QVBoxLayout;

namespace zyvo::codec {
class BlockPresetRecord;
}

namespace zyvo::home {
class FootswitchDisplay;
class StompTopBar;
class ToolMenuButton;
struct HomePageHooks;
} // namespace zyvo::home

namespace zyvo::families::vantor_stomp {

// The label of a preset slot: U1A..U9C for 0..26, F1A.. from 27 on; empty for none.
QString stompSlotLabel(std::optional<int> presetNumber);

// The scene colours of buttons and lamps: scene 1 cyan, 2 green, 3 orange.
QColor stompSceneColour(int scene);

// The block header picture of a block type (under assets/image/home_title_ic/).
QString stompBlockTitlePicture(catalog::EffectBlockType type);

// The device model number of a list position of a block type, for the open model.
int modelNumberFromListPosition(int listPosition, catalog::EffectBlockType type);

// Makes the model at a list position the selected block's model and sends it (byte 1 of the block).
void selectBlockModel(StompPageRefs page, int listPosition);

// Replaces the name block of a scene record; throws std::invalid_argument("length not match") for bytes
// of another length.
void setSceneNameBytes(codec::BlockPresetRecord &record, const QByteArray &bytes);

// Copies the current scene record into the target scene, makes the target current, and 160 ms later writes
// the preset's three scene records to the device under the loading overlay; toasts the success. True when
// the device took them.
QCoro::Task<bool> copySceneStomp(control::StompCommands &controller, int target);

// Editor pages of the selected block: 2 for the amp models with a power amp page and the built-in IR
// cabinets (except 47 and 48), else 1.
int stompEditorPageCount(control::StompCommands *controller, catalog::StompCatalogueState *state, int irSide);

// Tempo field rule: empty or a whole number 0..240 is taken; above 240 becomes "240" (cursor at its end);
// anything else is refused and the old text stays.
class StompTempoValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
// Name field rule: printable ASCII only (32..126, else the whole edit is refused), cut to 14 characters,
// cursor at the end of the taken text.
class StompNameValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// What the home page takes from pages and services that live elsewhere: each may be left empty.
struct StompHomeHooks {
    ChainGridHooks chain;
    // The block editor of the selected block for an editor page (0 or 1); default: the paged editor body.
    std::function<QWidget *(StompPageRefs page, catalog::EffectBlockType type, int editorPage)> editorBuilder;
    // Copies the current scene into the target scene (selects it, sends the scenes, toasts); default
    // copySceneStomp.
    std::function<QCoro::Task<void>(control::StompCommands &controller, int target)> copyScene;
    // The IR side dialog, opened from the IR switch button (anchored to it).
    std::function<void(QWidget *anchor, StompPageRefs page)> openIrSideDialog;
    // The "more" menu's settings entry and the preset export.
    std::function<void(StompPageRefs page)> openSettingsMenu;
    std::function<void(StompPageRefs page)> openPresetExport;
    // After an IR slot was applied to a side: stores the side's slot and refreshes its IR data.
    std::function<void(control::StompCommands &controller, bool left, int slot)> afterIrSlotChoice;
};
void setStompHomeHooks(StompHomeHooks hooks);
StompHomeHooks &stompHomeHooks();

// The family's first page (tab "/indexEdit"): app bar, preset header (label, edited-scene lamps, tempo,
// name), scene row with the footswitch display, chain grid and the panel of the selected block. Rebuilds
// whenever the controller or the page state notifies.

class StompHomePage : public QWidget {
    Q_OBJECT
public:
    explicit StompHomePage(StompPageRefs page, QWidget *parent = nullptr);

    StompPageRefs refs() const { return m_page; }
    ChainGrid *chainGrid() const { return m_grid; }
    QLabel *titleLabel() const { return m_title; }
    // The "more" menu's button (none without a controller).
    home::ToolMenuButton *moreButton() const { return m_more; }
    home::StompTopBar *appBar() const { return m_bar; }
    home::FootswitchDisplay *footswitchDisplay() const { return m_footswitch; }
    QWidget *homeButton() const { return m_home; }
    QPushButton *presetLabelButton() const { return m_presetLabel; }
    QLineEdit *tempoField() const { return m_tempo; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *sceneButton(int i) const { return m_scenes.value(i); }
    QPushButton *sceneCopyButton() const { return m_copy; }
    QPushButton *modelButton() const { return m_model; }
    QPushButton *bypassButton() const { return m_bypass; }
    QPushButton *irSwitchButton() const { return m_irSwitch; }
    QLabel *blockTitle() const { return m_blockTitle; }
    QWidget *editor() const { return m_editor; }
    // The two IR slot panels under the editor (none without a controller).
    QWidget *irArea() const { return m_irArea; }
    bool lampLit(int scene) const;

    // 0 the left IR, 1 the right.
    int irSide() const { return m_irSide; }
    void setIrSide(int side);

    // Actions the widgets run.
    QCoro::Task<void> tapPresetLabel();
    void tapScene(int scene);
    void tapModelButton();
    void tapCopyButton();

public slots:
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    home::HomePageHooks topBarHooks();
    home::HomePageHooks toolMenuHooks();
    void buildPanel();
    void fitEditorHeight();
    // Caps the chain's tiles by the page's height so the selected block's panel fits under the chain.
    void fitChainToHeight();
    void rebuildEditor(bool force = false);

    StompPageRefs m_page;
    QPointer<QObject> m_guard;
    QLabel *m_title = nullptr;
    QWidget *m_home = nullptr;
    home::ToolMenuButton *m_more = nullptr;
    home::StompTopBar *m_bar = nullptr;
    home::FootswitchDisplay *m_footswitch = nullptr;
    QList<QWidget *> m_lamps;
    QLineEdit *m_tempo = nullptr;
    QPushButton *m_presetLabel = nullptr;
    QLineEdit *m_name = nullptr;
    QList<QPushButton *> m_scenes;
    QPushButton *m_copy = nullptr;
    ChainGrid *m_grid = nullptr;
    QLabel *m_blockPicture = nullptr;
    QLabel *m_blockTitle = nullptr;
    QPushButton *m_irSwitch = nullptr;
    QPushButton *m_model = nullptr;
    QPushButton *m_bypass = nullptr;
    QWidget *m_tabStrip = nullptr;
    QList<QPushButton *> m_tabs;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
    QSpacerItem *m_chainGap = nullptr;
    // The tallest block panel seen at the current viewport size: the chain's tiles are fitted to it, so a
    // smaller panel (a user IR slot's) does not make them grow and reflow the page under the pointer.
    int m_tallestPanel = 0;
    QSize m_fittedViewport;
    QScrollArea *m_editorScroll = nullptr;
    QVBoxLayout *m_editorHost = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_irArea = nullptr;
    std::optional<catalog::EffectBlockType> m_editorType;
    int m_pageCount = 1;
    int m_editorPage = 0;
    int m_irSide = 0;
};

} // namespace zyvo::families::vantor_stomp
