// Runs the built srclist as a real process in a scratch directory, with the
// printer (descriptor 4) and standard output on files, and collects every
// byte of both and the exit status. What a run may write is capped, so that a
// fault that makes the listing endless cannot fill the disk, and on Linux a
// run never outlives the test that started it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace srclist::test {

// Whether this build, and so the program it runs, has AddressSanitizer, which
// needs far more memory and stack than a plain run.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
inline constexpr bool under_address_sanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool under_address_sanitizer = false;
#endif

// Whether this build is for another processor, its tests and the program
// run under user-mode emulation (qemu): there the emulator is the process
// that /proc shows, it needs more address space than a small limit allows,
// and it tells on standard error of a signal that dumps core.
#if defined(SRCLIST_UNDER_EMULATOR)
inline constexpr bool under_emulator = true;
#else
inline constexpr bool under_emulator = false;
#endif

#if defined(__linux__)
inline constexpr bool on_linux = true;
#else
inline constexpr bool on_linux = false;
#endif

// Why the tests that need these cannot run on this machine or in this
// build, or nothing when they can: each test skips with its reason, and
// skip_reasons lists them as ctest starts.
inline std::string_view why_no_proc_of_program() {  // /proc/PID/syscall and /proc/PID/io of srclist
    if (!on_linux) return "/proc/PID/syscall and /proc/PID/io are Linux's";
    if (under_emulator) return "under user-mode emulation /proc shows the emulator's system calls";
    return {};
}
inline std::string_view why_no_address_space_limit() {  // ulimit -v
    if (under_address_sanitizer) return "AddressSanitizer needs far more address space than the limit";
    if (under_emulator) return "the emulator needs far more address space than the limit";
    if (!on_linux) return "ulimit -v is Linux's";
    return {};
}
inline std::string_view why_no_open_files_limit() {  // ulimit -n 6
    if (under_emulator) return "the emulator and the script that starts it need descriptors of their own";
    return {};
}
inline std::string_view why_no_small_stack() {  // ulimit -s 96
    if (under_address_sanitizer) return "AddressSanitizer needs a far larger stack";
    return {};
}
inline std::string_view why_no_linux_files() {  // /dev/full, /proc/self/mem, /proc/PID/fd and status
    if (!on_linux) return "/dev/full and /proc are Linux's";
    return {};
}

// fork(), with the child killed should the test process die (Linux only;
// elsewhere it outlives a killed test): 0 in the child, which should make
// only system calls after it, and the child's pid in the parent. Throws
// when it cannot fork.
pid_t fork_with_the_test();

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;      // standard output
    std::string printer;  // descriptor 4
    std::string err;      // standard error, or what a script put in the file "err"
};

class PseudoTerminal;

// How the process is started.
struct Limits {
    std::uint64_t max_file_size = std::uint64_t{1} << 30;  // RLIMIT_FSIZE: the most one file may grow to
    bool ignore_sigchld = false;  // started as by a parent that ignores SIGCHLD
    // RLIMIT_NOFILE when not 0, with every descriptor above standard error
    // closed (ctest leaves some open), as in a shell of a new session.
    unsigned open_files = 0;
    // A process group of its own, with SIGINT and SIGQUIT at their defaults,
    // as an interactive shell starts a job: the signals of a terminal's keys
    // can be sent to it (kill(-pid, ...)) and to it alone.
    bool own_process_group = false;
    // A session of its own, with this as its controlling terminal and on
    // standard input, and its process group in the terminal's foreground,
    // as a job of a login shell runs (SIGINT and SIGQUIT at their defaults).
    const PseudoTerminal* terminal = nullptr;
};

// A pseudo-terminal: a run's terminal on one side, and on the other the
// test, as its keyboard and its screen.
class PseudoTerminal {
public:
    // Why none can be had here (no /dev/ptmx or /dev/pts, as in some
    // chroots), or empty when one can.
    static std::string unavailable();

    PseudoTerminal();  // throws when none can be had
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // The run's side, such as /dev/pts/3.
    const std::string& name() const { return name_; }
    // Waits until `text` is on the screen, for at most `seconds`; false
    // when it did not come.
    bool wait_for(std::string_view text, int seconds = 10);
    // Keys typed at the terminal, as bytes: "\x03" is Ctrl-C.
    void type(std::string_view keys) const;
    // All that has come to the screen so far.
    const std::string& screen() const { return screen_; }

private:
    int master_ = -1;
    std::string name_;
    std::string screen_;
};

// An environment variable set (or with a null value unset) for the runs
// started while it lives, and then restored.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

class Scratch {
public:
    Scratch();
    // In the folder `root` in place of the tests' own.
    explicit Scratch(const std::string& root);
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

    // srclist with these arguments (after the program's name), run in the
    // scratch directory. The printer is the file "prn" unless `printer` is
    // false; standard input is `input` or /dev/null.
    Outcome run(const std::vector<std::string>& args, bool printer = true,
                const std::optional<std::string>& input = std::nullopt, const Limits& limits = {}) const;

    // run() in two halves, for a test that works with the program while it
    // runs: start() starts it, finish() waits for it and collects its output.
    pid_t start(const std::vector<std::string>& args, bool printer = true, const Limits& limits = {}) const;
    Outcome finish(pid_t pid) const;

    // A shell script run in the scratch directory with $SRCLIST set, for the
    // redirections that run() does not cover. Its standard output is
    // collected; the printer is whatever the script makes of descriptor 4,
    // read back from the file "prn" if it exists.
    Outcome shell(const std::string& script, const Limits& limits = {}) const;
    // shell() in two halves, as start() and finish(). A script that ends in
    // `exec "$SRCLIST" ...` makes the pid srclist's own.
    pid_t start_shell(const std::string& script, const Limits& limits = {}) const;

private:
    // A file the child opens on a descriptor, or closes it when `path` is empty.
    struct Redirect {
        int fd;
        std::string path;
        int flags;
    };

    pid_t start(const std::vector<std::string>& args, bool printer, const Limits& limits,
                const std::string& input) const;

    // Starts argv[0] in the scratch directory; its pid.
    pid_t spawn(const std::vector<std::string>& argv, const std::vector<Redirect>& redirects,
                const Limits& limits) const;

    std::string dir_;
};

// A named pipe in a scratch directory, fed by the test: a source that the
// program reads at the test's pace.
class Fifo {
public:
    Fifo(const Scratch& scratch, const std::string& name);
    ~Fifo();  // closes it and removes it
    Fifo(const Fifo&) = delete;
    Fifo& operator=(const Fifo&) = delete;

    // Opens the write end, which waits until the program opens the other.
    void open();
    // Writes all of the bytes: once it returns, the program has read all but
    // what the pipe holds (64 KiB at most). A reader that has gone is an
    // error, not a SIGPIPE that ends the test.
    void write(const std::string& bytes) const;
    void close();

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace srclist::test
