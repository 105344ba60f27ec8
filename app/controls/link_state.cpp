/*
 * Keeps one process-wide answer function behind isMidiLinkActive(), which returns false until
 * setMidiLinkActiveProvider() has installed one.
 */
#include "app/controls/link_state.h"

namespace zyvo::controls {

namespace {
std::function<bool()> &provider() {
    static std::function<bool()> p;
    return p;
}
} // namespace

bool isMidiLinkActive() {
    return provider() ? provider()() : false;
}

void setMidiLinkActiveProvider(std::function<bool()> p) {
    provider() = std::move(p);
}

} // namespace zyvo::controls
