#pragma once

#include "app/control/preset_slot_save.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace zyvo::testkit {

// Answers the question a save asks when the device did not confirm it whole, in the user's stead, for as long
// as it lives (the control library's dialog again afterwards). Keeps the texts it was asked.
class ScriptedSlotSaveAnswers {
public:
    using Answer = std::function<control::SlotSaveChoice(const QString &text, bool canRestore)>;
    explicit ScriptedSlotSaveAnswers(Answer answer = {}) : m_asked(std::make_shared<QStringList>()) {
        auto asked = m_asked;
        control::setSlotSaveAsker([answer, asked](QString text, bool canRestore) -> QCoro::Task<control::SlotSaveChoice> {
            asked->append(text);
            co_return answer ? answer(text, canRestore) : control::SlotSaveChoice::leave;
        });
    }
    ~ScriptedSlotSaveAnswers() { control::setSlotSaveAsker({}); }
    ScriptedSlotSaveAnswers(const ScriptedSlotSaveAnswers &) = delete;
    ScriptedSlotSaveAnswers &operator=(const ScriptedSlotSaveAnswers &) = delete;
    const QStringList &asked() const { return *m_asked; }

private:
    std::shared_ptr<QStringList> m_asked;
};

} // namespace zyvo::testkit
