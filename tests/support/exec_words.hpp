// A command's words as execve() and posix_spawn() take them.
#pragma once

#include <string>
#include <vector>

namespace srclist::test {

// A pointer to each word of `argv`, then a null; valid while `argv` lives
// unchanged. Made before a fork, so that the child need not allocate.
inline std::vector<char*> exec_words(const std::vector<std::string>& argv) {
    std::vector<char*> words;
    for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    return words;
}

}  // namespace srclist::test
