#pragma once

class QWidget;

namespace zyvo::testkit {

// The share (0..1) of a pop-up's inner area whose colour changes when what lies behind it changes: the
// widget is rendered, with its children, once over black and once over white and the two pictures are
// compared away from the rounded corners. A panel that covers what is under it gives 0.
double seeThroughShare(QWidget *widget, int cornerInset = 24);

} // namespace zyvo::testkit
