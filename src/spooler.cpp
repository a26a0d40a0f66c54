// Starting `lp` on a pipe and waiting for it.
#include "spooler.hpp"

#include <array>

namespace srclist {
namespace {

// The pipe's ends are kept above the standard descriptors and the printer's:
// were standard output closed, a pipe on descriptor 1 would carry our
// messages into the print job.
constexpr int lowest_pipe_descriptor = printer_descriptor + 1;

}  // namespace

PrintJob::PrintJob(const SystemCalls& sys) : sys_(&sys) {
    const std::optional<PipeEnds> pipe = open_pipe_above(sys, lowest_pipe_descriptor);
    if (!pipe) return;

    // A fixed argument list: nothing from our command line reaches lp. -s
    // keeps its "request id" line off our standard output.
    std::array<char, 3> name{'l', 'p', '\0'};
    std::array<char, 3> silent{'-', 's', '\0'};
    const std::array<char*, 3> argv{name.data(), silent.data(), nullptr};

    // Both ends are close-on-exec: lp keeps only the copy on its stdin.
    pid_ = sys.spawn(argv, pipe->read_end);
    sys.close(pipe->read_end);
    if (started()) {
        input_ = pipe->write_end;
    } else {
        sys.close(pipe->write_end);
    }
}

bool PrintJob::finish() {
    if (finished_) return succeeded_;
    finished_ = true;
    if (!started()) return false;
    sys_->close(input_);
    input_ = -1;
    succeeded_ = exited_successfully(*sys_, pid_);
    return succeeded_;
}

}  // namespace srclist
