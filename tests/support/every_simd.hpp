// Every choice of vector code, for the tests that run each path: the
// processor's best first, then the one every processor of its kind has,
// then plain C++.
#pragma once

#include <array>

#include "kernels/simd.hpp"

namespace srclist::test {

inline constexpr std::array<Simd, 3> every_simd = {Simd::detected, Simd::sse2, Simd::portable};

}  // namespace srclist::test
