#pragma once

// The three-dot tool menu of the preset bar and the dialogs its entries open by tag.

#include "app/home/device_home_common.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace zyvo::control {
class Qt40Commands;
class StompCommands;
}

namespace zyvo::home {

inline const QString kToolMenuTag = QStringLiteral("HomeToolMenu");
inline const QString kStompDialogTag = QStringLiteral("StompDialog");
inline const QString kCtrlExpDialogTag = QStringLiteral("CtrlExpDialog");

// The first family's menu entries.
enum class Qt40ToolEntry { stomp, ctrl, loop, tuner, save, saveAs, importPresets, exportPresets, midiList, settings };

// Writes the edited preset into preset number n behind the loading overlay and says how it went.
QCoro::Task<void> saveQt40PresetWithToast(control::Qt40Commands &controller, int n);

// Runs one entry as the menu does after closing itself.
void runQt40ToolEntry(control::Qt40Commands &controller, Qt40ToolEntry entry, const HomePageHooks &hooks, QWidget *context);

// The third family's entries, in the order of the short More menu that shows them.
enum class StompToolEntry { savePreset, saveAsPreset, importPreset, exportPreset, midiList, settings };
// "Save Preset" refuses until the preset and IR lists are read; a factory preset asks for a user slot first,
// a user preset is saved in place. "Save As Preset" always asks. The slot chooser answers a user preset
// number. Either refuses, and says why, without a device or before the current preset is known.
QCoro::Task<void> runStompToolEntry(control::StompCommands &controller, StompToolEntry entry, HomePageHooks hooks,
                                    QWidget *context);

inline const QString kPresetNumberPopupTag = QStringLiteral("StompPresetNumberPopup");
// The third family's preset numbers in a pop-up below `control` (640 units wide), the current one marked;
// the chosen one is selected on the device. Completes with the chosen number, none when closed.
QCoro::Task<std::optional<int>> pickPresetNumber(control::StompCommands &controller, QWidget *control);

// Three white dots at 40 % in a 200 x 200 unit area; a tap opens the menu.
class ToolMenuButton : public QWidget {
    Q_OBJECT
public:
    ToolMenuButton(std::function<void(QWidget *button)> open, QWidget *parent = nullptr);
    void openToolMenu();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    std::function<void(QWidget *)> m_open;
    bool m_hovered = false;
};

// The third family's button: the short "more" menu (under kToolMenuTag) over the entries above; the
// settings row shows only when the hooks can open the settings.
class StompToolMenuButton : public ToolMenuButton {
    Q_OBJECT
public:
    StompToolMenuButton(control::StompCommands &controller, HomePageHooks hooks, QWidget *parent = nullptr);
};

} // namespace zyvo::home
