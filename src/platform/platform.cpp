// POSIX system calls, with retries for interrupted and non-blocking calls.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

// A source or a spool file may be of any size: on a 32-bit processor only
// with 64-bit offsets, which the build asks for (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace srclist {
namespace {

// The signals that ask a run to stop.
constexpr int stop_signal_numbers[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

sigset_t stop_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : stop_signal_numbers) sigaddset(&set, number);
    return set;
}

// Waits until a non-blocking descriptor is ready; false if it cannot be.
bool wait_for(const SystemCalls& sys, int fd, short events) {
    pollfd entry{fd, events, 0};
    while (sys.poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Sets the dispositions a child starts with: the stop signals ignored, so
// that one sent to our process group cannot cut lp off in the middle of a
// job; SIGPIPE and SIGXFSZ, which we ignore, back at their defaults.
void set_child_dispositions() {
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_IGN;
    for (const int number : stop_signal_numbers) ::sigaction(number, &action, nullptr);
    action.sa_handler = SIG_DFL;
    for (const int number : {SIGPIPE, SIGXFSZ}) ::sigaction(number, &action, nullptr);
}

// The child's side of spawn_program, between fork and exec: system calls
// only. A stop signal that the caller held since the fork is dropped as its
// disposition becomes "ignore", before the mask is cleared. When the
// program cannot be started, its errno goes back through `report`.
[[noreturn]] void become_program(std::span<char* const> argv, int input, int report) {
    set_child_dispositions();
    sigset_t none;
    sigemptyset(&none);
    if (::dup2(input, STDIN_FILENO) >= 0 && ::sigprocmask(SIG_SETMASK, &none, nullptr) == 0)
        ::execvp(argv[0], argv.data());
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

// Fork and exec, as posix_spawnp would, but with the stop signals ignored in
// the child, which posix_spawn cannot ask for. A pipe, closed on exec, says
// whether the exec was done: it ends empty, or brings the exec's errno.
pid_t spawn_program(std::span<char* const> argv, int input) {
    int report[2];
    if (::pipe(report) != 0) return -1;
    for (const int end : report) ::fcntl(end, F_SETFD, FD_CLOEXEC);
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

// A file made with a unique name in `directory`, the name removed at once.
int make_nameless_file(const SystemCalls& sys, const std::string& directory) {
    std::string pattern = directory + "/srclist-XXXXXX";
    const int fd = sys.make_unique_file(pattern.data());
    if (fd < 0) return -1;
    if (sys.unlink(pattern.c_str()) != 0) {
        sys.close(fd);
        return -1;
    }
    return fd;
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
        .signal_mask = ::sigprocmask,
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

int open_temporary_file(const SystemCalls& sys, const std::string& directory, int lowest) {
    // Any failure of O_TMPFILE is worth the second way: older kernels and
    // many file systems refuse it with one errno or another.
    int fd = sys.open_unnamed(directory.c_str());
    if (fd < 0) fd = make_nameless_file(sys, directory);
    if (fd < 0) return -1;
    return move_up(sys, fd, lowest);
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

StopSignalHold::StopSignalHold(const SystemCalls& sys) : sys_(&sys) {
    const sigset_t held = stop_signals();
    held_ = sys.signal_mask(SIG_BLOCK, &held, &before_) == 0;
}

// Where one of them came meanwhile, with its default action, the run ends
// here, by that signal.
StopSignalHold::~StopSignalHold() {
    if (held_) sys_->signal_mask(SIG_SETMASK, &before_, nullptr);
}

}  // namespace srclist
