/*
 * Opens and closes dialogs by tag, attaches pop-ups to controls and tracks slider value bubbles. A
 * dialog's tag is stored on its view when it opens, and both closing functions read it from there
 * to address the dialog layer. Pop-ups are built from their target's measured geometry before
 * being handed to that layer. Bubbles bypass the layer: a shared registry records the ones on
 * show, and showSliderBubble() keeps it to one.
 */
#include "app/controls/tagged_dialog.h"

#include "app/controls/screen_scaler.h"
#include "engine/logger.h"
#include "engine/timers.h"

#include <exception>

namespace zyvo::controls {

DialogFuturePtr showTaggedDialog(TaggedDialogView *view, DialogOptions options) {
    // A tag in the options wins over the view's own. The result is written back to the view
    // because closing looks it up there. The view must not be null.
    if (options.tag.isEmpty()) options.tag = view->tag();
    view->setTag(options.tag);
    return DialogLayer::instance().showCustom(view, options);
}

QCoro::Task<bool> closeDialogWithResult(QPointer<TaggedDialogView> view, std::optional<int> index, QVariant result,
                                        bool wait) {
    if (!view) co_return false;
    if (const auto &check = view->beforeClose()) {
        const std::optional<bool> answer = check(index, QVariantMap{{QStringLiteral("result"), result}});
        // Only an explicit false stops the close; an empty answer lets it go on.
        if (answer.has_value() && !*answer) co_return false;
    }
    // The tag is copied before the wait because the view may be destroyed during it.
    const QString tag = view->tag();
    if (wait) co_await engine::timers().sleep(250);
    // Closing by the view's own tag: a late second tap never closes some other dialog.
    if (tag.isEmpty()) co_return false;
    DialogLayer::instance().dismiss(tag, false, CloseKind::Smart, result);
    co_return true;
}

void closeTaggedDialog(TaggedDialogView *view) {
    if (!view || view->tag().isEmpty()) return;
    DialogLayer::instance().dismiss(view->tag(), false, CloseKind::Smart);
}

QColor popupMaskColour(const AttachedPopupOptions &o) {
    if (o.dimMask) return theme::kMaskDim;
    return o.maskColour;
}

DialogFuturePtr showAttachedPopup(QWidget *target, const std::function<QWidget *(const PopupTargetInfo &)> &content,
                                  const std::function<QPointF(const QRectF &)> &attachPoint,
                                  const AttachedPopupOptions &options) {
    PopupTargetInfo info;
    if (target) {
        // A widget that was never created reports a default size rather than a laid-out one, so
        // its width and height stay absent.
        if (target->isVisible() || target->testAttribute(Qt::WA_WState_Created)) {
            info.width = target->width();
            info.height = target->height();
        }
        info.topLeft = target->mapToGlobal(QPoint(0, 0));
    }
    AttachOptions a;
    a.tag = options.tag;
    a.alignment = options.alignment;
    a.animationMs = options.animationMs;
    a.maskColour = popupMaskColour(options);
    a.attachPoint = attachPoint;
    a.highlight = options.highlightBuilder;
    // The content builder runs before the pop-up is shown. Without a target it gets no size and a
    // top-left of (0, 0).
    return DialogLayer::instance().showAttached(target, content(info), a);
}

DropDownPlacement dropDownPlacement(double rowTop, double screenHeight) {
    // On a screen 1000 high, a row at 499 opens below with a positive shift, and one at 500 opens
    // above with a negative shift.
    if (rowTop < screenHeight / 2) return {Alignment{0, 1}, w(24)};
    return {Alignment{0, -1}, -w(24)};
}

CustomSliderOverlayEntry &CustomSliderOverlayEntry::registry() {
    static CustomSliderOverlayEntry r;
    return r;
}

void CustomSliderOverlayEntry::add(QWidget *bubble) {
    try {
        // A bubble already registered returns here, so repeated calls do not connect the handler
        // below again.
        if (!bubble || !m_entries.insert(bubble).second) return;
        // A bubble that goes with its slider while shown must not stay behind as a dangling entry.
        QObject::connect(bubble, &QObject::destroyed, bubble, [this, bubble] { m_entries.erase(bubble); });
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("CustomSliderOverlayEntry add error: ") + e.what());
    }
}

void CustomSliderOverlayEntry::remove(QWidget *bubble) {
    try {
        if (!bubble || !m_entries.count(bubble)) return;
        bubble->hide();
        m_entries.erase(bubble);
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("CustomSliderOverlayEntry remove error: ") + e.what());
    }
}

void CustomSliderOverlayEntry::hideOthers(QWidget *keep) {
    try {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (*it != keep) {
                (*it)->hide();
                // Erasing invalidates the current iterator, so the loop goes on from the one
                // erase() returns. A null keep hides every registered bubble.
                it = m_entries.erase(it);
            } else {
                ++it;
            }
        }
    } catch (const std::exception &e) {
        engine::zlog(QStringLiteral("CustomSliderOverlayEntry hideOther error: ") + e.what());
    }
}

bool CustomSliderOverlayEntry::isRegistered(QWidget *bubble) const {
    return bubble && m_entries.count(bubble) > 0;
}

void CustomSliderOverlayEntry::clear() {
    // Forgets the bubbles without hiding them, unlike remove().
    m_entries.clear();
}

void showSliderBubble(QWidget *slider, QWidget *bubble, bool show) {
    auto &reg = CustomSliderOverlayEntry::registry();
    if (slider) slider->update();
    if (bubble && reg.isRegistered(bubble)) bubble->update();
    // A request to show for a slider that is not visible falls through to the branch that removes
    // the bubble.
    if (show && bubble && slider && slider->isVisible()) {
        // Calls during a drag find the bubble registered and only repaint it. The first call
        // registers it and then hides the others, which leaves it as the single entry.
        if (!reg.isRegistered(bubble)) {
            bubble->show();
            bubble->raise();
            reg.add(bubble);
            reg.hideOthers(bubble);
        }
    } else if (bubble && reg.isRegistered(bubble)) {
        reg.remove(bubble);
    }
}

} // namespace zyvo::controls
