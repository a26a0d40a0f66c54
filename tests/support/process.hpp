// Runs the built srclist as a real process in a scratch directory, with the
// printer (descriptor 4) and standard output on files, and collects every
// byte of both and the exit status.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace srclist::test {

struct Outcome {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;      // standard output
    std::string printer;  // descriptor 4
};

class Scratch {
public:
    Scratch();
    ~Scratch();
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

    // srclist with these arguments (after the program's name), run in the
    // scratch directory. The printer is the file "prn" unless `printer` is
    // false; standard input is `input` or /dev/null.
    Outcome run(const std::vector<std::string>& args, bool printer = true,
                const std::optional<std::string>& input = std::nullopt) const;

    // A shell script run in the scratch directory with $SRCLIST set, for the
    // redirections that run() does not cover. Its standard output is
    // collected; the printer is whatever the script makes of descriptor 4,
    // read back from the file "prn" if it exists.
    Outcome shell(const std::string& script) const;

private:
    // Waits for the process and collects its output.
    Outcome finish(pid_t pid) const;

    std::string dir_;
};

}  // namespace srclist::test
