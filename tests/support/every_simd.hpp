// Every choice of vector code, for the tests that run each path: the
// processor's best first, then the one every processor of its kind has,
// then plain C++.
#pragma once

#include <array>

#include "kernels/simd.hpp"

namespace srclist::test {

inline constexpr std::array<Simd, 4> every_simd = {Simd::detected, Simd::avx2, Simd::sse2, Simd::portable};

}  // namespace srclist::test
