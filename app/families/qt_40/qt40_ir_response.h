#pragma once

// The IR card of the first family: the magnitude response of the IR the preset's cabinet block uses, and
// the two-column list (factory IRs, user IRs) to pick another one, side by side in one dialog.

#include "app/control/qt40/qt40_commands.h"
#include "app/controls/frequency_response_view.h"
#include "app/controls/tagged_dialog.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;

namespace zyvo::families::qt40 {

inline const QString kQt40IrSelectListTag = QStringLiteral("Qt40IrSelectList");

// The plot's axes and colours: 20 Hz .. 22 kHz on 28 grid steps, -60 .. +50 dB in 10 dB divisions.
controls::ResponseAxisConfig qt40IrPlotAxes();

// What the plot draws for the cabinet block of the current preset: the samples of the side's current IR
// (the slot index held to the last entry of the lists) and the side's level, low cut and high cut.
controls::FrequencyResponseConfig qt40IrPlotInput(control::Qt40Commands &controller, bool rightSide);
// The slot whose curve the plot draws (held to the last entry of the lists); none without a cabinet block.
std::optional<int> qt40IrPlotSlot(control::Qt40Commands &controller, bool rightSide);

// The list's heading: "IR", or "L-IR: " / "R-IR: " and the selected IR's name ("------" without one).
enum class Qt40IrListMode { ir, leftIr, rightIr };
QString qt40IrListHeader(const control::Qt40StateModel &controller, Qt40IrListMode mode, int selected);
// A factory row ("n. name") and a user row ("Un. name"), numbered from 1 and 61.
QString qt40FactoryIrRow(int row, const QString &name);
QString qt40UserIrRow(int row, const QString &name);

// The rounded card: the vertical "Magnitude (dB)", the plot and "Frequency (Hz)" under it.
class Qt40IrResponseCard : public QWidget {
    Q_OBJECT
public:
    explicit Qt40IrResponseCard(controls::FrequencyResponseConfig input, QWidget *parent = nullptr);
    controls::FrequencyResponseView *plot() const { return m_plot; }
    void setInput(controls::FrequencyResponseConfig input);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    controls::FrequencyResponseView *m_plot = nullptr;
};

class Qt40IrSelectList : public controls::TaggedDialogView {
    Q_OBJECT
public:
    Qt40IrSelectList(control::Qt40Commands &controller, const control::Qt40StateModel &model, Qt40IrListMode mode, int selected, QWidget *parent = nullptr);
    int selected() const { return m_selected; }
    QString headerText() const;
    // The row buttons: column 0 the factory IRs, column 1 the user IRs.
    QList<QAbstractButton *> rows(int column) const { return column == 0 ? m_factoryRows : m_userRows; }
    Qt40IrResponseCard *card() const { return m_card; }
    // Selects the number (n for factory row n, n + 60 for user row n) and closes with it.
    void tapRow(int column, int row);

private:
    void restyle();
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    Qt40IrListMode m_mode;
    int m_selected;
    QLabel *m_header = nullptr;
    Qt40IrResponseCard *m_card = nullptr;
    QList<QAbstractButton *> m_factoryRows, m_userRows;
};

// Opens the list for a side of the cabinet block; completes with the chosen slot number (none: closed).
controls::DialogFuturePtr showQt40IrSelectList(control::Qt40Commands &controller, bool leftSide);

} // namespace zyvo::families::qt40
