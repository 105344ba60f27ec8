#include "app/families/rb7k/home/rb7k_more_menu.h"
#include "app/controls/interaction_wrappers.h"
#include "app/families/rb7k/shell/rb7k_small_controls.h"

#include "app/controls/assets.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::families::rb7k {

namespace {

const QColor kRowText(0xBB, 0xBB, 0xBB);

// One row: pressing lights it (white at 10 %), releasing inside it runs the tap.
class MoreMenuRowView : public QWidget {
public:
    MoreMenuRowView(const MoreMenuRow &row, std::function<void()> tap, QWidget *parent)
        : QWidget(parent), m_tap(std::move(tap)) {
        setObjectName(QStringLiteral("rb7kMoreRow_") + row.text);
        controls::ClickRegion::attach(this);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(std::max(28, controls::wi(170)));
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(controls::wi(80), 0, controls::wi(40), 0);
        line->setSpacing(controls::wi(30));
        auto *icon = new QLabel(this);
        const int box = std::max(16, controls::wi(130));
        icon->setFixedSize(box, box);
        icon->setAlignment(Qt::AlignCenter);
        const int side = std::max(10, controls::wi(row.iconSize * 1.4));
        icon->setPixmap(controls::tintedPixmap(controls::assetPixmapForWidth(row.icon, side), kRowText));
        line->addWidget(icon);
        auto *text = new QLabel(rb7kTextsOf().text(row.text), this); // the row's text is its English key
        text->setObjectName(QStringLiteral("rb7kMoreRowText"));
        text->setStyleSheet(QStringLiteral("color: #BBBBBB; font-weight: 700; font-size: %1px;").arg(std::max(13, controls::sp(44))));
        line->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!m_pressed && !underMouse()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, m_pressed ? 26 : 14));
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 10, 10);
    }
    void mousePressEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton) return;
        m_pressed = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *e) override {
        if (e->button() != Qt::LeftButton || !m_pressed) return;
        m_pressed = false;
        update();
        if (rect().contains(e->position().toPoint()) && m_tap) m_tap();
    }

private:
    std::function<void()> m_tap;
    bool m_pressed = false;
};

} // namespace

QList<MoreMenuRow> moreMenuRows(const MoreMenuCallbacks &c) {
    const QString folder = QStringLiteral("assets/image/more_icon/");
    QList<MoreMenuRow> rows;
    if (c.onTuner) rows << MoreMenuRow{QStringLiteral("Tuner"), folder + QStringLiteral("more_icon_tuner_2.png"), 70};
    if (c.onDrum) rows << MoreMenuRow{QStringLiteral("Drum"), folder + QStringLiteral("more_icon_drum_2.png"), 65};
    if (c.onLoop) rows << MoreMenuRow{QStringLiteral("Loop"), folder + QStringLiteral("more_icon_loop_2.png"), 60};
    rows << MoreMenuRow{QStringLiteral("Save Preset"), folder + QStringLiteral("more_ic_save_1.png"), 42};
    rows << MoreMenuRow{QStringLiteral("Save As Preset"), folder + QStringLiteral("more_icon_save_2.png"), 42};
    // The import row draws the picture named "export" and the export row the one named "import", as the
    // pictures were drawn for the arrow's direction on the device rather than the file's.
    rows << MoreMenuRow{QStringLiteral("Import Preset"), folder + QStringLiteral("more_icon_export_2.png"), 42};
    rows << MoreMenuRow{QStringLiteral("Export Preset"), folder + QStringLiteral("more_icon_import_2.png"), 42};
    if (c.onReset) rows << MoreMenuRow{QStringLiteral("Reset"), folder + QStringLiteral("control_icon_reset_1.png"), 42};
    return rows;
}

MoreMenu::MoreMenu(MoreMenuCallbacks callbacks, QString dialogTag, QWidget *parent)
    : QWidget(parent), m_callbacks(std::move(callbacks)), m_tag(std::move(dialogTag)) {
    setObjectName(QStringLiteral("rb7kMoreMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    const int pad = controls::wi(24);
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(0);
    const auto callbackOf = [this](const QString &text) -> std::function<void()> {
        if (text == QLatin1String("Tuner")) return m_callbacks.onTuner;
        if (text == QLatin1String("Drum")) return m_callbacks.onDrum;
        if (text == QLatin1String("Loop")) return m_callbacks.onLoop;
        if (text == QLatin1String("Save Preset")) return m_callbacks.onSavePreset;
        if (text == QLatin1String("Save As Preset")) return m_callbacks.onSaveAs;
        if (text == QLatin1String("Import Preset")) return m_callbacks.onImport;
        if (text == QLatin1String("Export Preset")) return m_callbacks.onExport;
        return m_callbacks.onReset;
    };
    for (const auto &r : moreMenuRows(m_callbacks)) {
        auto action = callbackOf(r.text);
        const QString tag = m_tag;
        auto *row = new MoreMenuRowView(r, [tag, action] {
            // The menu is gone before the entry runs: an entry that opens a dialog opens it on a clear layer.
            controls::DialogLayer::instance().dismiss(tag, false, controls::CloseKind::Smart);
            if (action) action();
        }, this);
        m_rows << row;
        column->addWidget(row);
    }
    setFixedWidth(std::max(220, controls::wi(720)));
    adjustSize();
}

QStringList MoreMenu::rowTexts() const {
    QStringList out;
    for (const auto &r : moreMenuRows(m_callbacks)) out << r.text;
    return out;
}

QWidget *MoreMenu::row(const QString &text) const {
    const int i = int(rowTexts().indexOf(text));
    return i >= 0 && i < m_rows.size() ? m_rows[i] : nullptr;
}

void MoreMenu::paintEvent(QPaintEvent *) {
    // The #444444 fill at 60 % over the page's own dark grey, as a heavy blur of the dark page would give it.
    // The base is fully opaque: at even 92 % the page's bright tile borders and switch drew faint
    // outlines through the rows on a real display.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
    p.fillPath(shape, QColor(0x18, 0x18, 0x18));
    p.fillPath(shape, QColor(0x44, 0x44, 0x44, 153));
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    p.drawPath(shape);
}

} // namespace zyvo::families::rb7k
