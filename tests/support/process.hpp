// Runs the built srclist as a real process in a scratch directory, with the
// printer (descriptor 4) and standard output on files, and collects every
// byte of both and the exit status. What a run may write is capped, so that a
// fault that makes the listing endless cannot fill the disk, and a run never
// outlives the test that started it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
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

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;      // standard output
    std::string printer;  // descriptor 4
};

// How the process is started.
struct Limits {
    std::uint64_t max_file_size = std::uint64_t{1} << 30;  // RLIMIT_FSIZE: the most one file may grow to
    bool ignore_sigchld = false;  // started as by a parent that ignores SIGCHLD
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

}  // namespace srclist::test
