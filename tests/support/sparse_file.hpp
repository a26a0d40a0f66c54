// A file of more than 2 GiB that is almost all a hole, for the tests of
// files past the offsets that 32 bits hold.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "process.hpp"

namespace srclist::test {

// One byte past the largest offset that a signed 32-bit off_t holds.
inline constexpr off_t two_gib = off_t{1} << 31;

// A scratch folder for such a file: on a tmpfs where there is one, which
// reads a hole as the zero page, at the speed of memory; a disk's file
// system fills the page cache with zeros first (8 s for 2 GiB on ext4 here).
inline Scratch sparse_file_scratch() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK | X_OK) == 0)
        return Scratch("/dev/shm");
    return Scratch();
}

// Makes `path` a hole of `hole` bytes, then `tail`. Empty when it could;
// else why not, as a test that skips gives it.
inline std::string make_sparse_file(const std::string& path, off_t hole, std::string_view tail) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < static_cast<rlim_t>(hole) + tail.size())
        return "the file-size limit (ulimit -f) is below the size of the file";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot make " + path + ": " + std::strerror(errno);
    const ssize_t written = ::pwrite(fd, tail.data(), tail.size(), hole);
    const int error = errno;
    ::close(fd);
    if (written == static_cast<ssize_t>(tail.size())) return "";
    return "the file system of " + path + " cannot hold a file of " + std::to_string(hole) +
           " bytes and more: " + (written < 0 ? std::strerror(error) : "a short write");
}

inline std::string why_no_sparse_file() {
    const Scratch scratch = sparse_file_scratch();
    return make_sparse_file(scratch.path("probe"), two_gib, "x");
}

}  // namespace srclist::test
