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
#include <cstdint>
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
    // standard input on `input`, /dev/null on a standard output or error
    // that is closed, every signal ignored whose default would end it
    // (beyond those of a fault, which stay as they are), no signal blocked
    // and everything else inherited; the pid, or -1 with errno set.
    std::function<pid_t(std::span<char* const> argv, int input)> spawn;
    std::function<pid_t(pid_t pid, int* status)> wait;   // waitpid
    // Whether the child has ended, without waiting for it or taking its
    // status (waitid with WNOHANG and WNOWAIT): 1 when it has, 0 while it
    // runs, -1 with errno set.
    std::function<int(pid_t pid)> child_ended;
    std::function<int(int how, const sigset_t* set, sigset_t* before)> signal_mask;  // sigprocmask
    std::function<int(int number, const struct sigaction* action, struct sigaction* before)> signal_action;
    // Takes a signal of `set`, which is blocked, as it comes, waiting at most
    // `timeout` milliseconds (-1: for ever): its number, or -1 with errno
    // set, EAGAIN when the time ran out (sigtimedwait).
    std::function<int(const sigset_t* set, int timeout)> take_signal;
    std::function<int(int number)> raise_signal;  // raise
    std::function<std::int64_t()> milliseconds;   // a monotonic clock
    // Whether fd is a terminal with our process group in its foreground:
    // where a user at it sees what we write there, and can type Ctrl-C.
    std::function<bool(int fd)> terminal_in_front;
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

// A temporary file: its descriptor, or -1 when there is none, and its name
// where it still has one.
struct TemporaryFile {
    int fd = -1;
    std::string name;
};

// A temporary file for reading and writing in `directory`, close-on-exec and
// at `lowest` or above, whose name is gone before it is first written: it
// goes with its last descriptor, however the program ends. Only where the
// system refused to remove the name does the file keep it, for the caller to
// remove once done with the file.
TemporaryFile open_temporary_file(const SystemCalls& sys, const std::string& directory, int lowest);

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
// SIGTERM (the terminal's keys, its hang-up, kill), while a child does what
// must not be cut short: one that comes meanwhile waits, and acts as the
// hold ends, so that the run then ends by it as it would have at once. One
// that the run ignores, or that was blocked before, stays as it was.
class StopSignalHold {
public:
    explicit StopSignalHold(const SystemCalls& sys);
    StopSignalHold(const StopSignalHold&) = delete;
    StopSignalHold& operator=(const StopSignalHold&) = delete;
    ~StopSignalHold();

    // Waits until the child `pid` has ended, without taking its status
    // (exited_successfully takes it); true once it has. False when the run
    // must end first, with the child still running: at a second stop signal,
    // which then ends the run in place of the first, or `patience`
    // milliseconds after the first, as whose wait begins `notice` goes to
    // standard error where that is the terminal we are in front of.
    bool wait_for_child(pid_t pid, int patience, std::string_view notice);

private:
    const SystemCalls* sys_;
    sigset_t before_;
    sigset_t awaited_;  // the stop signals held, and SIGCHLD
    bool held_;
    int signal_ = 0;  // the stop signal that came, taken from the queue
};

// Closes a descriptor when it goes out of scope.
class UniqueFd {
public:
    UniqueFd(const SystemCalls& sys, int fd) : sys_(&sys), fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }
    // Closes it now.
    void reset() {
        if (fd_ >= 0) sys_->close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    const SystemCalls* sys_;
    int fd_;
};

}  // namespace srclist
