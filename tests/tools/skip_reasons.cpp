// Prints why tests will skip on this machine or in this build, one line for
// each group that will, and nothing when all can run. ctest runs it as it starts
// (skip_reasons.cmake), since it shows no skipped test's own output.
#include <cstdio>
#include <string>

#include "driverless_printer.hpp"
#include "private_cups.hpp"
#include "process.hpp"
#include "sparse_file.hpp"

int main() {
    using namespace srclist::test;
    const struct {
        const char* tests;
        std::string reason;
    } groups[] = {
        {"Cups.*, SignalToTheGroup.*, FullSpool.*", PrivateCups::unavailable()},
        {"ConvertingQueue.*", PrivateCups::converting_unavailable()},
        {"Driverless.*", driverless_queue_unavailable()},
        {"CupsClient.*", lp_unavailable()},
        {"FullSpool.PrintsNothingWhenTheTemporaryFolderIsFull", private_tmpfs_unavailable()},
        {"HostileInput.ListsAnEndlessSourceInFixedMemory", std::string(why_no_address_space_limit())},
        {"LargeFile.*", why_no_sparse_file()},
        {"StartConditions.ListsOnASmallStack", std::string(why_no_small_stack())},
        {"Cups.PrintsUnderALowLimitOfOpenFiles", std::string(why_no_open_files_limit())},
        {"EndToEnd.EndsTheListingWhenASourceTerminalHangsUp", std::string(why_no_proc_of_program())},
        {"ThroughLp.LeavesLpTheTerminalToAskForAPassword, HungLp.TellsAUserAtTheTerminalHowToStopNow",
         PseudoTerminal::unavailable()},
        {"HungLp.EndsUnderTimeout", timeout_unavailable()},
        {"EndToEnd.ReportsWritesToAFullDeviceAndFailedReads, ThroughLp.HandsLpExactlyWhatDescriptor4WouldGet, "
         "ThroughLp.ReportsAFailedReadOnce, ThroughLp.LeavesLpTheTerminalToAskForAPassword, "
         "ThroughLp.GivesLpDevNullForAClosedStandardOutputOrError",
         std::string(why_no_linux_files())},
    };
    for (const auto& group : groups) {
        if (!group.reason.empty()) std::printf("%s: %s\n", group.tests, group.reason.c_str());
    }
}
