#pragma once

#include <QWidget>

#include <functional>
#include <optional>

namespace zyvo::control {
class Rb7kCommands;
}

namespace zyvo::families::rb7k {

class PictureCycleSwitch;

// The routing choice: 1 on the routing byte means parallel, anything else serial (0).
int rb7kRoutingIndex(std::optional<int> routingByte);

// The routing block's panel: the picture of the chain's routing (a tap turns it to the other one) and the two
// option rows "SERIAL :" and "PARALLEL:", the chosen one's mark lit. Every choice goes to the handler, the
// one already chosen as well.
class RoutingChoicePanel : public QWidget {
    Q_OBJECT
public:
    RoutingChoicePanel(std::optional<int> routingByte, std::function<void(int)> onChoose, QWidget *parent = nullptr);
    int selected() const { return m_selected; }
    QWidget *serialRow() const { return m_rows[0]; }
    QWidget *parallelRow() const { return m_rows[1]; }
    PictureCycleSwitch *picture() const { return m_picture; }
    void choose(int index);

private:
    int m_selected;
    std::function<void(int)> m_onChoose;
    QWidget *m_rows[2] = {nullptr, nullptr};
    PictureCycleSwitch *m_picture = nullptr;
};

// The panel over the controller: the routing byte is byte 1 of the current preset's routing record, and a
// choice is stored there and sent on byte 1 of the routing type's control-change list. This device's preset
// has no routing record and its map no routing list, so here both read as none: the panel shows serial and
// a choice neither stores nor sends.
RoutingChoicePanel *buildRoutingChoicePanel(control::Rb7kCommands &controller, QWidget *parent = nullptr);

} // namespace zyvo::families::rb7k
