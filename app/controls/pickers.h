#pragma once

#include "app/controls/tagged_dialog.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zyvo::controls {

class SectionHeaderPins;

// What the pickers read, filled by the family page from its controller (the control library never sees
// the controller itself). `changed()` rebuilds every picker showing it.
class PickerSource : public QObject {
    Q_OBJECT
public:
    // Presets: a name per row; none for a missing record.
    QVector<std::optional<QString>> presetNames;
    std::optional<int> currentPreset;
    // Models of the selected block (none: no choices) and the selected block's model number.
    std::optional<QStringList> modelNames;
    // Per model whether it is offered; a model marked false takes an empty row and no number, so the ones
    // after it are numbered on without a gap (missing entries count as offered).
    QVector<bool> modelAvailable;
    std::optional<int> selectedModelNumber;
    int ampListCut = 1000;
    // Cab block: 0 cab-model mode, 1 IR-slot mode; factory and user slot names (none: empty entry).
    int cabMode = 0;
    QVector<std::optional<QString>> factorySlots;
    QVector<std::optional<QString>> userSlots;
    QByteArray cabBlockBytes;
    // The slot number of the first user row (the families number their user IRs from 60 or from 50).
    int firstUserSlot = 60;
    // The current slot as the family reads it; when set it stands in for the cab block bytes' slot, held
    // to the last row.
    std::optional<int> currentSlot;
    void notify() { emit changed(); }
signals:
    void changed();
};

namespace picker {
constexpr int kRowHeight = 132; // design units
QString presetLabel(int row);   // 0 -> "01A", 29 -> "10C"
QString presetRowName(const std::optional<QString> &name); // missing -> "Preset"
QString numberedRow(int shownNumber, const std::optional<QString> &name); // "61. --------"
std::optional<int> initialModelSelection(std::optional<int> modelNumber, int ampListCut);
std::optional<int> initialCabSelection(int mode, const QByteArray &cabBytes, int factoryCount, int userCount);
// Offset that puts the selected row fourth from the top, clamped to the scroll range.
int scrollOffset(std::optional<int> selected, int maximum);
} // namespace picker

// Base of the three pickers: a frosted list panel inside a tagged dialog; a tap closes the dialog with
// the row's number after 250 ms.
class PickerView : public TaggedDialogView {
    Q_OBJECT
public:
    PickerView(PickerSource *source, const QString &tag, double cornerRadius, QWidget *parent = nullptr);
    std::optional<int> selected() const { return m_selected; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // Row buttons by the number they report.
    QWidget *rowFor(int number) const;
    QStringList rowTexts() const;
    void tapRow(int number);
    void rebuild();

protected:
    virtual void buildRows(QVBoxLayout *column) = 0;
    QWidget *makeRow(int number, const QString &text, bool preset, const QString &label = {});
    void scrollToSelected();
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    QPointer<PickerSource> m_source;
    std::optional<int> m_selected;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_list = nullptr;
    QMap<int, QPointer<QWidget>> m_rows;
    double m_radius;
    QString m_listStyle;
    bool m_scrolledOnce = false;
};

class PresetPicker : public PickerView {
    Q_OBJECT
public:
    explicit PresetPicker(PickerSource *source, QWidget *parent = nullptr);
    bool isShown() const { return m_shown; }

protected:
    void buildRows(QVBoxLayout *column) override;

private:
    bool m_shown = false;
};

class ModelPicker : public PickerView {
    Q_OBJECT
public:
    explicit ModelPicker(PickerSource *source, QWidget *parent = nullptr);

protected:
    void buildRows(QVBoxLayout *column) override;
};

class CabIrSlotPicker : public PickerView {
    Q_OBJECT
public:
    explicit CabIrSlotPicker(PickerSource *source, QWidget *parent = nullptr);
    // The "User IR" header stays pinned at the top once scrolled to.
    bool headerPinned() const;

protected:
    void buildRows(QVBoxLayout *column) override;

private:
    SectionHeaderPins *m_pins = nullptr;
};

} // namespace zyvo::controls
