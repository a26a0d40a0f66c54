// POSIX system calls, with retries for interrupted and non-blocking calls.
#include "platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace srclist {
namespace {

// Waits until a non-blocking descriptor is ready; false if it cannot be.
bool wait_for(const SystemCalls& sys, int fd, short events) {
    pollfd entry{fd, events, 0};
    while (sys.poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// posix_spawnp with standard input on `input`. The child gets the default
// action for SIGPIPE, which we ignore, and no blocked signal.
pid_t spawn_program(std::span<char* const> argv, int input) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return -1;
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error == 0) return pid;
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
        // Plain pipe (pipe2 is not POSIX.1-2008): open_pipe_above moves both
        // ends up to close-on-exec copies before anything is started.
        .pipe = [](std::array<int, 2>& ends) { return ::pipe(ends.data()); },
        .duplicate = [](int fd, int lowest) { return ::fcntl(fd, F_DUPFD_CLOEXEC, lowest); },
        .spawn = spawn_program,
        .wait = [](pid_t pid, int* status) { return ::waitpid(pid, status, 0); },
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

std::optional<PipeEnds> open_pipe_above(const SystemCalls& sys, int lowest) {
    std::array<int, 2> ends{};
    if (sys.pipe(ends) != 0) return std::nullopt;
    const PipeEnds moved{move_up(sys, ends[0], lowest), move_up(sys, ends[1], lowest)};
    if (moved.read_end >= 0 && moved.write_end >= 0) return moved;
    if (moved.read_end >= 0) sys.close(moved.read_end);
    if (moved.write_end >= 0) sys.close(moved.write_end);
    return std::nullopt;
}

bool exited_successfully(const SystemCalls& sys, pid_t pid) {
    int status = 0;
    while (sys.wait(pid, &status) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void set_signal_dispositions() {
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGCHLD, SIG_DFL);
}

}  // namespace srclist
