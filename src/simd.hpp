// Which vector code the listing may use. Every choice gives the same bytes.
#pragma once

namespace srclist {

// native: the best vector code of this processor, asked at run time: AVX2
// for the marks and SSSE3 for dropping carriage returns where it has them,
// SSE2 otherwise; sse2: the vector code every x86-64 has; portable: plain
// C++ only, as on other processors. Tests check each path here.
enum class Simd { portable, sse2, native };

}  // namespace srclist
