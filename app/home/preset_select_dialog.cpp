/*
 * Shows a three-column grid of presets in a dialog and selects the chosen one on the device
 * controller. openRb7kPresetSelectDialog runs the whole sequence: it offers to save a changed
 * preset, opens the dialog, waits for its result and hands a valid number to the controller.
 * Inside the dialog, m_selected is the choice that taps change and the confirm button returns. The
 * grid has no layout object; a resize of the scroll viewport places the cells and starts the
 * deferred scroll to the current preset. Preset numbers count from 0 in the code and from 1 on
 * screen.
 */
#include "app/home/preset_select_dialog.h"
#include "app/controls/interaction_wrappers.h"
#include "app/frame/helpers.h"

#include "app/codec/byte_utils.h"
#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/screen_scaler.h"
#include "app/frame/l10n.h"
#include "app/home/device_home_common.h"
#include "engine/timers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zyvo::home {

namespace {

enum class Lang { en, zh, zhHant };
// The exact "zh_Hant" test has to come before the prefix test, which would match it as well.
// Missing texts and other languages fall back to English.
Lang dialogLanguage() {
    const auto texts = frame::lookupL10n();
    if (!texts) return Lang::en;
    const QString k = texts->languageKey();
    if (k == QLatin1String("zh_Hant")) return Lang::zhHant;
    if (k.startsWith(QLatin1String("zh"))) return Lang::zh;
    return Lang::en;
}

} // namespace

// Gives how many rows to scroll down so that preset n lands on the fourth visible line. Numbers up
// to 14 lie in the first five rows and need no scrolling; 15 is in row 5 (counted from 0) and
// gives 5 - 3 = 2.
std::optional<int> presetGridScrollRows(int n) {
    if (n <= 14) return std::nullopt;
    return n / 3 - 3;
}

// Builds the widgets once; the cells get their positions later, in layoutGrid. fillCells comes
// last because it writes to the labels created here.
PresetSelectDialog::PresetSelectDialog(const control::Rb7kStateModel &model, bool closeOnTap, QWidget *parent)
    : TaggedDialogView(kPresetSelectListDialogTag, parent), m_model(model), m_guard(&model),
      m_closeOnTap(closeOnTap) {
    setObjectName(QStringLiteral("presetSelectDialog"));
    setFixedSize(std::max(300, controls::wi(1200)), std::max(250, controls::wi(1000)));
    // The panel colour at its opacity over the page, drawn opaque: the blocks under it must not show through.
    setStyleSheet(QStringLiteral("QWidget#presetSelectDialog{background:rgb(39,39,39);border-radius:%1px;}").arg(controls::wi(16)));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // An unknown preset number counts as the first preset, and the clamp keeps the index within
    // the grid.
    m_selected = std::clamp(model.presetNumber().value_or(0), 0, kRb7kPresetCount - 1);
    const Lang lang = dialogLanguage();

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("presetSelectHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(std::max(24, controls::wi(98)));
    header->setStyleSheet(QStringLiteral("QWidget#presetSelectHeader{background:rgba(255,255,255,26);border-top-left-radius:%1px;"
                                         "border-top-right-radius:%1px;}").arg(controls::wi(16)));
    auto *hrow = new QHBoxLayout(header);
    hrow->addStretch(1);
    auto *icon = new QLabel(header);
    const QPixmap pm = homePixmap(QStringLiteral("assets/image/more_icon/more_icon_export_2.png"), QSize(controls::wi(42), controls::wi(41)));
    if (!pm.isNull()) icon->setPixmap(pm);
    hrow->addWidget(icon);
    hrow->addSpacing(controls::wi(24));
    m_title = new QLabel(lang == Lang::zh ? QStringLiteral("选择预设") : lang == Lang::zhHant ? QStringLiteral("選擇預設") : QStringLiteral("Select Preset"), header);
    m_title->setStyleSheet(QStringLiteral("color:white;font-weight:bold;font-size:%1px;background:transparent;").arg(std::max(8, controls::sp(36))));
    hrow->addWidget(m_title);
    hrow->addStretch(1);
    col->addWidget(header);
    col->addSpacing(controls::wi(20));

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("presetGrid"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollBar:vertical{background:rgb(103,103,103);width:6px;}"
                                           "QScrollBar::handle:vertical{background:rgb(152,232,232);border-radius:3px;}"));
    m_gridContent = new QWidget;
    m_gridContent->setStyleSheet(QStringLiteral("background:transparent;"));
    for (int n = 0; n < kRb7kPresetCount; ++n) {
        auto *cell = new QLabel(m_gridContent);
        cell->setObjectName(QStringLiteral("presetCell%1").arg(n));
        cell->setAlignment(Qt::AlignCenter);
        controls::ClickRegion::attach(cell);
        // The labels have no click signal, so their mouse releases are picked up in eventFilter.
        // That filter reads m_scroll, which must therefore be set before this point.
        cell->installEventFilter(this);
        m_cells << cell;
    }
    // The scroll area takes ownership of the content, which was created without a parent. It is
    // not set to resize the content, so layoutGrid decides the content's size.
    m_scroll->setWidget(m_gridContent);
    // The grid is measured from the viewport, not the dialog, so the viewport's resize is the one
    // to watch.
    m_scroll->viewport()->installEventFilter(this);
    col->addWidget(m_scroll, 1);
    col->addSpacing(controls::wi(20));

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(controls::wi(36), 0, controls::wi(36), 0);
    buttons->addStretch(1);
    // The style text must contain %1 for the corner radius and %2 for the font size, in that order
    // of filling.
    auto makeButton = [this](const QString &text, const QString &style) {
        auto *b = new QPushButton(text, this);
        b->setFixedSize(std::max(40, controls::wi(200)), std::max(20, controls::wi(60)));
        controls::ClickRegion::attach(b);
        b->setStyleSheet(style.arg(controls::wi(10)).arg(std::max(8, controls::sp(30))));
        return b;
    };
    m_cancel = makeButton(lang == Lang::en ? QStringLiteral("Cancel") : QStringLiteral("取消"),
                          QStringLiteral("QPushButton{background:rgb(68,213,180);color:rgb(51,51,51);border:none;border-radius:%1px;font-weight:bold;font-size:%2px;}"
                                         "QPushButton:hover,QPushButton:pressed{background:rgba(68,213,180,102);}"));
    m_cancel->setObjectName(QStringLiteral("presetSelectCancel"));
    m_ok = makeButton(lang == Lang::zh ? QStringLiteral("确认") : lang == Lang::zhHant ? QStringLiteral("OK") : QStringLiteral("Ok"),
                      QStringLiteral("QPushButton{background:transparent;color:rgb(253,131,172);border:1px solid rgb(253,131,172);border-radius:%1px;font-weight:bold;font-size:%2px;}"
                                     "QPushButton:hover,QPushButton:pressed{background:rgba(253,131,172,102);}"));
    m_ok->setObjectName(QStringLiteral("presetSelectOk"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { controls::closeTaggedDialog(this); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        QPointer<TaggedDialogView> self(this);
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine and outlive the temporary lambda. Captured values would be gone once the
        // coroutine resumes after a suspension.
        [](QPointer<TaggedDialogView> v, int n) -> QCoro::Task<void> {
            auto closing = controls::closeDialogWithResult(v, std::nullopt, QVariant(n));
            co_await closing;
        }(self, m_selected);
    });
    buttons->addWidget(m_cancel);
    buttons->addSpacing(controls::wi(10));
    buttons->addWidget(m_ok);
    col->addLayout(buttons);
    col->addSpacing(controls::wi(36));
    fillCells();
}

// A preset that is beyond the list, null or without a place keeps the dashes, so the fifth cell
// then reads "P05 ------". The same happens to the whole grid when m_guard is null, which is why
// it is tested before the model is read.
void PresetSelectDialog::fillCells() {
    for (int n = 0; n < kRb7kPresetCount; ++n) {
        QString name = QStringLiteral("------");
        if (m_guard && n < m_model.presetList().size() && m_model.presetList()[n] && m_model.presetList()[n]->place)
            name = codec::bytesToText(m_model.presetList()[n]->place->name.data());
        // Two digits, as the footer's preset box numbers the presets.
        m_cells[n]->setText(QStringLiteral("P") + frame::padTwoDigits(QString::number(n + 1)) + QLatin1Char(' ') + name);
    }
    paintSelection();
}

// Restyles all cells, so the previous selection loses its highlight without being remembered. The
// "selected" property carries the same state for code that looks at the widget.
void PresetSelectDialog::paintSelection() {
    for (int n = 0; n < m_cells.size(); ++n) {
        const bool sel = n == m_selected;
        m_cells[n]->setProperty("selected", sel);
        m_cells[n]->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;font-size:%2px;")
                                      .arg(sel ? QStringLiteral("rgb(111,245,240)") : QStringLiteral("rgb(187,187,187)"))
                                      .arg(std::max(8, controls::sp(sel ? 28 : 26))));
    }
}

// Runs at each viewport resize. Nine rows fill the visible height, and the names are read afresh
// from the model on the way.
void PresetSelectDialog::layoutGrid() {
    const QSize view = m_scroll->viewport()->size();
    const double inset = controls::w(10);
    // A viewport 620 wide gives columns of (620 - 20) / 3 = 200.
    const double cellW = (view.width() - 20) / 3.0;
    const double cellH = view.height() / 9.0;
    // Before the viewport has a height nothing is stored, and scrollStep does nothing while
    // m_cellHeight is unset.
    if (cellH <= 0) return;
    if (!m_cellHeight || *m_cellHeight != cellH) {
        m_cellHeight = cellH;
        if (!m_scrolledOnce) {
            QPointer<PresetSelectDialog> self(this);
            // Deferred to the event loop because the content is resized only at the end of this
            // method; scrolling now would be limited by the scroll bar's old range.
            engine::timers().singleShot(0, this, [self] {
                if (self) self->scrollStep();
            });
        }
    }
    fillCells();
    for (int n = 0; n < m_cells.size(); ++n) {
        const int r = n / 3, c = n % 3;
        m_cells[n]->setGeometry(QRect(qRound(inset + c * cellW), qRound(r * cellH), qRound(cellW), qRound(cellH)));
    }
    // 33 rows of three hold up to 99 cells.
    m_gridContent->resize(view.width(), qRound(33 * cellH));
}

// Brings the model's current preset into view and marks it. For preset 20 and cells 50 high, the
// offset is (20 / 3 - 3) * 50 = 150. Near the end of the list the scroll bar limits the value to
// its maximum.
void PresetSelectDialog::scrollStep() {
    if (!m_cellHeight || !m_guard) return;
    const int n = std::clamp(m_model.presetNumber().value_or(0), 0, kRb7kPresetCount - 1);
    m_selected = n;
    paintSelection();
    if (const auto rows = presetGridScrollRows(n)) {
        m_scroll->verticalScrollBar()->setValue(qRound(*rows * *m_cellHeight));
        m_scrolledOnce = true;
    }
}

// Moves the selection and, when the dialog was made with closeOnTap, also closes it with the
// number as result. Otherwise the choice waits for the confirm button.
void PresetSelectDialog::tapCell(int n) {
    if (n < 0 || n >= kRb7kPresetCount) return;
    m_selected = n;
    paintSelection();
    if (m_closeOnTap) {
        QPointer<TaggedDialogView> self(this);
        [](QPointer<TaggedDialogView> v, int value) -> QCoro::Task<void> {
            auto closing = controls::closeDialogWithResult(v, std::nullopt, QVariant(value));
            co_await closing;
        }(self, n);
    }
}

bool PresetSelectDialog::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) layoutGrid();
    if (event->type() == QEvent::MouseButtonRelease) {
        // A watched object that is not a label casts to null, which is not in the list, so the
        // index is -1 and the event is left alone.
        const int n = int(m_cells.indexOf(qobject_cast<QLabel *>(watched)));
        if (n >= 0 && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) tapCell(n);
    }
    return TaggedDialogView::eventFilter(watched, event);
}

// The controller may be destroyed during a wait, so the guard is tested after each one before the
// controller is used again. The callbacks are taken by value and so live as long as the coroutine.
QCoro::Task<void> openRb7kPresetSelectDialog(control::Rb7kCommands &controller, Rb7kUnsavedPresetSteps unsaved) {
    auto &layer = controls::DialogLayer::instance();
    if (layer.isOpen({controls::DialogKind::Custom}, kPresetSelectListDialogTag)) co_return;
    QPointer<control::Rb7kCommands> guard(&controller);
    // Has to run before the modified flags are read below.
    controller.refreshChainModifiedState();
    // The family's presets have one place; the record marks the other two as changed always.
    if (controller.model().presetModified().place0 && unsaved.askToSave) {
        const bool save = co_await unsaved.askToSave();
        if (!guard) co_return;
        // Declining to save still leads on to the dialog, whereas a save that reports failure ends
        // the whole sequence here.
        if (save && unsaved.saveCurrent) {
            const bool saved = co_await unsaved.saveCurrent();
            if (!guard || !saved) co_return;
            co_await engine::timers().sleep(200);
            if (!guard) co_return;
        }
    }
    auto *view = new PresetSelectDialog(controller.model(), false);
    controls::DialogOptions o;
    o.tag = kPresetSelectListDialogTag;
    o.keepSingle = true;
    o.maskColour = QColor(0, 0, 0, 117);
    auto future = controls::showTaggedDialog(view, o);
    auto waiting = controls::waitDialog(future);
    const QVariant v = co_await waiting;
    // A dialog that closes without a value leaves the preset as it is.
    if (!guard || !v.isValid()) co_return;
    bool ok = false;
    const int n = v.toInt(&ok);
    // toInt also converts text such as "7", so the type is checked as well and only a real int is
    // accepted.
    if (!ok || v.typeId() != QMetaType::Int) co_return;
    auto selecting = controller.selectPresetDebounced(n);
    co_await selecting;
}

} // namespace zyvo::home
