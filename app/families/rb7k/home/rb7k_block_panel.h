#pragma once

#include "app/catalog/chain_blocks.h"
#include "app/frame/enums.h"
#include "engine/timers.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QSlider;

namespace zyvo::control {
class Rb7kBlockEditor;
class Rb7kCommands;
class Rb7kStateModel;
} // namespace zyvo::control

namespace zyvo::controls {
class BoundedText;
}

namespace zyvo::families::rb7k {

// The picture of a model list entry: by its content kind (none: its own icon; NAM kinds the loader picture;
// capture and deep capture kinds the picture of their image type, the preamp one for any other type), "" when
// there is no picture at all.
QString rb7kModelPicture(std::optional<frame::BlackboxInfoEnum> kind, frame::ZYVOIMAGETYPEEnum imageType,
                         const std::optional<QString> &icon);

// One entry of the selected block's model list as the panel shows it.
struct Rb7kModelEntryView {
    QString name;
    QString picture;
};
// The model list of a block type, with the capture slots' kinds for the amp's user slots.
QList<Rb7kModelEntryView> rb7kModelEntries(const control::Rb7kStateModel &controller, catalog::Rb7kBlockType type);

// The carousel of model pictures: 240 units square, the current model's picture (its name where the picture is
// not packaged), cross-fading over 250 ms when the model changes.
class Rb7kModelCarousel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 250;
    explicit Rb7kModelCarousel(QWidget *parent = nullptr);
    void setEntries(QList<Rb7kModelEntryView> entries, int current);
    int current() const { return m_current; }
    int entryCount() const { return int(m_entries.size()); }
    double fade() const { return m_fade; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void drawEntry(QPainter &p, int index, double opacity);
    void step();
    QList<Rb7kModelEntryView> m_entries;
    int m_current = -1, m_previous = -1;
    double m_fade = 1;
    qint64 m_startedAt = 0;
    engine::TimerHandle m_timer;
};

// The name box's inner row: the name (or "--------"), or in editing mode a one-line field, and the dropdown
// arrow that turns half a turn in 250 ms while the list is open. A tap on the name runs the tap only out of
// editing mode; a tap on the arrow always.
class Rb7kNameDropdownRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTurnMs = 250;
    Rb7kNameDropdownRow(std::function<void()> onTap, double width = 340, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString shownText() const;
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    double turn() const { return m_turn; }
    // Editing mode: the name becomes a field over the given text holder's text.
    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    QLineEdit *field() const { return m_field; }
    QWidget *arrow() const { return m_arrow; }
    controls::BoundedText *nameLabel() const { return m_label; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void stepTurn();
    std::function<void()> m_onTap;
    controls::BoundedText *m_label = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_arrow = nullptr;
    bool m_open = false, m_editing = false;
    double m_turn = 0;
    engine::TimerHandle m_timer;
};

Rb7kNameDropdownRow *buildNameDropdownRow(std::function<void()> onTap, double width = 340, QWidget *parent = nullptr);

// The selected block's panel: the model picture carousel, the block's type label and the model name box whose
// tap opens the model picker. Empty for the IR block (the IR row takes its place); for the routing block neither
// carousel nor label. A model chosen in the picker goes to the block editor (stored, sent, notified).
class Rb7kSelectedBlockPanel : public QWidget {
    Q_OBJECT
public:
    Rb7kSelectedBlockPanel(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor, QWidget *parent = nullptr);
    Rb7kModelCarousel *carousel() const { return m_carousel; }
    QLabel *typeLabel() const { return m_type; }
    Rb7kNameDropdownRow *nameBox() const { return m_name; }
    // Builds and opens the model picker pop-up under the name box; the chosen row becomes the block's model.
    void buildModelPickerPopup();
    void refresh();

private:
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    control::Rb7kBlockEditor &m_editor;
    Rb7kModelCarousel *m_carousel = nullptr;
    QWidget *m_emptyCarousel = nullptr;
    QLabel *m_type = nullptr;
    Rb7kNameDropdownRow *m_name = nullptr;
};

Rb7kSelectedBlockPanel *buildSelectedBlockPanel(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, control::Rb7kBlockEditor &editor,
                                                QWidget *parent = nullptr);

// The name of the IR slot the current preset's ir block names (its slot byte) when that slot lies inside the
// controller's IR slot list ("" for an empty entry); none outside the list or without a preset.
std::optional<QString> rb7kIrSlotName(const control::Rb7kStateModel &controller);

// The IR row of the home page: the IR slot box (its tap opens the slot list; a chosen slot goes into the ir
// block and out on its number). For a user slot the box is a name field that renames the slot. The block
// editor under it holds the ir block's knobs.
class Rb7kIrRow : public QWidget {
    Q_OBJECT
public:
    Rb7kIrRow(control::Rb7kCommands &controller, const control::Rb7kStateModel &model, QWidget *parent = nullptr);
    Rb7kNameDropdownRow *slotBox() const { return m_slot; }
    void openSlotList();
    void refresh();

private:
    QPointer<control::Rb7kCommands> m_controller;
    QPointer<const control::Rb7kStateModel> m_model;
    Rb7kNameDropdownRow *m_slot = nullptr;
};

} // namespace zyvo::families::rb7k
