// Spooling the listing into a temporary file, and handing it to `lp`.
#include "platform/spooler.hpp"

#include <array>

namespace srclist {
namespace {

// The spool file is kept above the standard descriptors and the printer's:
// were standard output closed, a file on descriptor 1 would take our
// messages into the print job.
constexpr int lowest_spool_descriptor = printer_descriptor + 1;

}  // namespace

PrintJob::PrintJob(const SystemCalls& sys, std::string_view title)
    : sys_(&sys), title_(title), spool_(open_temporary_file(sys, temporary_directory(sys), lowest_spool_descriptor)) {}

Submission PrintJob::submit() {
    if (submitted_) return result_;
    submitted_ = true;
    if (opened()) result_ = hand_over();
    close_spool();
    return result_;
}

Submission PrintJob::hand_over() {
    const off_t end = file_offset(*sys_, spool_);
    if (end < 0 || !rewind_file(*sys_, spool_)) return Submission::not_taken;

    // A fixed argument list: nothing from our command line but the title
    // reaches lp, and that only as the value of -t, however it begins. -s
    // keeps its "request id" line off our standard output. The document
    // format is named because CUPS would type a listing with a control byte
    // in its first KiB as binary and send it to a PDF printer unconverted.
    std::string name = "lp", silent = "-s", title_option = "-t", format_option = "-o";
    std::string format = "document-format=text/plain";
    const std::array<char*, 7> argv{name.data(),          silent.data(), title_option.data(), title_.data(),
                                    format_option.data(), format.data(), nullptr};

    // From here the listing is lp's to send whole: lp ignores the stop
    // signals, and one that reaches us waits until lp is done, then ends us.
    // lp stays in our process group, and so keeps the terminal, where it
    // may ask for a password.
    const StopSignalHold hold(*sys_);
    // The spool file is close-on-exec: lp keeps only the copy on its stdin.
    const pid_t pid = sys_->spawn(argv, spool_);
    if (pid < 0) return Submission::not_started;
    if (!exited_successfully(*sys_, pid)) return Submission::not_taken;
    // lp's standard input shares our file offset: where lp stopped reading
    // tells whether it took all of the listing.
    return file_offset(*sys_, spool_) == end ? Submission::printed : Submission::not_taken;
}

void PrintJob::close_spool() {
    if (spool_ >= 0) sys_->close(spool_);
    spool_ = -1;
}

}  // namespace srclist
