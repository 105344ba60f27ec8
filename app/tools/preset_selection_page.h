#pragma once

#include "app/controls/preset_export_actions.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;

namespace zyvo::control {
class Qt40StateModel;
}
namespace zyvo::controls {
class RoundedTextButton;
class TitledPage;
}

namespace zyvo::tools {

// "U", the bank (index / 3 + 1) and A, B or C for index mod 3: U1A, U1B, U1C, U2A, ...
QString qt40PresetSlotLabel(int index);
// The name a row shows: "--" for an empty name.
QString presetSelectionRowName(const QString &name);
// The space under the bottom part: the inset plus 10 when it is 10 or more, else 40 (design units); an
// inset that is not a finite number counts as none.
double presetSelectionBottomSpacing(double bottomInset);

// A tap on preset `index` of `count`: over a Bluetooth LE MIDI link the selection is cleared first (one
// preset at a time); the index is added when absent and removed when present; the select-all flag then
// says whether every preset is chosen.
void togglePresetSelection(controls::PresetListState &state, int index, int count, bool bleMidiLink);
// The select-all row: a set flag empties the selection, a clear one chooses every preset; the flag flips.
void toggleSelectAll(controls::PresetListState &state, int count);

// One preset: slot label, name and the round mark, filled when chosen; a separator under it.
class PresetSelectionRow : public QWidget {
    Q_OBJECT
public:
    PresetSelectionRow(int index, QString name, bool chosen, QWidget *parent = nullptr);
    int index() const { return m_index; }
    QString label() const { return qt40PresetSlotLabel(m_index); }
    QString name() const { return m_name; }
    bool isChosen() const { return m_chosen; }
    void setShown(const QString &name, bool chosen);
    QSize sizeHint() const override;
    std::function<void(int index)> onTap;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    int m_index;
    QString m_name;
    bool m_chosen;
};

// The select-all label and its 60 x 60 mark: a grey ring when clear, an accent disc when set.
class SelectAllRow : public QWidget {
    Q_OBJECT
public:
    SelectAllRow(QString label, bool set, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    bool isSet() const { return m_set; }
    QColor labelColour() const;
    void setSet(bool set);
    QSize sizeHint() const override;
    std::function<void()> onTap;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    QString m_label;
    bool m_set;
};

struct PresetSelectionHooks {
    // Default: the controller's own answer.
    std::function<bool()> isBleMidiLink;
    // The screen's bottom safe-area inset (design units); the desktop has none.
    std::function<double()> bottomInset;
    // Closes the page after an export; default: the page frame's back action.
    std::function<void()> closePage;
    // Choose-only form (a dialog that answers the choice instead of exporting): the dialog view it closes
    // with {"indexList", "isSelectAll", "itemList"}, the confirm button's text and the title (empty: the
    // export title). The back arrow then closes that dialog without an answer.
    QPointer<controls::TaggedDialogView> chooseFor;
    QString confirmText;
    QString title;
    // One preset at a time (a tap replaces the choice, no select-all), whatever the link.
    bool singleChoice = false;
};

// The first family's preset selection page: every device preset by its slot label and name with a mark,
// a select-all switch (not over Bluetooth) and the export button.
class PresetSelectionPage : public QWidget {
    Q_OBJECT
public:
    // Without a controller the family's registered one is looked up.
    PresetSelectionPage(const control::Qt40StateModel *controller, controls::PresetExportHost &exportHost,
                        PresetSelectionHooks hooks = {}, QWidget *parent = nullptr);

    controls::PresetListState &state() { return m_state; }
    int presetCount() const;
    controls::TitledPage *frame() const { return m_frame; }
    PresetSelectionRow *row(int index) const { return m_rows.value(index); }
    int rowCount() const { return int(m_rows.size()); }
    SelectAllRow *selectAllRow() const { return m_selectAll; } // null over Bluetooth
    controls::RoundedTextButton *exportButton() const { return m_export; }
    QScrollArea *list() const { return m_list; }
    QWidget *bottomPart() const { return m_bottom; }
    double bottomSpacing() const;

    void tapRow(int index);
    void tapSelectAll();
    void tapExport();

public slots:
    void refresh();

private:
    bool bleMidi() const;
    QWidget *buildList();
    QWidget *buildBottomPart();
    QPointer<const control::Qt40StateModel> m_controller;
    controls::PresetExportHost &m_host;
    PresetSelectionHooks m_hooks;
    controls::PresetListState m_state;
    controls::TitledPage *m_frame = nullptr;
    QScrollArea *m_list = nullptr;
    QList<PresetSelectionRow *> m_rows;
    QWidget *m_bottom = nullptr;
    SelectAllRow *m_selectAll = nullptr;
    controls::RoundedTextButton *m_export = nullptr;
};

} // namespace zyvo::tools
