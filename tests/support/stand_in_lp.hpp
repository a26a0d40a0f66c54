// A stand-in for lp in a test's scratch folder: a shell script at bin/lp
// that a command finds first on PATH, so that a test sees what srclist
// hands lp and how it takes each way lp may end.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "process.hpp"

namespace srclist::test {

// Put before a shell command, in the scratch folder, so that the stand-in
// comes first on its PATH.
inline const std::string stand_in_lp_on_path = "PATH=\"$PWD/bin:$PATH\"";

// Makes bin/lp in the scratch folder a shell script with this body, in
// place of the one before.
inline void write_stand_in_lp(const Scratch& scratch, const std::string& body) {
    std::filesystem::create_directories(scratch.path("bin"));
    scratch.write("bin/lp", "#!/bin/sh\n" + body + "\n");
    ::chmod(scratch.path("bin/lp").c_str(), 0755);
}

}  // namespace srclist::test
