#pragma once

// The third family's footswitch page: the footswitch mode, the three stomp footswitches, the TIP and RING
// functions of a dual footswitch and the expression pedal's block, model, parameter and range.

#include "app/catalog/effect_block_type.h"
#include "engine/timers.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zyvo::control {
class StompCommands;
class StompStateModel;
}

namespace zyvo::settings {

// What the page shows, read from the controller when it builds.
struct FootswitchPageState {
    std::array<int, 7> bytes{}; // footswitch block bytes 0..6 (all 0 without a record or a short block)
    catalog::EffectBlockType pedalType = catalog::EffectBlockType::none;
    int jack = 0; // 0 nothing, 1 dual footswitch, 2 expression pedal
    bool hasAssignment = false;
    bool hasModelList = false;
    int modelPosition = -1;
    int modelNumber = 0;
    QString modelName;       // the "TYPE:" text; empty when the position lies outside the list
    QStringList modelNames;  // the list the "TYPE:" popup offers
    QStringList paramNames;  // the model's parameters
    int paramIndex = 0;
    QString paramName;
    QString minText, maxText;
    bool userSlot = false;   // a user or captured amp slot: no EXP parameters
    bool humNoise = false;
};
FootswitchPageState footswitchPageState(control::StompCommands &controller);

// The range fields' rule: digits only, at most 100; an empty text is taken.
bool acceptsRangeText(const QString &text);
// One wheel step: up adds 1, down (or no movement) takes 1, held to 0..100.
int wheelStep(int value, int angleDelta);

class FootswitchSettingsPage : public QWidget {
    Q_OBJECT
public:
    // The dialog form is titled "FS:"; the routed form has no title and dims the window behind the model list.
    FootswitchSettingsPage(control::StompCommands *controller, const control::StompStateModel *model, bool routed, QWidget *parent = nullptr);
    ~FootswitchSettingsPage() override;

    const FootswitchPageState &state() const { return m_state; }
    QWidget *modeRow(int mode) const { return m_modeRows[std::size_t(mode)]; }
    QWidget *tile(const QString &name) const;
    QString tileText(const QString &name) const;
    bool tileEnabled(const QString &name) const;
    QLineEdit *minField() const { return m_min; }
    QLineEdit *maxField() const { return m_max; }
    QWidget *typeButton() const { return m_typeButton; }
    bool wheelPending() const { return m_wheelTimer.isActive(); }

    QCoro::Task<void> chooseMode(int mode);
    QCoro::Task<void> pickFootswitch(int byteIndex);
    QCoro::Task<void> pickPedalBlock();
    QCoro::Task<void> pickParameter();
    QCoro::Task<void> pickModel();
    // Submit or focus loss (after 160 ms) of a range field: 0 MIN, 1 MAX.
    QCoro::Task<void> commitRange(int field, bool focusLost = false);
    void wheelRange(int field, int angleDelta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void fillRangeFieldsAfterFrame();
    QCoro::Task<void> sendRange();
    QCoro::Task<std::optional<int>> pickFrom(QWidget *target, QStringList items, int current);
    QPointer<control::StompCommands> m_controller;
    QPointer<const control::StompStateModel> m_model;
    bool m_routed = false;
    FootswitchPageState m_state;
    QVBoxLayout *m_expArea = nullptr;
    QWidget *m_expContent = nullptr;
    std::array<QWidget *, 3> m_modeRows{};
    std::array<QLabel *, 3> m_stompTexts{};
    QLineEdit *m_min = nullptr;
    QLineEdit *m_max = nullptr;
    QWidget *m_typeButton = nullptr;
    int m_shownMin = 0, m_shownMax = 100;
    engine::TimerHandle m_wheelTimer, m_fillTimer;
};

QWidget *newFootswitchSettingsTab(control::StompCommands *controller, QWidget *parent = nullptr);
QWidget *newFootswitchSettingsRoutePage(control::StompCommands *controller, QWidget *parent = nullptr);

} // namespace zyvo::settings
