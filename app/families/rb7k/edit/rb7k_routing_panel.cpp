/*
 * Shows the routing choice as a picture and two tappable rows, and turns a tap into one byte to
 * store and send. buildRoutingChoicePanel reads the routing byte once and hands it to
 * RoutingChoicePanel together with a handler. Taps on the picture and on the rows meet in
 * choose(), which passes the index to that handler. The handler looks up the control-change number
 * at that moment and then writes through setBlockByteAndSendRb. The marks are set from the byte at
 * construction; choose() does not change them.
 */
#include "app/families/rb7k/edit/rb7k_routing_panel.h"
#include "app/controls/interaction_wrappers.h"

#include "app/control/rb7k/rb7k_commands.h"
#include "app/controls/assets.h"
#include "app/controls/screen_scaler.h"
#include "app/families/rb7k/edit/rb7k_block_actions.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

// The same position is used in the routing record and in the control-change list, so each needs at
// least two entries before it may be read.
constexpr int kRoutingByte = 1;

// The floor of 1 keeps a size from scaling down to 0 on a small screen.
int units(double v) { return std::max(1, controls::wi(v)); }

// A tappable option row: the square mark (white frame and accent centre when chosen, dark grey frame and black
// centre otherwise), the text and its picture.
class RoutingRow : public QWidget {
public:
    RoutingRow(const QString &text, const QString &picture, bool chosen, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent), m_chosen(chosen), m_onTap(std::move(onTap)) {
        controls::ClickRegion::attach(this);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(units(60), 0, 0, 0);
        row->setSpacing(units(30));
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("rb7kRoutingText"));
        label->setStyleSheet(QStringLiteral("color: #BBBBBB; font-weight: bold; font-size: %1px;").arg(std::max(12, controls::sp(44))));
        row->addWidget(label);
        auto *pic = new QLabel(this);
        pic->setFixedSize(units(300), units(110));
        pic->setPixmap(controls::assetPixmap(picture, pic->size()));
        row->addWidget(pic);
        row->addStretch(1);
        setFixedHeight(units(140));
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double side = units(40);
        const QRectF mark(0, (height() - side) / 2, side, side);
        p.setPen(QPen(m_chosen ? Qt::white : QColor(0x55, 0x55, 0x55), std::max(2, units(4))));
        p.setBrush(Qt::black);
        p.drawRect(mark);
        p.setPen(Qt::NoPen);
        p.setBrush(m_chosen ? QColor(0x98, 0xE8, 0xE8) : Qt::black);
        // A quarter is taken off each side, so the centre is half as wide as the mark: a side of
        // 40 leaves a square from 10 to 30.
        p.drawRect(mark.adjusted(side / 4, side / 4, -side / 4, -side / 4));
    }
    // A tap counts on release inside the row, so sliding off before letting go cancels it.
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap) m_onTap();
    }

private:
    bool m_chosen;
    std::function<void()> m_onTap;
};

} // namespace

// An empty optional compares unequal to 1, so a missing byte gives 0 just as a value of 2 does.
int rb7kRoutingIndex(std::optional<int> routingByte) { return routingByte == 1 ? 1 : 0; }

RoutingChoicePanel::RoutingChoicePanel(std::optional<int> routingByte, std::function<void(int)> onChoose, QWidget *parent)
    : QWidget(parent), m_selected(rb7kRoutingIndex(routingByte)), m_onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("rb7kRoutingPanel"));
    // The editor's near-black box, wherever the panel stands.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x05, 0x05, 0x05));
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(units(100), units(40), units(100), units(40));
    // The picture order must match the row indices and the byte value, 0 serial and 1 parallel,
    // because the index goes to choose() unchanged.
    auto *state = new PictureCycleState({QStringLiteral("assets/image/sout/icon_serial.png"), QStringLiteral("assets/image/sout/icon_parallel.png")},
                                        m_selected, false, [this](int index) { choose(index); });
    m_picture = new PictureCycleSwitch(state, QSize(units(700), units(300)), this);
    m_picture->setObjectName(QStringLiteral("rb7kRoutingPicture"));
    row->addWidget(m_picture);
    auto *column = new QVBoxLayout;
    column->addStretch(1);
    m_rows[0] = new RoutingRow(QStringLiteral("SERIAL :"), QStringLiteral("assets/image/sout/icon_serial_2.png"), m_selected == 0,
                               [this] { choose(0); }, this);
    m_rows[1] = new RoutingRow(QStringLiteral("PARALLEL:"), QStringLiteral("assets/image/sout/icon_parallel_2.png"), m_selected == 1,
                               [this] { choose(1); }, this);
    column->addWidget(m_rows[0]);
    column->addSpacing(units(30));
    column->addWidget(m_rows[1]);
    column->addStretch(1);
    row->addLayout(column, 1);
}

void RoutingChoicePanel::choose(int index) {
    if (m_onChoose) m_onChoose(index);
}

RoutingChoicePanel *buildRoutingChoicePanel(control::Rb7kCommands &controller, QWidget *parent) {
    auto *record = blockStructForType(controller.model(), catalog::Rb7kBlockType::rout);
    // The length test comes before byteAt: a record of length 1 has no byte 1 and reads as empty,
    // which the panel shows as serial.
    const std::optional<int> routing = record && record->length() > kRoutingByte ? std::optional<int>(record->byteAt(kRoutingByte)) : std::nullopt;
    // The handler can run long after this function has returned, so it holds a guarded pointer and
    // does nothing once the controller is gone.
    QPointer<control::Rb7kCommands> guard(&controller);
    return new RoutingChoicePanel(
        routing,
        [guard](int index) {
            if (!guard) return;
            const auto numbers = blockFieldForType(guard->model(), catalog::Rb7kBlockType::rout);
            // The quint8 cast keeps the number in 0..255.
            const std::optional<int> cc =
                numbers && numbers->size() > kRoutingByte ? std::optional<int>(quint8(numbers->at(kRoutingByte))) : std::nullopt;
            // Without the routing list the default number would be the selected block's byte 1: another block's
            // model. So nothing is stored or sent.
            if (!cc) return;
            setBlockByteAndSendRb(*guard, index, kRoutingByte, catalog::Rb7kBlockType::rout, cc);
        },
        parent);
}

} // namespace zyvo::families::rb7k
