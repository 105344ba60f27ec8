#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/catalog/rb7k_models.h"
#include "app/control/block_param_binding.h"
#include "app/tools/tempo_tap.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace zyvo::control {
class Rb7kBlockEditor;
class Rb7kBlockParams;
class Rb7kCommands;
class Rb7kStateModel;
class Rb7kIrSlotHost;
} // namespace zyvo::control
namespace zyvo::controls {
class BoundedText;
class RotaryKnob;
}

namespace zyvo::families::rb7k {

class Rb7kPictureChoice;

// The power-amp tube types of an amp block's byte 13, in their stored order.
const QStringList &rb7kPowerTubeNames();
// The knobs the power-amp section shows for a tube type: (caption, byte); none for an unknown type.
QList<std::pair<QString, int>> rb7kPowerAmpKnobs(int tube);
// The knob pages of a parameter count: nine to a page.
constexpr int kRb7kKnobsPerPage = 9;
inline int rb7kKnobPageCount(int params) { return (params + kRb7kKnobsPerPage - 1) / kRb7kKnobsPerPage; }
// The EQ panel's pages of a parameter count: four sliders to a page.
constexpr int kRb7kEqSlidersPerPage = 4;
inline int rb7kEqPageCount(int params) { return (params + kRb7kEqSlidersPerPage - 1) / kRb7kEqSlidersPerPage; }
// The dB an EQ slider shows for a stored percent and the parameter's range.
double rb7kEqShownValue(int percent, double min, double max);

// A knob tile: the parameter's name above (bold, cut with an ellipsis), an optional second label, and the
// knob bound to the parameter's byte. `accent` colours the ring and the value; a double click on the knob
// puts it in the middle (50).
class Rb7kParamKnobTile : public QWidget {
    Q_OBJECT
public:
    Rb7kParamKnobTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                      const std::optional<QString> &secondLabel, QColor accent, QWidget *parent = nullptr);
    controls::RotaryKnob *knob() const { return m_knob; }
    control::BlockParamBinding *binding() const { return m_binding; }
    controls::BoundedText *nameLabel() const { return m_name; }

protected:
    // A double click on the knob sets the middle value.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    control::BlockParamBinding *m_binding = nullptr;
    controls::RotaryKnob *m_knob = nullptr;
    controls::BoundedText *m_name = nullptr;
};

// A choice tile: a value box with the current option (or "--" outside the options) and the name under it; a
// tap opens the option list (below the box in the upper half of the screen, above it in the lower half) and a
// different choice is written.
class Rb7kParamChoiceTile : public QWidget {
    Q_OBJECT
public:
    Rb7kParamChoiceTile(control::BlockParamSource &source, control::BlockParamAddress address, const QString &name,
                        QStringList options, QWidget *parent = nullptr);
    QPushButton *box() const { return m_box; }
    void openList();

private:
    void refresh();
    control::BlockParamBinding *m_binding = nullptr;
    QStringList m_options;
    QPushButton *m_box = nullptr;
};

// The amp's power-amp section: the tube choice on byte 13 and its knobs on bytes 14 and 15 in orange.
// Nothing for an amp record shorter than 16 bytes.
class Rb7kPowerAmpSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTubeByte = 13;
    static constexpr int kMinRecordSize = 16;
    Rb7kPowerAmpSection(control::BlockParamSource &source, int tube, QWidget *parent = nullptr);
    // The tube's picture choice; its text is the tube's name ("--" for an unknown type).
    Rb7kPictureChoice *tubeBox() const { return m_tube; }
    QList<Rb7kParamKnobTile *> knobs() const { return m_knobs; }
    void openTubeList();

private:
    control::BlockParamSource &m_source;
    control::BlockParamBinding *m_binding = nullptr;
    Rb7kPictureChoice *m_tube = nullptr;
    QList<Rb7kParamKnobTile *> m_knobs;
};

// The EQ panel: the model's parameters as vertical dB sliders, four to a page, with a back and a forward
// arrow.
class Rb7kEqBlockPanel : public QWidget {
    Q_OBJECT
public:
    Rb7kEqBlockPanel(control::BlockParamSource &source, const QList<catalog::Rb7kModelParam> &params, QWidget *parent = nullptr);
    int pageCount() const { return m_pages; }
    int currentPage() const { return m_page; }
    QPushButton *backArrow() const { return m_back; }
    QPushButton *forwardArrow() const { return m_forward; }
    QList<QSlider *> visibleSliders() const;
    void goToPage(int page);

private:
    void showPage();
    QList<QWidget *> m_columns;
    QList<QSlider *> m_sliders;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    int m_pages = 0, m_page = 0;
};

// The tap tile of the delay pages: a glowing cyan mark with "Tap"; each tap goes to the detector, and a
// tempo it gives goes into the current preset and out to the device.
class TapTempoTile : public QWidget {
    Q_OBJECT
public:
    TapTempoTile(control::Rb7kCommands &controller, tools::TapTempoDetector &detector, QWidget *parent = nullptr);
    QPushButton *button() const { return m_button; }

private:
    QPointer<control::Rb7kCommands> m_controller;
    tools::TapTempoDetector &m_detector;
    QPushButton *m_button = nullptr;
};

// The ir block's knobs: high-pass and low-pass in hertz and the volume.
// Whether the IR panel shows its microphone row: only for a built-in slot (a missing byte counts as the first
// user slot) whose shown entry (the slot held to the list) is not named "--------".
bool rb7kIrShowsMicRow(const control::Rb7kStateModel *controller, std::optional<int> slotByte);

class Rb7kIrFileButton;
class Rb7kMicCarousel;
class Rb7kMicPositionSelector;

class Rb7kIrBlockPanel : public QWidget {
    Q_OBJECT
public:
    // With a host, a user slot's knob row ends with "Import IR", "Export IR" and "Reset IR" over it: with the ir
    // block selected the IR area gives way, so this is the page's one IR control set.
    explicit Rb7kIrBlockPanel(control::BlockParamSource &source, std::shared_ptr<control::Rb7kIrSlotHost> host = {},
                              QWidget *parent = nullptr);
    QList<Rb7kParamKnobTile *> knobs() const { return m_knobs; }
    Rb7kIrFileButton *importButton() const { return m_import; }
    Rb7kIrFileButton *exportButton() const { return m_export; }
    Rb7kIrFileButton *resetButton() const { return m_reset; }
    // The microphone and its position, for a built-in cabinet only (else null).
    Rb7kMicCarousel *micCarousel() const { return m_mic; }
    Rb7kMicPositionSelector *positionSelector() const { return m_position; }

private:
    QList<Rb7kParamKnobTile *> m_knobs;
    Rb7kMicCarousel *m_mic = nullptr;
    Rb7kMicPositionSelector *m_position = nullptr;
    Rb7kIrFileButton *m_import = nullptr;
    Rb7kIrFileButton *m_export = nullptr;
    Rb7kIrFileButton *m_reset = nullptr;
};

// The pages of tiles of a block without a panel of its own: nine tiles to a page, side by side in a
// horizontal scroller; an amp's pages end with its power-amp section.
class EditorParamPages : public QWidget {
    Q_OBJECT
public:
    EditorParamPages(control::BlockParamSource &source, catalog::Rb7kBlockType type,
                         const QList<catalog::Rb7kModelParam> &params, const QString &modelName, QWidget *extra,
                         std::function<QWidget *(QWidget *)> pageEnd = {}, QWidget *parent = nullptr);
    int pageCount() const { return int(m_pages.size()); }
    QList<QWidget *> pages() const { return m_pages; }

private:
    QList<QWidget *> m_pages;
};

// The block editor under the selected block's panel: the controls of the selected block, chosen by its type
// (the IR knobs, the EQ panel, the knob pages, or an empty filler where the block has nothing to edit). It rebuilds when
// the block, its model or the parameter list changes; values follow the controller without a rebuild.
class Rb7kBlockEditorView : public QWidget {
    Q_OBJECT
public:
    Rb7kBlockEditorView(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor, QWidget *parent = nullptr);
    ~Rb7kBlockEditorView() override;
    control::Rb7kBlockParams &params() const { return *m_params; }
    QWidget *content() const { return m_content; }
    void refresh();

private:
    struct Key {
        catalog::Rb7kBlockType type = catalog::Rb7kBlockType::none;
        int model = -1;
        int params = -1;
        int tube = -1;
        bool operator==(const Key &) const = default;
    };
    Key currentKey() const;
    void rebuild(const Key &key);
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    control::Rb7kBlockEditor &m_editor;
    std::unique_ptr<control::Rb7kBlockParams> m_params;
    // The IR file flows of the ir block's panel, kept across its rebuilds (an import may outlive one).
    std::shared_ptr<control::Rb7kIrSlotHost> m_irHost;
    // Kept across rebuilds, so taps count on whichever delay page the user taps.
    tools::TapTempoDetector m_taps;
    QWidget *m_content = nullptr;
    std::optional<Key> m_key;
};

} // namespace zyvo::families::rb7k
