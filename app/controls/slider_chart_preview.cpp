/*
 * Shows a large preview while a slider is dragged, and keeps level views refreshing on timers per
 * channel. SliderChartPreview turns drag start, change and end into calls on replaceable hooks, a
 * dragging flag, redraw signals and the caller's callbacks. Separately, updateLevelView compares
 * new settings and levels with the remembered ones and restarts the channel's refresh in
 * LevelRefreshTimers, a single instance for the whole process.
 */
#include "app/controls/slider_chart_preview.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"
#include "app/controls/view_helpers.h"

#include <QMouseEvent>
#include <QVBoxLayout>

namespace zyvo::controls {

namespace {

// The preview closes when it is tapped. The layer places a dialog by its size hint, so the holder takes
// the preview's size through a layout (a bare holder would be placed with no size at all).
class PreviewHolder : public QWidget {
public:
    explicit PreviewHolder(QWidget *content) {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        if (content) {
            // The layout's size hint honours this minimum, so content must already have its final
            // size when it is passed in.
            content->setMinimumSize(content->size());
            box->addWidget(content);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent *) override { DialogLayer::instance().dismiss(kChartsPreviewTag); }
};

} // namespace

SliderChartPreview::SliderChartPreview(bool showPreview, int previewHeight, Hooks hooks, QObject *parent)
    : QObject(parent), m_showPreview(showPreview), m_previewHeight(previewHeight), m_hooks(std::move(hooks)) {
    // Each hook is defaulted on its own, so a caller may replace one and keep the others.
    // previewView is used only by the default open.
    if (!m_hooks.isOpen) m_hooks.isOpen = [] { return isCustomOrAttachedDialogOpen(kChartsPreviewTag); };
    if (!m_hooks.close) m_hooks.close = [] { dismissDialog(kChartsPreviewTag); };
    if (!m_hooks.open) {
        auto build = m_hooks.previewView;
        m_hooks.open = [build](int height, std::function<void()> closed) {
            const int width = wi(kPreviewWidth);
            QWidget *view = build ? build(width, height) : new QWidget;
            view->resize(width, height);
            DialogOptions options;
            options.tag = kChartsPreviewTag;
            auto future = DialogLayer::instance().showCustom(new PreviewHolder(view), options);
            if (future) QObject::connect(future.get(), &DialogFuture::finished, [closed](const QVariant &) { closed(); });
        };
    }
}

void SliderChartPreview::dragStart(double value) {
    if (m_showPreview && !m_hooks.isOpen()) {
        // The preview can outlive this object, so the closing callback checks the guard before it
        // touches a member.
        QPointer<SliderChartPreview> self(this);
        m_hooks.open(m_previewHeight, [self] {
            if (!self) return;
            self->m_dragging = false;
            emit self->redraw();
        });
    }
    // Set after open, so a closed callback that runs inside open cannot leave the flag false for
    // the drag.
    m_dragging = true;
    emit redraw();
    if (onDragStart) onDragStart(value);
}

void SliderChartPreview::change(std::optional<double> value) {
    m_dragging = true;
    emit redraw();
    if (onChanged) onChanged(value.value_or(-1));
}

void SliderChartPreview::dragEnd(double value) {
    // When the preview is kept open, dragging() stays true until the closed callback or a later
    // drag end clears it.
    if (keepOpenOnce) {
        keepOpenOnce = false;
    } else {
        m_hooks.close();
        m_dragging = false;
        emit redraw();
    }
    if (onDragEnd) onDragEnd(value);
}

LevelRefreshTimers &LevelRefreshTimers::instance() {
    static LevelRefreshTimers timers;
    return timers;
}

void LevelRefreshTimers::restart(const QString &channel, std::function<void()> step) {
    if (channel != QLatin1String("left") && channel != QLatin1String("right")) {
        // Only the two channels keep a timer; any other view refreshes once, now.
        if (step) step();
        return;
    }
    Slot &slot = m_slots[channel];
    // A shot already queued is not withdrawn: after a restart from generation 1 to 2 it finds 1 !=
    // 2 and its chain ends. The new chain runs its first step one period from now.
    ++slot.generation;
    slot.step = std::move(step);
    slot.active = true;
    schedule(channel, slot.generation);
}

void LevelRefreshTimers::schedule(const QString &channel, int generation) {
    engine::timers().singleShot(kPeriodMs, [this, channel, generation] {
        auto it = m_slots.find(channel);
        if (it == m_slots.end() || !it->second.active || it->second.generation != generation) return;
        if (it->second.step) it->second.step();
        schedule(channel, generation);
    });
}

void LevelRefreshTimers::cancel(const QString &channel) {
    auto it = m_slots.find(channel);
    if (it == m_slots.end()) return;
    it->second.active = false;
    ++it->second.generation;
}

bool LevelRefreshTimers::running(const QString &channel) const {
    auto it = m_slots.find(channel);
    return it != m_slots.end() && it->second.active;
}

bool sameLevels(const QList<double> &a, const QList<double> &b) {
    // Before Qt's own comparison: that one hands memcmp a null pointer when an empty list that never held
    // storage meets one that did (undefined, even for no bytes).
    if (a.isEmpty() || b.isEmpty()) return a.isEmpty() && b.isEmpty();
    return a == b;
}

LevelViewUpdate updateLevelView(LevelViewSettings &remembered, const LevelViewSettings &next, QList<double> &rememberedLevels,
                                const QList<double> &levels, const std::function<bool(const QList<double> &)> &isRest,
                                const QString &channel, std::function<void()> step) {
    LevelViewUpdate out;
    if (!(remembered == next)) {
        remembered = next;
        out.settingsChanged = true;
    }
    const bool restNow = isRest && isRest(levels);
    const bool restBefore = isRest && isRest(rememberedLevels);
    // Two resting lists pass even when equal: {0, 0} after {0, 0}, with isRest true for both,
    // reports showsDefault again. Equal lists that are not at rest change nothing. Without isRest,
    // no list counts as resting.
    if (!sameLevels(levels, rememberedLevels) || (restNow && restBefore)) {
        if (!restNow) {
            LevelRefreshTimers::instance().cancel(channel);
            // rememberedLevels is not updated on this path, so the same levels passed again
            // restart the refresh unless the caller stores them. For a channel other than left or
            // right, step runs before this call returns.
            LevelRefreshTimers::instance().restart(channel, std::move(step));
            out.refreshRestarted = true;
        } else {
            rememberedLevels = levels;
            out.showsDefault = true;
        }
    }
    return out;
}

} // namespace zyvo::controls
