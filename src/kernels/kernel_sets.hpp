// Each family's kernels at each level that has its own: defined in the
// family's file, and gathered in one table by the ladder (levels.cpp).
// Only the files of kernels/ include this, as it holds the build's guard.
#pragma once

#include "kernels/byte_marks.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/text_stream_decode.hpp"
#include "kernels/utf8_runs.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {

// Plain C++: every family has it, on every processor.
extern const DecodeCode decode_plain;
extern const MarkSet marks_plain;
extern const ShortLinesSet short_lines_plain;
extern const CountRun count_run_plain;  // ASCII runs only

#if SRCLIST_X86
extern const MarkSet marks_sse2;
extern const ShortLinesSet short_lines_sse2;
extern const DecodeCode decode_ssse3;
extern const ShortLinesSet short_lines_ssse3;
extern const DecodeCode decode_avx2;
extern const MarkSet marks_avx2;
extern const ShortLinesSet short_lines_avx2;
extern const CountRun count_run_avx2;
#endif

#if SRCLIST_NEON
extern const MarkSet marks_neon;
extern const ShortLinesSet short_lines_neon;
extern const CountRun count_run_neon;
#endif

}  // namespace srclist
