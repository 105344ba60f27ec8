#pragma once

class QWidget;

namespace zyvo::controls {

// The one call the main window makes once its central area exists: the screen scaler follows that
// area's size, and dialogs, pop-ups, loading overlays and toasts are shown over it.
void installControlLayer(QWidget *centralArea);

} // namespace zyvo::controls
