// Which vector instructions this build may hold, for the files with vector
// code: x86-64's (SSE2 in every one, the rest chosen at run time), or
// little-endian aarch64's NEON; none with SRCLIST_PORTABLE_ONLY, so that
// the plain C++ paths can be measured on a processor that has them.
#pragma once

#if defined(__x86_64__) && !defined(SRCLIST_PORTABLE_ONLY)
#include <immintrin.h>
#define SRCLIST_X86 1
#elif defined(__ARM_NEON) && defined(__aarch64__) && !defined(__ARM_BIG_ENDIAN) && !defined(SRCLIST_PORTABLE_ONLY)
#include <arm_neon.h>
#define SRCLIST_NEON 1
#endif
