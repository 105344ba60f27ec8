#pragma once

// The loading dialog of the first family's transfers (presets, bundles, IRs to or from the device), as the
// transfer flows drive it: they set its state, percent, headline and step text and close it by its tag. The
// dialog itself is one of the family's screens, which registers how it opens.

#include <QString>

#include <functional>
#include <optional>

namespace zyvo::presets {

inline const QString kPresetLoadProgressTag = QStringLiteral("PresetLoadProgressLoading");

struct LoadProgressValues {
    // 0 before the work starts, 1 while it runs, 2 finished, 3 failed.
    int state = 0;
    int percent = 0;
    QString headline;
    std::optional<QString> stepText;
};

// An open dialog takes every new set of values.
using LoadProgressUpdate = std::function<void(const LoadProgressValues &)>;
// Opens the dialog with its first values under kPresetLoadProgressTag.
using LoadProgressOpener = std::function<LoadProgressUpdate(const LoadProgressValues &)>;
void setLoadProgressOpener(LoadProgressOpener opener);
// The registered opener (empty when none), for a caller that watches the dialog and hands on to it.
LoadProgressOpener loadProgressOpener();

// One showing of the dialog: opened on construction (nothing shows while no screen registered it), closed by
// close() or when it goes away.
class LoadProgressDialog {
public:
    explicit LoadProgressDialog(LoadProgressValues start);
    ~LoadProgressDialog();
    LoadProgressDialog(const LoadProgressDialog &) = delete;
    LoadProgressDialog &operator=(const LoadProgressDialog &) = delete;

    void setState(int state);
    void setPercent(int percent);
    void setStepText(const QString &text);
    void close();
    const LoadProgressValues &values() const { return m_values; }

private:
    void push();
    LoadProgressValues m_values;
    LoadProgressUpdate m_update;
    bool m_open = false;
};

} // namespace zyvo::presets
