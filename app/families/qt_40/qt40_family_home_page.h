#pragma once

// The family's own home page, the edit tab's root: a page frame titled "QT-40" with the "more" button, over
// the top rows, the chain (overview row and strip) and the selected block's panel.

#include "app/home/device_home_common.h"
#include "app/home/more_menu.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}
namespace zyvo::controls {
class RoundedTextButton;
class TitledPage;
}

namespace zyvo::families::qt40 {

class Qt40HomeTopRows;
class Qt40HomeChainStrip;
class Qt40SelectedBlockPanel;

inline const QString kFamilyMoreMenuTag = QStringLiteral("Qt40FamilyMoreMenu");

// The tool and file actions of the family's home pages (import, export, MIDI list, capture slots,
// settings tab, the editor panel).
home::HomePageHooks qt40HomeHooks(control::Qt40Commands &controller);

// The more menu's entries of the family home page: stomp, CTRL/EXP, loop, tuner, save, save as, import,
// export, MIDI and settings. Each closes the menu before it runs.
home::MoreMenuOptions qt40FamilyMoreMenuOptions(control::Qt40Commands &controller, home::HomePageHooks hooks,
                                                QWidget *context);

class Qt40FamilyHomePage : public QWidget {
    Q_OBJECT
public:
    Qt40FamilyHomePage(control::Qt40Commands &controller, const control::Qt40StateModel &model, home::HomePageHooks hooks,
                       QWidget *parent = nullptr);
    void refresh();

    controls::TitledPage *frame() const { return m_frame; }
    QWidget *moreButton() const { return m_more; }
    QWidget *captureButton() const { return m_capture; }
    Qt40HomeTopRows *topRows() const { return m_top; }
    Qt40HomeChainStrip *chain() const { return m_chain; }
    Qt40SelectedBlockPanel *blockPanel() const { return m_panel; }
    void openMoreMenu();
    // The title's tap: the start-up read again, behind the loading overlay.
    void reloadDeviceData();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    control::Qt40Commands &m_controller;
    QPointer<control::Qt40Commands> m_guard;
    home::HomePageHooks m_hooks;
    controls::TitledPage *m_frame = nullptr;
    QWidget *m_more = nullptr;
    QWidget *m_capture = nullptr;
    Qt40HomeTopRows *m_top = nullptr;
    Qt40HomeChainStrip *m_chain = nullptr;
    Qt40SelectedBlockPanel *m_panel = nullptr;
};

QWidget *buildQt40FamilyHomePage(control::Qt40Commands &controller, const control::Qt40StateModel &model);

} // namespace zyvo::families::qt40
