#pragma once

namespace zyvo::links {
class ProtocolLink;
}

namespace zyvo::testkit {

// The options that make a family controller on `link` without starting it: for a test that drives the
// start itself, or looks only at what a new controller holds.
template <class Options>
Options unstartedOptions(links::ProtocolLink &link) {
    Options options;
    options.link = &link;
    options.start = false;
    return options;
}

} // namespace zyvo::testkit
