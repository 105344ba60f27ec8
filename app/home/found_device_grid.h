#pragma once

#include "app/control/link_page_model.h"
#include "app/controls/crop_painters.h"
#include "app/controls/timed_animation.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

class QGridLayout;

namespace zyvo::home {

// One found device: the matched product's logo inside a rounded border (accent while connected, grey
// otherwise), the Bluetooth or USB mark in the top-left corner, the signal gauge of a scanned BLE device in
// the bottom-right corner and, while connected, the disconnect button in the top-right corner. A device that
// no product matches keeps its cell but shows nothing and takes no tap.
class FoundDeviceTile : public QWidget {
    Q_OBJECT
public:
    static constexpr double kBorderWidth = 1.6;
    static constexpr double kDisconnectSide = 44;
    static constexpr double kHoveredOpacity = 0.8;
    static constexpr double kPressedOpacity = 0.5;
    static constexpr int kFadeMs = 160;

    explicit FoundDeviceTile(control::FoundDevice device, control::LinkPageModel *model, QWidget *parent = nullptr);

    const control::FoundDevice &device() const { return m_device; }
    bool showsContent() const { return m_device.hasProduct; }
    bool showsDisconnect() const { return m_device.hasProduct && m_device.connected; }
    QString linkIcon() const; // the Bluetooth or USB picture, empty without content
    std::optional<int> gaugeLevel() const;
    // The strength wedge drawn for the gauge level (none without a signal).
    std::optional<controls::SignalWedgePainter> gaugeWedge() const;
    QColor borderColour() const;
    QRect disconnectRect() const;
    // The opacity the button's state asks for, and the one it shows while it fades there over 160 ms.
    double disconnectOpacity() const;
    double shownDisconnectOpacity() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *) override;

private:
    control::FoundDevice m_device;
    QPointer<control::LinkPageModel> m_model;
    void setButtonState(bool pressed, bool hovered);
    bool m_buttonPressed = false;
    bool m_buttonHovered = false;
    controls::FadingValue *m_fade = nullptr;
};

// The devices the links have found, between the scan row and the product tiles: square cells of at most 384
// units, 44 apart, 50 units of padding left and right, in the order of orderFoundDevices. Rebuilt whenever
// the model reports a change of its devices.
class FoundDeviceGrid : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double kMaxCell = 384;
    static constexpr double kSpacing = 44;
    static constexpr double kSidePadding = 50;
    // model: null takes the app-wide link page model.
    explicit FoundDeviceGrid(control::LinkPageModel *model = nullptr, QWidget *parent = nullptr);

    QList<FoundDeviceTile *> tiles() const { return m_tiles; }
    int columns() const { return m_columns; }
    // How many columns of at most maxCell fit into a width with the spacing between them (at least one).
    static int columnsFor(double width, double maxCell, double spacing);

public slots:
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    QPointer<control::LinkPageModel> m_model;
    QWidget *m_body = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<FoundDeviceTile *> m_tiles;
    int m_columns = 1;
};

} // namespace zyvo::home
