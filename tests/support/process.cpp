// Spawning srclist and collecting its output.
#include "process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace srclist::test {
namespace {

int wait_for(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts argv[0] with the file actions, which it then destroys.
pid_t spawn(std::vector<const char*> argv, posix_spawn_file_actions_t& actions) {
    pid_t pid = 0;
    const int error = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error(std::string("cannot start ") + argv[0]);
    return pid;
}

}  // namespace

Scratch::Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "srclist-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
}

Scratch::~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void Scratch::write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string Scratch::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Outcome Scratch::run(const std::vector<std::string>& args, bool printer,
                     const std::optional<std::string>& input) const {
    if (input) write("stdin", *input);
    std::filesystem::remove(path("prn"));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, input ? path("stdin").c_str() : "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (printer)
        posix_spawn_file_actions_addopen(&actions, 4, path("prn").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    else
        posix_spawn_file_actions_addclose(&actions, 4);

    std::vector<const char*> argv{SRCLIST_PATH};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    return finish(spawn(argv, actions));
}

Outcome Scratch::shell(const std::string& script) const {
    std::filesystem::remove(path("prn"));
    const std::string command = "cd '" + dir_ + "' && SRCLIST='" SRCLIST_PATH "' && " + script;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, 4);

    return finish(spawn({"/bin/sh", "-c", command.c_str(), nullptr}, actions));
}

Outcome Scratch::finish(pid_t pid) const {
    Outcome outcome;
    outcome.status = wait_for(pid);
    outcome.out = read("out");
    outcome.printer = read("prn");
    return outcome;
}

}  // namespace srclist::test
