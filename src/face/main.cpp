// srclist FILE [-Tn] [-Ln]...: lists a source file on the printer.
#include <span>

#include "face/driver.hpp"
#include "face/locale.hpp"
#include "platform/platform.hpp"

int main(int argc, char** argv) {
    srclist::set_signal_dispositions();
    const srclist::SystemCalls sys = srclist::posix_system_calls();
    const srclist::Charset charset = srclist::charset_from_locale();
    return srclist::run_srclist(std::span<const char* const>(argv, static_cast<std::size_t>(argc)), sys, charset);
}
