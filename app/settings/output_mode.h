#pragma once

// The first family's output mode: nine speaker and input kinds the output stage is voiced for, each row
// with its wiring picture; the mode is byte 8 of the general block (setting code 56).

#include "engine/timers.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::controls {
class ExpandingTile;
}
namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::settings {

struct OutputModeOption {
    QString name;
    QString image;
};
// In device order; the value sent is the index.
const QList<OutputModeOption> &outputModeOptions();
// Byte 8 of the general block; none without a record.
std::optional<int> storedOutputMode(const control::Qt40StateModel &controller);

// The arrow of a row header: half a turn over 250 ms while its row is open.
class TurningArrow : public QWidget {
    Q_OBJECT
public:
    explicit TurningArrow(QWidget *parent = nullptr);
    void setTurned(bool turned);
    double turn() const { return m_turn; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void step(qint64 start, double from, double to);
    double m_turn = 0;
    engine::TimerHandle m_timer;
};

class OutputModeRow : public QWidget {
    Q_OBJECT
public:
    OutputModeRow(int index, const OutputModeOption &option, QWidget *parent = nullptr);
    void show(bool selected, bool expanded);
    bool isSelected() const { return m_selected; }
    bool isExpanded() const;
    QWidget *header() const { return m_header; }
    QLabel *nameLabel() const { return m_name; }
    TurningArrow *arrow() const { return m_arrow; }

signals:
    void headerTapped(int index);

private:
    int m_index;
    bool m_selected = false;
    bool m_inTap = false;
    QWidget *m_header = nullptr;
    QLabel *m_name = nullptr;
    TurningArrow *m_arrow = nullptr;
    controls::ExpandingTile *m_tile = nullptr;
};

class OutputModeSettings : public QWidget {
    Q_OBJECT
public:
    OutputModeSettings(control::Qt40Commands *controller, const control::Qt40StateModel *model, QWidget *parent = nullptr);
    std::optional<int> selectedMode() const { return m_selected; }
    std::optional<int> expandedRow() const { return m_expanded; }
    OutputModeRow *row(int i) const { return m_rows.value(i); }
    void tapRow(int index);

private:
    void rebuild();
    void onControllerChanged();
    QPointer<control::Qt40Commands> m_controller;
    QPointer<const control::Qt40StateModel> m_model;
    std::optional<int> m_selected, m_expanded;
    QList<OutputModeRow *> m_rows;
};

// The second tab of the first family's settings view ("<label>:") and the page "outputModePage_qt_40".
QWidget *newOutputModeSettingDialogWidget(control::Qt40Commands *controller, QWidget *parent = nullptr);
QWidget *newOutputModePage(control::Qt40Commands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
