// The levels of the ladder as a test parameter: a suite declared as
// `class Suite : public test::AtEachLevel {};` with SRCLIST_AT_EACH_LEVEL(Suite)
// runs once for each level this processor has, named by the level.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "each_level.hpp"
#include "listing/levels.hpp"

namespace srclist::test {

class AtEachLevel : public ::testing::TestWithParam<SimdLevel> {};

#define SRCLIST_AT_EACH_LEVEL(Suite)                                                                 \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                                \
                             ::testing::ValuesIn(::srclist::levels_present().begin(),                \
                                                 ::srclist::levels_present().end()),                 \
                             [](const auto& param_info) { return ::srclist::test::test_name_of(param_info.param.name()); })

}  // namespace srclist::test

namespace srclist {
// A level in a test's output: its name.
inline void PrintTo(SimdLevel level, std::ostream* out) { *out << level.name(); }
}  // namespace srclist
