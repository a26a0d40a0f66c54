// Starting and stopping the tests' own servers.
#include "daemon.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>
#include <thread>

#include "exec_words.hpp"
#include "process.hpp"

// Runs a server as a child process and reaps it. The pid from spawn_daemon serves has_ended and
// stop_daemon until one of them has reaped the child; after that the number may belong to another
// process.
extern char** environ;

namespace srclist::test {

using namespace std::chrono_literals;

pid_t spawn_daemon(const std::vector<std::string>& argv, const std::string& setting, const std::string& log) {
    std::vector<char*> words = exec_words(argv);
    // Keeps the '=', so that A=1 replaces A= but not AB=; an empty setting gives npos + 1 = 0,
    // hence an empty name.
    const std::string name = setting.substr(0, setting.find('=') + 1);
    std::vector<char*> environment;
    if (!setting.empty()) environment.push_back(const_cast<char*>(setting.c_str()));
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (name.empty() || !std::string_view(*entry).starts_with(name)) environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    const pid_t pid = fork_with_the_test();
    if (pid > 0) return pid;
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit keeps the forked child from running the test's exit handlers.
    if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0) ::_exit(126);
    ::execve(words[0], words.data(), environment.data());
    ::_exit(127);
}

void stop_daemon(pid_t pid, std::chrono::milliseconds patience) {
    // kill() would take 0 as the caller's own group and -1 as every process it may signal.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
}

bool has_ended(pid_t pid) {
    int status = 0;
    // Once this has been true, a later call gets -1 from waitpid and returns false.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace srclist::test
