#include "app/families/rb7k/edit/rb7k_edit_home_page.h"

#include "app/controls/assets.h"

#include "app/control/rb7k_block_editor.h"
#include "app/control/rb7k_controller.h"
#include "app/control/rb7k_footer_entries.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/small_controls.h"
#include "app/controls/toasts.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/shell/rb7k_route_host.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"
#include "app/frame/helpers.h"
#include "app/home/preset_select_dialog.h"
#include "engine/logger.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

constexpr double kTileGap = 98;  // between the tiles of a run
constexpr double kRunGap = 74;   // between the runs
constexpr double kStripPadding = 160;
const QColor kCyan(0x74, 0xEC, 0xED);
const QColor kBypassOn(0x96, 0xED, 0x51);

// The tempo and name entries of the family's home page, over the controller's texts.
enum class Entry { Tempo, Name };
QCoro::Task<void> commitEntry(QPointer<control::Rb7kController> controller, Entry which) {
    if (!controller) co_return;
    auto state = std::make_shared<control::Rb7kFooterState>();
    state->controller = controller.data();
    state->loadedGroup = controller->currentGroupShared();
    state->currentNumber = controller->presetNumber;
    state->tempoText = controller->tempoText.text();
    state->nameText = controller->presetNameText.text();
    state->refreshEditState = [controller] {
        if (controller) controller->refreshChainState();
    };
    state->showToast = [](const QString &text) { controls::showToast(text); };
    state->showLoading = controller->showLoading;
    state->closeLoading = controller->dismissLoading;
    state->languageKey = [] { return rb7kTextsOf().languageKey(); };
    try {
        auto committing = which == Entry::Tempo ? control::commitTempoEntry(*state) : control::commitPresetNameEntry(*state);
        co_await committing;
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("preset entry error ") + QString::fromUtf8(e.what()));
    }
    if (!controller) co_return;
    if (which == Entry::Tempo) controller->tempoText.setText(state->tempoText);
    else controller->presetNameText.setText(state->nameText);
}

QString sectionIcon(catalog::Rb7kBlockType type) {
    using T = catalog::Rb7kBlockType;
    switch (type) {
    case T::cmp: return QStringLiteral("icon_cmp.png");
    case T::dly: return QStringLiteral("icon_dly.png");
    case T::efx: return QStringLiteral("icon_efx.png");
    case T::eq: return QStringLiteral("icon_eq.png");
    case T::rvb: return QStringLiteral("icon_rvb.png");
    case T::rout: return QStringLiteral("icon_sr.png");
    case T::ng: return QStringLiteral("icon_gate.png");
    default: return QStringLiteral("icon_amp.png");
    }
}

} // namespace

double rb7kChainTileSide(double width, double gap) { return std::max(0.0, (width - 4 * gap - 1) / 5 - 1); }

// ---- tile ----

Rb7kChainTile::Rb7kChainTile(control::Rb7kController &controller, catalog::Rb7kBlockEntry entry, int index, bool selected,
                             std::function<void(int)> select, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_entry(std::move(entry)), m_index(index), m_selected(selected),
      m_select(std::move(select)) {
    setObjectName(QStringLiteral("rb7kChainTile_") + catalog::rb7kBlockLabel(m_entry.type));
    setCursor(Qt::PointingHandCursor);
}

bool Rb7kChainTile::isOn() const { return m_controller && isBlockOn(*m_controller, m_entry.type); }

void Rb7kChainTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double marker = controls::h(68);
    const QRectF box(0, marker, width(), std::max(0.0, height() - marker));
    if (m_selected) {
        // The marker over the selected tile: a small cyan wedge 40 units above its top edge.
        const double mw = controls::w(52), mh = controls::h(28);
        const QPointF c(width() / 2.0, marker - controls::h(40));
        QPolygonF wedge{QPointF(c.x() - mw / 2, c.y() - mh), QPointF(c.x() + mw / 2, c.y() - mh), c};
        p.setPen(Qt::NoPen);
        p.setBrush(kCyan);
        p.drawPolygon(wedge);
    }
    const bool on = isOn();
    const QString picture = on ? m_entry.iconOn : m_entry.iconOff;
    QPixmap pixmap;
    if (!picture.isEmpty() && QFile::exists(picture)) pixmap.load(picture);
    if (!pixmap.isNull()) {
        p.drawPixmap(box.toRect(), pixmap);
        return;
    }
    p.setPen(QPen(on ? kCyan : QColor(0x40, 0x40, 0x40), 2));
    p.setBrush(on ? QColor(0x10, 0x30, 0x30) : QColor(0x10, 0x10, 0x10));
    p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    p.setPen(on ? Qt::white : QColor(0x80, 0x80, 0x80));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(std::max(9, int(box.height() / 4)));
    p.setFont(f);
    p.drawText(box, Qt::AlignCenter, catalog::rb7kBlockLabel(m_entry.type).toUpper());
}

void Rb7kChainTile::mousePressEvent(QMouseEvent *event) {
    m_secondaryPress = event->button() == Qt::RightButton;
    if (m_secondaryPress && m_controller) toggleBlockOn(*m_controller, m_entry.type);
}

void Rb7kChainTile::mouseReleaseEvent(QMouseEvent *event) {
    if (m_secondaryPress || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (!m_controller) return;
    if (m_selected) toggleBlockOn(*m_controller, m_entry.type);
    else if (m_select) m_select(m_index);
}

void Rb7kChainTile::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && m_controller) toggleBlockOn(*m_controller, m_entry.type);
}

// ---- page ----

Rb7kEditHomePage::Rb7kEditHomePage(control::Rb7kController &controller, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_editor(std::make_unique<control::Rb7kBlockEditor>(controller)) {
    setObjectName(QStringLiteral("rb7kEditHomePage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x18, 0x18, 0x18));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    // Title bar: the family's display name on black at 20 %.
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("rb7kEditTitleBar"));
    bar->setStyleSheet(QStringLiteral("background: rgba(0,0,0,51);"));
    auto *barRow = new QHBoxLayout(bar);
    m_title = new QLabel(QStringLiteral("TARNEL"), bar);
    m_title->setObjectName(QStringLiteral("rb7kEditTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 18px;"));
    barRow->addWidget(m_title, 1);
    column->addWidget(bar);

    // Preset header: number box and name field, all at one readable size.
    const QString headerSize = QStringLiteral(" font-size: %1px;").arg(std::max(16, controls::sp(44)));
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    auto *presetLabel = new QLabel(QStringLiteral("Preset:"), header);
    presetLabel->setStyleSheet(QStringLiteral("color: white;") + headerSize);
    headerRow->addWidget(presetLabel);
    m_number = new QPushButton(header);
    m_number->setObjectName(QStringLiteral("rb7kPresetNumber"));
    m_number->setStyleSheet(QStringLiteral("background: black; color: #74ECED; font-weight: 500; border-radius: 6px; padding: 4px 10px;") +
                            headerSize);
    headerRow->addWidget(m_number);
    m_name = new QLineEdit(header);
    m_name->setObjectName(QStringLiteral("rb7kPresetName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(QStringLiteral("background: black; color: white; font-weight: 600; border-radius: 6px; padding: 4px;") +
                          headerSize);
    headerRow->addWidget(m_name, 1);

    // Tempo row: "=" in the accent colour, then the tempo field (digits only, 0..240).
    auto *equals = new QLabel(QStringLiteral("="), header);
    equals->setStyleSheet(QStringLiteral("color: #98E8E8;") + headerSize);
    headerRow->addWidget(equals);
    m_tempo = new QLineEdit(header);
    m_tempo->setObjectName(QStringLiteral("rb7kTempoField"));
    m_tempo->setAlignment(Qt::AlignCenter);
    m_tempo->setValidator(new controls::NumberRangeFormatter(240, false, m_tempo));
    m_tempo->setStyleSheet(QStringLiteral("background: black; color: #98E8E8; font-weight: 600; border-radius: 6px; padding: 4px;") +
                           headerSize);
    QFont tempoFont = m_tempo->font();
    tempoFont.setPixelSize(std::max(16, controls::sp(44)));
    const int tempoWidth = QFontMetrics(tempoFont).horizontalAdvance(QStringLiteral("120.")) + controls::wi(60);
    m_tempo->setFixedWidth(std::max(tempoWidth, 40));
    headerRow->addWidget(m_tempo);
    column->addWidget(header);

    // The chain strip, below a gap.
    column->addSpacing(int(controls::h(108)));
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("rb7kChainStrip"));
    column->addWidget(m_strip);

    // The selected block's header: its name and the bypass switch.
    auto *section = new QWidget(this);
    section->setObjectName(QStringLiteral("rb7kBlockSection"));
    auto *sectionRow = new QHBoxLayout(section);
    m_blockName = new QLabel(section);
    m_blockName->setObjectName(QStringLiteral("rb7kBlockName"));
    m_blockName->setStyleSheet(QStringLiteral("color: white; font-weight: bold;") + headerSize);
    sectionRow->addWidget(m_blockName, 1);
    // The block's on switch: the power picture, lit green while the block is on.
    m_bypass = new QPushButton(section);
    m_bypass->setObjectName(QStringLiteral("rb7kBypassSwitch"));
    m_bypass->setCheckable(true);
    m_bypass->setToolTip(QStringLiteral("Block on/off"));
    m_bypass->setFlat(true);
    m_bypass->setFixedSize(std::max(24, controls::wi(90)), std::max(24, controls::wi(90)));
    m_bypass->setIconSize(m_bypass->size() * 0.8);
    sectionRow->addWidget(m_bypass);
    column->addWidget(section);
    column->addStretch(1);

    // The texts live in the controller's holders: a rebuild never loses typed text.
    m_name->setText(controller.presetNameText.text());
    m_tempo->setText(controller.tempoText.text());
    connect(&controller.presetNameText, &control::TextHolder::changed, m_name, [this](const QString &t) {
        if (m_name->text() != t) m_name->setText(t);
    });
    connect(&controller.tempoText, &control::TextHolder::changed, m_tempo, [this](const QString &t) {
        if (m_tempo->text() != t) m_tempo->setText(t);
    });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_controller) m_controller->presetNameText.setText(t);
    });
    connect(m_tempo, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (m_controller) m_controller->tempoText.setText(t);
    });
    connect(m_tempo, &QLineEdit::editingFinished, this, [this] {
        auto committing = commitEntry(m_controller, Entry::Tempo);
        Q_UNUSED(committing);
    });
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        auto committing = commitEntry(m_controller, Entry::Name);
        Q_UNUSED(committing);
    });
    // The number box opens the preset list; the chosen preset is selected on the device.
    connect(m_number, &QPushButton::clicked, this, [this] {
        if (!m_controller) return;
        auto opening = home::openRb7kPresetSelectDialog(*m_controller);
        Q_UNUSED(opening);
    });
    connect(m_bypass, &QPushButton::clicked, this, [this] {
        if (m_controller && selectedType() != catalog::Rb7kBlockType::none) toggleBlockOn(*m_controller, selectedType());
    });
    connect(&controller, &control::FamilyController::changed, this, &Rb7kEditHomePage::rebuild);
    rebuild();
}

Rb7kEditHomePage::~Rb7kEditHomePage() = default;

QList<Rb7kChainTile *> Rb7kEditHomePage::tiles() const { return m_strip->findChildren<Rb7kChainTile *>(); }

catalog::Rb7kBlockType Rb7kEditHomePage::selectedType() const {
    if (!m_controller) return catalog::Rb7kBlockType::none;
    const auto &list = m_controller->chainList();
    const auto index = m_controller->selectedBlockValue;
    return index && *index >= 0 && *index < list.size() ? list[*index].type : catalog::Rb7kBlockType::none;
}

void Rb7kEditHomePage::selectTile(int index) {
    if (!m_controller) return;
    const auto &list = m_controller->chainList();
    if (index < 0 || index >= list.size()) return;
    m_editor->applyBlockSelection(list[index], index, true);
}

void Rb7kEditHomePage::rebuild() {
    if (!m_controller) return;
    m_number->setText(QStringLiteral("P") + frame::padTwoDigits(QString::number(m_controller->presetNumber.value_or(0) + 1)));
    const auto type = selectedType();
    m_blockName->setText(type == catalog::Rb7kBlockType::none ? QStringLiteral("--") : catalog::rb7kBlockLabel(type).toUpper());
    m_blockName->setProperty("icon", sectionIcon(type));
    const bool on = type != catalog::Rb7kBlockType::none && isBlockOn(*m_controller, type);
    m_bypass->setChecked(on);
    const QPixmap power = controls::assetPixmap(QStringLiteral("assets/image/icon/control_icon_bypass_1.png"), m_bypass->iconSize());
    m_bypass->setIcon(QIcon(controls::tintedPixmap(power, on ? QColor(0xFF96ED51u) : QColor(0xFF808080u))));
    m_bypass->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    rebuildStrip();
}

void Rb7kEditHomePage::rebuildStrip() {
    for (auto *tile : tiles()) tile->deleteLater();
    for (auto *tile : tiles()) tile->setParent(nullptr);
    if (!m_controller) return;
    const double padding = controls::w(kStripPadding);
    const double gap = controls::w(kTileGap), runGap = controls::h(kRunGap);
    const double width = std::max(0.0, m_strip->width() - 2 * padding);
    const double side = rb7kChainTileSide(width, gap);
    const double marker = controls::h(68);
    const auto &list = m_controller->chainList();
    const auto selected = selectedType();
    int runs = 0;
    for (int i = 0; i < list.size(); ++i) {
        auto *tile = new Rb7kChainTile(*m_controller, list[i], i, list[i].type == selected,
                                       [this](int index) { selectTile(index); }, m_strip);
        const int run = i / 5, place = i % 5;
        runs = run + 1;
        tile->setGeometry(int(padding + place * (side + gap)), int(run * (side + marker + runGap)), int(side),
                          int(side + marker));
        tile->show();
    }
    m_strip->setFixedHeight(int(runs * (side + marker + runGap)));
}

void Rb7kEditHomePage::resizeEvent(QResizeEvent *) { rebuildStrip(); }

namespace {
const bool g_editPageRegistered = [] {
    setRb7kPageBuilder(QStringLiteral("mini_a"), [](const Rb7kPageContext &context) -> QWidget * {
        return context.controller ? new Rb7kEditHomePage(*context.controller) : nullptr;
    });
    return true;
}();
} // namespace

} // namespace zyvo::families::rb7k
