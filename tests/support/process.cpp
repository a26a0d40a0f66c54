// Starting srclist and collecting its output.
#include "process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "exec_words.hpp"
#include "read_file.hpp"

namespace srclist::test {
namespace {

// Waits for one child to end and folds both ways of ending into one number: an exit status stands
// as it is, and a signal is added to 128, so SIGKILL (9) gives 137. An exit with 137 looks the
// same.
int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal that interrupts the wait leaves the child uncollected, so the call is made
        // again; other errors, such as a pid already waited for, throw.
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Where scratch directories go: the build's own folder when ctest gives one,
// which it empties before each run, so that nothing a stopped test left
// stays behind for long.
std::filesystem::path scratch_root() {
    // A variable that is set but empty counts as unset.
    if (const char* root = std::getenv("SRCLIST_TEST_SCRATCH"); root != nullptr && *root != '\0') {
        std::filesystem::create_directories(root);
        return root;
    }
    return std::filesystem::temp_directory_path();
}

// A limit in bytes as the system takes it: where rlim_t is narrower than
// the limit, no limit at all.
rlim_t as_rlimit(std::uint64_t bytes) {
    // A limit equal to RLIM_INFINITY also means no limit; smaller ones, such as the default of 1
    // << 30, pass through unchanged.
    return bytes < RLIM_INFINITY ? static_cast<rlim_t>(bytes) : RLIM_INFINITY;
}

}  // namespace

pid_t fork_with_the_test() {
    // Taken before the fork, so that the child has its parent's pid to compare with.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid > 0) return pid;
#if defined(__linux__)
    // The death signal covers only a parent that dies after prctl. One that died earlier has left
    // the child to another process, which the changed getppid() shows, and the child then ends
    // itself. The setting lasts through the later execv.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(126);
#else
    static_cast<void>(parent);
#endif
    return 0;
}

Scratch::Scratch() : Scratch(scratch_root().string()) {}

Scratch::Scratch(const std::string& root) {
    std::string pattern = (std::filesystem::path(root) / "srclist-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's in place, so the pattern must be a writable
    // string and is kept as the directory's name.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

Scratch::~Scratch() {
    // The overload with an error code does not throw when a file cannot be removed, as a
    // destructor must not.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void Scratch::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string Scratch::read(const std::string& name) const { return read_file(path(name)); }

pid_t Scratch::spawn(const std::vector<std::string>& argv, const std::vector<Redirect>& redirects,
                     const Limits& limits) const {
    // Everything the child needs is made before the fork, which it follows
    // only with system calls.
    std::vector<char*> words = exec_words(argv);
    // The soft and hard limits are equal, so an unprivileged child cannot raise its own limit
    // again.
    const rlimit file_size{as_rlimit(limits.max_file_size), as_rlimit(limits.max_file_size)};

    // The run ends with the test, even when the test is killed (Linux only;
    // elsewhere a killed test's run goes on to its end or its file limit).
    const pid_t pid = fork_with_the_test();
    if (pid > 0) return pid;
    // From here on only the child runs. A failed step of the setup ends it with 126 and a failed
    // execv with 127, which finish() reports as the run's status.
    if (setrlimit(RLIMIT_FSIZE, &file_size) != 0 || chdir(dir_.c_str()) != 0) _exit(126);
    for (const Redirect& r : redirects) {
        if (r.path.empty()) {
            close(r.fd);
            continue;
        }
        const int fd = open(r.path.c_str(), r.flags, 0644);
        if (fd < 0 || dup2(fd, r.fd) < 0) _exit(126);
        // When open() already returns the wanted number, dup2 changes nothing, and closing fd
        // would lose the redirection.
        if (fd != r.fd) close(fd);
    }
    if (limits.open_files != 0) {
        // Read before RLIMIT_NOFILE is lowered, since sysconf follows that limit: with a limit of
        // 6 already in force the loop would stop at 5 and leave higher descriptors open. The loop
        // starts at 3, so it also closes a descriptor 4 that a redirect has just opened.
        const long most = sysconf(_SC_OPEN_MAX);
        for (int fd = STDERR_FILENO + 1; fd < (most > 0 ? most : 1024); ++fd) close(fd);
        const rlimit open_files{limits.open_files, limits.open_files};
        if (setrlimit(RLIMIT_NOFILE, &open_files) != 0) _exit(126);
    }
    // An ignored signal stays ignored through execv, whereas a handler would be reset.
    if (limits.ignore_sigchld) signal(SIGCHLD, SIG_IGN);
    if (limits.terminal != nullptr) {
        // The first terminal that a session leader opens becomes its own.
        // It stays open on standard input, as in a terminal's session: the
        // other side sees it hang up once none of it is open.
        const int terminal = setsid() < 0 ? -1 : open(limits.terminal->name().c_str(), O_RDWR);
        if (terminal < 0 || dup2(terminal, 0) < 0) _exit(126);
        if (terminal != 0) close(terminal);
        // Dispositions ignored by the test's own parent would be inherited, and the terminal's
        // Ctrl-C would then not end the program.
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
    }
    if (limits.own_process_group) {
        // A session leader cannot change its process group, so this fails with 126 when a terminal
        // was asked for too; choose one of the two.
        if (setpgid(0, 0) != 0) _exit(126);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
    }
    execv(words[0], words.data());
    // _exit leaves out the exit handlers and buffered output that the child copied from the test.
    _exit(127);
}

// The old value is copied, because setenv may invalidate the string that getenv returned. The name
// is kept only as a pointer and must outlive this object.
ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* before = std::getenv(name)) before_ = before;
    if (value) {
        ::setenv(name, value, 1);
    } else {
        ::unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    // A variable that was set to an empty string is restored as empty, not removed.
    if (before_) {
        ::setenv(name_, before_->c_str(), 1);
    } else {
        ::unsetenv(name_);
    }
}

Outcome Scratch::run(const std::vector<std::string>& args, bool printer,
                     const std::optional<std::string>& input, const Limits& limits) const {
    if (input) write("stdin", *input);
    return finish(start(args, printer, limits, input ? path("stdin") : "/dev/null"));
}

pid_t Scratch::start(const std::vector<std::string>& args, bool printer, const Limits& limits) const {
    return start(args, printer, limits, "/dev/null");
}

pid_t Scratch::start(const std::vector<std::string>& args, bool printer, const Limits& limits,
                     const std::string& input) const {
    // Without a printer nothing would truncate "prn", and finish() would collect the listing of an
    // earlier run.
    std::filesystem::remove(path("prn"));
    std::vector<std::string> argv{SRCLIST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<Redirect> redirects{
        {0, input, O_RDONLY},
        {1, path("out"), O_WRONLY | O_CREAT | O_TRUNC},
        {2, path("err"), O_WRONLY | O_CREAT | O_TRUNC},
        {4, printer ? path("prn") : "", O_WRONLY | O_CREAT | O_TRUNC},
    };
    return spawn(argv, redirects, limits);
}

Outcome Scratch::shell(const std::string& script, const Limits& limits) const {
    return finish(start_shell(script, limits));
}

pid_t Scratch::start_shell(const std::string& script, const Limits& limits) const {
    std::filesystem::remove(path("prn"));
    // Standard error is not redirected here, so "err" exists only if the script makes it; one from
    // an earlier run must not be taken for it.
    std::filesystem::remove(path("err"));
    const std::string command = "SRCLIST='" SRCLIST_PATH "' && " + script;
    const std::vector<Redirect> redirects{
        {0, "/dev/null", O_RDONLY},
        {1, path("out"), O_WRONLY | O_CREAT | O_TRUNC},
        {4, "", 0},
    };
    return spawn({"/bin/sh", "-c", command}, redirects, limits);
}

// Waits before reading, so that the files hold all that the process itself wrote. A pid can be
// finished only once.
Outcome Scratch::finish(pid_t pid) const {
    Outcome outcome;
    outcome.status = wait_for(pid);
    outcome.out = read("out");
    outcome.printer = read("prn");
    outcome.err = read("err");
    return outcome;
}

PseudoTerminal::PseudoTerminal() {
    // O_NOCTTY keeps the terminal from becoming the test's own, and O_CLOEXEC keeps the started
    // program from holding the master side open.
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ? nullptr : ptsname(master_);
    if (name == nullptr) {
        // The destructor does not run for a constructor that throws, so the descriptor is closed
        // here.
        if (master_ >= 0) ::close(master_);
        throw std::runtime_error("no pseudo-terminal can be had");
    }
    name_ = name;
}

PseudoTerminal::~PseudoTerminal() { ::close(master_); }

// Finds out by making a terminal and dropping it again; the constructor's message becomes the
// reason.
std::string PseudoTerminal::unavailable() {
    try {
        const PseudoTerminal terminal;
        return ::access(terminal.name().c_str(), R_OK | W_OK) == 0 ? "" : "no " + terminal.name();
    } catch (const std::exception& error) {
        return error.what();
    }
}

bool PseudoTerminal::wait_for(std::string_view text, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    // Searches all output since the start, so text that came before the call is found at once,
    // even if an earlier wait already matched it.
    while (screen_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{master_, POLLIN, 0};
        // A timeout or an interrupted poll goes back to the deadline check, which decides whether
        // to give up.
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t count = ::read(master_, buffer, sizeof buffer);
        if (count > 0) {
            screen_.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return false;  // every descriptor of the terminal's side is closed
        }
    }
    return true;
}

// The terminal may take only part of the keys in one write; the rest is sent in further rounds.
void PseudoTerminal::type(std::string_view keys) const {
    while (!keys.empty()) {
        const ssize_t count = ::write(master_, keys.data(), keys.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) throw std::runtime_error("cannot type at the terminal");
        keys.remove_prefix(static_cast<std::size_t>(count));
    }
}

Fifo::Fifo(const Scratch& scratch, const std::string& name) : path_(scratch.path(name)) {
    if (mkfifo(path_.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
}

Fifo::~Fifo() {
    close();
    ::unlink(path_.c_str());
}

void Fifo::open() {
    while ((fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC)) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot open the FIFO");
    }
}

void Fifo::write(const std::string& bytes) const {
    // SIGPIPE is ignored for the whole test process during the writing, so a missing reader shows
    // as a failed write. The former action is restored before the throw.
    struct sigaction ignore{}, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        done += static_cast<std::size_t>(count);
    }
    sigaction(SIGPIPE, &before, nullptr);
    if (done < bytes.size()) throw std::runtime_error("the FIFO's reader has gone");
}

void Fifo::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close() harmless, as when the destructor follows an explicit one.
    fd_ = -1;
}

}  // namespace srclist::test
