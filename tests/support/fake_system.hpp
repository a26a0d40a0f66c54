// An in-memory system for driving the program without a kernel: one source
// file, standard output and the printer as captured strings, and scripts that
// decide, call by call, whether a read or write is served, cut short or
// fails with an errno. Used by the fault tests and the fuzz targets.
#pragma once

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "platform.hpp"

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

// Called with the 0-based number of the call on that stream.
using Script = std::function<Step(std::size_t call)>;

struct FakeSystem {
    static constexpr int source_fd = 5;

    // The one file that can be opened.
    std::string source_name = "prog.c";
    std::string source;
    bool source_is_directory = false;
    int printer_flags = O_WRONLY;  // what F_GETFL says of descriptor 4; -1 when it is not open

    Script opens, reads, printer_writes, out_writes, polls;

    // What happened.
    std::string out, printer;
    std::size_t read_offset = 0;
    std::size_t read_calls = 0, printer_calls = 0, out_calls = 0, poll_calls = 0, open_calls = 0;
    int open_fds = 0;       // source descriptors opened and not yet closed
    short last_poll_events = 0;

    SystemCalls calls() {
        return {
            .open = [this](const char* path, int) { return open(path); },
            .read = [this](int fd, void* buffer, std::size_t size) { return read(fd, buffer, size); },
            .write = [this](int fd, const void* buffer, std::size_t size) { return write(fd, buffer, size); },
            .close = [this](int fd) {
                if (fd != source_fd || open_fds == 0) return fail(EBADF);
                --open_fds;
                return 0;
            },
            .fstat = [this](int fd, struct stat* status) {
                if (fd != source_fd) return fail(EBADF);
                *status = {};
                status->st_mode = source_is_directory ? S_IFDIR : S_IFREG;
                return 0;
            },
            .get_status_flags = [this](int fd) {
                if (fd == standard_output) return O_WRONLY;
                if (fd == printer_descriptor && printer_flags >= 0) return printer_flags;
                return fail(EBADF);
            },
            .poll = [this](struct pollfd* fds, nfds_t count, int) {
                const Step step = polls ? polls(poll_calls) : Step::serve();
                ++poll_calls;
                if (count != 1) return fail(EINVAL);
                last_poll_events = fds[0].events;
                if (step.error != 0) return fail(step.error);
                fds[0].revents = fds[0].events;
                return 1;
            },
        };
    }

private:
    static int fail(int error) {
        errno = error;
        return -1;
    }

    int open(const char* path) {
        const Step step = opens ? opens(open_calls) : Step::serve();
        ++open_calls;
        if (step.error != 0) return fail(step.error);
        if (path != source_name) return fail(ENOENT);
        ++open_fds;
        return source_fd;
    }

    ssize_t read(int fd, void* buffer, std::size_t size) {
        if (fd != source_fd) return fail(EBADF);
        const Step step = reads ? reads(read_calls) : Step::serve();
        ++read_calls;
        if (step.error != 0) return fail(step.error);
        const std::size_t n = std::min({size, step.limit, source.size() - read_offset});
        std::memcpy(buffer, source.data() + read_offset, n);
        read_offset += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(int fd, const void* buffer, std::size_t size) {
        std::string* capture = fd == printer_descriptor ? &printer : fd == standard_output ? &out : nullptr;
        if (capture == nullptr) return fail(EBADF);
        std::size_t& calls = fd == printer_descriptor ? printer_calls : out_calls;
        const Script& script = fd == printer_descriptor ? printer_writes : out_writes;
        const Step step = script ? script(calls) : Step::serve();
        ++calls;
        if (step.error != 0) return fail(step.error);
        const std::size_t n = std::min(size, step.limit);
        capture->append(static_cast<const char*>(buffer), n);
        return static_cast<ssize_t>(n);
    }
};

}  // namespace srclist::test
