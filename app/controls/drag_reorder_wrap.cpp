#include "app/controls/drag_reorder_wrap.h"

#include "app/controls/rounded_text_button.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/titled_page.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace zyvo::controls {

DragReorderWrap::DragReorderWrap(DragReorderWrapConfig config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    m_generation = 1;
    for (QWidget *t : m_config.tiles) {
        t->setParent(this);
        t->installEventFilter(this);
        t->show();
    }
    relayout();
}

void DragReorderWrap::setConfig(DragReorderWrapConfig config) {
    if (!(config.layout == m_config.layout)) ++m_generation;
    for (QWidget *t : m_config.tiles)
        if (!config.tiles.contains(t)) t->deleteLater();
    m_config = std::move(config);
    for (QWidget *t : m_config.tiles) {
        t->setParent(this);
        t->installEventFilter(this);
        t->show();
    }
    relayout();
}

void DragReorderWrap::resizeEvent(QResizeEvent *) {
    relayout();
}

void DragReorderWrap::relayout() {
    int x = 0, y = 0, runExtent = 0;
    for (QWidget *t : m_config.tiles) {
        const QSize s = t->sizeHint().expandedTo(QSize(10, 10));
        if (m_config.direction == Qt::Horizontal) {
            if (x > 0 && x + s.width() > width()) {
                x = 0;
                y += runExtent + m_config.spacing;
                runExtent = 0;
            }
            t->setGeometry(x, y, s.width(), s.height());
            x += s.width() + m_config.spacing;
            runExtent = std::max(runExtent, s.height());
        } else {
            if (y > 0 && y + s.height() > height()) {
                y = 0;
                x += runExtent + m_config.spacing;
                runExtent = 0;
            }
            t->setGeometry(x, y, s.width(), s.height());
            y += s.height() + m_config.spacing;
            runExtent = std::max(runExtent, s.width());
        }
    }
}

int DragReorderWrap::tileAt(QPoint p) const {
    for (int i = 0; i < m_config.tiles.size(); ++i)
        if (m_config.tiles[i]->geometry().contains(p)) return i;
    return -1;
}

bool DragReorderWrap::beginDrag(int index) {
    if (m_dragFrom >= 0 || index < 0 || index >= m_config.tiles.size()) return false;
    m_dragFrom = index;
    return true;
}

void DragReorderWrap::endDrag(QPoint dropAt) {
    if (m_dragFrom < 0) return;
    const int from = m_dragFrom;
    m_dragFrom = -1;
    const int to = tileAt(dropAt);
    if (to >= 0 && to != from && m_config.onReorder) m_config.onReorder(from, to);
}

bool DragReorderWrap::eventFilter(QObject *watched, QEvent *event) {
    auto *tile = qobject_cast<QWidget *>(watched);
    const int idx = int(m_config.tiles.indexOf(tile));
    if (idx < 0) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        if (m_dragFrom >= 0) return true; // one drag at a time
        m_pressAt = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        auto *e = static_cast<QMouseEvent *>(event);
        if ((e->buttons() & Qt::LeftButton) && m_dragFrom < 0 && (e->globalPosition().toPoint() - m_pressAt).manhattanLength() > 4)
            beginDrag(idx);
    } else if (event->type() == QEvent::MouseButtonRelease && m_dragFrom >= 0) {
        endDrag(mapFromGlobal(static_cast<QMouseEvent *>(event)->globalPosition().toPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

double PresetImportPageFrame::bottomSpace(double safe) {
    const double inset = safe >= 20 ? safe + 20 : 80;
    return 116 + inset;
}

PresetImportPageFrame::PresetImportPageFrame(QWidget *list, std::function<void()> onImport, QString title, QString buttonLabel,
                                             int bottomSafeArea, QWidget *parent)
    : QWidget(parent), m_title(title.isEmpty() ? QStringLiteral("Import preset") : title) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 0, 0, 0);
    if (list) bl->addWidget(list, 1);
    auto *area = new QWidget;
    auto *al = new QVBoxLayout(area);
    al->setContentsMargins(wi(96), wi(116), wi(96), qRound(w(bottomSpace(bottomSafeArea))));
    auto *btn = new RoundedTextButton(buttonLabel.isEmpty() ? QStringLiteral("IMPORT") : buttonLabel);
    RoundedButtonStyle st;
    st.fill = QColor(111, 245, 240);
    btn->setStyleRecord(st);
    btn->setCornerRadius(w(80));
    btn->setLabelStyle(TextStyle{Qt::black, double(sp(54)), 700});
    btn->setFixedButtonHeight(wi(300));
    btn->setFixedHeight(wi(300));
    btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(btn, &QAbstractButton::clicked, this, [onImport] {
        if (onImport) onImport();
    });
    m_button = btn;
    al->addWidget(btn);
    bl->addWidget(area);
    TitledPageConfig cfg;
    cfg.title = m_title;
    cfg.showBack = true;
    cfg.body = body;
    cfg.backgroundColor = QColor(21, 21, 21);
    col->addWidget(new TitledPage(cfg));
}

void PresetImportPageFrame::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), QColor(21, 21, 21));
}

} // namespace zyvo::controls
