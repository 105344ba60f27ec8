#include "app/controls/providers.h"

#include "engine/timers.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace zyvo::controls {

ProviderStack::ProviderStack(QWidget *child, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    if (child) l->addWidget(child);
}

double fadeOverlayOpacity(double offset) {
    return 1 - std::clamp((offset - 30) / 60, 0.0, 1.0);
}

BusyText::BusyText(QStringList items, QWidget *parent) : QWidget(parent), m_items(std::move(items)) {
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet(QStringLiteral("color: white;"));
    l->addWidget(m_label);
    m_label->setText(m_items.value(0));
    if (m_items.size() > 1) next();
}

QString BusyText::currentText() const {
    return m_label->text();
}

void BusyText::next() {
    QPointer<BusyText> self(this);
    engine::timers().singleShot(kPauseMs, this, [self] {
        if (!self || self->m_items.isEmpty()) return;
        self->m_index = (self->m_index + 1) % int(self->m_items.size());
        self->m_label->setText(self->m_items[self->m_index]);
        self->next();
    });
}

LiveSideMargin::LiveSideMargin(QWidget *child, SideMarginSource *source, QWidget *parent) : QWidget(parent) {
    auto *l = new QVBoxLayout(this);
    const int m = source ? source->margin() : 0;
    l->setContentsMargins(m, 0, m, 0);
    if (child) l->addWidget(child);
    if (source)
        connect(source, &SideMarginSource::changed, this, [l](int margin) { l->setContentsMargins(margin, 0, margin, 0); });
}

} // namespace zyvo::controls
