// An in-memory system for driving the program without a kernel: one source
// file, standard output and the printer as captured strings, one temporary
// file, a print spooler whose `lp` reads that file, and scripts that decide,
// call by call, whether a call is served, cut short or fails with an errno.
// Used by the fault tests and the fuzz targets.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.hpp"

namespace srclist::test {

// What one call does: fail with `error`, or move at most `limit` bytes
// (a limit of 0 makes the call return 0).
struct Step {
    int error = 0;
    std::size_t limit = std::numeric_limits<std::size_t>::max();

    static Step serve() { return {}; }
    static Step fail(int error) { return {error, 0}; }
    static Step at_most(std::size_t limit) { return {0, limit}; }
};

// Called with the 0-based number of the call of that kind.
using Script = std::function<Step(std::size_t call)>;

// Fails the listed calls with their errno and does `otherwise` for the rest.
inline Script failing(std::vector<std::pair<std::size_t, int>> faults, Step otherwise = Step::serve()) {
    return [faults, otherwise](std::size_t call) {
        for (const auto& [at, error] : faults)
            if (at == call) return Step::fail(error);
        return otherwise;
    };
}

inline Script every_call(Step step) {
    return [step](std::size_t) { return step; };
}

struct FakeSystem {
    static constexpr int source_fd = 5;
    static constexpr pid_t lp_pid = 4242;

    // The one file that can be opened.
    std::string source_name = "prog.c";
    std::string source;
    bool source_is_directory = false;
    int printer_flags = O_WRONLY;  // what F_GETFL says of descriptor 4; -1 when it is not open
    bool printer_is_source = false;  // descriptor 4 is the source file itself

    std::map<std::string, std::string> environment;  // the variables that are set

    // printer_writes serves the writes of the listing, to descriptor 4 or
    // to the temporary file; unnamed_opens the opens with O_TMPFILE and
    // unique_files mkstemp.
    Script opens, reads, printer_writes, out_writes, polls, duplicates, spawns, waits;
    Script unnamed_opens, unique_files, unlinks, seeks;
    int lp_status = W_EXITCODE(0, 0);  // what waiting for lp gives, in waitpid's form
    // lp reads its standard input from its offset, as far as this, as it starts.
    std::size_t lp_reads_at_most = std::numeric_limits<std::size_t>::max();

    // What happened: the bytes written to descriptor 4, to the temporary
    // file, and read by lp.
    std::string out, printer, spool, job;
    std::string err;  // standard error, which never fails
    std::vector<std::string> lp_argv;
    std::vector<std::string> temporary_dirs;  // where temporary files were asked for, in order
    std::set<std::string> named_files;        // made by mkstemp and not yet unlinked
    std::size_t read_offset = 0, spool_offset = 0;
    std::size_t read_calls = 0, printer_calls = 0, out_calls = 0, poll_calls = 0, open_calls = 0;
    std::size_t duplicate_calls = 0, spawn_calls = 0, wait_calls = 0;
    std::size_t unnamed_open_calls = 0, unique_file_calls = 0, unlink_calls = 0, seek_calls = 0;
    short last_poll_events = 0;
    bool lp_waited_for = false;
    // The signal mask, which starts empty, and whether every stop signal was
    // in it as lp was started and as it was waited for.
    sigset_t signal_mask = empty_signal_set();
    bool lp_started_held = false, lp_waited_for_held = false;

    static sigset_t empty_signal_set() {
        sigset_t set;
        sigemptyset(&set);
        return set;
    }

    bool holds_stop_signals() const {
        for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
            if (!sigismember(&signal_mask, number)) return false;
        return true;
    }

    // Descriptors opened by the program and not yet closed.
    std::size_t open_fds() const { return fds_.size(); }

    SystemCalls calls() {
        return {
            .open = [this](const char* path, int) { return open(path); },
            .read = [this](int fd, void* buffer, std::size_t size) { return read(fd, buffer, size); },
            .write = [this](int fd, const void* buffer, std::size_t size) { return write(fd, buffer, size); },
            .close = [this](int fd) { return fds_.erase(fd) == 1 ? 0 : fail(EBADF); },
            .fstat = [this](int fd, struct stat* status) { return fstat(fd, status); },
            .get_status_flags = [this](int fd) {
                if (fd == standard_output) return O_WRONLY;
                if (fd == printer_descriptor && printer_flags >= 0) return printer_flags;
                return fail(EBADF);
            },
            .poll = [this](struct pollfd* fds, nfds_t count, int) {
                if (count != 1) return fail(EINVAL);
                last_poll_events = fds[0].events;
                if (const int error = step(polls, poll_calls).error) return fail(error);
                fds[0].revents = fds[0].events;
                return 1;
            },
            .duplicate = [this](int fd, int lowest) {
                if (const int error = step(duplicates, duplicate_calls).error) return fail(error);
                if (!fds_.contains(fd)) return fail(EBADF);
                const int copy = take(fds_[fd]);
                return copy >= lowest ? copy : fail(EINVAL);
            },
            .seek = [this](int fd, off_t offset, int whence) { return seek(fd, offset, whence); },
            .open_unnamed = [this](const char* directory) {
                temporary_dirs.emplace_back(directory);
                if (const int error = step(unnamed_opens, unnamed_open_calls).error) return fail(error);
                return take(Role::spool);
            },
            .make_unique_file = [this](char* pattern) { return make_unique_file(pattern); },
            .unlink = [this](const char* path) {
                if (const int error = step(unlinks, unlink_calls).error) return fail(error);
                return named_files.erase(path) == 1 ? 0 : fail(ENOENT);
            },
            .environment = [this](const char* name) -> const char* {
                const auto found = environment.find(name);
                return found == environment.end() ? nullptr : found->second.c_str();
            },
            .spawn = [this](std::span<char* const> argv, int input) { return spawn(argv, input); },
            .wait = [this](pid_t pid, int* status) {
                if (const int error = step(waits, wait_calls).error) return fail(error);
                if (pid != lp_pid || lp_waited_for) return fail(ECHILD);
                lp_waited_for = true;
                lp_waited_for_held = holds_stop_signals();
                *status = lp_status;
                return pid;
            },
            .signal_mask = [this](int how, const sigset_t* set, sigset_t* before) {
                return change_signal_mask(how, set, before);
            },
        };
    }

private:
    enum class Role { source, spool };

    static int fail(int error) {
        errno = error;
        return -1;
    }

    static Step step(const Script& script, std::size_t& calls) {
        const Step result = script ? script(calls) : Step::serve();
        ++calls;
        return result;
    }

    int take(Role role) {
        const int fd = role == Role::source ? source_fd : next_fd_++;
        fds_[fd] = role;
        return fd;
    }

    int open(const char* path) {
        if (const int error = step(opens, open_calls).error) return fail(error);
        if (path != source_name) return fail(ENOENT);
        return take(Role::source);
    }

    int fstat(int fd, struct stat* status) {
        *status = {};
        status->st_dev = 1;
        if (fd == printer_descriptor) {
            status->st_ino = printer_is_source ? 100 : 200;
            status->st_mode = S_IFREG;
            return 0;
        }
        if (fd != source_fd || !fds_.contains(fd)) return fail(EBADF);
        status->st_ino = 100;
        status->st_mode = source_is_directory ? S_IFDIR : S_IFREG;
        return 0;
    }

    bool is_spool(int fd) const { return fds_.contains(fd) && fds_.at(fd) == Role::spool; }

    int make_unique_file(char* pattern) {
        const std::string_view name(pattern);
        if (!name.ends_with("XXXXXX")) return fail(EINVAL);
        temporary_dirs.emplace_back(name.substr(0, name.rfind('/')));
        if (const int error = step(unique_files, unique_file_calls).error) return fail(error);
        std::memcpy(pattern + name.size() - 6, "a1B2c3", 6);
        named_files.insert(pattern);
        return take(Role::spool);
    }

    off_t seek(int fd, off_t offset, int whence) {
        if (const int error = step(seeks, seek_calls).error) return fail(error);
        if (!is_spool(fd)) return fail(fd == standard_output || fd == printer_descriptor ? ESPIPE : EBADF);
        const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(spool_offset)
                                                                         : static_cast<off_t>(spool.size());
        if (base + offset < 0) return fail(EINVAL);
        spool_offset = static_cast<std::size_t>(base + offset);
        return static_cast<off_t>(spool_offset);
    }

    int change_signal_mask(int how, const sigset_t* set, sigset_t* before) {
        if (before != nullptr) *before = signal_mask;
        if (set == nullptr) return 0;
        if (how == SIG_SETMASK) {
            signal_mask = *set;
            return 0;
        }
        if (how != SIG_BLOCK && how != SIG_UNBLOCK) return fail(EINVAL);
        for (int number = 1; number < NSIG; ++number) {
            if (sigismember(set, number) != 1) continue;
            if (how == SIG_BLOCK) sigaddset(&signal_mask, number);
            else sigdelset(&signal_mask, number);
        }
        return 0;
    }

    // lp as it starts: it reads its standard input from the offset there.
    pid_t spawn(std::span<char* const> argv, int input) {
        lp_started_held = holds_stop_signals();
        if (const int error = step(spawns, spawn_calls).error) return fail(error);
        if (!is_spool(input)) return fail(EBADF);
        lp_argv.clear();
        for (const char* word : argv) {
            if (word == nullptr) break;
            lp_argv.emplace_back(word);
        }
        const std::size_t from = std::min(spool_offset, spool.size());
        const std::size_t n = std::min(spool.size() - from, lp_reads_at_most);
        job.append(spool, from, n);
        spool_offset = from + n;
        return lp_pid;
    }

    ssize_t read(int fd, void* buffer, std::size_t size) {
        if (fd != source_fd) return fail(EBADF);
        const Step s = step(reads, read_calls);
        if (s.error != 0) return fail(s.error);
        const std::size_t n = std::min({size, s.limit, source.size() - read_offset});
        std::memcpy(buffer, source.data() + read_offset, n);
        read_offset += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(int fd, const void* buffer, std::size_t size) {
        if (fd == standard_error) {
            err.append(static_cast<const char*>(buffer), size);
            return static_cast<ssize_t>(size);
        }
        const bool to_spool = is_spool(fd);
        const bool to_printer = fd == printer_descriptor || to_spool;
        if (!to_printer && fd != standard_output) return fail(EBADF);
        const Step s = to_printer ? step(printer_writes, printer_calls) : step(out_writes, out_calls);
        if (s.error != 0) return fail(s.error);
        const std::size_t n = std::min(size, s.limit);
        const auto* bytes = static_cast<const char*>(buffer);
        if (to_spool) {
            spool.resize(std::max(spool.size(), spool_offset));  // a write past the end leaves a hole
            spool.replace(spool_offset, n, bytes, n);
            spool_offset += n;
        } else {
            (to_printer ? printer : out).append(bytes, n);
        }
        return static_cast<ssize_t>(n);
    }

    std::map<int, Role> fds_;
    int next_fd_ = 10;
};

}  // namespace srclist::test
