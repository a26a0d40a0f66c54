// Setting up, starting and stopping a private cupsd.
#include "private_cups.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "daemon.hpp"
#include "read_file.hpp"

namespace srclist::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void write_file(const fs::path& path, const std::string& text, fs::perms mode = fs::perms(0644)) {
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, mode);
}

// URI capture:/DIR: copies the spool file of a raw job (argv[6]), or what
// the filters give on standard input, to DIR/job-ID.prn, whole or not at
// all, and the job's title (argv[3]) to DIR/job-ID.title before it. Every
// failure must exit 1: CUPS reads 2, which a shell gives for a failed
// redirection, as "authentication required" and holds the job for ever.
constexpr const char* capture_backend = R"(#!/bin/sh
[ "$#" -eq 0 ] && { echo 'direct capture "Unknown" "Keeps jobs in files"'; exit 0; }
(
    dir=/${DEVICE_URI#capture:}; dir=/${dir##*//}; dir=${dir%/}
    part="$dir/.job-$1.part"
    printf '%s' "$3" >"$dir/job-$1.title" || exit 1
    if [ "$#" -ge 6 ]; then cat -- "$6" >"$part" || exit 1
    else cat >"$part" || exit 1
    fi
    mv -f -- "$part" "$dir/job-$1.prn" || exit 1
) || exit 1
exit 0
)";

// What the converting queue needs: cups-filters' filters and PPD, and
// poppler-utils to read the PDF that comes out.
constexpr const char* filter_dir = "/usr/lib/cups/filter";
constexpr const char* pdf_printer_ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// Who the server runs its filters and backends as, and whose requests it
// takes as an administrator's: as root, user lp and group root; started by
// anyone else, who cannot change user, that user and their group.
std::string identity() {
    if (::geteuid() == 0) return "SystemGroup root\n";
    const passwd* user = ::getpwuid(::geteuid());
    const group* their_group = ::getgrgid(::getegid());
    if (user == nullptr || their_group == nullptr) throw std::runtime_error("the user or group has no name");
    const std::string name = user->pw_name, group_name = their_group->gr_name;
    return "User " + name + "\nGroup " + group_name + "\nSystemGroup " + group_name + "\n";
}

std::string files_conf(const std::string& b) {
    return "ServerRoot " + b + "/etc\n" + "ServerBin " + b + "/serverbin\n" +
           "RequestRoot " + b + "/spool\n" + "TempDir " + b + "/spool/tmp\n" +
           "CacheDir " + b + "/cache\n" + "StateDir " + b + "/run\n" +
           "ServerKeychain " + b + "/etc/ssl\n" + "Printcap " + b + "/run/printcap\n" +
           "ErrorLog " + b + "/log/error_log\n" + "AccessLog " + b + "/log/access_log\n" +
           "PageLog " + b + "/log/page_log\n" + identity();
}

// The Unix socket only, no TCP port; no authentication, since the socket
// lies in a directory of the test's own.
std::string server_conf(const std::string& b) {
    return "LogLevel info\n"
           "Listen " + b + "/cups.sock\n"
           "Browsing Off\n"
           "BrowseLocalProtocols none\n"
           "WebInterface No\n"
           "DefaultAuthType None\n"
           "ErrorPolicy abort-job\n"
           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n"
           "  JobPrivateAccess all\n  JobPrivateValues none\n"
           "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
           "  <Limit All>\n    Order deny,allow\n  </Limit>\n"
           "</Policy>\n";
}

// The text as one word of the shell.
std::string quoted(const std::string& text) {
    std::string word = "'";
    for (const char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace

std::string find_cups_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = std::string(path ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return "";
}

std::string lp_unavailable() {
    return find_cups_program("lp").empty() ? "lp is not installed (scripts/install-deps installs cups-client)" : "";
}

std::string timeout_unavailable() {
    return find_cups_program("timeout").empty() ? "timeout is not installed (coreutils)" : "";
}

std::string private_mount_command() { return ::geteuid() == 0 ? "unshare -m" : "unshare -rm"; }

std::string private_tmpfs_unavailable() {
    if (find_cups_program("unshare").empty()) return "unshare is not installed (util-linux)";
    // Mounted over /tmp in a namespace of its own, which goes with the process.
    const std::string mount = private_mount_command() + " mount -t tmpfs -o size=4k tmpfs /tmp >/dev/null 2>&1";
    if (std::system(mount.c_str()) != 0)
        return "no private mount namespace with a tmpfs can be had here";
    return "";
}

std::string PrivateCups::unavailable() {
    for (const char* program : {"cupsd", "lp", "lpadmin", "lpstat", "cupsdisable", "cupsreject"}) {
        if (find_cups_program(program).empty())
            return std::string("CUPS is not installed (no ") + program +
                   "; scripts/install-deps installs cups-daemon and cups-client)";
    }
    if (!fs::exists("/usr/lib/cups/daemon/cups-exec")) return "CUPS is not installed (no cups-exec)";
    return "";
}

std::string PrivateCups::converting_unavailable() {
    if (std::string reason = unavailable(); !reason.empty()) return reason;
    const std::string advice = "; scripts/install-deps installs cups-filters and poppler-utils)";
    for (const std::string filter : {"texttopdf", "pdftopdf"}) {
        if (!fs::exists(fs::path(filter_dir) / filter))
            return "cups-filters is not installed (no " + filter + advice;
    }
    if (!fs::exists(pdf_printer_ppd)) return std::string("cups-filters is not installed (no ") + pdf_printer_ppd + advice;
    if (find_cups_program("pdfinfo").empty()) return "poppler-utils is not installed (no pdfinfo" + advice;
    return "";
}

PrivateCups::PrivateCups() {
    // A short path of its own: a Unix socket's name holds at most 107 bytes.
    std::string pattern = "/tmp/srclist-cups-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    try {
        start();
    } catch (...) {
        stop();
        throw;
    }
}

PrivateCups::~PrivateCups() { stop(); }

std::string PrivateCups::environment() const {
    return "env -u LPDEST -u PRINTER HOME=" + quoted(dir_) + " CUPS_SERVER=" + quoted(dir_ + "/cups.sock") +
           " PATH=\"$PATH:/usr/sbin:/sbin\" ";
}

int PrivateCups::client(const std::string& command, std::string* output) const {
    const std::string line = environment() + "sh -c " + quoted(command) + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) throw std::runtime_error("popen failed");
    std::string text;
    std::array<char, 4096> buffer;
    for (std::size_t count; (count = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        text.append(buffer.data(), count);
    const int status = ::pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::string PrivateCups::pending() const {
    std::string listed;
    client("lpstat -o", &listed);
    return listed;
}

std::string PrivateCups::all_jobs() const {
    std::string listed;
    client("lpstat -W all -o", &listed);
    return listed;
}

bool PrivateCups::wait_until_idle(int seconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!pending().empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::optional<std::string> PrivateCups::job(int id) const {
    const fs::path path = fs::path(dir_) / "out" / ("job-" + std::to_string(id) + ".prn");
    if (!fs::exists(path)) return std::nullopt;
    return read_file(path);
}

std::string PrivateCups::title(int id) const {
    return read_file(fs::path(dir_) / "out" / ("job-" + std::to_string(id) + ".title"));
}

void PrivateCups::add_converting_queue() const {
    std::string said;
    const std::string queue = "lpadmin -p pdf -E -v " + quoted("capture:" + dir_ + "/out") + " -P " +
                              quoted(pdf_printer_ppd) + " && lpadmin -d pdf";
    if (client(queue, &said) != 0) throw std::runtime_error("cannot set up the pdf queue: " + said);
}

void PrivateCups::add_driverless_queue(const std::string& name, const std::string& uri,
                                       const std::string& page_size) const {
    // CUPS's own IPP backend, which runs as user lp, in the server's backends.
    const fs::path backend = fs::path(dir_) / "serverbin/backend/ipp";
    if (!fs::exists(backend)) fs::create_symlink("/usr/lib/cups/backend/ipp", backend);
    // `lpadmin -m everywhere` returns before the server has the queue's PPD,
    // which it makes in the background from what the printer says of
    // itself. A page size set before that PPD lands is applied to the old
    // one (or fails, where there is none yet) and lost under the new one: on
    // a busy machine, a queue set to A4 printed on the printer's Letter. So
    // the queue is made afresh, and waited for until the server has loaded
    // its new PPD, which lpstat then names as the queue's interface.
    client("lpadmin -x " + quoted(name));  // fails, harmlessly, the first time
    std::string said;
    if (client("lpadmin -p " + quoted(name) + " -E -v " + quoted(uri) + " -m everywhere", &said) != 0)
        throw std::runtime_error("cannot set up the driverless queue " + name + ": " + said);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (client("LC_ALL=C lpstat -l -p " + quoted(name), &said) != 0 || said.find("\tInterface: ") == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the server made no PPD for the driverless queue " + name + ": " + said);
        std::this_thread::sleep_for(20ms);
    }
    std::string settings = "lpadmin -d " + quoted(name);
    if (!page_size.empty()) settings += " && lpadmin -p " + quoted(name) + " -o " + quoted("PageSize=" + page_size);
    if (client(settings, &said) != 0)
        throw std::runtime_error("cannot set up the driverless queue " + name + ": " + said);
}

void PrivateCups::start() {
    const fs::path b = dir_;
    for (const char* sub : {"etc/ssl", "spool/tmp", "cache", "run", "log", "out", "serverbin/backend"})
        fs::create_directories(b / sub);
    // Filters run as user lp: every folder on the way to the spool must let
    // others in, whatever the umask (mkdtemp's is 0700).
    fs::permissions(b, fs::perms(0755));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(b))
        fs::permissions(entry.path(), fs::perms(0755));
    // cupsd starts every backend through cups-exec, from its ServerBin; it
    // looks for filters there too, once, as it starts.
    fs::create_directory_symlink("/usr/lib/cups/daemon", b / "serverbin/daemon");
    if (fs::exists(filter_dir)) fs::create_directory_symlink(filter_dir, b / "serverbin/filter");
    // Mode 0700: the backend runs as the server's own user, root or the
    // user who started it.
    write_file(b / "serverbin/backend/capture", capture_backend, fs::perms(0700));
    write_file(b / "cups-files.conf", files_conf(dir_));
    write_file(b / "cupsd.conf", server_conf(dir_));

    const std::string cupsd = find_cups_program("cupsd");
    const std::string conf = dir_ + "/cupsd.conf";
    const std::string files = dir_ + "/cups-files.conf";
    // With a bad configuration cupsd -f ends without a word; -t tells why.
    std::string problems;
    if (client(quoted(cupsd) + " -t -c " + quoted(conf) + " -s " + quoted(files), &problems) != 0)
        throw std::runtime_error("cupsd rejects its configuration: " + problems);

    const std::string log = dir_ + "/log/cupsd.out";
    pid_ = spawn_daemon({cupsd, "-f", "-c", conf, "-s", files}, "", log);

    // Ready once the socket answers; lpstat -r exits 0 either way, so its
    // words tell.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("cupsd ended at start: " + read_file(log));
        }
        std::string said;
        if (fs::exists(b / "cups.sock") && client("lpstat -r", &said) == 0 && said == "scheduler is running\n")
            break;
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("cupsd did not come up");
        std::this_thread::sleep_for(20ms);
    }

    // -E after -p enables the queue and accepts jobs; without -m it is raw.
    std::string said;
    if (client("lpadmin -p capture -E -v " + quoted("capture:" + dir_ + "/out") + " && lpadmin -d capture", &said) != 0)
        throw std::runtime_error("cannot set up the capture queue: " + said);
}

void PrivateCups::stop() {
    stop_daemon(pid_, 10s);
    pid_ = -1;
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

}  // namespace srclist::test
