#pragma once

#include <algorithm>

namespace zyvo::control {

// How a list read treats a device that stops answering: each request left unanswered waits longer before
// the next one (first, twice that, ... up to most), and after `inARow` unanswered requests in a row the
// read gives up: a device that went silent is neither polled item by item for minutes nor reported as
// read with every item empty. An answer starts the count again.
struct SilenceBackOff {
    int inARow = 0; // 0: never give up
    int firstMs = 0; // 0: no pause
    int mostMs = 0;
    int unanswered = 0;

    void answered() { unanswered = 0; }
    void unansweredOnce() { ++unanswered; }
    bool gaveUp() const { return inARow > 0 && unanswered >= inARow; }
    // The pause before the next request: none after an answer, none once the read gave up.
    int pauseMs() const {
        if (unanswered == 0 || firstMs <= 0 || gaveUp()) return 0;
        return std::min(mostMs, firstMs << std::min(unanswered - 1, 16));
    }
};

} // namespace zyvo::control
