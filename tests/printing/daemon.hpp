// The servers that printing tests start for themselves (cupsd, a D-Bus
// bus, a simulated printer): started with their output in a log, and ended
// with the test, even when the test process dies.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace srclist::test {

// Starts argv[0] (a full path) with `setting` (NAME=value, or empty) added
// to its environment in place of any NAME there, its standard input
// /dev/null and its output in `log`. It is killed should the test process
// die (Linux only: elsewhere it outlives a killed test). Throws when it
// cannot fork.
pid_t spawn_daemon(const std::vector<std::string>& argv, const std::string& setting, const std::string& log);

// SIGTERM, then SIGKILL after `patience`; waits for it either way.
void stop_daemon(pid_t pid, std::chrono::milliseconds patience);

// Whether it has ended (and is waited for).
bool has_ended(pid_t pid);

}  // namespace srclist::test
