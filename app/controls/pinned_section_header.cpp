#include "app/controls/pinned_section_header.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace zyvo::controls {

PinnedSectionHeader::PinnedSectionHeader(double height, QWidget *child, QWidget *parent)
    : QWidget(parent), m_height(height), m_child(child) {
    setObjectName(QStringLiteral("pinnedSectionHeader"));
    setFixedHeight(std::isfinite(height) ? std::max(0, int(std::lround(height))) : 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

bool PinnedSectionHeader::shouldRebuild(double previousHeight, const QWidget *previousChild, double nextHeight,
                                        const QWidget *nextChild) {
    // An unordered comparison (a not-a-number height) counts as a change.
    if (!(previousHeight == nextHeight)) return true;
    return previousChild != nextChild;
}

bool PinnedSectionHeader::shouldRebuild(const PinnedSectionHeader &previous, const PinnedSectionHeader &next) {
    return shouldRebuild(previous.m_height, previous.m_child, next.m_height, next.m_child);
}

SectionHeaderPins::SectionHeaderPins(QScrollArea *scroll) : QObject(scroll), m_scroll(scroll), m_viewport(scroll->viewport()) {
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SectionHeaderPins::update);
    m_viewport->installEventFilter(this);
}

void SectionHeaderPins::clear() {
    m_sections.clear();
    dropPinned();
}

void SectionHeaderPins::addSection(PinnedSectionHeader *inList, std::function<QWidget *()> buildTitle) {
    m_sections.push_back({inList, std::move(buildTitle)});
}

void SectionHeaderPins::dropPinned() {
    // Hidden at once: the deletion waits for the event loop, and a hidden copy must not show meanwhile.
    if (m_pinned) {
        m_pinned->hide();
        m_pinned->deleteLater();
    }
    m_pinned = nullptr;
    m_pinnedIndex = -1;
}

int SectionHeaderPins::pinnedSection() const { return m_pinned && !m_pinned->isHidden() ? m_pinnedIndex : -1; }

bool SectionHeaderPins::eventFilter(QObject *watched, QEvent *event) {
    // The viewport is compared as it was given: while the scroll area is taken down its events still come,
    // and the area may no longer be asked anything.
    if (event->type() == QEvent::Resize && watched == m_viewport) update();
    return QObject::eventFilter(watched, event);
}

void SectionHeaderPins::update() {
    const int top = m_scroll->verticalScrollBar()->value();
    // The last header that has reached the viewport's top; at the very top the list's own header shows.
    int index = -1;
    for (int i = 0; i < int(m_sections.size()); ++i) {
        const PinnedSectionHeader *h = m_sections[size_t(i)].inList;
        if (h && top > 0 && h->y() <= top) index = i;
    }
    if (index < 0) {
        if (m_pinned) m_pinned->hide();
        return;
    }
    const Section &section = m_sections[size_t(index)];
    if (!m_pinned || m_pinnedIndex != index) {
        dropPinned();
        m_pinned = new PinnedSectionHeader(section.inList->headerHeight(), section.buildTitle ? section.buildTitle() : nullptr,
                                           m_scroll->viewport());
        m_pinnedIndex = index;
    }
    // The next section's header pushes the pinned one up as it arrives.
    int offset = 0;
    if (index + 1 < int(m_sections.size())) {
        if (const PinnedSectionHeader *next = m_sections[size_t(index + 1)].inList)
            offset = std::min(0, next->y() - top - m_pinned->height());
    }
    m_pinned->setGeometry(0, offset, m_scroll->viewport()->width(), m_pinned->height());
    m_pinned->show();
    m_pinned->raise();
}

} // namespace zyvo::controls
