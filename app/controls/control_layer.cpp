/*
 * Gives the central area a screen scaler unless it already has one, and makes that area the host
 * of the dialog layer.
 */
#include "app/controls/control_layer.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/screen_scaler.h"

#include <QWidget>

namespace zyvo::controls {

void installControlLayer(QWidget *centralArea) {
    if (!centralArea) return;
    if (!centralArea->findChild<ScreenScalerInit *>(QString(), Qt::FindDirectChildrenOnly))
        new ScreenScalerInit(centralArea);
    DialogLayer::instance().setHost(centralArea);
}

} // namespace zyvo::controls
