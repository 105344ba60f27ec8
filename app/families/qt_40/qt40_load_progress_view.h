#pragma once

// The content of the first family's loading dialog while presets, bundles or IRs travel to or from the
// device: the spinning animation with the percentage, the state word, the step and the headline.

#include "app/controls/dialog_layer.h"
#include "app/presets/load_progress_dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace zyvo::families::qt40 {

using presets::kPresetLoadProgressTag;

// The four values the flow that owns the work updates; the view follows every change.
class PresetLoadProgressState : public QObject {
    Q_OBJECT
public:
    // 0 before the work starts, 1 while it runs, 2 finished, 3 failed.
    int state() const { return m_state; }
    int percent() const { return m_percent; }
    QString headline() const { return m_headline; }
    std::optional<QString> stepText() const { return m_step; }
    void setState(int s);
    void setPercent(int p);
    void setHeadline(const QString &h);
    void setStepText(std::optional<QString> t);
signals:
    void changed();

private:
    int m_state = 0;
    int m_percent = 0;
    QString m_headline;
    std::optional<QString> m_step;
};

// The state word: waiting, loading, done (with "！") or failed; any other state reads as waiting.
QString presetLoadStateWord(int state);
// Whether the percentage shows: while running and once finished.
inline bool presetLoadShowsPercent(int state) { return state == 1 || state == 2; }

class PresetLoadProgressView : public QWidget {
    Q_OBJECT
public:
    explicit PresetLoadProgressView(PresetLoadProgressState *state, QWidget *parent = nullptr);
    QString percentText() const;  // empty while hidden
    QString stateText() const;
    QString stepText() const;     // empty while there is none
    QString headlineText() const; // empty while there is none
    bool showsHeadlineTwin() const;

private:
    void refresh();
    QPointer<PresetLoadProgressState> m_state;
    QLabel *m_headline = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_word = nullptr;
    QLabel *m_step = nullptr;
    QLabel *m_twin = nullptr;
};

// Opens the tagged dialog with the view over a black 70 % barrier; the flow closes it by the tag.
controls::DialogFuturePtr showPresetLoadProgress(PresetLoadProgressState *state);

} // namespace zyvo::families::qt40
