#pragma once

#include "app/controls/dialog_layer.h"
#include "app/controls/styles.h"

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <set>

namespace zyvo::controls {

// Base of the application's own dialog views: the tag the dialog layer shows it under and an optional
// check that answers whether it may close (no answer counts as yes).
class TaggedDialogView : public QWidget {
    Q_OBJECT
public:
    using BeforeClose = std::function<std::optional<bool>(std::optional<int> index, const QVariantMap &value)>;
    explicit TaggedDialogView(const QString &tag = {}, QWidget *parent = nullptr) : QWidget(parent), m_tag(tag) {}
    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    const BeforeClose &beforeClose() const { return m_beforeClose; }
    void setBeforeClose(BeforeClose fn) { m_beforeClose = std::move(fn); }

private:
    QString m_tag;
    BeforeClose m_beforeClose;
};

// Opens a custom dialog for the view under its own tag.
DialogFuturePtr showTaggedDialog(TaggedDialogView *view, DialogOptions options = {});

// Asks the view's beforeClose, then (after 250 ms when `wait`) closes the dialog under the view's tag
// with the result. Completes with whether it was asked to close.
QCoro::Task<bool> closeDialogWithResult(QPointer<TaggedDialogView> view, std::optional<int> index = std::nullopt,
                                        QVariant result = {}, bool wait = true);
// Closes the dialog under the view's tag, without asking beforeClose and without a result.
void closeTaggedDialog(TaggedDialogView *view);

struct AttachedPopupOptions {
    Alignment alignment{0, 1};
    int animationMs = 200;
    QColor maskColour = Qt::transparent;
    bool dimMask = false; // black 46 %, whatever maskColour says
    QString tag;
    std::function<QPainterPath(const QRectF &targetRect)> highlightBuilder;
};

// What the content builder learns of its target: size (absent when not laid out) and top-left corner in
// screen coordinates.
struct PopupTargetInfo {
    std::optional<int> width;
    std::optional<int> height;
    QPoint topLeft;
};

// A pop-up attached to a control (drop-down, operation menu). The content closes it through the layer
// (dismiss with a result); the future completes with that result.
DialogFuturePtr showAttachedPopup(QWidget *target, const std::function<QWidget *(const PopupTargetInfo &)> &content,
                                  const std::function<QPointF(const QRectF &targetRect)> &attachPoint,
                                  const AttachedPopupOptions &options = {});
QColor popupMaskColour(const AttachedPopupOptions &options);

// Placement of the drop-down row's pop-up: below when the row's top edge lies above the middle of the
// screen, else above; the attach point moves 24 design units away from the row.
struct DropDownPlacement {
    Alignment alignment;
    double attachShift; // positive moves down
};
DropDownPlacement dropDownPlacement(double rowTop, double screenHeight);

// At most one slider value bubble on screen at a time.
class CustomSliderOverlayEntry {
public:
    static CustomSliderOverlayEntry &registry();
    void add(QWidget *bubble);
    void remove(QWidget *bubble);
    void hideOthers(QWidget *keep);
    bool isRegistered(QWidget *bubble) const;
    int count() const { return int(m_entries.size()); }
    void clear();

private:
    std::set<QWidget *> m_entries;
};

// Shows or hides a slider's value bubble (a widget the slider owns and places over the window).
void showSliderBubble(QWidget *slider, QWidget *bubble, bool show);

} // namespace zyvo::controls
