#pragma once

#include "app/families/vantor_stomp/editors/param_controls.h"
#include "app/families/vantor_stomp/editors/stomp_block_bytes.h"
#include "app/families/vantor_stomp/home/chain_grid.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QSlider;
class QStackedWidget;
class QPushButton;

namespace zyvo::control {
class BlockParamBinding;
class StompBlockParams;
} // namespace zyvo::control

namespace zyvo::families::vantor_stomp {

// The bindings of one editor to the controller's block parameters: every read and write of a block byte
// of the editors goes through them (the controller stores, sends on the block's control number, notifies).
class StompBlockBindings {
public:
    StompBlockBindings(control::StompCommands *controller, QObject *owner);
    ~StompBlockBindings();
    control::BlockParamBinding *binding(catalog::EffectBlockType type, int byte);
    // The stored byte, or the default bytes' while the preset has none.
    int value(catalog::EffectBlockType type, int byte, const QByteArray &defaults);
    // A 0..1 control position as a whole percent (100 less it when inverted).
    void writePercent(catalog::EffectBlockType type, int byte, double fraction, bool inverted = false);
    void writeChoice(catalog::EffectBlockType type, int byte, int value);

private:
    control::StompCommands *m_controller;
    QObject *m_owner;
    std::unique_ptr<control::StompBlockParams> m_params;
    QMap<int, control::BlockParamBinding *> m_bindings;
};

// The knob pages' layout: knob size 100, column width (W - 2 x 100 - 4 x 30) / 3 - 1, column pitch
// (W - 3 x column width) / 3, 100 less for models of 7 or more parameters.
struct KnobPageLayout {
    double knobSize = 100;
    double columnWidth = 0;
    double columnPitch = 0;
};
KnobPageLayout knobPageLayout(double availableWidth, int paramCount);
constexpr int kKnobsPerPage = 9;
constexpr int kSlidersPerPage = 4;
int pageCountOf(int items, int perPage);

// Which body a block gets.
enum class EditorBodyKind { Empty, Routing, CabMic, CabInput, Sliders, SendReturn, Knobs, PowerAmp };

// The two-way routing selector: "SERIAL :" and "PARALLEL:" rows; a tap reports 0 or 1.
class RoutingSelector : public QWidget {
    Q_OBJECT
public:
    RoutingSelector(bool parallel, std::function<void(int)> onChoose, QWidget *parent = nullptr);
    bool parallel() const { return m_parallel; }
    QPushButton *serialRow() const { return m_rows[0]; }
    QPushButton *parallelRow() const { return m_rows[1]; }

private:
    bool m_parallel;
    QPushButton *m_rows[2] = {nullptr, nullptr};
};

// The block's tab header: its name in the accent colour on a dark rounded box; a tap runs `onTap`.
QPushButton *newBlockTabHeader(const QString &name, std::function<void()> onTap, QWidget *parent = nullptr);

// A paged view with a left and a right arrow; the arrows are active only where there is a page to go to.
class PagedControls : public QWidget {
    Q_OBJECT
public:
    PagedControls(QList<QWidget *> pages, std::function<void()> onPageChanged, QWidget *parent = nullptr);
    int pageCount() const;
    int currentPage() const;
    bool leftActive() const;
    bool rightActive() const;
    // Moves to the page (clamped); nothing happens for the page already shown. `notify` off: a rebuild
    // putting back the page it showed, which is no page change.
    void goTo(int page, bool notify = true);
    QPushButton *leftArrow() const { return m_left; }
    QPushButton *rightArrow() const { return m_right; }

private:
    void updateArrows();
    QStackedWidget *m_stack = nullptr;
    QPushButton *m_left = nullptr;
    QPushButton *m_right = nullptr;
    std::function<void()> m_onPageChanged;
};

// The family effect editor's body for the selected block: knob pages of an ordinary model (the power-amp
// panel on the amp's second editor page), the send/return panel, the paged sliders of EQ and modulation
// models, the routing selector, and for the IR block the cabinet microphone editor or, on the second page,
// the cabinet input panel. Rebuilds whenever the controller or the page state notifies.
class BlockEditorBody : public QWidget {
    Q_OBJECT
public:
    BlockEditorBody(StompPageRefs page, catalog::EffectBlockType type, int editorPage, QWidget *parent = nullptr);
    ~BlockEditorBody() override;
    EditorBodyKind kind() const { return m_kind; }
    catalog::EffectBlockType blockType() const { return m_type; }
    // The control of a block byte in the last build (null when none shows it).
    QWidget *controlForByte(int byte) const;
    PagedControls *pages() const { return m_pages; }
    QWidget *content() const { return m_content; }
    // Whether the last build showed an empty body of unbounded size.
    bool isEmptyBody() const { return m_kind == EditorBodyKind::Empty; }

    // Picker openers of the cells (the tests call them as a tap would).
    void openOptionList(int byte);
    void openKeyGrid(int byte);
    void openPowerAmpPictures();

public slots:
    void rebuild();

private:
    QWidget *build();
    QWidget *buildKnobPages(const catalog::StompEffectModel &model, const QList<catalog::StompModelParam> &params,
                            const QByteArray &bytes, double width);
    QWidget *buildCell(const catalog::StompModelParam &param, const catalog::StompEffectModel &model, const QByteArray &bytes,
                       bool firstOfPage);
    QWidget *newPowerAmpPanel(const catalog::StompEffectModel &model, const QByteArray &bytes);
    QWidget *newSendReturnPanel(const catalog::StompEffectModel &model, const QByteArray &bytes);
    QWidget *newEqSliderPanel(const catalog::StompEffectModel &model, const QByteArray &bytes);
    QWidget *levelSlider(int byte, int shownPercent, const QString &label, const QString &top, const QString &bottom,
                         const QString &identity);
    void remember(QWidget *control, int byte);

    StompPageRefs m_page;
    catalog::EffectBlockType m_type;
    int m_editorPage;
    StompBlockBindings m_bindings;
    EditorBodyKind m_kind = EditorBodyKind::Empty;
    QWidget *m_content = nullptr;
    PagedControls *m_pages = nullptr;
    int m_savedPage = 0;
    QMap<int, QWidget *> m_byByte;
    QMap<int, catalog::StompModelParam> m_params;
};

// The editor builder the home page uses for this family's blocks.
QWidget *buildBlockEditorBody(StompPageRefs page, catalog::EffectBlockType type, int editorPage);

} // namespace zyvo::families::vantor_stomp
