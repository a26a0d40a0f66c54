// Spooling the listing into a temporary file, and handing it to `lp`.
#include "platform/spooler.hpp"

#include <array>
#include <string_view>
#include <utility>

namespace srclist {
namespace {

// The spool file is kept above the standard descriptors and the printer's:
// were standard output closed, a file on descriptor 1 would take our
// messages into the print job.
constexpr int lowest_spool_descriptor = printer_descriptor + 1;

// How long a stop signal waits for lp, in milliseconds. lp hands a listing
// of a few MB to a local server in well under a second, even on a busy
// machine; a server that takes a job and never answers keeps lp for minutes.
// 5 s lets lp finish in nearly every case, answers a user's Ctrl-C while it
// is still fresh, and ends the run well before a service manager or a
// container runtime gives up waiting and kills it (docker stop: 10 s).
constexpr int stop_patience = 5000;

constexpr std::string_view waiting_notice =
    "srclist: waiting for lp to hand the job to the spooler (5 s at most); Ctrl-C again to stop now\n";

}  // namespace

PrintJob::PrintJob(const SystemCalls& sys, std::string_view title) : sys_(&sys), title_(title) {
    TemporaryFile file = open_temporary_file(sys, temporary_directory(sys), lowest_spool_descriptor);
    spool_ = file.fd;
    spool_name_ = std::move(file.name);
}

Submission PrintJob::submit() {
    if (submitted_) return result_;
    submitted_ = true;
    if (!opened()) return result_;
    // From here the listing is lp's to send whole: lp ignores the stop
    // signals, and one that reaches us waits until lp is done (or, at most,
    // until the patience runs out, or a second comes), then ends us, once
    // the spool file is closed and any name it kept removed.
    StopSignalHold hold(*sys_);
    result_ = hand_over(hold);
    close_spool();
    return result_;
}

Submission PrintJob::hand_over(StopSignalHold& hold) {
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

    // lp stays in our process group, and so keeps the terminal, where it
    // may ask for a password. The spool file is close-on-exec: lp keeps only
    // the copy on its stdin, and so can finish the job alone, should a stop
    // signal end the run before it is done.
    const pid_t pid = sys_->spawn(argv, spool_);
    if (pid < 0) return Submission::not_started;
    if (!hold.wait_for_child(pid, stop_patience, waiting_notice)) return Submission::not_taken;
    if (!exited_successfully(*sys_, pid)) return Submission::not_taken;
    // lp's standard input shares our file offset: where lp stopped reading
    // tells whether it took all of the listing.
    return file_offset(*sys_, spool_) == end ? Submission::printed : Submission::not_taken;
}

void PrintJob::close_spool() {
    if (spool_ >= 0) sys_->close(spool_);
    spool_ = -1;
    if (!spool_name_.empty()) sys_->unlink(spool_name_.c_str());
    spool_name_.clear();
}

}  // namespace srclist
