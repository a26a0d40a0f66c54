// The platform layer: the only code that knows about file descriptors, errno,
// processes and signals. Every system call goes through SystemCalls, so that
// tests can put faults (EINTR, short reads and writes, EIO, ENOSPC, EPIPE, a
// temporary file or a process that cannot be had...) in place of the real
// calls.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace srclist {

constexpr int standard_output = 1;
constexpr int standard_error = 2;
constexpr int printer_descriptor = 4;

struct SystemCalls {
    std::function<int(const char* path, int flags)> open;
    std::function<ssize_t(int fd, void* buffer, std::size_t size)> read;
    std::function<ssize_t(int fd, const void* buffer, std::size_t size)> write;
    std::function<int(int fd)> close;
    std::function<int(int fd, struct stat* status)> fstat;
    std::function<int(int fd)> get_status_flags;  // fcntl F_GETFL
    std::function<int(struct pollfd* fds, nfds_t count, int timeout)> poll;
    std::function<int(int fd, int lowest)> duplicate;    // fcntl F_DUPFD_CLOEXEC
    std::function<off_t(int fd, off_t offset, int whence)> seek;  // lseek
    // A file with no name in `directory`, open for reading and writing, close-
    // on-exec and mode 0600 (O_TMPFILE); where the system has no such files
    // it fails with EOPNOTSUPP.
    std::function<int(const char* directory)> open_unnamed;
    std::function<int(char* pattern)> make_unique_file;  // mkstemp
    std::function<int(const char* path)> unlink;
    std::function<const char*(const char* name)> environment;  // getenv
    // Starts the program argv[0], found on PATH, in our process group, with
    // standard input on `input`, SIGHUP, SIGINT, SIGQUIT and SIGTERM
    // ignored, SIGPIPE and SIGXFSZ at their defaults, no signal blocked and
    // everything else inherited; the pid, or -1 with errno set.
    std::function<pid_t(std::span<char* const> argv, int input)> spawn;
    std::function<pid_t(pid_t pid, int* status)> wait;   // waitpid
    std::function<int(int how, const sigset_t* set, sigset_t* before)> signal_mask;  // sigprocmask
};

// The calls of the running system.
SystemCalls posix_system_calls();

// Whether the descriptor is open with write access.
bool open_for_writing(const SystemCalls& sys, int fd);

// Opens a file for reading, exactly as named; -1 when it cannot be opened or
// is a directory, which can be opened but never read.
int open_source(const SystemCalls& sys, const char* path);

// Whether writing to `printer` could feed the bytes back into `source`: the
// two are one file, pipe or socket (a terminal or other character device
// is not fed back by what is written to it).
bool same_file(const SystemCalls& sys, int printer, int source);

// Reads what is there, up to the buffer's size: the count, 0 at the end of
// the data, -1 on an error. Interrupted calls are retried, and a descriptor
// in non-blocking mode is waited for.
std::ptrdiff_t read_some(const SystemCalls& sys, int fd, std::span<char> buffer);

// Writes every byte, continuing short writes; false on an error or a write
// that takes nothing.
bool write_all(const SystemCalls& sys, int fd, std::string_view bytes);

// Where temporary files go: $TMPDIR, or /tmp when it is unset or empty.
std::string temporary_directory(const SystemCalls& sys);

// A temporary file for reading and writing in `directory`, close-on-exec and
// at `lowest` or above, whose name is gone before it is first written: it
// goes with its last descriptor, however the program ends. -1 when it
// cannot be made.
int open_temporary_file(const SystemCalls& sys, const std::string& directory, int lowest);

// The descriptor's file offset, or -1.
off_t file_offset(const SystemCalls& sys, int fd);

// Moves the file offset back to the start; false when it cannot be moved.
bool rewind_file(const SystemCalls& sys, int fd);

// Waits for a child, retrying interrupted waits; true when it exited with
// status 0.
bool exited_successfully(const SystemCalls& sys, pid_t pid);

// Sets the signal dispositions the run relies on, whatever the parent left:
// a write to a closed pipe fails with EPIPE, and one past the file-size
// limit with EFBIG, instead of killing us; SIGCHLD is at its default so that
// a child can be waited for.
void set_signal_dispositions();

// Holds the signals that ask a run to stop, SIGHUP, SIGINT, SIGQUIT and
// SIGTERM (the terminal's keys, its hang-up, kill), for as long as it
// lives: one that comes meanwhile waits, and acts as the hold ends, so that
// the run then ends by it (or goes on, if it is ignored) as it would have
// at once.
class StopSignalHold {
public:
    explicit StopSignalHold(const SystemCalls& sys);
    StopSignalHold(const StopSignalHold&) = delete;
    StopSignalHold& operator=(const StopSignalHold&) = delete;
    ~StopSignalHold();

private:
    const SystemCalls* sys_;
    sigset_t before_;
    bool held_;
};

// Closes a descriptor when it goes out of scope.
class UniqueFd {
public:
    UniqueFd(const SystemCalls& sys, int fd) : sys_(&sys), fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) sys_->close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    const SystemCalls* sys_;
    int fd_;
};

}  // namespace srclist
