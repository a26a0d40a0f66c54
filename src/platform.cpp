// POSIX system calls, with retries for interrupted and non-blocking calls.
#include "platform.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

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
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_for(sys, fd, POLLOUT))
            continue;
        return false;  // an error, or a write that took nothing
    }
    return true;
}

void ignore_broken_pipes() { ::signal(SIGPIPE, SIG_IGN); }

}  // namespace srclist
