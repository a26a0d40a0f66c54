// srclist FILE [-Tn] [-Ln]...: lists a source file on the printer.
#include <cstdlib>
#include <span>

#include "face/driver.hpp"
#include "face/locale.hpp"
#include "kernels/levels.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    srclist::set_signal_dispositions();
    const srclist::SystemCalls sys = srclist::posix_system_calls();
    const srclist::Charset charset = srclist::charset_from_locale();
    // The highest level of vector code the listing may use, for tests,
    // benchmarks and bug reports; the best the processor has by default.
    const char* simd = std::getenv("SRCLIST_SIMD");
    const srclist::SimdLevel level = srclist::level_named(simd != nullptr ? simd : "");
    return srclist::run_srclist(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), sys, charset,
                                level);
}
