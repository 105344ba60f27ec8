#pragma once

namespace zyvo::families::qt40 {

// Registers the family's pages that exist (home, settings menu, tuner, looper, effect chain, preset export,
// test page, tone-model site, brightness and MIDI settings) as the builders of their routes. Runs at library
// load; calling it again only sets the same builders.
void registerQt40Pages();

} // namespace zyvo::families::qt40
