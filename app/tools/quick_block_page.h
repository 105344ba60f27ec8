#pragma once

#include "app/controls/dialog_layer.h"
#include "app/tools/quick_block_settings.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>

namespace zyvo::control {
class StompCommands;
class StompStateModel;
}
namespace zyvo::controls {
class TitledPage;
}

namespace zyvo::tools {

inline const QString kQuickBlockPickerTag = QStringLiteral("QuickBlockPicker");

// ---- layout (design units) ----
constexpr double kQuickBlockGap = 50;
constexpr double kQuickBlockPickerCell = 146;
constexpr int kQuickBlockPickerColumns = 4;
// The side of a slot picture: 146 on the desktop, 200 and 260 on the larger touch form factors.
double quickBlockCellSide();
// Four columns and three rows of 146 with gaps of 50, plus the picker's side padding: 835 x 538.
QSizeF quickBlockPickerSize();
// Where choice `index` sits inside the picker, the grid centred across the picker's width.
QRectF quickBlockChoiceRect(int index);
// The page's background picture for the product, through the family's asset rule.
QString quickBlockBackPicture(bool zvk5m);

// The eleven choices as a grid with the selected one ringed; a tap on a choice reports
// {"result": value}.
class QuickBlockPicker : public QWidget {
    Q_OBJECT
public:
    QuickBlockPicker(QList<QuickBlockChoice> choices, int selected, double horizontalSpacing, double verticalSpacing,
                     QString caption, std::function<void(const QVariantMap &)> onPick, QWidget *parent = nullptr);
    const QList<QuickBlockChoice> &choices() const { return m_choices; }
    int selectedValue() const { return m_selected; }
    // Choice rectangle in this widget's pixels.
    QRect choiceRectPx(int index) const;
    void pick(int index);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QList<QuickBlockChoice> m_choices;
    int m_selected;
    double m_hSpacing, m_vSpacing;
    QString m_caption;
    std::function<void(const QVariantMap &)> m_onPick;
};

// One slot: its current picture; a tap opens the picker above it and hands a pick to `onPick`.
class QuickBlockCell : public QWidget {
    Q_OBJECT
public:
    QuickBlockCell(int slot, int value, QList<QuickBlockChoice> choices, QWidget *parent = nullptr);
    int slot() const { return m_slot; }
    int value() const { return m_value; }
    QString picture() const;
    void setValue(int value);
    // Opens the picker; the future completes with the picker's map, or nothing when it was closed.
    controls::DialogFuturePtr openPicker();
    std::function<void(int slot, int value)> onPick;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_slot;
    int m_value;
    QList<QuickBlockChoice> m_choices;
};

// What the page asks of the rest of the app; the defaults look in the app's services.
struct QuickBlockPageHooks {
    // Whether the current product is the ZVK-5M (its own background picture).
    std::function<bool()> isZvk5m;
};

// The third family's Quick Block settings page: four slot pictures in a row; a pick is stored in the
// device's settings record and sent at once. Rebuilds on every notification of the controller.
class QuickBlockPage : public QWidget {
    Q_OBJECT
public:
    // Without commands the family's registered ones (and their model) are looked up.
    explicit QuickBlockPage(control::StompCommands *controller = nullptr, const control::StompStateModel *model = nullptr,
                            QuickBlockPageHooks hooks = {}, QWidget *parent = nullptr);
    std::array<int, kQuickBlockSlotCount> slotValues() const;
    QuickBlockCell *cell(int slot) const { return m_cells.at(std::size_t(slot)); }
    controls::TitledPage *frame() const { return m_frame; }
    QString backPicture() const { return m_backPicture; }

public slots:
    void refresh();

private:
    void onCellPick(int slot, int value);
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    QuickBlockPageHooks m_hooks;
    controls::TitledPage *m_frame = nullptr;
    std::array<QuickBlockCell *, kQuickBlockSlotCount> m_cells{};
    QString m_backPicture;
};

} // namespace zyvo::tools
