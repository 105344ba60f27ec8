#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/rb7k_models.h"
#include "app/control/block_param_binding.h"

#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QSlider;

namespace zyvo::control {
class Rb7kCommands;
}
namespace zyvo::tools {
class LabelledVerticalSwitch;
class TapTempoDetector;
}

namespace zyvo::families::rb7k {

class ParamRowSwitch;

// The tiles of a block's parameters: the one-row panel's, and the editor pages' with their few differences
// (a display-only EQ slider).
enum class Rb7kTileForm { Row, EditorPage };

// A picture choice: the picture of the chosen entry in a dark box; a tap lists every entry's picture (with its
// name in the accent colour when the entries have names) and a chosen one goes to `onChosen`. The list opens
// below or above by the half of the screen the control stands in; a plain option button opens it above.
class Rb7kPictureChoice : public QPushButton {
    Q_OBJECT
public:
    Rb7kPictureChoice(QStringList pictures, QStringList names, int selected, QSize box, std::function<void(int)> onChosen,
                      bool plainButton = false, QWidget *parent = nullptr);
    int selected() const { return m_selected; }
    const QStringList &pictures() const { return m_pictures; }
    // The picture shown (none while the stored choice lies outside the pictures).
    QString shownPicture() const;
    void setSelected(int index);
    void openList();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QStringList m_pictures, m_names;
    int m_selected = -1;
    std::function<void(int)> m_onChosen;
    bool m_plain = false;
};

// A picture choice bound to a parameter: an optional picture above it (the labels of the sockets) and a
// caption under it; the stored byte chooses the picture and a choice writes it.
class Rb7kPictureChoiceTile : public QWidget {
    Q_OBJECT
public:
    Rb7kPictureChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &caption,
                          QStringList pictures, QStringList names, QSize box, const QString &topPicture = {},
                          QWidget *parent = nullptr);
    Rb7kPictureChoice *choice() const { return m_choice; }
    control::BlockParamBinding *binding() const { return m_binding; }
    QLabel *topPicture() const { return m_top; }

private:
    control::BlockParamBinding *m_binding = nullptr;
    Rb7kPictureChoice *m_choice = nullptr;
    QLabel *m_top = nullptr;
};

// A mode choice: one text button per mode in a row, the stored one lit; a tap writes its index.
class Rb7kModeChoiceTile : public QWidget {
    Q_OBJECT
public:
    Rb7kModeChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                       QStringList modes, QWidget *parent = nullptr);
    QList<QPushButton *> buttons() const { return m_buttons; }

private:
    void refresh();
    control::BlockParamBinding *m_binding = nullptr;
    QList<QPushButton *> m_buttons;
};

// The horizontal parameter switch: the name above, the family's switch and the caption of the stored
// position under it (the second label, or the third one for a value other than 0 when there is one).
class Rb7kParamRowSwitchTile : public QWidget {
    Q_OBJECT
public:
    Rb7kParamRowSwitchTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                           QString offCaption, std::optional<QString> onCaption, QWidget *parent = nullptr);
    ParamRowSwitch *rowSwitch() const { return m_switch; }
    QString captionText() const;

private:
    void rebuild();
    control::BlockParamBinding *m_binding = nullptr;
    QString m_name, m_off;
    std::optional<QString> m_on;
    ParamRowSwitch *m_switch = nullptr;
};

// The upright two-position switch: the stored position between its upper and lower captions, the name at the
// bottom and, for a parameter with options, the option's text above (a value past the options held to the
// last). The UNI VIBE's switch shows one word above it instead of the captions: VIB at 0, CHO at 1. A tap
// writes the other position.
class Rb7kParamVerticalSwitchTile : public QWidget {
    Q_OBJECT
public:
    Rb7kParamVerticalSwitchTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                                QString upper, QString lower, QStringList options, bool oneWord, QWidget *parent = nullptr);
    tools::LabelledVerticalSwitch *switchView() const { return m_switch; }
    QLabel *topText() const { return m_top; }
    // 0 for the upper position, 1 for the lower one.
    int shownPosition() const;

private:
    void refresh();
    control::BlockParamBinding *m_binding = nullptr;
    QStringList m_options;
    bool m_oneWord = false;
    tools::LabelledVerticalSwitch *m_switch = nullptr;
    QLabel *m_top = nullptr;
};

// An index selector: the name above, one mark per option on a track (the stored one lit, a value past the
// options held to the last), the chosen option's text under it; a tap on a mark writes its index.
class Rb7kIndexSelectorTile : public QWidget {
    Q_OBJECT
public:
    Rb7kIndexSelectorTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                          QStringList options, QWidget *parent = nullptr);
    int shownIndex() const;
    QList<QPushButton *> marks() const { return m_marks; }
    QLabel *optionText() const { return m_text; }

private:
    void refresh();
    control::BlockParamBinding *m_binding = nullptr;
    QStringList m_options;
    QList<QPushButton *> m_marks;
    QLabel *m_text = nullptr;
};

// A vertical EQ band slider bound to a parameter: its dB (min + value × (max − min) / 100) above, the name
// under it. Interactive, a double click sets the middle; display-only, it follows the stored value.
class Rb7kParamSliderTile : public QWidget {
    Q_OBJECT
public:
    Rb7kParamSliderTile(control::BlockParamSource &source, control::BlockParamAddress address,
                        const catalog::Rb7kModelParam &param, bool interactive, QWidget *parent = nullptr);
    QSlider *slider() const { return m_slider; }
    QLabel *valueLabel() const { return m_value; }
    control::BlockParamBinding *binding() const { return m_binding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    control::BlockParamBinding *m_binding = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_value = nullptr;
};

// The pictures and names of the picture choices the panels show.
const QStringList &rb7kKeyNames();
QStringList rb7kKeyPictures();
QStringList rb7kInputSocketPictures(int sockets);
QString rb7kInputSocketLabels(int sockets, const QString &modelName);
QStringList rb7kPowerTubePictures();
QStringList rb7kSendReturnModePictures();
// Byte 3 of the send/return record: serial or branch.
constexpr int kRb7kSendReturnModeByte = 3;

// The tile a parameter's control kind gives (null for a kind with no tile).
QWidget *paramTileForKind(control::BlockParamSource &source, catalog::Rb7kBlockType type, const catalog::Rb7kModelParam &param,
                          const QString &modelName, Rb7kTileForm form, QWidget *parent);

// The gap between a block's tiles in the one-row panel: amp 50 (30 for more than 7 parameters), send/return
// 97, every other block 60 (EQ bands stand without one).
int rb7kRowTileGap(catalog::Rb7kBlockType type, int paramCount);

struct BlockParamPanelParts {
    Rb7kTileForm form = Rb7kTileForm::Row;
    int gap = 60;
    // The send/return block's "Mode" choice first, at this index.
    std::optional<int> sendReturnMode;
    // After the tiles: the power-amp section (one gap before it) and the tap tile.
    std::function<QWidget *(QWidget *)> powerAmp;
    std::function<QWidget *(QWidget *)> tail;
};

// One row of parameter tiles, centred: the block's parameters by their control kind, with what the block adds
// before and after them. The editor's pages are rows of nine of these tiles.
class BlockParamPanel : public QWidget {
    Q_OBJECT
public:
    BlockParamPanel(control::BlockParamSource &source, catalog::Rb7kBlockType type, const QList<catalog::Rb7kModelParam> &params,
                    const QString &modelName, BlockParamPanelParts parts = {}, QWidget *parent = nullptr);
    QList<QWidget *> tiles() const { return m_tiles; }
    Rb7kPictureChoiceTile *modeTile() const { return m_mode; }

private:
    QList<QWidget *> m_tiles;
    Rb7kPictureChoiceTile *m_mode = nullptr;
};

// The one-row panel of a block over the controller: the IR picture for the ir block; nothing without a record
// or parameters (the send/return block shows its Mode with a record of its own); else the row, with the amp's
// power-amp section and the delay's tap tile.
QWidget *buildBlockParamPanel(control::Rb7kCommands &controller, control::BlockParamSource &source, catalog::Rb7kBlockType type,
                              tools::TapTempoDetector &taps, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
