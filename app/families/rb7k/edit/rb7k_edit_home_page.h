#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/families/rb7k/home/rb7k_chain_strip.h"
#include "app/families/rb7k/home/rb7k_home_hooks.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace zyvo::control {
class Rb7kBlockEditor;
class Rb7kCommands;
class Rb7kStateModel;
} // namespace zyvo::control

namespace zyvo::families::rb7k {

class Rb7kFaceButton;
class Rb7kHeaderRow;
class Rb7kHomeFooter;
class Rb7kIrRow;
class Rb7kSelectedBlockPanel;
class Rb7kBlockEditorView;

// The tile side of a five-tile run: five tiles with four gaps of `gap` fill a run of `width`:
// (W - 4 d - 1) / 5 - 1, never below 0.
double rb7kChainTileSide(double width, double gap);

// The block-type picture of the selected block's header ("assets/image/home_title_ic/...").
QString rb7kSectionIcon(catalog::Rb7kBlockType type);

// The model button's text of the selected block: "--" without a block or model name; for the ir block the user
// IR entry's name when the slot (the ir record's slot byte) lies inside the user IR list ("" for an empty entry),
// else the model list's name.
QString rb7kModelButtonText(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type,
                            const std::optional<QString> &modelName);

// The home hooks of the running app: leave to the device list, settings on the family's settings tab, the
// tool dialogs by tag, the preset files through the family's preset flows.
Rb7kHomeHooks rb7kAppHomeHooks(control::Rb7kCommands &controller);

// The family's home page ("/indexEdit"): the header row (home, logos, state star, capture and settings), the
// chain strip, the selected block's panel with its bypass switch (or, for the IR block, the IR row), and the
// footer with the preset tile, name, tempo, preset level and the "more" menu. It keeps no state of its own:
// every controller notification redraws what shows the controller's data; the text fields stay bound to the
// controller's texts.
class EditHomePage : public QWidget {
    Q_OBJECT
public:
    EditHomePage(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent = nullptr);
    EditHomePage(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, Rb7kHomeHooks hooks, QWidget *parent = nullptr);
    ~EditHomePage() override;

    QList<Rb7kChainTile *> tiles() const;
    // The selected block's type (none before a block is chosen).
    catalog::Rb7kBlockType selectedType() const;
    Rb7kHeaderRow *headerRow() const { return m_header; }
    Rb7kHomeFooter *footer() const { return m_footer; }
    Rb7kChainStrip *strip() const { return m_strip; }
    Rb7kSelectedBlockPanel *blockPanel() const { return m_panel; }
    Rb7kIrRow *irRow() const { return m_irRow; }
    Rb7kFaceButton *bypassSwitch() const { return m_bypass; }
    QWidget *irPanel() const { return m_irPanel; }
    Rb7kBlockEditorView *editorView() const { return m_editorView; }
    control::Rb7kBlockEditor &editor() const { return *m_editor; }

private:
    // The whole page (a preset, chain or IR list change); the selected block's section alone when only its
    // parameters changed.
    void rebuild();
    void refreshSelectedBlock();
    void selectTile(int index);

    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    std::unique_ptr<control::Rb7kBlockEditor> m_editor;
    Rb7kHeaderRow *m_header = nullptr;
    Rb7kChainStrip *m_strip = nullptr;
    Rb7kSelectedBlockPanel *m_panel = nullptr;
    Rb7kIrRow *m_irRow = nullptr;
    QWidget *m_irPanel = nullptr;
    Rb7kBlockEditorView *m_editorView = nullptr;
    Rb7kHomeFooter *m_footer = nullptr;
    QLabel *m_blockName = nullptr;
    QLabel *m_blockIcon = nullptr;
    Rb7kFaceButton *m_bypass = nullptr;
    QPushButton *m_modelButton = nullptr;
};

} // namespace zyvo::families::rb7k
