/*
 * Shows a scrolling list of rows from a PickerSource and closes the dialog with the number of the
 * row that was tapped. PickerView holds the common frame; each picker fills in its rows through
 * buildRows, which rebuild calls for a fresh list whenever the source signals a change. The base
 * constructor does not build, since a virtual call there would not reach the subclass, so each
 * picker calls rebuild in its own constructor, after setting selection and style. A row's number,
 * not its shown text, is what selection, highlight and result refer to.
 */
#include "app/controls/pickers.h"

#include "app/controls/pinned_section_header.h"
#include "app/frame/l10n.h"

#include "app/controls/frosted_panel.h"
#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/scroll_helpers.h"
#include "app/controls/view_helpers.h"
#include "engine/timers.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

namespace picker {

// Three rows make a bank: row 0 is 01A, row 5 is 02C and row 29 is 10C.
QString presetLabel(int row) {
    const int bank = row / 3 + 1;
    const int slot = row % 3;
    QString b = QString::number(bank);
    if (b.size() == 1) b.prepend('0');
    return b + QChar('A' + slot);
}

QString presetRowName(const std::optional<QString> &name) {
    return name ? *name : QStringLiteral("Preset");
}

QString numberedRow(int shown, const std::optional<QString> &name) {
    return QString::number(shown) + QStringLiteral(". ") + (name ? *name : QStringLiteral("--------"));
}

// A number up to and including cut is kept; a higher one is shifted by cut - 97, so with a cut of
// 90 the number 95 becomes 88. A missing model number counts as 0.
std::optional<int> initialModelSelection(std::optional<int> modelNumber, int cut) {
    int sel = modelNumber.value_or(0);
    if (cut < sel) sel = sel + cut - 97;
    return sel;
}

// Picks the byte by mode and limits it to the last of all slots: 10 factory and 5 user slots turn
// a value of 20 into 14. A byte past the end of the block counts as 0. With no slots at all, mode
// 0 yields -1 and mode 1 keeps the raw value; other modes select nothing.
std::optional<int> initialCabSelection(int mode, const QByteArray &bytes, int factory, int user) {
    auto byte = [&](int i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
    if (mode == 0) return std::min(byte(3), factory + user - 1);
    if (mode == 1) {
        int v = byte(10);
        if (factory + user != 0) v = std::min(v, factory + user - 1);
        return v;
    }
    return std::nullopt;
}

// Aims to leave three rows above the selected one: row 10 scrolls by seven row heights, while rows
// 0 to 3 stay at the start. No selection counts as row 0. The inner max keeps the clamp bounds in
// order if the maximum is negative.
int scrollOffset(std::optional<int> selected, int maximum) {
    const double target = w(kRowHeight) * (selected.value_or(0) - 3);
    return std::clamp(static_cast<int>(std::lround(target)), 0, std::max(0, maximum));
}

} // namespace picker

namespace {
const QColor kYellow(0xFF, 0xD9, 0x06);
QColor grey(int v, double alpha) {
    QColor c(v, v, v);
    c.setAlphaF(alpha);
    return c;
}
} // namespace

PickerView::PickerView(PickerSource *source, const QString &tag, double cornerRadius, QWidget *parent)
    : TaggedDialogView(tag, parent), m_source(source), m_radius(cornerRadius) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_TranslucentBackground);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    installStyledScrollbar(m_scroll->verticalScrollBar(), StyledScrollbarConfig{.thumbAlwaysVisible = true});
    installDesktopDragScroll(m_scroll);
    m_panel = new FrostedPanel(m_scroll, m_radius, std::nullopt, this);
    static_cast<FrostedPanel *>(m_panel)->setFill(Qt::transparent);
    if (source) connect(source, &PickerSource::changed, this, &PickerView::rebuild);
}

void PickerView::resizeEvent(QResizeEvent *) {
    // Inset by 160 left and right and a sixth of the height top and bottom.
    const int side = wi(160), vert = height() / 6;
    m_panel->setGeometry(rect().adjusted(side, vert, -side, -vert));
}

void PickerView::showEvent(QShowEvent *) {
    // Later shows leave the list where the user scrolled it.
    if (m_scrolledOnce) return;
    m_scrolledOnce = true;
    QPointer<PickerView> self(this);
    // Waits for the event loop, so that the first layout can set the scroll range before it is
    // used; the QPointer covers a picker deleted in the meantime.
    engine::timers().singleShot(0, this, [self] {
        if (self) self->scrollToSelected();
    });
}

void PickerView::scrollToSelected() {
    // Brings the list to its full height first, because the offset is limited by the bar's
    // maximum.
    if (m_list) m_list->adjustSize();
    QScrollBar *bar = m_scroll->verticalScrollBar();
    bar->setValue(picker::scrollOffset(m_selected, bar->maximum()));
}

void PickerView::rebuild() {
    // setWidget below deletes the old list together with its rows, so the pointers to them must
    // go.
    m_rows.clear();
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("pickerList"));
    list->setAttribute(Qt::WA_StyledBackground);
    if (!m_listStyle.isEmpty()) list->setStyleSheet(m_listStyle);
    auto *col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    buildRows(col);
    col->addStretch(1);
    // Read before setWidget swaps the content, so that a rebuild after a tap or a change in the
    // source does not throw the user back to the top.
    const int keep = m_scroll->verticalScrollBar()->value();
    m_scroll->setWidget(list);
    m_list = list;
    m_scroll->verticalScrollBar()->setValue(keep);
}

QWidget *PickerView::makeRow(int number, const QString &text, bool preset, const QString &label) {
    const bool hi = m_selected == number;
    // A preset row draws its texts in a child widget, so the button's own text stays empty and the
    // accessible name is set by hand further down.
    auto *btn = new RoundedTextButton(preset ? QString() : text);
    btn->setFixedButtonHeight(wi(picker::kRowHeight));
    btn->setFixedHeight(wi(picker::kRowHeight));
    btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    RoundedButtonStyle st;
    if (hi) st.fill = grey(0x66, preset ? 0.6 : 0.3);
    st.activeFill = hi ? *st.fill : grey(0x66, 0.2);
    btn->setStyleRecord(st);
    const QColor textColour = hi ? kYellow : QColor(0x99, 0x99, 0x99);
    if (preset) {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *lab = new QLabel(label);
        lab->setAlignment(Qt::AlignCenter);
        lab->setFixedWidth(wi(300));
        lab->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                               .arg((hi ? kYellow : QColor(0x77, 0x77, 0x77)).name())
                               .arg(sp(42)));
        auto *sep = new QFrame;
        sep->setFixedWidth(std::max(1, wi(2)));
        sep->setStyleSheet(QStringLiteral("background: rgba(102,102,102,153);"));
        auto *name = new QLabel(text);
        name->setTextFormat(Qt::PlainText);
        name->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent; padding-left: %3px;")
                                .arg(textColour.name())
                                .arg(sp(32))
                                .arg(wi(30)));
        row->addWidget(lab);
        auto *sepBox = new QVBoxLayout;
        sepBox->setContentsMargins(0, wi(20), 0, wi(20));
        sepBox->addWidget(sep);
        row->addLayout(sepBox);
        row->addWidget(name, 1);
        btn->setChild(content);
        btn->setAccessibleName(label + ' ' + text);
    } else {
        btn->setLabelStyle(TextStyle{textColour, double(sp(32)), 400});
    }
    // rowTexts reads this back, as a preset row has no button text to ask for.
    btn->setProperty("rowText", preset ? label + QStringLiteral(" ") + text : text);
    connect(btn, &QAbstractButton::clicked, this, [this, number] { tapRow(number); });
    m_rows[number] = btn;
    return btn;
}

QWidget *PickerView::rowFor(int number) const {
    return m_rows.value(number);
}

QStringList PickerView::rowTexts() const {
    QStringList out;
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it)
        if (it.value()) out << it.value()->property("rowText").toString();
    return out;
}

// Rebuilds before closing, so the tapped row is already highlighted while the dialog goes away.
void PickerView::tapRow(int number) {
    m_selected = number;
    rebuild();
    closeDialogWithResult(this, std::nullopt, number);
}

// PresetPicker ------------------------------------------------------------------------------------

PresetPicker::PresetPicker(PickerSource *source, QWidget *parent)
    : PickerView(source, QStringLiteral("PresetPicker"), w(30), parent) {
    m_selected = source ? source->currentPreset : std::nullopt;
    // The lists' glass colours are drawn as the blend they make over the dimmed page, opaque: the chain
    // under a picker must not show through it.
    m_listStyle = QStringLiteral("#pickerList { background: rgb(46,46,46); border-radius: %1px; }").arg(wi(30));
    // With m_shown still false this builds only the placeholder box. The timer then builds the
    // real rows once the event loop runs, and scrolls itself, because the scroll from showEvent
    // may have met only the placeholder.
    rebuild();
    QPointer<PresetPicker> self(this);
    engine::timers().singleShot(0, this, [self] {
        if (!self) return;
        self->m_shown = true;
        self->rebuild();
        self->scrollToSelected();
    });
}

void PresetPicker::buildRows(QVBoxLayout *col) {
    const QString box = QStringLiteral("background: rgba(68,68,68,153); border-radius: %1px;").arg(wi(30));
    if (!m_shown || !m_source) {
        auto *empty = new QWidget;
        empty->setAttribute(Qt::WA_StyledBackground);
        empty->setStyleSheet(box);
        empty->setMinimumHeight(wi(picker::kRowHeight) * 6);
        col->addWidget(empty);
        return;
    }
    for (int i = 0; i < m_source->presetNames.size(); ++i)
        col->addWidget(makeRow(i, picker::presetRowName(m_source->presetNames[i]), true, picker::presetLabel(i)));
}

// ModelPicker -------------------------------------------------------------------------------------

ModelPicker::ModelPicker(PickerSource *source, QWidget *parent) : PickerView(source, QStringLiteral("ModelPicker"), w(8), parent) {
    if (source) m_selected = picker::initialModelSelection(source->selectedModelNumber, source->ampListCut);
    if (source && source->modelNames) m_listStyle = QStringLiteral("#pickerList { background: rgb(35,35,35); border-radius: %1px; }").arg(wi(8));
    rebuild();
}

void ModelPicker::buildRows(QVBoxLayout *col) {
    if (!m_source || !m_source->modelNames) return;
    const QStringList &names = *m_source->modelNames;
    int hidden = 0;
    for (int i = 0; i < names.size(); ++i) {
        // A model past the end of modelAvailable counts as available.
        if (i < m_source->modelAvailable.size() && !m_source->modelAvailable[i]) {
            ++hidden;
            auto *empty = new QWidget;
            empty->setFixedSize(0, 0);
            col->addWidget(empty);
            continue;
        }
        // The row number stays the index in the full list, while the shown number skips hidden
        // models: with model 1 hidden, model 3 reads "3." rather than "4.", and a tap still
        // returns 3.
        col->addWidget(makeRow(i, picker::numberedRow(i - hidden + 1, names[i]), false));
    }
}

// CabIrSlotPicker ---------------------------------------------------------------------------------

CabIrSlotPicker::CabIrSlotPicker(PickerSource *source, QWidget *parent)
    : PickerView(source, QStringLiteral("CabIrSlotPicker"), w(8), parent) {
    // A known slot takes precedence over the cab block's bytes. It is held to the existing rows:
    // slot 20 with 15 rows selects 14, and with no rows 0.
    if (source && source->currentSlot) {
        const int rows = int(source->factorySlots.size() + source->userSlots.size());
        m_selected = std::max(0, rows > 0 ? std::min(*source->currentSlot, rows - 1) : 0);
    } else if (source) {
        m_selected = picker::initialCabSelection(source->cabMode, source->cabBlockBytes, int(source->factorySlots.size()),
                                                 int(source->userSlots.size()));
    }
    m_listStyle = QStringLiteral("#pickerList { background: rgb(35,35,35); }");
    // Must exist before rebuild, because buildRows uses m_pins without checking it.
    m_pins = new SectionHeaderPins(m_scroll);
    rebuild();
}

bool CabIrSlotPicker::headerPinned() const { return m_pins && m_pins->pinnedSection() >= 0; }

void CabIrSlotPicker::buildRows(QVBoxLayout *col) {
    if (!m_source) return;
    for (int i = 0; i < m_source->factorySlots.size(); ++i)
        col->addWidget(makeRow(i, picker::numberedRow(i + 1, m_source->factorySlots[i]), false));
    // The in-list header and its pinned copy are built alike, so the pinned one looks the same.
    const auto userIrTitle = [] {
        auto *title = new QLabel(frame::uniqueUiTexts().text(QStringLiteral("User IR")));
        title->setObjectName(QStringLiteral("userIrHeader"));
        title->setAlignment(Qt::AlignCenter);
        title->setStyleSheet(QStringLiteral("background: #74ECED; color: black; font-size: %1px;").arg(sp(32)));
        return title;
    };
    auto *header = new PinnedSectionHeader(wi(picker::kRowHeight), userIrTitle());
    col->addWidget(header);
    // Each rebuild makes a new header, so the pin on the previous one is dropped here, before
    // rebuild replaces the old list.
    m_pins->clear();
    m_pins->addSection(header, userIrTitle);
    // With no user slots yet, the label holds their place until a change in the source triggers
    // the next rebuild.
    if (m_source->userSlots.isEmpty()) {
        auto *waiting = new QLabel(frame::uniqueUiTexts().text(QStringLiteral("Waiting...")));
        waiting->setObjectName(QStringLiteral("waiting"));
        waiting->setAlignment(Qt::AlignCenter);
        waiting->setFixedHeight(wi(396));
        waiting->setStyleSheet(QStringLiteral("background: rgba(68,68,68,102); color: #999999; font-size: %1px;").arg(sp(32)));
        col->addWidget(waiting);
        return;
    }
    // User rows are numbered from firstUserSlot: with 10, the first one has the number 10 and
    // reads "11.".
    const int first = m_source->firstUserSlot;
    for (int i = 0; i < m_source->userSlots.size(); ++i)
        col->addWidget(makeRow(first + i, picker::numberedRow(first + 1 + i, m_source->userSlots[i]), false));
}

} // namespace zyvo::controls
