#pragma once

// The lower part of the family home page: the selected block's header (title icon, model name button,
// bypass switch, the cabinet's IR side switch, page dots) over the block's parameter editor.

#include "app/catalog/chain_blocks.h"
#include "app/controls/dialog_layer.h"
#include "app/frame/enums.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zyvo::control {
class Qt40Commands;
class Qt40StateModel;
}

namespace zyvo::families::qt40 {

// The picture of a captured-model slot by its content kind and image type; "" for any other kind.
QString blackboxIconPath(frame::BlackboxInfoEnum kind, frame::ZYVOIMAGETYPEEnum imageType);

// How many parameter pages the header's dots count for the block: 2 for amps up to model 27, 0 for
// send/return, a page per four parameters for EQs drawn as vertical sliders, 2 for a cabinet with a factory
// entry loaded, else 1.
int selectedBlockPageCount(catalog::Qt40BlockType kind, int model, int paramCount, bool verticalSliders,
                           std::optional<int> cabLoadedIndex = std::nullopt);
// Whether a cabinet slot index names a factory entry with pages of its own.
bool cabSlotHasFactoryPages(int index);

// What the name button reads for a block other than the cabinet: "MODULE" for an empty place, "SERIAL" for
// send/return, the model's name, a user-amp slot's name behind the amp list cut (numbers from 98 on), and
// "--" for anything else.
struct SelectedBlockNameInput {
    catalog::Qt40BlockType kind = catalog::Qt40BlockType::none;
    int model = 0;
    QStringList models;   // the kind's model names, the amp list already cut
    int ampCut = 71;
    QStringList userAmps; // the names of the device's captured-model slots, in slot order
};
QString selectedBlockName(const SelectedBlockNameInput &in);
// The cabinet's name: the entry of the slot the shown side has loaded, a slot past the end showing the last
// entry; "" without entries.
QString cabBlockName(const control::Qt40StateModel &controller, int side);
// "L-IR" or "R-IR", then "(m)" for a mono cabinet or "(s)" for a stereo one.
QString cabSideLabel(int side, bool stereo);
// The title icon by kind.
QString blockTitleIcon(catalog::Qt40BlockType kind);

class Qt40SelectedBlockPanel : public QWidget {
    Q_OBJECT
public:
    // The editor below the header is built by `editor` for the controller (the family's parameter panel).
    using EditorBuilder = std::function<QWidget *(control::Qt40Commands &)>;
    Qt40SelectedBlockPanel(control::Qt40Commands &controller, const control::Qt40StateModel &model, EditorBuilder editor,
                           QWidget *parent = nullptr);
    void refresh();

    QString nameText() const;
    QWidget *nameButton() const { return m_name; }
    QWidget *bypassButton() const { return m_bypass; }
    QWidget *sideButton() const { return m_side; }
    QWidget *responseButton() const { return m_response; }
    QWidget *irSelectButton() const { return m_irSelect; }
    QString sideText() const;
    int pageCount() const { return m_pageCount; }
    // The dot marked as the page in view: it follows the editor's pages as the user turns or scrolls them.
    int currentPage() const;
    QWidget *editor() const { return m_editor; }

    void tapName();
    void tapBypass();
    void tapSide();
    // The cabinet's IR select popup; the chosen slot goes to the side the header shows.
    void tapIrSelect();

private:
    void followEditorPage();
    std::optional<int> shownCabSlot() const;
    // A cabinet slot picker's answer goes to the given side.
    void applyCabSlotChoice(const controls::DialogFuturePtr &future, int side);
    control::Qt40Commands &m_controller;
    const control::Qt40StateModel &m_model;
    QPointer<control::Qt40Commands> m_guard;
    EditorBuilder m_builder;
    QLabel *m_icon = nullptr;
    QWidget *m_name = nullptr;
    QWidget *m_bypass = nullptr;
    QWidget *m_side = nullptr;
    QWidget *m_response = nullptr;
    QWidget *m_irSelect = nullptr;
    QWidget *m_dots = nullptr;
    QWidget *m_editorHost = nullptr;
    QWidget *m_editor = nullptr;
    QString m_key;
    int m_pageCount = 1;
};

} // namespace zyvo::families::qt40
