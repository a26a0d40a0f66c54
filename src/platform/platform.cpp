// POSIX system calls, with retries for interrupted and non-blocking calls.
#include "platform/platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

// A source or a spool file may be of any size: on a 32-bit processor only
// with 64-bit offsets, which the build asks for (_FILE_OFFSET_BITS=64).
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64");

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
// actions for SIGPIPE and SIGXFSZ, which we ignore, and no blocked signal.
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
    sigaddset(&defaults, SIGXFSZ);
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

}  // namespace srclist
