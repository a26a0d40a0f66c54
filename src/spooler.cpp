// Starting `lp` on a pipe and waiting for it.
#include "spooler.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

extern char** environ;

namespace srclist {
namespace {

// The pipe's ends are kept above the standard descriptors and the printer's:
// were standard output closed, a pipe on descriptor 1 would carry our
// messages into the print job.
constexpr int lowest_pipe_descriptor = printer_descriptor + 1;

// A close-on-exec copy of fd at lowest_pipe_descriptor or above, in place of
// fd; -1 when there is none.
int move_up(const SystemCalls& sys, int fd) {
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, lowest_pipe_descriptor);
    sys.close(fd);
    return moved;
}

// Starts lp with its standard input on `job_data`; the pid, or -1.
pid_t spawn_lp(int job_data, std::string_view title) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    // We ignore SIGPIPE; lp should not inherit that, nor any blocked signal.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Both ends are close-on-exec: lp keeps only the copy on its stdin.
    posix_spawn_file_actions_adddup2(&actions, job_data, STDIN_FILENO);

    // A fixed argument list: nothing from our command line but the title
    // reaches lp, and that only as the value of -t, however it begins. -s
    // keeps its "request id" line off our standard output. The document
    // format is named because CUPS would type a listing with a control byte
    // in its first KiB as binary and send it to a PDF printer unconverted.
    std::string name = "lp", silent = "-s", title_option = "-t", job_title(title);
    std::string format_option = "-o", format = "document-format=text/plain";
    std::array<char*, 7> argv{name.data(),          silent.data(), title_option.data(), job_title.data(),
                              format_option.data(), format.data(), nullptr};

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, name.data(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

}  // namespace

PrintJob::PrintJob(const SystemCalls& sys, std::string_view title) : sys_(&sys) {
    std::array<int, 2> ends{};
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) return;
    const int job_data = move_up(sys, ends[0]);
    input_ = move_up(sys, ends[1]);
    if (job_data >= 0 && input_ >= 0) pid_ = spawn_lp(job_data, title);
    if (job_data >= 0) sys.close(job_data);
    if (pid_ < 0 && input_ >= 0) {
        sys.close(input_);
        input_ = -1;
    }
}

bool PrintJob::finish() {
    if (finished_) return succeeded_;
    finished_ = true;
    if (!started()) return false;
    sys_->close(input_);
    input_ = -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    succeeded_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return succeeded_;
}

}  // namespace srclist
