/*
 * Shows nine output mode rows, each a header with name and arrow above a folding wiring picture,
 * and sends the tapped mode to the device. A tap on a header goes from the tile through
 * headerTapped to tapRow, which updates the selected and expanded indexes and lets rebuild push
 * them into the rows. Changes from the device arrive through settingsChanged, are read by
 * storedOutputMode and move only the highlight. Selection and expansion are separate, so a
 * highlighted row may be closed.
 */
#include "app/settings/output_mode.h"

#include "app/controls/expanding_tile.h"

#include "app/control/qt40/qt40_commands.h"
#include "app/control/ui_port.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"
#include "app/controls/toasts.h"
#include "app/frame/l10n.h"
#include "app/settings/settings_frames.h"
#include "app/settings/system_settings.h"
#include "engine/logger.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zyvo::settings {

namespace {

constexpr int kArrowMs = 250;
constexpr int kArrowTickMs = 16;
constexpr int kOutputModeByte = 8;

QString qt40Text(const char *key) {
    const QString k = QString::fromUtf8(key);
    const auto texts = frame::appTextsOrNull();
    return texts ? texts->text(k) : k;
}


// The picture keeps the option's 348:149 shape at the width it is given.
class AspectPicture : public QWidget {
public:
    AspectPicture(QString path, QWidget *parent) : QWidget(parent), m_path(std::move(path)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    bool hasHeightForWidth() const override { return true; }
    // Multiplies before dividing because the arithmetic is integer: 149 / 348 alone would be 0. A
    // width of 700 gives 104300 / 348 = 299, rounded down.
    int heightForWidth(int w) const override { return w * 149 / 348; }
    // The list's width on the desktop layout; the section opens to this height.
    QSize sizeHint() const override { return QSize(controls::wi(1900), controls::wi(1900) * 149 / 348); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        const QPixmap pm = controls::assetPixmap(m_path, size());
        if (!pm.isNull()) p.drawPixmap(rect(), pm);
    }

private:
    QString m_path;
};

} // namespace

const QList<OutputModeOption> &outputModeOptions() {
    // Built on first use and kept for the program's life, so the returned reference stays valid. A
    // row's position matters, as the index is also the stored byte: 4 means "Combo 2x12 Input".
    static const QList<OutputModeOption> options = [] {
        const char *const rows[][2] = {{"Studio Direct(Line/Phones)", "Line_Phones.png"},
                                       {"Combo 1x12 Return", "Combo_1x12_Return.png"},
                                       {"Combo 1x12 Input", "COMBO_1x12_INPUT.png"},
                                       {"Combo 2x12 Return", "Combo_2x12_Return.png"},
                                       {"Combo 2x12 Input", "Combo_2x12_Input.png"},
                                       {"Stack 4x12 Return", "Stack_4x12_Return.png"},
                                       {"Stack 4x12 Input", "Stack_4x12_Input.png"},
                                       {"Bass Amp", "Bass_Amp.png"},
                                       {"Bass Amp (No Tweeter)", "Bass_Amp_No_Tweeter.png"}};
        QList<OutputModeOption> out;
        for (const auto &r : rows)
            out.append({QString::fromUtf8(r[0]),
                        QStringLiteral("plugins/qt_40/assets/image/settings/setting_studio/") + QString::fromUtf8(r[1])});
        return out;
    }();
    return options;
}

std::optional<int> storedOutputMode(const control::Qt40StateModel &controller) {
    const auto *general = blockField(controller.settings(), qt40::kGeneral);
    // A block of 8 bytes ends at offset 7, so the length must be at least 9 before offset 8 is
    // read. An empty result leaves the list without a highlighted row, and so does a value of 9 or
    // more, which has no row.
    if (!general || general->length() <= kOutputModeByte) return std::nullopt;
    return general->byteAt(kOutputModeByte);
}

// ---------------------------------------------------------------- arrow

TurningArrow::TurningArrow(QWidget *parent) : QWidget(parent) { setFixedSize(sizeHint()); }

QSize TurningArrow::sizeHint() const { return QSize(std::max(16, controls::wi(48)), std::max(16, controls::wi(48))); }

void TurningArrow::setTurned(bool turned) {
    const double target = turned ? 1 : 0;
    if ((m_turn == target && !m_timer.isActive()) || (m_timer.isActive() && false)) return;
    // Stops the pending tick, which would otherwise go on pulling towards the old target. The new
    // run starts from the present m_turn, so reversing at 0.6 goes back from 0.6 without a jump
    // and takes the full 250 ms.
    m_timer.cancel();
    step(engine::timers().now(), m_turn, target);
}

// Takes the progress from the clock rather than from a count of ticks, so late ticks cost frames
// but not time. Going from 0 to 1, 125 ms after the start gives 0.5; a tick at 256 ms gives 1.024,
// which is cut to 1 so that the arrow ends on its target.
void TurningArrow::step(qint64 start, double from, double to) {
    const double t = std::min(1.0, double(engine::timers().now() - start) / kArrowMs);
    m_turn = from + (to - from) * t;
    update();
    if (t >= 1) return;
    QPointer<TurningArrow> self(this);
    m_timer = engine::timers().singleShot(kArrowTickMs, this, [self, start, from, to] {
        if (self) self->step(start, from, to);
    });
}

void TurningArrow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin in the centre the chevron turns on the spot: it points down at m_turn 0 and
    // up at 1. In a 48 pixel square s is 14.4 and the pen 3.6 wide.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(180.0 * m_turn);
    const double s = std::min(width(), height()) * 0.3;
    p.setPen(QPen(QColor(200, 200, 200), std::max(2.0, s / 4), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(-s, -s / 2), QPointF(0, s / 2), QPointF(s, -s / 2)}));
}

// ---------------------------------------------------------------- row

OutputModeRow::OutputModeRow(int index, const OutputModeOption &option, QWidget *parent) : QWidget(parent), m_index(index) {
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("outputModeHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground);
    m_header->setFixedHeight(std::max(30, controls::wi(120)));
    auto *h = new QHBoxLayout(m_header);
    h->setContentsMargins(controls::wi(40), 0, controls::wi(40), 0);
    m_name = new QLabel(option.name, m_header);
    QFont f = m_name->font();
    f.setBold(true);
    f.setPixelSize(std::max(12, controls::sp(40)));
    m_name->setFont(f);
    h->addWidget(m_name, 1);
    m_arrow = new TurningArrow(m_header);
    h->addWidget(m_arrow);
    controls::ExpandingTileConfig tile;
    tile.header = m_header;
    tile.children = {new AspectPicture(option.image, nullptr)};
    // The list decides which row is open; the tile then opens or closes this one as the list did.
    tile.onTap = [this] {
        // The list's slot runs inside the emit, so show() has already been called on this row when
        // emit returns. The flag covers just that span: cleared sooner, show() would set the
        // tile's state on top of the tile's own flip; left set, later changes from the list would
        // not reach the tile.
        m_inTap = true;
        emit headerTapped(m_index);
        m_inTap = false;
    };
    m_tile = new controls::ExpandingTile(tile, this);
    v->addWidget(m_tile);
    show(false, false);
}

bool OutputModeRow::isExpanded() const { return m_tile->isExpanded(); }

void OutputModeRow::show(bool selected, bool expanded) {
    m_selected = selected;
    const QColor back = selected ? QColor(159, 238, 235) : QColor(34, 34, 34);
    const QColor text = selected ? QColor(Qt::black) : QColor(221, 221, 221);
    m_header->setStyleSheet(QStringLiteral("#outputModeHeader { background: %1; border-radius: %2px; }")
                                .arg(back.name())
                                .arg(controls::wi(16)));
    m_name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(text.name()));
    // During its own tap the tile flips itself after the list has answered.
    if (!m_inTap) m_tile->setInitiallyExpanded(expanded);
    m_arrow->setTurned(expanded);
}

// ---------------------------------------------------------------- list

OutputModeSettings::OutputModeSettings(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_model(model) {
    setObjectName(QStringLiteral("OutputModeSettings"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(controls::wi(24));
    const auto &options = outputModeOptions();
    for (int i = 0; i < options.size(); ++i) {
        auto *row = new OutputModeRow(i, options[i], this);
        connect(row, &OutputModeRow::headerTapped, this, &OutputModeSettings::tapRow);
        m_rows.append(row);
        v->addWidget(row);
    }
    v->addStretch(1);
    // Without a controller the model is not touched: rows can still be opened and highlighted, but
    // nothing is read or sent.
    if (controller) {
        m_selected = storedOutputMode(*model);
        connect(model, &control::FamilyController::settingsChanged, this, &OutputModeSettings::onControllerChanged);
    }
    rebuild();
}

void OutputModeSettings::rebuild() {
    // An empty optional equals no index, so with nothing selected or open the comparison is false
    // for each row. As m_expanded holds a single index, opening one row closes the one open
    // before.
    for (int i = 0; i < m_rows.size(); ++i) m_rows[i]->show(m_selected == i, m_expanded == i);
}

void OutputModeSettings::onControllerChanged() {
    if (!m_controller) return;
    const auto mode = storedOutputMode(*m_model);
    // A change to another setting, or one that reports the mode just tapped here, ends at this
    // comparison and spares the rows a rebuild.
    if (mode == m_selected) return;
    m_selected = mode;
    rebuild();
}

void OutputModeSettings::tapRow(int index) {
    // Tapping the open row only folds it: m_selected stays and nothing is sent. With row 2
    // selected and open, one tap closes it, and the next opens it and sends 2 again.
    if (m_expanded == index) {
        m_expanded.reset();
        rebuild();
        return;
    }
    control::uiPort().showLoading();
    try {
        m_selected = index;
        m_expanded = index;
        rebuild();
        if (m_controller) {
            using G = control::Qt40StateModel::GlobalSetting;
            m_controller->sendGlobalSettingsCc(0, G::outputModeOption, index, true);
            m_controller->sendGlobalSettingsCc(0, G::outputModeOption, index);
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("_OutputModeSettingDialogWidgetState error ") + QString::fromUtf8(e.what()));
    }
    control::uiPort().dismissLoading();
}

namespace {
QWidget *scrolled(QWidget *content) {
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    area->setWidget(content);
    return area;
}
} // namespace

QWidget *newOutputModeSettingDialogWidget(control::Qt40Commands *controller, QWidget *parent) {
    auto *w = new SettingsSection(qt40Text("Output Mode") + QLatin1Char(':'), scrolled(new OutputModeSettings(controller, control::modelOf(controller))), parent, true);
    w->setObjectName(QStringLiteral("OutputModeSettingDialogWidget"));
    return w;
}

QWidget *newOutputModePage(control::Qt40Commands *controller, QWidget *parent) {
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(controls::wi(60), controls::wi(40), controls::wi(60), 0);
    // The page holds its own OutputModeSettings, separate from the tab's, so the two agree on the
    // mode only through the model; which row is open is not shared.
    v->addWidget(scrolled(new OutputModeSettings(controller, control::modelOf(controller))));
    controls::TitledPageConfig c;
    c.title = qt40Text("Output Mode");
    c.body = body;
    c.showBack = true;
    c.backgroundImage = QStringLiteral("plugins/qt_40/assets/image/icon/back_picture.png");
    auto *page = new controls::TitledPage(c, parent);
    page->setObjectName(QStringLiteral("outputModePage_qt_40"));
    return page;
}

} // namespace zyvo::settings
