#pragma once

#include "app/catalog/chain_blocks.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QHBoxLayout;

namespace zyvo::control {
class Rb7kBlockEditor;
class Rb7kController;
} // namespace zyvo::control

namespace zyvo::families::rb7k {

// One square tile of the chain strip: the block's on or off picture (its label when no picture is found),
// the marker above the selected tile. Tap: toggles the selected block, selects another; double tap and a
// secondary-button press toggle the block.
class Rb7kChainTile : public QWidget {
    Q_OBJECT
public:
    Rb7kChainTile(control::Rb7kController &controller, catalog::Rb7kBlockEntry entry, int index, bool selected,
                  std::function<void(int)> select, QWidget *parent = nullptr);
    catalog::Rb7kBlockType type() const { return m_entry.type; }
    bool isSelected() const { return m_selected; }
    bool isOn() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QPointer<control::Rb7kController> m_controller;
    catalog::Rb7kBlockEntry m_entry;
    int m_index;
    bool m_selected;
    std::function<void(int)> m_select;
    bool m_secondaryPress = false;
};

// The tile side of the strip: five tiles with four gaps of `gap` fill a run of `width`: (W - 4 d - 1) / 5 - 1,
// never below 0.
double rb7kChainTileSide(double width, double gap);

// The family's edit page ("/indexEdit"): title bar, preset header (number, name), tempo row, chain strip and
// the selected block's header with its bypass switch. It keeps no state of its own: every controller
// notification rebuilds what shows the controller's data; the text fields stay bound to the controller's texts.
class Rb7kEditHomePage : public QWidget {
    Q_OBJECT
public:
    explicit Rb7kEditHomePage(control::Rb7kController &controller, QWidget *parent = nullptr);
    ~Rb7kEditHomePage() override;

    QList<Rb7kChainTile *> tiles() const;
    // The selected block's type (none before a block is chosen).
    catalog::Rb7kBlockType selectedType() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void rebuild();
    void rebuildStrip();
    void selectTile(int index);

    QPointer<control::Rb7kController> m_controller;
    std::unique_ptr<control::Rb7kBlockEditor> m_editor;
    QLabel *m_title = nullptr;
    QPushButton *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_tempo = nullptr;
    QWidget *m_strip = nullptr;
    QLabel *m_blockName = nullptr;
    QPushButton *m_bypass = nullptr;
};

} // namespace zyvo::families::rb7k
