/*
 * Keeps one opener for the whole process and drives one showing of the dialog through the update
 * function which that opener returns. The setters store their value first and then push the
 * complete set, so values() stays current even when no dialog is showing.
 */
#include "app/presets/load_progress_dialog.h"

#include "app/controls/dialog_layer.h"

namespace zyvo::presets {

namespace {
LoadProgressOpener &registeredOpener() {
    static LoadProgressOpener opener;
    return opener;
}
} // namespace

void setLoadProgressOpener(LoadProgressOpener opener) { registeredOpener() = std::move(opener); }

LoadProgressOpener loadProgressOpener() { return registeredOpener(); }

LoadProgressDialog::LoadProgressDialog(LoadProgressValues start) : m_values(std::move(start)) {
    if (const auto &open = registeredOpener()) m_update = open(m_values);
    m_open = true;
}

LoadProgressDialog::~LoadProgressDialog() { close(); }

void LoadProgressDialog::setState(int state) {
    m_values.state = state;
    push();
}

void LoadProgressDialog::setPercent(int percent) {
    m_values.percent = percent;
    push();
}

void LoadProgressDialog::setStepText(const QString &text) {
    m_values.stepText = text;
    push();
}

void LoadProgressDialog::close() {
    if (!m_open) return;
    // Cleared before the dismissal, so a second close(), such as the destructor's after an
    // explicit one, returns early.
    m_open = false;
    m_update = {};
    controls::DialogLayer::instance().dismiss(kPresetLoadProgressTag, true);
}

void LoadProgressDialog::push() {
    if (m_open && m_update) m_update(m_values);
}

} // namespace zyvo::presets
