// Which vector code the listing may use. Both choices give the same bytes.
#pragma once

namespace srclist {

// native: the vector code of this processor, SSE2 on x86-64 and SSSE3 where
// the running processor has it (asked at run time); portable: plain C++
// only, as on other processors, so that tests can check that path here too.
enum class Simd { portable, native };

}  // namespace srclist
