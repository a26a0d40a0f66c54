// Starting and stopping a simulated driverless printer and its bus.
#include "driverless_printer.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <stdexcept>
#include <thread>
#include <vector>

#include "daemon.hpp"
#include "exec_words.hpp"
#include "private_cups.hpp"
#include "read_file.hpp"

extern char** environ;

namespace srclist::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A system bus that lets anyone do anything: it serves this printer alone,
// on a socket in the printer's own directory.
std::string bus_conf(const std::string& socket) {
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>system</type>\n"
           "  <listen>unix:path=" + socket + "</listen>\n"
           "  <auth>EXTERNAL</auth>\n"
           "  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
           "    <allow receive_sender=\"*\"/>\n"
           "  </policy>\n"
           "</busconfig>\n";
}

// What ipptool asks the printer: the names of its completed jobs.
constexpr const char* completed_jobs_test = R"({
NAME "completed jobs"
OPERATION Get-Jobs
GROUP operation-attributes-tag
ATTR charset attributes-charset utf-8
ATTR naturalLanguage attributes-natural-language en
ATTR uri printer-uri $uri
ATTR keyword which-jobs completed
ATTR keyword requested-attributes job-id,job-name
STATUS successful-ok
DISPLAY job-id
DISPLAY job-name
}
)";

// The address of this port of the loopback interface.
sockaddr_in loopback_address(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Binds the socket to a port of the loopback interface that bind() finds
// free, and listens there if asked; the port, or 0 where that fails.
std::uint16_t bind_loopback(int fd, bool listen) {
    sockaddr_in address = loopback_address(0);
    socklen_t size = sizeof address;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       (!listen || ::listen(fd, 1) == 0) &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    return bound ? ntohs(address.sin_port) : 0;
}

// A port of the loopback interface that nothing listens on now. Another
// process may take it before the printer does: the caller tries again.
int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const std::uint16_t port = bind_loopback(fd, false);
    ::close(fd);
    if (port == 0) throw std::runtime_error("no free port on the loopback interface");
    return port;
}

bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const sockaddr_in address = loopback_address(static_cast<std::uint16_t>(port));
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Whether a connection to a port of the loopback interface can be made:
// in a network namespace of its own (`unshare -n`, as package builders
// run), the interface is down and nothing can be bound to it.
bool loopback_works() {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) return false;
    const std::uint16_t port = bind_loopback(server, true);
    const bool works = port != 0 && accepts_connections(port);
    ::close(server);
    return works;
}

// The standard output of a program, run without a shell.
std::string output_of(const std::vector<std::string>& argv) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> words = exec_words(argv);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, words[0], &actions, nullptr, words.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string text;
    std::array<char, 4096> buffer;
    for (ssize_t count; error == 0 && (count = ::read(ends[0], buffer.data(), buffer.size())) > 0;)
        text.append(buffer.data(), static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    if (error == 0) ::waitpid(pid, &status, 0);
    return text;
}

}  // namespace

std::string DriverlessPrinter::unavailable() {
    const std::string advice = "; scripts/install-deps installs cups-ipp-utils and dbus-daemon)";
    for (const char* program : {"ippeveprinter", "ipptool"}) {
        if (find_cups_program(program).empty())
            return std::string("no simulated driverless printer (no ") + program + advice;
    }
    if (find_cups_program("dbus-daemon").empty())
        return "no simulated driverless printer (no dbus-daemon" + advice;
    if (!loopback_works()) return "no simulated driverless printer (no loopback interface to reach it on)";
    return "";
}

std::string driverless_queue_unavailable() {
    if (std::string reason = PrivateCups::converting_unavailable(); !reason.empty()) return reason;
    return DriverlessPrinter::unavailable();
}

DriverlessPrinter::DriverlessPrinter(const std::string& format) : format_(format) {
    // A short path: the bus's socket name holds at most 107 bytes.
    std::string pattern = "/tmp/srclist-ipp-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    try {
        // The ipp backend runs as user lp, and reads nothing here; the
        // printer runs as the test and keeps its jobs in spool/.
        fs::create_directory(fs::path(dir_) / "spool");
        std::ofstream(fs::path(dir_) / "bus.conf") << bus_conf(dir_ + "/bus.sock");
        std::ofstream(fs::path(dir_) / "jobs.test") << completed_jobs_test;
        start_bus();
        start_printer(format);
    } catch (...) {
        stop();
        throw;
    }
}

DriverlessPrinter::~DriverlessPrinter() { stop(); }

std::string DriverlessPrinter::uri() const { return "ipp://localhost:" + std::to_string(port_) + "/ipp/print"; }

void DriverlessPrinter::start_bus() {
    const std::string socket = dir_ + "/bus.sock";
    bus_ = spawn_daemon({find_cups_program("dbus-daemon"), "--nofork", "--nopidfile",
                         "--config-file=" + dir_ + "/bus.conf"},
                        "", dir_ + "/bus.log");
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!fs::exists(socket)) {
        if (has_ended(bus_)) {
            bus_ = -1;
            throw std::runtime_error("dbus-daemon ended at start: " + read_file(dir_ + "/bus.log"));
        }
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("dbus-daemon did not come up");
        std::this_thread::sleep_for(10ms);
    }
}

// `-n localhost` has it listen on the loopback interface alone; `-r off`
// advertises nothing; `-c true` prints at once (without a command it takes
// 5 to 15 s over each job) and `-k` keeps each document.
void DriverlessPrinter::start_printer(const std::string& format) {
    const std::string log = dir_ + "/printer.log";
    for (int attempt = 1;; ++attempt) {
        port_ = free_loopback_port();
        printer_ = spawn_daemon({find_cups_program("ippeveprinter"), "-r", "off", "-n", "localhost", "-p",
                                 std::to_string(port_), "-d", dir_ + "/spool", "-k", "-c", find_cups_program("true"),
                                 "-f", format, "srclist test printer"},
                                "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + dir_ + "/bus.sock", log);
        // Ready once it answers; ended, it found the port taken.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        bool ended = false;
        while (!(ended = has_ended(printer_)) && !accepts_connections(port_) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        if (!ended && accepts_connections(port_)) return;
        if (!ended) stop_daemon(printer_, 5s);
        printer_ = -1;
        if (attempt == 3) throw std::runtime_error("ippeveprinter did not come up: " + read_file(log));
    }
}

std::optional<std::string> DriverlessPrinter::document(int id) const {
    const std::string prefix = std::to_string(id) + "-";
    const std::string extension = format_ == "image/pwg-raster" ? ".pwg" : ".pdf";
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(dir_) / "spool")) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && entry.path().extension() == extension) return read_file(entry.path());
    }
    return std::nullopt;
}

std::string DriverlessPrinter::job_name(int id) const {
    // CSV, a line a job after the heading: id,name.
    std::istringstream lines(output_of({find_cups_program("ipptool"), "-c", uri(), dir_ + "/jobs.test"}));
    const std::string prefix = std::to_string(id) + ",";
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(prefix)) return line.substr(prefix.size());
    }
    return "";
}

void DriverlessPrinter::stop() {
    stop_daemon(printer_, 5s);
    printer_ = -1;
    stop_daemon(bus_, 5s);
    bus_ = -1;
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

}  // namespace srclist::test
