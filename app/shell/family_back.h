#pragma once

// What the shell does with a back request that no page took: the root router goes back a page, and at a
// family's root the family's back guard decides whether the device model is left.

class QWidget;

namespace zyvo::shell {

// The back guard at the root of the current family's page tree: ignored while the factory reset dialog is
// open; else the pending device-model notification is flushed and the model is left (back to the device
// list): the QT-40 whenever a model is selected, the ZRB-7K and the ZVK-5A/5M only while no link is active.
void familyRootBack();

// True when the request was taken: a root route popped, or a family page tree shows in the window of
// `origin` (its root guard ran). False when nothing is left to go back to.
bool takeUnhandledBack(QWidget *origin);

} // namespace zyvo::shell
