// Starting `lp` on a pipe and waiting for it.
#include "spooler.hpp"

#include <array>
#include <string>

namespace srclist {
namespace {

// The pipe's ends are kept above the standard descriptors and the printer's:
// were standard output closed, a pipe on descriptor 1 would carry our
// messages into the print job.
constexpr int lowest_pipe_descriptor = printer_descriptor + 1;

}  // namespace

PrintJob::PrintJob(const SystemCalls& sys, std::string_view title) : sys_(&sys) {
    const std::optional<PipeEnds> pipe = open_pipe_above(sys, lowest_pipe_descriptor);
    if (!pipe) return;

    // A fixed argument list: nothing from our command line but the title
    // reaches lp, and that only as the value of -t, however it begins. -s
    // keeps its "request id" line off our standard output. The document
    // format is named because CUPS would type a listing with a control byte
    // in its first KiB as binary and send it to a PDF printer unconverted.
    std::string name = "lp", silent = "-s", title_option = "-t", job_title(title);
    std::string format_option = "-o", format = "document-format=text/plain";
    const std::array<char*, 7> argv{name.data(),          silent.data(), title_option.data(), job_title.data(),
                                    format_option.data(), format.data(), nullptr};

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
