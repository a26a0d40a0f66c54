// The system's print spooler: when no printer descriptor was given, the
// listing goes to the default destination through `lp`, fed by a pipe.
#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform.hpp"

namespace srclist {

// One print job: `lp` running with its standard input on a pipe whose write
// end is input(). The job is always finished, by finish() or at the latest by
// the destructor, so `lp` is never left a zombie.
class PrintJob {
public:
    // Starts `lp -s -t TITLE -o document-format=text/plain`, the job named
    // after the listing; started() tells whether it could be.
    PrintJob(const SystemCalls& sys, std::string_view title);
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;
    ~PrintJob() { finish(); }

    bool started() const { return pid_ > 0; }

    // The descriptor that the listing is written to.
    int input() const { return input_; }

    // Closes the pipe, which ends the job's data, and waits for `lp`. True
    // when it exited with status 0; false when it failed, died or was never
    // started. Later calls give the same answer.
    bool finish();

private:
    const SystemCalls* sys_;
    int input_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    bool succeeded_ = false;
};

}  // namespace srclist
