// Which vector code the listing may use. Every choice gives the same bytes.
#pragma once

namespace srclist {

// native: the best vector code of this processor: on x86-64, asked at run
// time, AVX2 for the marks and SSSE3 for dropping carriage returns where it
// has them, SSE2 otherwise; on aarch64, NEON. sse2: the vector code every
// processor of its kind has (SSE2 on x86-64, NEON on aarch64). portable:
// plain C++ only, as on other processors. Tests check each path here.
// Building with SRCLIST_PORTABLE_ONLY leaves plain C++ as the one choice,
// so that it can be measured on a processor that has vector code.
enum class Simd { portable, sse2, native };

}  // namespace srclist
