// POSIX system calls, with retries for interrupted and non-blocking calls.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

// A source or a spool file may be of any size: on a 32-bit processor only
// with 64-bit offsets, which the build asks for (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace srclist {
namespace {

// The signals that ask a run to stop.
constexpr int stop_signal_numbers[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The signals that lp keeps as it finds them: those whose default does not
// end a process (stop, continue, the ignored ones; SIGCHLD, which lp's
// own waits need), SIGKILL and SIGSTOP, which cannot be ignored, and those
// of a fault, after which a program that ignores them has no defined
// behaviour. Every other one, sent to our process group while lp sends the
// job, would cut the job short.
constexpr int signals_kept_for_lp[] = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGCHLD,
                                       SIGURG,  SIGWINCH, SIGSEGV, SIGBUS, SIGILL,  SIGFPE,  SIGTRAP, SIGSYS};

// Waits until a non-blocking descriptor is ready; false if it cannot be.
bool wait_for(const SystemCalls& sys, int fd, short events) {
    pollfd entry{fd, events, 0};
    while (sys.poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Sets the dispositions a child starts with: every signal that would end it
// ignored but those kept, so that none sent to our process group can cut
// lp off in the middle of a job. The calls for the numbers that the C
// library keeps for itself fail, and change nothing.
void set_child_dispositions() {
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    for (int number = 1; number <= SIGRTMAX; ++number) {
        if (std::find(std::begin(signals_kept_for_lp), std::end(signals_kept_for_lp), number) ==
            std::end(signals_kept_for_lp))
            ::sigaction(number, &action, nullptr);
    }
}

// Puts /dev/null on a standard output or error that is closed: the program
// would otherwise take the first file it opens there for it.
void fill_closed_standard_descriptors() {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) >= 0) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

// The child's side of spawn_program, between fork and exec: system calls
// only. A stop signal that the caller held since the fork is dropped as its
// disposition becomes "ignore", before the mask is cleared. When the
// program cannot be started, its errno goes back through `report`.
[[noreturn]] void become_program(std::span<char* const> argv, int input, int report) {
    set_child_dispositions();
    sigset_t none;
    sigemptyset(&none);
    if (::dup2(input, STDIN_FILENO) >= 0 && ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0) {
        fill_closed_standard_descriptors();
        ::execvp(argv[0], argv.data());
    }
    const int error = errno;
    while (::write(report, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// The errno that the child sent back, or 0 when its exec was done.
int exec_error(int report) {
    int error = 0;
    ssize_t got;
    while ((got = ::read(report, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == sizeof error ? error : 0;
}

// The descriptor, close-on-exec, above the standard ones: in a child, one
// of those would close as the program starts.
int above_standard_descriptors(int fd) {
    if (fd > STDERR_FILENO) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        return fd;
    }
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

// Fork and exec, as posix_spawnp would, but with the signals ignored in the
// child, which posix_spawn cannot ask for. A pipe, closed on exec, says
// whether the exec was done: it ends empty, or brings the exec's errno.
pid_t spawn_program(std::span<char* const> argv, int input) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    for (int& end : report) end = above_standard_descriptors(end);
    if (report[0] < 0 || report[1] < 0) {
        const int error = errno;
        for (const int end : report)
            if (end >= 0) ::close(end);
        errno = error;
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid == 0) become_program(argv, input, report[1]);
    const int fork_error = errno;
    ::close(report[1]);
    const int error = pid < 0 ? fork_error : exec_error(report[0]);
    ::close(report[0]);
    if (error == 0) return pid;
    if (pid > 0) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    errno = error;
    return -1;
}

// A close-on-exec copy of fd at `lowest` or above, in place of fd; -1 when
// there is none.
int move_up(const SystemCalls& sys, int fd, int lowest) {
    const int moved = sys.duplicate(fd, lowest);
    sys.close(fd);
    return moved;
}

// open with O_TMPFILE where the system has it.
int open_unnamed(const char* directory) {
#ifdef O_TMPFILE
    return ::open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)directory;
    errno = EOPNOTSUPP;
    return -1;
#endif
}

// A file made with a unique name in `directory`, the name removed at once;
// where it cannot be, the file keeps it.
TemporaryFile make_file_with_name(const SystemCalls& sys, const std::string& directory) {
    std::string pattern = directory + "/srclist-XXXXXX";
    const int fd = sys.make_unique_file(pattern.data());
    if (fd < 0) return {};
    if (sys.unlink(pattern.c_str()) == 0) return {fd, ""};
    return {fd, pattern};
}

// The clock that timeouts are measured by, in milliseconds.
std::int64_t monotonic_milliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

int take_signal(const sigset_t* set, int timeout) {
    if (timeout < 0) return ::sigwaitinfo(set, nullptr);
    const timespec wait{timeout / 1000, (timeout % 1000) * 1'000'000L};
    return ::sigtimedwait(set, nullptr, &wait);
}

int child_ended(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return -1;
    return info.si_pid == pid ? 1 : 0;  // 0 where it has not ended yet
}

}  // namespace

SystemCalls posix_system_calls() {
    return {
        .open = [](const char* path, int flags) { return ::open(path, flags); },
        .read = ::read,
        .write = ::write,
        .close = ::close,
        .fstat = ::fstat,
        .get_status_flags = [](int fd) { return ::fcntl(fd, F_GETFL); },
        .poll = ::poll,
        .duplicate = [](int fd, int lowest) { return ::fcntl(fd, F_DUPFD_CLOEXEC, lowest); },
        .seek = ::lseek,
        .open_unnamed = open_unnamed,
        .make_unique_file = ::mkstemp,
        .unlink = ::unlink,
        .environment = [](const char* name) -> const char* { return std::getenv(name); },
        .spawn = spawn_program,
        .wait = [](pid_t pid, int* status) { return ::waitpid(pid, status, 0); },
        .child_ended = child_ended,
        .signal_mask = ::sigprocmask,
        .signal_action = [](int number, const struct sigaction* action, struct sigaction* before) {
            return ::sigaction(number, action, before);
        },
        .take_signal = take_signal,
        .raise_signal = ::raise,
        .milliseconds = monotonic_milliseconds,
        .terminal_in_front = [](int fd) { return ::isatty(fd) == 1 && ::tcgetpgrp(fd) == ::getpgrp(); },
    };
}

bool open_for_writing(const SystemCalls& sys, int fd) {
    const int flags = sys.get_status_flags(fd);
    if (flags < 0) return false;
    const int access = flags & O_ACCMODE;
    return access == O_WRONLY || access == O_RDWR;
}

int open_source(const SystemCalls& sys, const char* path) {
    int fd;
    do {
        fd = sys.open(path, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);  // a FIFO's open waits for its writer
    if (fd < 0) return -1;
    struct stat status{};
    if (sys.fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        sys.close(fd);
        return -1;
    }
    return fd;
}

bool same_file(const SystemCalls& sys, int printer, int source) {
    struct stat out{};
    struct stat in{};
    if (sys.fstat(printer, &out) != 0 || sys.fstat(source, &in) != 0) return false;
    return out.st_dev == in.st_dev && out.st_ino == in.st_ino && !S_ISCHR(in.st_mode);
}

std::ptrdiff_t read_some(const SystemCalls& sys, int fd, std::span<char> buffer) {
    for (;;) {
        const ssize_t count = sys.read(fd, buffer.data(), buffer.size());
        if (count >= 0) return count;
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(sys, fd, POLLIN)) continue;
        return -1;
    }
}

bool write_all(const SystemCalls& sys, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = sys.write(fd, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
            continue;
        }
        if (count == 0) return false;  // errno means nothing here: it may be left from an earlier call
        if (errno == EINTR) continue;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(sys, fd, POLLOUT)) continue;
        return false;
    }
    return true;
}

std::string temporary_directory(const SystemCalls& sys) {
    const char* directory = sys.environment("TMPDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

TemporaryFile open_temporary_file(const SystemCalls& sys, const std::string& directory, int lowest) {
    // Any failure of O_TMPFILE is worth the second way: older kernels and
    // many file systems refuse it with one errno or another.
    TemporaryFile file{sys.open_unnamed(directory.c_str()), ""};
    if (file.fd < 0) file = make_file_with_name(sys, directory);
    if (file.fd < 0) return {};
    file.fd = move_up(sys, file.fd, lowest);
    if (file.fd < 0 && !file.name.empty()) sys.unlink(file.name.c_str());
    return file.fd < 0 ? TemporaryFile{} : file;
}

off_t file_offset(const SystemCalls& sys, int fd) { return sys.seek(fd, 0, SEEK_CUR); }

bool rewind_file(const SystemCalls& sys, int fd) { return sys.seek(fd, 0, SEEK_SET) == 0; }

bool exited_successfully(const SystemCalls& sys, pid_t pid) {
    int status = 0;
    while (sys.wait(pid, &status) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void set_signal_dispositions() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL);
}

// SIGCHLD is held too, so that the end of the child can be waited for
// together with the stop signals, with no handler.
StopSignalHold::StopSignalHold(const SystemCalls& sys) : sys_(&sys) {
    sigemptyset(&before_);
    sigemptyset(&awaited_);
    held_ = sys.signal_mask(SIG_BLOCK, nullptr, &before_) == 0;
    for (const int number : stop_signal_numbers) {
        struct sigaction action{};
        const bool ignored = sys.signal_action(number, nullptr, &action) != 0 || action.sa_handler == SIG_IGN;
        if (!ignored && sigismember(&before_, number) == 0) sigaddset(&awaited_, number);
    }
    sigaddset(&awaited_, SIGCHLD);
    held_ = held_ && sys.signal_mask(SIG_BLOCK, &awaited_, nullptr) == 0;
}

// A stop signal that was taken from the queue is raised again once the mask
// is given back, and so ends the run here, by that signal; one that came
// and was not taken acts as the mask is given back.
StopSignalHold::~StopSignalHold() {
    if (!held_) return;
    sys_->signal_mask(SIG_SETMASK, &before_, nullptr);
    if (signal_ != 0) sys_->raise_signal(signal_);
}

bool StopSignalHold::wait_for_child(pid_t pid, int patience, std::string_view notice) {
    // Without the hold, the end of the child cannot be waited for here: the
    // caller's wait for it then waits as long as it takes.
    if (!held_) return true;
    std::int64_t deadline = 0;
    for (;;) {
        if (sys_->child_ended(pid) != 0) return true;  // ended, or no child of ours to wait for
        int timeout = -1;
        if (signal_ != 0) {
            const std::int64_t left = deadline - sys_->milliseconds();
            if (left <= 0) return false;
            timeout = static_cast<int>(left);
        }
        const int number = sys_->take_signal(&awaited_, timeout);
        if (number < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (number < 0) return true;
        if (number == SIGCHLD) continue;  // perhaps another child's: the loop looks
        if (signal_ != 0) {
            signal_ = number;
            return false;
        }
        signal_ = number;
        deadline = sys_->milliseconds() + patience;
        // Not from the background: a user at the terminal did not ask, and
        // with `stty tostop` the write would stop the run.
        if (sys_->terminal_in_front(STDERR_FILENO)) write_all(*sys_, STDERR_FILENO, notice);
    }
}

}  // namespace srclist
