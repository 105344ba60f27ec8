#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;

namespace zyvo::controls {

// The title of a section in a scrolling list. It sits in the list above the section's rows; once they
// scroll under the top of the viewport a copy stays pinned there (it does not float over the rows above
// it), until the next section's header pushes it out.
class PinnedSectionHeader : public QWidget {
    Q_OBJECT
public:
    // The height is in logical pixels, already scaled by the caller; the child is the section's title box.
    PinnedSectionHeader(double height, QWidget *child, QWidget *parent = nullptr);
    double headerHeight() const { return m_height; }
    QWidget *child() const { return m_child; }
    // Asked when a list gets a new header in place of the previous one: true when the content must be
    // built again (another height, a not-a-number height on either side, or another child object).
    static bool shouldRebuild(const PinnedSectionHeader &previous, const PinnedSectionHeader &next);
    static bool shouldRebuild(double previousHeight, const QWidget *previousChild, double nextHeight,
                              const QWidget *nextChild);

private:
    double m_height;
    QPointer<QWidget> m_child;
};

// Keeps the section headers of one scroll area pinned: the header of the section whose rows are under the
// viewport's top shows there, built again by its own title builder so it looks the same as the one in the
// list. The list's headers are given in their order from the top.
class SectionHeaderPins : public QObject {
    Q_OBJECT
public:
    explicit SectionHeaderPins(QScrollArea *scroll);
    // Forgets the headers of an earlier build of the list.
    void clear();
    void addSection(PinnedSectionHeader *inList, std::function<QWidget *()> buildTitle);
    // The index of the section whose header is pinned now, or -1 while none is.
    int pinnedSection() const;
    PinnedSectionHeader *pinnedHeader() const { return m_pinned; }
    void update();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dropPinned();
    struct Section {
        QPointer<PinnedSectionHeader> inList;
        std::function<QWidget *()> buildTitle;
    };
    QScrollArea *m_scroll;
    QPointer<QWidget> m_viewport;
    std::vector<Section> m_sections;
    QPointer<PinnedSectionHeader> m_pinned;
    int m_pinnedIndex = -1;
};

} // namespace zyvo::controls
