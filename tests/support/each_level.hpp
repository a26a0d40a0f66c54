// The levels of vector code and the kernel sets as test parameters: a
// suite runs once for each level this processor has, or for each set of a
// family this build holds that the processor can run, each run named by
// its level. A new level or kernel set adds no line to any test.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "kernels/kernel_sets.hpp"

namespace srclist::test {

// A test's name from a level's: letters, digits and underscores only.
inline std::string test_name_of(std::string_view level) {
    std::string name(level);
    for (char& c : name)
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9')) c = '_';
    return name;
}

// A suite over the sets of one family, as `class Suite : public
// test::WithEachSet<MarkSet> {};` with SRCLIST_EACH_SET(Suite, MarkSet, mark_sets).
template <typename Code>
class WithEachSet : public ::testing::TestWithParam<const KernelSet<Code>*> {};

#define SRCLIST_EACH_SET(Suite, Code, sets)                                                  \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::ValuesIn(::srclist::runnable<Code>(sets)), \
                             [](const auto& param_info) { return ::srclist::test::test_name_of(param_info.param->level); })

}  // namespace srclist::test

namespace srclist {
// A kernel set in a test's output: its level.
template <typename Code>
void PrintTo(const KernelSet<Code>* set, std::ostream* out) {
    *out << set->level;
}
}  // namespace srclist
