// The driver: owns a run from the command line to the exit status. It takes
// the file name and the options, confirms each setting, lists the file and
// is the one place that reports errors.
#pragma once

#include <span>

#include "listing/settings.hpp"
#include "platform/platform.hpp"

namespace srclist {

// args[0] is the program's name and is ignored; `charset` is how the
// locale has the source and its title read. The vector code the listing
// runs is the best the processor has, or the level SRCLIST_SIMD names
// (the same listing at every level). Returns the exit status.
int run_srclist(std::span<const char* const> args, const SystemCalls& sys, Charset charset = Charset::bytes);

}  // namespace srclist
