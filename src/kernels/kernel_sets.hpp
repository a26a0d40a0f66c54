// Each family's kernels at each level that has its own, with what the
// processor must have to run them: defined in the family's file, named by
// the ladder's rows (listing/levels.cpp), and gathered here by family for
// the tests, which run every set this build holds that the processor can.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "kernels/byte_marks.hpp"
#include "kernels/processor_features.hpp"
#include "kernels/short_lines.hpp"
#include "kernels/text_stream_decode.hpp"
#include "kernels/utf8_runs.hpp"
#include "kernels/vector_code.hpp"

namespace srclist {

// One family's code at one level.
template <typename Code>
struct KernelSet {
    std::string_view level;  // the lowest level whose processors can run it
    Features needs;          // what the processor must have for it
    Code code;
};

// Plain C++: every family has it, on every processor.
extern const KernelSet<DecodeCode> decode_plain;
extern const KernelSet<MarkSet> marks_plain;
extern const KernelSet<ShortLinesSet> short_lines_plain;
extern const KernelSet<CountRun> count_run_plain;  // ASCII runs only

#if SRCLIST_X86
extern const KernelSet<MarkSet> marks_sse2;
extern const KernelSet<ShortLinesSet> short_lines_sse2;
extern const KernelSet<DecodeCode> decode_ssse3;
extern const KernelSet<ShortLinesSet> short_lines_ssse3;
extern const KernelSet<DecodeCode> decode_avx2;
extern const KernelSet<DecodeCode> decode_avx512;
extern const KernelSet<MarkSet> marks_avx2;
extern const KernelSet<ShortLinesSet> short_lines_avx2;
extern const KernelSet<ShortLinesSet> short_lines_avx512;
extern const KernelSet<CountRun> count_run_avx2;
#endif

#if SRCLIST_NEON
extern const KernelSet<MarkSet> marks_neon;
extern const KernelSet<ShortLinesSet> short_lines_neon;
extern const KernelSet<CountRun> count_run_neon;
#endif

// Every set of each family this build holds, the plain one first.
inline constexpr const KernelSet<DecodeCode>* decode_sets[] = {
    &decode_plain,
#if SRCLIST_X86
    &decode_ssse3, &decode_avx2, &decode_avx512,
#endif
};
inline constexpr const KernelSet<MarkSet>* mark_sets[] = {
    &marks_plain,
#if SRCLIST_X86
    &marks_sse2, &marks_avx2,
#endif
#if SRCLIST_NEON
    &marks_neon,
#endif
};
inline constexpr const KernelSet<ShortLinesSet>* short_lines_sets[] = {
    &short_lines_plain,
#if SRCLIST_X86
    &short_lines_sse2, &short_lines_ssse3, &short_lines_avx2, &short_lines_avx512,
#endif
#if SRCLIST_NEON
    &short_lines_neon,
#endif
};
inline constexpr const KernelSet<CountRun>* count_run_sets[] = {
    &count_run_plain,
#if SRCLIST_X86
    &count_run_avx2,
#endif
#if SRCLIST_NEON
    &count_run_neon,
#endif
};

// Those of `sets` that this processor can run, in their order.
template <typename Code>
std::vector<const KernelSet<Code>*> runnable(std::span<const KernelSet<Code>* const> sets) {
    std::vector<const KernelSet<Code>*> here;
    for (const KernelSet<Code>* set : sets)
        if (processor_has(set->needs)) here.push_back(set);
    return here;
}

}  // namespace srclist
