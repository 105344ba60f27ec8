/*
 * Shows the device's presets as a list of rows with round marks, and hands the chosen ones to the
 * export code or back to a dialog. Taps on a row or on the select-all switch change one shared
 * selection state through the free toggle functions, and refresh() then copies that state into the
 * widgets, which never change their own marks. Model signals run the same refresh, so names follow
 * the device. The page keeps only a reference to the export host, which therefore has to outlive
 * it.
 */
#include "app/tools/preset_selection_page.h"
#include "app/controls/interaction_wrappers.h"

#include "app/codec/byte_utils.h"
#include "app/control/qt40/qt40_commands.h"
#include "app/control/qt40/qt40_wiring.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/styles.h"
#include "app/controls/titled_page.h"
#include "app/frame/l10n.h"
#include "app/frame/service_registry.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zyvo::tools {

namespace {
using controls::sp;
using controls::wi;

// These sizes are design units and are scaled where they are used, through wi() or controls::w().
constexpr double kRowHeight = 120;
constexpr double kRowMark = 50;
constexpr double kSelectAllMark = 60;
constexpr double kSelectAllGap = 40;
constexpr double kRowSideMargin = 60;
const QColor kSeparator(255, 255, 255, 28);
const QColor kClearGrey = controls::theme::kGrey;

// The fallback is separate from the key because some keys are not readable text: "selectAll" falls
// back to "Select all".
QString qt40Text(const QString &key, const QString &fallback) {
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(key) : fallback;
}

// The name comes from the first scene's copy, whichever scene the device is in. A missing model,
// an index out of range, an empty slot and a missing copy all give an empty string, which the row
// shows as "--".
QString presetNameAt(const control::Qt40StateModel *c, int index) {
    if (!c || index < 0 || index >= int(c->presetList().size())) return {};
    const auto &group = c->presetList()[std::size_t(index)];
    const auto *copy = group ? group->scenes[0].get() : nullptr;
    return copy ? codec::bytesToText(copy->name.data()) : QString();
}

void paintMark(QPainter &p, const QRectF &box, bool filled, double ringWidth) {
    p.setRenderHint(QPainter::Antialiasing);
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(controls::theme::kAccent);
        p.drawEllipse(box);
    } else {
        p.setPen(QPen(kClearGrey, ringWidth));
        p.setBrush(Qt::NoBrush);
        // Qt strokes a line centred on its path, so the ring is drawn half a pen width inside the
        // box: a width of 4 moves each side in by 2, and the ring's outer edge matches the filled
        // disc.
        p.drawEllipse(box.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    }
}
} // namespace

QString qt40PresetSlotLabel(int index) {
    static const QString letters = QStringLiteral("ABC");
    // A negative index would leave a negative remainder and read outside `letters`. For index 4, 4
    // / 3 + 1 is 2 and 4 % 3 is 1, which gives U2B.
    if (index < 0) return {};
    return QStringLiteral("U") + QString::number(index / 3 + 1) + letters[index % 3];
}

QString presetSelectionRowName(const QString &name) {
    return name.isEmpty() ? QStringLiteral("--") : name;
}

double presetSelectionBottomSpacing(double bottomInset) {
    // A screen that reports no usable inset is laid out like one without an inset, never with a NaN gap.
    if (!std::isfinite(bottomInset)) return 40;
    // An inset of 34 gives 44 and one of 10 gives 20, while 9 falls below the limit and gives 40.
    return bottomInset >= 10 ? bottomInset + 10 : 40;
}

// `chosen` keeps the order of the taps. With three presets and {0, 2} chosen, a tap on 1 gives {0,
// 2, 1} and sets the select-all flag; a tap on 0 then leaves {2, 1} and clears it. An index
// outside 0..count-1 changes nothing.
void togglePresetSelection(controls::PresetListState &state, int index, int count, bool bleMidiLink) {
    if (index < 0 || index >= count) return;
    // Clearing comes before the contains() test, so over such a link the tapped preset is always
    // added, and a second tap on it leaves it chosen.
    if (bleMidiLink) state.chosen.clear();
    if (state.chosen.contains(index)) state.chosen.removeAll(index);
    else state.chosen.append(index);
    // Comparing sizes is enough only because the code above never lets an index in twice.
    state.allChosen = count > 0 && state.chosen.size() == count;
}

void toggleSelectAll(controls::PresetListState &state, int count) {
    if (state.allChosen) {
        state.chosen.clear();
    } else {
        // The list is emptied first so that presets already tapped are not entered twice; the
        // result is in ascending order.
        state.chosen.clear();
        for (int i = 0; i < count; ++i) state.chosen.append(i);
    }
    state.allChosen = !state.allChosen;
}

// ---- row ----

PresetSelectionRow::PresetSelectionRow(int index, QString name, bool chosen, QWidget *parent)
    : QWidget(parent), m_index(index), m_name(presetSelectionRowName(name)), m_chosen(chosen) {
    setFixedHeight(wi(kRowHeight));
    controls::ClickRegion::attach(this);
}

void PresetSelectionRow::setShown(const QString &name, bool chosen) {
    // The comparison uses the text as displayed, so an empty name matches a stored "--". Rows that
    // did not change return early, which keeps a refresh of the whole list from repainting each
    // one.
    const QString shown = presetSelectionRowName(name);
    if (shown == m_name && chosen == m_chosen) return;
    m_name = shown;
    m_chosen = chosen;
    update();
}

QSize PresetSelectionRow::sizeHint() const {
    return {wi(800), wi(kRowHeight)};
}

void PresetSelectionRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int side = wi(kRowSideMargin);
    const controls::TextStyle labelStyle{controls::theme::kGrey, double(sp(36)), 700};
    const controls::TextStyle nameStyle{Qt::white, double(sp(40)), 400};
    p.setFont(labelStyle.font(font()));
    p.setPen(labelStyle.colour);
    const QRect labelBox(side, 0, wi(180), height());
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, label());
    const double mark = controls::w(kRowMark);
    const QRectF markBox(width() - side - mark, (height() - mark) / 2, mark, mark);
    p.setFont(nameStyle.font(font()));
    p.setPen(nameStyle.colour);
    // The name sits between label and mark with a gap of 20 on both sides. At scale 1 and a width
    // of 800, the label box ends at 239 (QRect::right() is the last pixel inside), the mark starts
    // at 690, and the name runs from 259 for 411 pixels, up to 670.
    const QRect nameBox(labelBox.right() + wi(20), 0, int(markBox.left()) - labelBox.right() - wi(40), height());
    // On a very narrow row the name box can get a negative width, so the width given for eliding
    // is held at 0 or more.
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_name, Qt::ElideRight, std::max(0, nameBox.width())));
    paintMark(p, markBox, m_chosen, std::max(1.0, controls::w(4)));
    // The half pixel centres the 1-pixel line on the last pixel row, which keeps it sharp under
    // the antialiasing that paintMark() has switched on.
    p.setPen(QPen(kSeparator, 1));
    p.drawLine(QPointF(side, height() - 0.5), QPointF(width() - side, height() - 0.5));
}

void PresetSelectionRow::mouseReleaseEvent(QMouseEvent *e) {
    // Qt sends the release to the widget that was pressed even when the pointer has left it, so
    // the position test lets the user cancel a tap by dragging off the row.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap(m_index);
}

// ---- select all ----

SelectAllRow::SelectAllRow(QString label, bool set, QWidget *parent) : QWidget(parent), m_label(std::move(label)), m_set(set) {
    controls::ClickRegion::attach(this);
    // The size is fixed once from the label's measured width; the label has no setter, so it
    // cannot outgrow it.
    setFixedSize(sizeHint());
}

QColor SelectAllRow::labelColour() const {
    return m_set ? controls::theme::kAccent : kClearGrey;
}

void SelectAllRow::setSet(bool set) {
    if (set == m_set) return;
    m_set = set;
    update();
}

QSize SelectAllRow::sizeHint() const {
    // This must stay the same text style as in paintEvent(), or the measured width no longer fits
    // the drawn label.
    const QFont f = controls::TextStyle{Qt::white, double(sp(36)), 400}.font(font());
    const int text = QFontMetrics(f).horizontalAdvance(m_label);
    // The 2 extra pixels leave room for the mark to stand 1 pixel off the right edge, where its
    // smoothed rim is not cut.
    return {text + wi(kSelectAllGap) + wi(kSelectAllMark) + 2, std::max(wi(kSelectAllMark), QFontMetrics(f).height())};
}

void SelectAllRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setFont(controls::TextStyle{Qt::white, double(sp(36)), 400}.font(font()));
    p.setPen(labelColour());
    const int mark = wi(kSelectAllMark);
    p.drawText(QRect(0, 0, width() - mark - wi(kSelectAllGap), height()), Qt::AlignRight | Qt::AlignVCenter, m_label);
    paintMark(p, QRectF(width() - mark - 1, (height() - mark) / 2.0, mark, mark), m_set, 2);
}

void SelectAllRow::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap) onTap();
}

// ---- page ----

PresetSelectionPage::PresetSelectionPage(const control::Qt40StateModel *controller, controls::PresetExportHost &exportHost,
                                         PresetSelectionHooks hooks, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_host(exportHost), m_hooks(std::move(hooks)) {
    // The lookup has to come before buildList(), which makes one row per preset of the model. If
    // nothing is registered the LookupError is swallowed, the pointer stays null and the page
    // opens with an empty list.
    if (!m_controller) {
        try {
            m_controller = control::modelOf(control::findQt40Commands(frame::activeRegistry()));
        } catch (const frame::LookupError &) {
        }
    }
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildList(), 1);
    m_bottom = buildBottomPart();
    column->addWidget(m_bottom);

    controls::TitledPageConfig config;
    config.body = body;
    config.title = m_hooks.title.isEmpty() ? qt40Text(QStringLiteral("Export Preset"), QStringLiteral("Export Preset"))
                                           : m_hooks.title;
    config.showBack = true;
    if (m_hooks.chooseFor) {
        // The dialog can close by other means first, so the back action holds a QPointer and tests
        // it. Without a dialog onBack stays unset and the frame handles the arrow itself.
        QPointer<controls::TaggedDialogView> dialog = m_hooks.chooseFor;
        config.onBack = [dialog] {
            if (dialog) controls::closeTaggedDialog(dialog);
        };
    }
    m_frame = new controls::TitledPage(config, this);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_frame);

    if (m_hooks.chooseFor) {
        m_state.chooseOnly = true;
        m_state.view = m_hooks.chooseFor;
        // m_export exists by now because buildBottomPart() has already run.
        if (!m_hooks.confirmText.isEmpty()) m_export->setText(m_hooks.confirmText);
    } else {
        // Over a page of its own the export ends by closing that page, not a dialog.
        QPointer<PresetSelectionPage> self(this);
        // The callback goes through a QPointer because the page may be gone by the time an export
        // ends.
        m_state.onExported = [self] {
            if (!self) return;
            if (self->m_hooks.closePage) self->m_hooks.closePage();
            else self->m_frame->goBack();
        };
    }
    if (m_controller) {
        // Connected last, when the rows and the bottom part that refresh() touches have been
        // built.
        connect(m_controller, &control::FamilyController::presetChanged, this, &PresetSelectionPage::refresh);
        connect(m_controller, &control::Qt40StateModel::presetListChanged, this, &PresetSelectionPage::refresh);
    }
}

int PresetSelectionPage::presetCount() const {
    // Without a model the count is 0, and togglePresetSelection() then rejects every index.
    return m_controller ? int(m_controller->presetList().size()) : 0;
}

bool PresetSelectionPage::bleMidi() const {
    // A single choice behaves as the Bluetooth list does: one preset, no select-all.
    if (m_hooks.singleChoice) return true;
    // A hook, when given, overrides what the controller says about its link.
    if (m_hooks.isBleMidiLink) return m_hooks.isBleMidiLink();
    return m_controller && m_controller->isBleMidiLink() && m_controller->isBleMidiLink();
}

double PresetSelectionPage::bottomSpacing() const {
    // With no hook the inset is 0, which gives the plain spacing of 40.
    return presetSelectionBottomSpacing(m_hooks.bottomInset ? m_hooks.bottomInset() : 0.0);
}

QWidget *PresetSelectionPage::buildList() {
    m_list = new QScrollArea;
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    controls::installStyledScrollbar(m_list->verticalScrollBar());
    auto *rows = new QWidget;
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < presetCount(); ++i) {
        auto *row = new PresetSelectionRow(i, presetNameAt(m_controller, i), false, rows);
        row->onTap = [this](int index) { tapRow(index); };
        // Rows are appended in preset order, so a position in m_rows is also the preset index that
        // row() expects.
        m_rows << row;
        column->addWidget(row);
    }
    // The stretch takes up spare height, so a short list stays at the top.
    column->addStretch(1);
    // The scroll area needs the layout in place before setWidget(), and it owns the widget from
    // here on.
    m_list->setWidget(rows);
    return m_list;
}

QWidget *PresetSelectionPage::buildBottomPart() {
    auto *part = new QWidget;
    auto *column = new QVBoxLayout(part);
    const int side = wi(kRowSideMargin);
    column->setContentsMargins(side, wi(30), side, wi(bottomSpacing()));
    column->setSpacing(wi(30));
    // The link is asked once here for the select-all row, so that row is either present or absent
    // for the page's lifetime; tapRow() asks again on each tap.
    if (!bleMidi()) {
        m_selectAll = new SelectAllRow(qt40Text(QStringLiteral("selectAll"), QStringLiteral("Select all")), m_state.allChosen, part);
        m_selectAll->onTap = [this] { tapSelectAll(); };
        column->addWidget(m_selectAll, 0, Qt::AlignRight);
    }
    m_export = new controls::RoundedTextButton(qt40Text(QStringLiteral("Export"), QStringLiteral("Export")), part);
    m_export->setObjectName(QStringLiteral("presetExportButton"));
    m_export->setLabelStyle(controls::TextStyle{Qt::black, double(sp(24)), 700});
    controls::RoundedButtonStyle style;
    style.fill = controls::theme::kAccent;
    style.activeFill = controls::theme::kAccent.lighter(115);
    m_export->setStyleRecord(style);
    m_export->setCornerRadius(controls::w(8));
    m_export->setFixedSize(wi(150), wi(40));
    connect(m_export, &QAbstractButton::clicked, this, [this] { tapExport(); });
    column->addWidget(m_export, 0, Qt::AlignHCenter);
    return part;
}

void PresetSelectionPage::tapRow(int index) {
    togglePresetSelection(m_state, index, presetCount(), bleMidi());
    // All rows are refreshed, not just the tapped one, because in single-choice use the tap also
    // clears the mark of the preset chosen before.
    refresh();
}

void PresetSelectionPage::tapSelectAll() {
    toggleSelectAll(m_state, presetCount());
    refresh();
}

void PresetSelectionPage::tapExport() {
    // The same call serves both forms of the page: the state set up in the constructor carries
    // either the dialog to answer or the callback to run after the export.
    controls::confirmPresetList(m_state, m_host);
}

void PresetSelectionPage::refresh() {
    for (PresetSelectionRow *row : m_rows) row->setShown(presetNameAt(m_controller, row->index()), m_state.chosen.contains(row->index()));
    // The select-all row is null when the page was built for one preset at a time.
    if (m_selectAll) m_selectAll->setSet(m_state.allChosen);
}

} // namespace zyvo::tools
