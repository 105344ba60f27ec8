#pragma once

// The editor of the block selected on the first family's chain strip: the controls of the block's model
// on pages of eight (with the power-amp page of the older amp models), the EQ-style slider pages, the
// cabinet's Mono/Stereo switch, the send/return panel, the wah description and the add button of an empty
// place. Every control is bound to a block parameter of the controller; the panel keeps no device state.

#include "app/catalog/catalog_records.h"
#include "app/catalog/chain_blocks.h"
#include "app/control/qt40/qt40_block_params.h"
#include "app/tools/tempo_tap.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QStackedWidget;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

class PageDots;
class PanelTapButton;

// ---- layout and display rules ----

inline constexpr int kControlsPerPage = 8;
// Amp models below this number have the power-amp page.
inline constexpr int kPowerAmpModelLimit = 28;
// The send/return panel's return slider fades between its dimmed and full opacity over this time.
inline constexpr int kReturnFadeMs = 160;

struct ControlPageGeometry {
    double spacing = 56;
    double controlWidth = 0;
    double rowGap = 0;
    bool operator==(const ControlPageGeometry &) const = default;
};
// The spacing, control width and row gap of a control page of the given size (design units).
ControlPageGeometry controlPageGeometry(double width, double height);
int controlPageCount(int paramCount);
bool hasPowerAmpPage(catalog::Qt40BlockType kind, int model);
// What the page dots count: 2 for amps with the power-amp page, 1 for other amps, else the pages.
int pageIndicatorCount(catalog::Qt40BlockType kind, int model, int paramCount);
// "dB", empty for volume blocks and the reverb "Hall".
QString panelUnitText(catalog::Qt40BlockType kind, const QString &modelName);

enum class DelayTimeRole { none, main, right };
// Which delay time a delay knob stands for.
DelayTimeRole delayTimeRole(const QString &modelName, const QString &paramName);
// The slider names of the power-amp page for a power-amp kind (parameter 9, then parameter 10).
QStringList powerAmpSliderNames(int powerAmpKind);

// EQ-style pages: 12 sliders a page, 6 when the model has fewer than 5 parameters.
int verticalSlidersPerPage(int paramCount);
int verticalSliderPageCount(int paramCount);
// The value a slider shows for a byte 0..100 over the parameter's range (-15..15 without one): 0 shows the
// low end, 100 the high end.
double verticalSliderShownValue(int byte, std::optional<catalog::ZYVORange> range);
// A send/return level byte shown as -15..15 dB.
double sendReturnShownLevel(int byte);
// "3dB", "-1.5", "+0" is "0": two decimals at most, then the unit.
QString shownValueText(double value, const QString &unit);

enum class PanelContent { empty, addButton, controlPages, verticalSliders, cabSwitch, sendReturn, wahDescription, knobRows, pagedEq, irSide };

// The two panel sets over the same controls: the device home page's and the family home page's.
enum class PanelSet { device, home };

// The family home page's panel takes its height from what it shows, since the page scrolls as a whole
// (design units): the slider pages, the cabinet's IR side, and every other content at least.
inline constexpr int kHomeSliderPagesHeight = 720;
inline constexpr int kHomeIrSideHeight = 1150;
inline constexpr int kHomePanelMinHeight = 450;

class BlockEditorPanelQt40 : public QWidget {
    Q_OBJECT
public:
    BlockEditorPanelQt40(control::Qt40Commands &controller, const control::Qt40StateModel &model, QWidget *parent = nullptr);
    ~BlockEditorPanelQt40() override;

    // Rebuilds the controls when the selected block, its model or the panel's size changed; the bound
    // controls follow value changes themselves.
    void refresh();

    PanelContent content() const { return m_content; }
    QString modelName() const { return m_modelName; }
    int pageCount() const;
    int currentPage() const;
    void showPage(int page);
    PageDots *pageDots() const { return m_dots; }
    // Where the editor stands among the `pages` the block header's dots count: the pager's or the paged
    // EQ's page, or, for a scrolled column, how far it is scrolled spread over the pages.
    int viewedPage(int pages) const;
    // The tempo button of a delay page, none on other pages.
    PanelTapButton *tapButton() const;
    QWidget *page(int index) const;
    int builds() const { return m_builds; }

signals:
    // The page in view (viewedPage) may have changed.
    void viewedPageChanged();

protected:
    BlockEditorPanelQt40(control::Qt40Commands &controller, const control::Qt40StateModel &model, PanelSet set, QWidget *parent);
    void resizeEvent(QResizeEvent *) override;
    control::Qt40Commands &controller() const { return m_controller; }
    control::Qt40BlockParams &params() { return m_params; }
    QWidget *body() const { return m_body; }
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;

private:
    QString shapeKey() const;
    void rebuild();
    // The family home page's forms (defined with BlockEditorPanelQt40Home).
    QString homeShapeKey() const;
    bool buildHomeContent(QWidget *host, catalog::Qt40BlockType kind, int slot, int model, const QList<catalog::ModelParam> &params);
    void buildKnobRows(QWidget *host, int slot, int model, const QList<catalog::ModelParam> &params);
    void buildControlPages(QWidget *host, int slot, int model, const QList<catalog::ModelParam> &params);
    void buildVerticalPages(QWidget *host, int slot, const QList<catalog::ModelParam> &params);
    void buildCabSwitch(QWidget *host, int model);
    void buildSendReturn(QWidget *host, int slot, const QList<int> &values);
    QWidget *buildParamControl(QWidget *parent, int slot, const catalog::ModelParam &p, const QString &unit,
                               const ControlPageGeometry &g);
    QWidget *buildKnob(QWidget *parent, int slot, int n, const QString &name, double side, DelayTimeRole role);
    QWidget *buildPowerAmpPage(QWidget *parent, int slot, const QList<int> &values, const ControlPageGeometry &g);
    void addPager(QWidget *host, QList<QWidget *> pages, int indicatorCount);
    // A scrolled column whose position the header's dots follow.
    void reportScrolledPages(QScrollArea *scroll);

    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    PanelSet m_set = PanelSet::device;
    QPointer<control::Qt40Commands> m_guard;
    control::Qt40BlockParams m_params;
    QWidget *m_body = nullptr;
    QStackedWidget *m_pager = nullptr;
    PageDots *m_dots = nullptr;
    PanelContent m_content = PanelContent::empty;
    QString m_modelName;
    QString m_key;
    QString m_pagedFor;
    int m_page = 0;
    int m_builds = 0;
    bool m_building = false;
    std::optional<QPoint> m_pressAt;
    // The taps of the delay pages' tempo button; kept while the panel shows delays of any model.
    tools::TapTempoDetector m_taps;
};

} // namespace zyvo::families::qt40
