#pragma once

// The first family's effect chain strip: the chain-layout button, the reorderable block row of 16 places
// and, below it, the selected block's header, reset button and parameter panel.

#include "app/catalog/chain_blocks.h"
#include "app/home/device_home_common.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class FadingValue;
}

namespace zyvo::families::qt40 {

class ChainBlockRow;

inline const QString kBlockMenuTag = QStringLiteral("MouseOperateAttach");

// Whether place g lies outside the sounding path for a divider at p2, a mixer at p4 and divider mode m.
bool tileOutsideSoundingPath(std::optional<int> dividerPlace, std::optional<int> mixerPlace, std::optional<int> mode, int g);
// The label a tile shows: none for empty places and for dividers and mixers, "P.L" for volume, "WAH" for wah.
QString chainTileLabel(catalog::Qt40BlockType type, const QString &label);
// The picture of a tile by the on/off, path, divider/mixer and second send/return rules.
QString chainTileIcon(const catalog::ChainBlockItem &item, std::optional<int> dividerMode, bool outsidePath);
// The colour a lit tile of a block kind is drawn in.
QColor chainTileColour(catalog::Qt40BlockType type);
// What a strip's tiles are built from (chain revision, layout, selected slot, divider mode, each tile's key
// and on state): the row is rebuilt only when it changes.
QString chainStripKey(const control::Qt40StateModel &controller);
// A tap on a tile: the slot is selected on the device; a tap on the selected tile switches its block on or
// off, except on the divider, the mixer and an empty place.
void tapChainTile(control::Qt40Commands &controller, int slot);
// Byte 3 of the divider block; none without a divider.
std::optional<int> dividerModeOf(const control::Qt40StateModel &controller);

// One drawn tile: picture (or a drawn stand-in when the picture is missing), label, selection marker.
class ChainTile : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString icon;
        QString label;
        bool grey = false;
        bool selected = false;
        bool on = true;
        catalog::Qt40BlockType type = catalog::Qt40BlockType::none;
        bool operator==(const Look &) const = default;
    };
    // A tile being dragged, pressed or hovered fades to its opacity and back over kFadeMs.
    static constexpr int kFadeMs = 160;
    static constexpr double kDraggedOpacity = 0.4;
    static constexpr double kPressedOpacity = 0.2;
    static constexpr double kHoveredOpacity = 0.5;
    explicit ChainTile(Look look, QWidget *parent = nullptr);
    const Look &look() const { return m_look; }
    double shownOpacity() const;
    // The label as drawn: its font shrinks to fit the tile's width, and only a label that does not fit even
    // at the smallest size is elided.
    QFont labelFont() const;
    QString shownLabel() const;
    bool isDragged() const { return m_dragged; }
    void setLook(const Look &look) {
        if (look == m_look) return;
        m_look = look;
        setToolTip(look.label);
        update();
    }
signals:
    void tapped();
    void rightClicked();

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Look m_look;
    bool m_watching = false;
    // The opacity the tile's state asks for: dragged, else pressed, else hovered, else full.
    void follow();
    bool m_dragged = false;
    bool m_hovered = false;
    std::optional<QPoint> m_pressAt;
    controls::FadingValue *m_fade = nullptr;
};

class Qt40ChainStrip : public QWidget {
    Q_OBJECT
public:
    Qt40ChainStrip(control::Qt40Commands &controller, const control::Qt40StateModel &model, home::HomePageHooks hooks, QWidget *parent = nullptr);
    // Takes the controller's chain, selection and layout; the row is rebuilt only when they changed.
    void refresh();

    ChainBlockRow *row() const { return m_row; }
    QWidget *layoutButton() const { return m_layoutButton; }
    // "AMP" with the amplifier's picture: selects the preset's amplifier block on the device.
    QWidget *ampHeading() const { return m_ampHeading; }
    void selectAmpBlock();
    QWidget *modelChooser() const { return m_modelChooser; }
    QWidget *resetButton() const { return m_reset; }
    QString headerText() const { return m_headerText; }
    ChainTile *tileAt(int slot) const;
    int rowRebuilds() const { return m_rowRebuilds; }

    // The tile actions, as taps and right clicks run them.
    void tapTile(int slot);
    void openTileActions(int slot);
    // The selected block's model list (for the amp, the captured models after the built-in ones).
    void openAmpModelPopup();

private:
    QWidget *buildTile(const catalog::ChainBlockItem &item, int slot);
    ChainTile::Look lookFor(const catalog::ChainBlockItem &item, int slot) const;
    void rebuildHeader();
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    home::HomePageHooks m_hooks;
    QPointer<control::Qt40Commands> m_guard;
    ChainBlockRow *m_row = nullptr;
    QWidget *m_layoutButton = nullptr;
    QWidget *m_ampHeading = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_modelChooser = nullptr;
    QWidget *m_panelHost = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_reset = nullptr;
    QString m_headerText;
    QString m_rowKey;
    QString m_headerKey;
    std::optional<int> m_panelKind;
    int m_rowRebuilds = 0;
};

} // namespace zyvo::families::qt40
