// The readers log every refusal; a fuzz run makes millions of them, so the targets keep the log off
// stderr (ZYVO_FUZZ_LOG=1 shows it when following one input).
#include "engine/logger.h"

#include <cstdlib>

namespace {

const bool g_quiet = [] {
    if (!std::getenv("ZYVO_FUZZ_LOG")) zyvo::engine::Logger::instance().setEchoToStderr(false);
    return true;
}();

} // namespace
