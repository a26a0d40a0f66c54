// Prints why tests will skip on this machine or in this build, one line for
// each group that will, and nothing when all can run. ctest runs it as it starts
// (skip_reasons.cmake), since it shows no skipped test's own output.
#include <cstdio>
#include <string>

#include "private_cups.hpp"
#include "process.hpp"

int main() {
    using namespace srclist::test;
    const struct {
        const char* tests;
        std::string reason;
    } groups[] = {
        {"Cups.*", PrivateCups::unavailable()},
        {"ConvertingQueue.*", PrivateCups::converting_unavailable()},
        {"CupsClient.*", lp_unavailable()},
        {"FullSpool.PrintsNothingWhenTheTemporaryFolderIsFull", private_tmpfs_unavailable()},
        {"HostileInput.ListsAnEndlessSourceInFixedMemory",
         under_address_sanitizer ? "AddressSanitizer needs far more address space than the limit" : ""},
        {"StartConditions.ListsOnASmallStack", under_address_sanitizer ? "AddressSanitizer needs a far larger stack" : ""},
    };
    for (const auto& group : groups) {
        if (!group.reason.empty()) std::printf("%s: %s\n", group.tests, group.reason.c_str());
    }
}
