// The system's print spooler: when no printer descriptor was given, the
// listing is spooled into a temporary file and handed to `lp` whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/platform.hpp"

namespace srclist {

// How the hand-over to `lp` came out.
enum class Submission {
    printed,      // lp took the whole listing and exited with status 0
    not_started,  // lp could not be started
    not_taken,    // lp failed, died or left part of the listing unread
};

// One print job. The listing is written into an unnamed temporary file, and
// `lp` is started with that file as its standard input only by submit(),
// once the listing is complete: a run that ends before then, by a signal or
// a failed write, leaves no job and no file (but where the system would not
// remove the file's name at once: see open_temporary_file).
class PrintJob {
public:
    // Makes the spool file in $TMPDIR, else /tmp; opened() tells whether it
    // could be made. The job will be named `title`.
    PrintJob(const SystemCalls& sys, std::string_view title);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    ~PrintJob() { close_spool(); }  // a listing never submitted goes with its file

    bool opened() const { return spool_ >= 0; }

    // The descriptor that the listing is written to.
    int input() const { return spool_; }

    // Starts `lp -s -t TITLE -o document-format=text/plain` on the spooled
    // listing from its start, waits for it and closes the file. A stop
    // signal meanwhile ends the run once lp is done, or 5 s after it came, or
    // at once at a second one, leaving lp to finish the job alone. Later
    // calls give the same answer.
    Submission submit();

private:
    Submission hand_over(StopSignalHold& hold);
    void close_spool();

    const SystemCalls* sys_;
    std::string title_;
    int spool_ = -1;
    std::string spool_name_;  // empty but where the file kept its name
    bool submitted_ = false;
    Submission result_ = Submission::not_started;
};

}  // namespace srclist
